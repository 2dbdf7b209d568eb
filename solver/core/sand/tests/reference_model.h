// An independent double-precision transcription of the sand model's update
// in both forms (integration with the reversal bookkeeping, explicit
// integrator and intersection, forward-Euler step, state-dependent quantities,
// correction 4, commit, moduli and yield function), written from the
// model description and not from the production code. It starts from the state
// the production initialisation stored and runs strain increments in the
// model's compression-positive signs.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace sandref {

using V = std::array<double, 6>;

// Macaulay bracket: the positive part of x, so a term wrapped in it switches off without an
// explicit branch, e.g. mac(-0.2) is 0 and mac(0.2) is 0.2.
inline double mac(double x) { return x > 0 ? x : 0; }
inline V sub(const V& a, const V& b) {
  V r;
  for (int i = 0; i < 6; ++i) r[i] = a[i] - b[i];
  return r;
}

// Vectors hold the model's slots: xx, yy, zz, xy, yz, zx in 3D; xx, yy, xy
// (the rest zero) in plane strain.
struct Model {
  bool plane = false;
  // Also serves as the index of the first shear slot (xy): slot 3 in 3D, slot 2 in plane strain.
  int nn() const { return plane ? 2 : 3; }  // normal components
  int ns() const { return plane ? 3 : 6; }
  // Double contraction of symmetric tensors. Each shear slot stands for two equal off-diagonal
  // entries, hence its weight of 2. Both arguments must hold tensor components; engineering shear
  // strain would be counted twice.
  double ddot(const V& a, const V& b) const {
    double d = 0;
    for (int i = 0; i < ns(); ++i) d += (i < nn() ? 1 : 2) * a[i] * b[i];
    return d;
  }
  double mean(const V& s) const { return plane ? (s[0] + s[1]) / 2 : (s[0] + s[1] + s[2]) / 3; }
  double trace(const V& e) const { return plane ? e[0] + e[1] : e[0] + e[1] + e[2]; }
  // Scales a stress ratio such as Mb, Md or M to the norm of a deviatoric ratio tensor in the
  // current form.
  double cfac() const { return plane ? std::sqrt(0.5) : std::sqrt(2.0 / 3); }
  // material (record words 31..61)
  double DR0, G0, HPO, ISCOR, PA, H0, EMAX, EMIN, E0, NB, ND, ADO, CZ, CE, MC, NU, CGD, CDR, CKAF, Q, R, M, ZMAX,
      TOL;
  double CAL_CD = 0.2;
  int NITER = 25;
  // state
  V sig, eps, alpha, z, ain, ainp, arev, amax, amin, zrev;
  // Apart from the state read in load(), several of these double as channels between methods:
  // moduli() leaves Mcur, and state_dependent() leaves Mb, Md and Kp, for later calls to read.
  double pmin, pmin2, pzpflag, e2p, dgamma, K, G, e, Kp, zcum, zpeak, pzp, zxp, Mb, Md, Mcur;

  // From a PROPS column and a SIGIP vector (solver signs, 1-based words).
  void load(const std::vector<float>& P, const std::vector<float>& S, bool plane_form) {
    plane = plane_form;
    auto p = [&](int w) { return double(P[w - 1]); };
    auto s = [&](int w) { return double(S[w - 1]); };
    DR0 = p(32), G0 = p(33), HPO = p(34), ISCOR = p(35), PA = p(36), H0 = p(37), EMAX = p(38), EMIN = p(39);
    E0 = p(40), NB = p(41), ND = p(42), ADO = p(43), CZ = p(44), CE = p(45), MC = p(46), NU = p(47), CGD = p(48);
    CDR = p(49), CKAF = p(50), Q = p(51), R = p(52), M = p(53), ZMAX = p(54), TOL = p(59);
    for (int i = 0; i < 6; ++i) {
      // In plane strain, slot 2 holds xy, which is solver component 3, so its stress comes from
      // word 4 and its strain from word 24.
      const int c = plane ? (i == 2 ? 3 : i) : i;  // solver component of the slot
      // Stress and strain change sign on the way in, from tension-positive to
      // compression-positive. The tensors from word 50 on are taken as stored, already in model
      // slots and signs.
      sig[i] = i < ns() ? -s(1 + c) : 0, eps[i] = i < ns() ? -s(21 + c) : 0;
      alpha[i] = s(50 + i), z[i] = s(56 + i), ain[i] = s(62 + i), ainp[i] = s(68 + i), arev[i] = s(74 + i);
      amax[i] = s(80 + i), amin[i] = s(86 + i), zrev[i] = s(92 + i);
    }
    pmin = s(32), pmin2 = s(33), pzpflag = s(35), e2p = s(36), dgamma = s(37), K = s(39), G = s(40), e = s(41);
    Kp = s(42), zcum = s(43), zpeak = s(44), pzp = s(45), zxp = s(46), Mb = s(47), Md = s(48), Mcur = s(49);
  }

  // Elastic moduli (mode 0 plain, mode 1 degraded) at stress s.
  void moduli(int mode, const V& s, double& k, double& g) {
    const double p = mean(s), pc = std::max(pmin, p);
    // With e2p at 0 the stiffness does not depend on stress, which gives the linear response.
    if (e2p == 0) {
      g = G0 * PA;
    } else if (mode == 0) {
      g = G0 * PA * std::sqrt(pc / PA);
    } else {
      V d = s;
      for (int i = 0; i < nn(); ++i) d[i] -= p;
      Mcur = std::sqrt((plane ? 2.0 : 1.5) * ddot(d, d)) / pc;
      // The stress-ratio factor falls from 1 at an isotropic state to 0.5 once Mcur reaches Mb;
      // the min stops it from going lower.
      const double c = 1 - 0.5 * std::min(std::pow(Mcur / Mb, 4), 1.0);
      g = G0 * PA * std::sqrt(pc / PA) * c * (1 + zcum / ZMAX) / (1 + CGD * zcum / ZMAX);
    }
    // Keeps 1 - 2 NU above zero in the bulk modulus. For NU = 0.3 the next line gives K = G * 2/3
    // * 1.3 / 0.4 = 13/6 G.
    if (NU >= 0.5) NU = 0.4999;
    k = g * 2 / 3 * (1 + NU) / (1 - 2 * NU);
  }
  V elastic(double k, double g, const V& de) const {
    const double ev = trace(de);
    V ds{};
    // Shear slots of de are engineering strains, so they take g and not 2g. The volumetric strain
    // is divided by 3 in the plane form too.
    for (int i = 0; i < ns(); ++i) ds[i] = i < nn() ? k * ev + 2 * g * (de[i] - ev / 3) : g * de[i];
    return ds;
  }
  double yieldf(const V& s, const V& a) const {
    const double p = mean(s);
    V r{};
    for (int i = 0; i < ns(); ++i) r[i] = s[i] - (i < nn() ? p : 0) - p * a[i];
    return std::sqrt(ddot(r, r)) - cfac() * M * p;
  }
  V normal(const V& s, const V& a) const {
    const double p = mean(s);
    V n{};
    // With almost no mean stress the ratio has no meaningful direction, so a fixed one along the
    // last shear slot is returned.
    if (p < 1e-10) {
      n[ns() - 1] = 1;
      return n;
    }
    for (int i = 0; i < ns(); ++i) n[i] = s[i] - (i < nn() ? p : 0) - p * a[i];
    double l = std::sqrt(ddot(n, n));
    // A stress sitting on the axis of the cone leaves a near-zero vector; dividing by 1 returns it
    // as it is instead of blowing up.
    if (l < 1e-10) l = 1;
    for (double& x : n) x /= l;
    return n;
  }

  struct SD {
    V n, Rf, ad, b;
    double D, h, bn;
  };
  SD state_dependent(const V& s, const V& a, const V& zz, double g, double dr, const V& ain, const V& ainp,
                     const V& zrev, const V& arev) {
    SD o;
    const double pc = std::max(pmin, mean(s));
    // Negative xi means denser than critical. Then Mb lies above MC and Md below it; for positive
    // xi the order swaps, and at xi = 0 both equal MC.
    const double xi = R / (Q - std::log(100 * pc / PA)) - dr;
    o.n = normal(s, a);
    const V& n = o.n;
    if (xi <= 0) {
      Mb = MC * std::exp(-NB * xi), Md = MC * std::exp(ND * xi);
    } else {
      Mb = MC * std::exp(-NB / 4 * xi), Md = MC * std::exp(4 * ND * xi);
    }
    const double c = cfac();
    V ab;
    for (int i = 0; i < 6; ++i) ab[i] = c * (Mb - M) * n[i], o.ad[i] = c * (Md - M) * n[i];
    o.b = sub(ab, a);
    o.bn = ddot(o.b, n);
    const double revn = ddot(sub(a, arev), n), inn = ddot(sub(a, ain), n), inpn = ddot(sub(a, ainp), n);
    // The extra term acts only while pc is below the recorded pzp; otherwise cka is 1.
    const double cka = 1 + CKAF / (1 + std::pow(2.5 * mac(revn), 2)) * zpeak / (zcum + ZMAX / 5) * mac(pzp - pc) /
                               (mac(pzp - pc) + pmin);
    const double czpk = std::min(1.0, zpeak / (zcum + ZMAX / 100));
    // h divides by the square root of |bn|, so a back-stress ratio lying on the bounding surface
    // gets a large finite value instead.
    if (std::fabs(o.bn) < 1e-10) {
      o.h = 1e10;
    } else {
      const double f = (inpn > 0 || std::fabs(revn) < 1e-10) ? 1 : (mac(inn) + H0 / 200) / (revn + H0 / 200);
      o.h = cka / std::sqrt(std::fabs(o.bn)) * 1.5 * g * H0 / (pc * (std::exp(mac(inn)) - 1 + H0 / 200)) /
            (1 + 2 * (zpeak / ZMAX) * std::sqrt(1 - czpk) * mac(o.bn)) * f;
    }
    const double kp = 2.0 / 3 * pc * o.bn * o.h;
    Kp = kp;
    // Zero while the fabric along n is what it was at the last reversal, approaching 1 as it moves
    // away.
    const double crot = std::max(0.0, 1 - std::exp(-2 * std::fabs(ddot(sub(zrev, zz), n)) / ZMAX));
    const double mzn = mac(-ddot(zz, n));
    // Only fabric opposing n (mzn > 0) lowers the rotated surface. The divisor is at least 1, so
    // mdrot never exceeds Md.
    const double mdrot = Md / std::max(1.0, 1 + (1 - crot) * 2 * mzn / (std::sqrt(2.0) * ZMAX));
    V adrot;
    for (int i = 0; i < 6; ++i) adrot[i] = c * (mdrot - M) * n[i];
    const double adn = ddot(sub(o.ad, a), n), adrotn = ddot(sub(adrot, a), n);
    // Chooses dilation or contraction by the rotated surface. A positive D is plastic compression,
    // which lowers the mean stress when volume is held constant.
    if (adrotn <= 0) {
      const double cpzp = pzp == 0 ? 1 : 1 / (1 + std::pow(2.5 * pc / pzp, 5));
      const double ad = ADO * (1 + crot * (zcum - zpeak) / (3 * ZMAX)) / (1 + crot * (zcum - zpeak) / ZMAX) /
                        (1 + crot / (1 + std::pow(pmin2 / pc, 2)) * std::pow(1 - mzn / (std::sqrt(2.0) * zpeak), 3) *
                                 cpzp * zcum * zcum / ZMAX * CE * CE);
      o.D = plane ? ad * std::min(0.0, adn) : ad * adn;
      const double drot = ad * mzn / (std::sqrt(2.0) * ZMAX) * adrotn / CDR;
      if (o.D > drot) o.D += (drot - o.D) * mac(Mb - Mcur) / (mac(Mb - Mcur) + 0.01);
      // Close to pmin D is forced to be dilative: the bound is 0 at pc = 2 pmin and grows in
      // magnitude towards pmin.
      if (pmin < pc && pc <= 2 * pmin) o.D = std::min(o.D, -3.5 * ADO * mac(Mb - Md) * (2 * pmin - pc) / pmin);
    } else {
      Kp = std::max(0.0, kp);
      // The two branches meet at xi = 0.5, where both give HPO exp(-0.7).
      const double hp = xi <= 0.5 ? HPO * std::exp(7 * std::pow(0.5 - xi, 2) - 0.7) : HPO * std::exp(-0.7);
      const double pzn = mac(ddot(zz, n));
      const double y1 = (1 - std::sqrt(2.0) * zpeak * (1 - czpk) / ZMAX) * ZMAX / (zcum * (1 - czpk) + ZMAX);
      const double y2 = 1 / (1 + ZMAX / 2);
      const double cin =
          std::pow(inn + std::sqrt(2.0) * pzn / ZMAX, 2) * (1 + pzn) * ADO / hp / std::max(y1, y2);
      o.D = std::min(cin, 1.5 * ADO) * adn / (adn + std::fabs(CAL_CD));
      // Contraction fades out at low pressure: none up to 2 pmin, half at 10 pmin, full from 18
      // pmin.
      const double ramp = pc <= 2 * pmin ? 0 : pc >= 18 * pmin ? 1 : (pc - 2 * pmin) / (16 * pmin);
      o.D *= ramp;
    }
    o.Rf = n;
    for (int i = 0; i < nn(); ++i) o.Rf[i] += o.D / 3;
    return o;
  }

  // One strain increment (model signs): integrate and commit.
  void step(const V& deps) {
    // The tensors are advanced in working copies so that the members keep the start-of-step values
    // until the commit; sig, alpha and z are still read below.
    V epst, at = alpha, zt = z, aint = ain, ainpt = ainp, arevt = arev, amaxt = amax, amint = amin, zrevt = zrev;
    for (int i = 0; i < 6; ++i) epst[i] = eps[i] + deps[i];
    moduli(0, sig, K, G);
    V sstar = sig, ds = elastic(K, G, sub(epst, eps));
    for (int i = 0; i < 6; ++i) sstar[i] += ds[i];
    const V nstar = normal(sstar, at);
    // Loading has reversed when the trial normal points against the path travelled since the last
    // reversal. The mode 0 trial stress above serves only this test.
    if (e2p == 1 && ddot(nstar, sub(at, arevt)) < 0) {
      ainpt = aint;
      arevt = at;
      zrevt = zt;
      const double p = std::max(mean(sig), pmin), zp = std::sqrt(ddot(z, z)) * p;
      // The pressure and fabric-stress pair is replaced only if both have grown, or once
      // unconditionally when pzpflag is 1.
      if ((zxp < zp && pzp < p) || pzpflag == 1) pzpflag = 0, pzp = p, zxp = zp;
      for (int i = 0; i < 6; ++i) {
        if (aint[i] <= 0)
          amaxt[i] = std::max(amaxt[i], at[i]);
        else
          amint[i] = std::min(amint[i], at[i]);
      }
      // ainpt already holds the former initial ratio here. If the xy component changed sign since
      // then, or either is zero, the current ratio becomes the new origin; otherwise the origin is
      // built per component from the recorded extremes.
      if (at[nn()] * ainpt[nn()] <= 0) {
        aint = at;
      } else {
        for (int i = 0; i < 6; ++i) aint[i] = nstar[i] <= 0 ? std::min(amaxt[i], 0.0) : std::max(amint[i], 0.0);
      }
    }
    V sigt = sig;
    // explicit integrator
    V de = sub(epst, eps);
    moduli(1, sig, K, G);
    V se = sig;
    ds = elastic(K, G, de);
    for (int i = 0; i < 6; ++i) se[i] += ds[i];
    // The whole increment is elastic: back-stress ratio and fabric stay unchanged, and Kp, Mb and
    // Md keep their earlier values.
    if (yieldf(se, alpha) <= 0) {
      dgamma = 0;
      sigt = se;
    } else {
      V s0 = sig, e0 = eps;
      // Starting inside the surface, bisect for the elastic fraction a. Ten halvings narrow the
      // bracket to 1/1024 of the increment. A start already within TOL of the surface treats the
      // full increment as plastic.
      if (yieldf(sig, alpha) < -TOL) {
        double lo = 0, hi = 1, a = 0;
        for (int k = 0; k < 10; ++k) {
          a = (lo + hi) / 2;
          V s = sig;
          for (int i = 0; i < 6; ++i) s[i] += a * ds[i];
          const double f = yieldf(s, alpha);
          if (std::fabs(f) < TOL) break;
          (f < 0 ? lo : hi) = a;
        }
        a = std::clamp(a, 0.0, 1.0);
        for (int i = 0; i < 6; ++i) s0[i] += a * ds[i], e0[i] += a * de[i];
      }
      // forward Euler from (s0, e0)
      moduli(1, s0, K, G);
      const double estart = E0 - (1 + E0) * trace(e0);
      const double dr = (EMAX - estart) / (EMAX - EMIN);
      const V d = sub(epst, e0);
      const V str = [&] {
        V t = s0, q = elastic(K, G, d);
        for (int i = 0; i < 6; ++i) t[i] += q[i];
        return t;
      }();
      // Evaluated at the elastic predictor str, not at s0, while the moduli stay those of s0.
      SD q = state_dependent(str, alpha, z, G, dr, aint, ainpt, zrevt, arevt);
      const double ptr = std::max(mean(str), pmin);
      V r{};
      for (int i = 0; i < ns(); ++i) r[i] = str[i] / ptr - (i < nn() ? 1 : 0);
      const double rn = ddot(r, q.n), ev = trace(d);
      double nde = 0;
      // The shear weight of 2 in the contraction cancels the half in engineering shear strain, so
      // every slot counts once.
      for (int i = 0; i < ns(); ++i) nde += q.n[i] * (i < nn() ? d[i] - ev / 3 : d[i]);
      const double num = 2 * G * nde - K * ev * rn, den = Kp + 2 * G - K * q.D * rn;
      double L = 0;
      V dsg{}, da{}, dz{};
      if (std::fabs(den) >= 1e-10) {
        L = num / den;
        // A negative multiplier would mean plastic unloading; the remaining strain is then taken
        // elastically.
        if (L < 0) {
          L = 0;
          dsg = elastic(K, G, d);
        } else {
          for (int i = 0; i < ns(); ++i) {
            dsg[i] = i < nn() ? 2 * G * (d[i] - ev / 3) + K * ev - (2 * G * q.n[i] + K * q.D) * L
                           : G * d[i] - 2 * G * q.n[i] * L;
            da[i] = 2.0 / 3 * L * q.h * q.b[i];
          }
          // Fabric evolves only while the ratio is beyond the unrotated dilatancy surface and D is
          // dilative.
          if (ddot(sub(q.ad, alpha), q.n) < 0 && q.D < 0)
            for (int i = 0; i < 6; ++i) dz[i] = -CZ / (1 + mac(zcum / (2 * ZMAX) - 1)) * L * (ZMAX * q.n[i] + z[i]);
        }
      }
      dgamma = L;
      for (int i = 0; i < 6; ++i) sigt[i] = s0[i] + dsg[i], at[i] = alpha[i] + da[i], zt[i] = z[i] + dz[i];
      const int k = int(ISCOR);
      // The magnitude of ISCOR switches this correction on; its sign decides whether the
      // back-stress ratio follows the corrected stress.
      if (std::abs(k) >= 4) {
        const double an = std::sqrt(ddot(at, at));
        if (an > 2 * Mb)
          for (double& x : at) x *= 2 * Mb / an;
        const double p = mean(sigt);
        if (p > 0) {
          V s = sigt;
          for (int i = 0; i < nn(); ++i) s[i] -= p;
          const double eta = std::sqrt(2.0) * std::sqrt(ddot(s, s)) / p, ml = std::max(Mb, Md);
          // Shrinks the deviator at constant p. With eta = 1.5 and ml = 1.2 it is multiplied by
          // 0.8.
          if (eta > ml)
            for (int i = 0; i < ns(); ++i) {
              const double rho = s[i] / p * ml / eta;
              sigt[i] = (i < nn() ? p : 0) + p * rho;
              if (k > 0) at[i] = rho * (ml - M) / ml;
            }
        }
      }
    }
    // commit
    const V zold = z;
    sig = sigt, eps = epst, alpha = at, ain = aint, ainp = ainpt, arev = arevt, amax = amaxt, amin = amint;
    const V dzc = sub(zt, zold);
    // Sums the length of each fabric change, so zcum never decreases, even when z swings back.
    // This needs zold, taken before z is overwritten.
    zcum += std::sqrt(0.5 * ddot(dzc, dzc));
    zpeak = std::max(zpeak, std::sqrt(0.5 * ddot(zt, zt)));
    z = zt, zrev = zrevt;
    e = E0 - trace(eps) * (1 + E0);
    // Leaves K, G and Mcur consistent with the committed stress and the updated zcum.
    moduli(1, sig, K, G);
  }
};

}  // namespace sandref
