// The plastic part of the sand model: state-dependent quantities (surfaces,
// plastic modulus, dilatancy, flow direction), the explicit integrator, the
// forward-Euler step and the four stress corrections.
#include <algorithm>
#include <cmath>
#include <limits>

#include "solver/core/sand/sand_forms.h"
#include "solver/core/sand/sand_model.h"

namespace solver::sand {

using namespace form;

namespace {

// Used with plain differences below, so the sign of its argument is lost. Where only one side
// should count, the callers apply pos() first.
inline float sq(float x) { return x * x; }

// (a - b) : n
template <class F>
float diff_dot(const float* a, const float* b, const float* n) {
  // The buffer holds six components, the most any form may have, and only the first F::NS are
  // filled and read.
  float d[6];
  for (int i = 0; i < F::NS; ++i) d[i] = a[i] - b[i];
  return F::dot(d, n);
}

// Besides its output arguments this leaves Mb, Md and Kp in the working area. plastic_stage reads
// Kp and correction_4 reads Mb and Md, so they see the values of the latest call. Another call
// placed between this one and its reader changes the result.
template <class F>
void state_dependent(SandWork& w, const float* SIG, const float* ALPHA, const float* AIN, const float* AINP,
                     const float* Z, const float* ZREV, float G, float DR, const float* AREV, float* N, float& D,
                     float* R, float* AD, float& CKA, float& H, float* B, float& BN, int32_t NS) {
  const SandMaterial& m = w.mat;
  SandBlock& s = w.s;
  const float pmin = s.Pmin;
  // The mean stress is floored at Pmin, so zero or tensile stress does not reach the divisions by
  // pc further down.
  const float pc = std::max(pmin, F::mean(SIG));
  float xi;
  GETKSI(F{}, w, DR, pc, pmin, xi);
  GETNORMALTOYIELD(F{}, SIG, ALPHA, N, F::NS);

  float Mb, Md;
  // Both branches give MC at xi = 0, so the surfaces are continuous there. On the positive side NB
  // acts at a quarter of its rate and ND at four times its rate. With NB = 0.5, xi = -0.4 gives Mb
  // = 1.22 MC, but xi = 0.4 gives only 0.95 MC.
  if (xi <= 0.0f) {
    Mb = m.MC * std::exp(-m.NB * xi);
    Md = m.MC * std::exp(m.ND * xi);
  } else {
    Mb = m.MC * std::exp(-(m.NB / 4.0f) * xi);
    Md = m.MC * std::exp(4.0f * m.ND * xi);
  }
  s.Mb = Mb;
  s.Md = Md;

  for (int i = 0; i < F::NS; ++i) {
    // MYLD is taken off because ALPHA is the centre of the yield cone, which lies one cone size
    // inside a surface that the stress itself can reach. AD is a point on the dilatancy surface,
    // whereas B is already the distance from ALPHA to the bounding surface.
    AD[i] = F::C * (Md - m.MYLD) * N[i];
    B[i] = F::C * (Mb - m.MYLD) * N[i] - ALPHA[i];
  }
  BN = F::dot(B, N);

  // Distances along n from three stored back ratios. They drive the stiffness terms below, and
  // in_n also enters the contraction rate.
  const float rev_n = diff_dot<F>(ALPHA, AREV, N);
  const float in_n = diff_dot<F>(ALPHA, AIN, N);
  const float inp_n = diff_dot<F>(ALPHA, AINP, N);
  const float dp = pos(s.pzp - pc);
  // Once pc has risen to pzp or above, dp is 0, the whole product drops out and CKA is 1.
  CKA = 1.0f + m.CKAF / (1.0f + sq(2.5f * pos(rev_n))) * s.zpeak / (s.zcum + m.ZMAX / 5.0f) * dp / (dp + pmin);
  // The cap at 1 keeps 1 - Czpk from going negative, which the square root in H relies on.
  const float Czpk = std::min(1.0f, s.zpeak / (s.zcum + m.ZMAX / 100.0f));

  // H grows as 1 / sqrt(|BN|), so a vanishing distance gets a large fixed value instead of a
  // division by zero. Kp multiplies H by BN and therefore still goes to 0 at BN = 0.
  if (std::fabs(BN) < SMALL) {
    H = 1.0e10f;
  } else {
    const float h200 = m.H0 / 200.0f;
    // h200 keeps the ratio defined near zero distances and is also what remains of the denominator
    // of H when in_n is 0. Fh is 1 when in_n and rev_n are equal and positive, and falls below 1
    // when in_n is the smaller of two positive distances.
    const float Fh = (inp_n > 0.0f || std::fabs(rev_n) < SMALL) ? 1.0f : (pos(in_n) + h200) / (rev_n + h200);
    H = CKA * (1.0f / std::sqrt(std::fabs(BN))) * 1.5f * G * m.H0 / (pc * (std::exp(pos(in_n)) - 1.0f + h200)) /
        (1.0f + 2.0f * (s.zpeak / m.ZMAX) * std::sqrt(1.0f - Czpk) * pos(BN)) * Fh;
  }
  // Kp takes its sign from BN while H is positive, so a back ratio beyond the bounding surface
  // along n gives softening.
  const float Kp = TWO_THIRDS * pc * BN * H;
  s.Kp = Kp;

  float dz[6];
  for (int i = 0; i < F::NS; ++i) dz[i] = ZREV[i] - Z[i];
  // Crot is 0 when Z and ZREV have the same projection on n and approaches 1 as they part. A
  // difference of ZMAX / 2 gives 1 - exp(-1) = 0.63.
  const float Crot = std::max(0.0f, 1.0f - std::exp(-2.0f * std::fabs(F::dot(dz, N)) / m.ZMAX));
  const float zn = F::dot(Z, N);
  const float mzn = pos(-zn);
  // The divisor is at least 1, so fabric opposed to n can only shrink the dilatancy surface. With
  // Crot = 0 and mzn = SQRT2 * ZMAX / 2 the divisor is 2 and Mdrot is half of Md.
  const float Mdrot = Md / std::max(1.0f, 1.0f + (1.0f - Crot) * 2.0f * mzn / (SQRT2 * m.ZMAX));
  float adrot[6];
  for (int i = 0; i < F::NS; ++i) adrot[i] = F::C * (Mdrot - m.MYLD) * N[i];
  const float adrot_n = diff_dot<F>(adrot, ALPHA, N);
  const float ad_n = diff_dot<F>(AD, ALPHA, N);

  // The shrunken surface picks the branch, while ad_n measures against the unshrunken one.
  // Dilation can therefore start while ad_n is still positive.
  if (adrot_n <= 0.0f) {  // dilation
    float Cpzp = 1.0f;
    // pzp = 0 keeps the factor at 1 and avoids the division. Otherwise it drops steeply with
    // pressure: for pzp = 100, pc = 40 gives x = 1 and a factor of 0.5, while pc = 100 gives x =
    // 2.5 and about 0.01.
    if (s.pzp != 0.0f) {
      const float x = 2.5f * pc / s.pzp;
      Cpzp = 1.0f / (1.0f + x * x * x * x * x);
    }
    const float zz = s.zcum - s.zpeak;
    const float c3 = 1.0f - mzn / (SQRT2 * s.zpeak);
    const float Ad = m.ADO * (1.0f + Crot * zz / (3.0f * m.ZMAX)) / (1.0f + Crot * zz / m.ZMAX) /
                     (1.0f + Crot * 1.0f / (1.0f + sq(s.Pmin2 / pc)) * (c3 * c3 * c3) * Cpzp * s.zcum * s.zcum /
                                 m.ZMAX * m.CE * m.CE);
    // The plane form cuts a positive ad_n to 0, so D starts from no contraction in this branch.
    // The solid form keeps the sign.
    if constexpr (F::NS == 6)
      D = Ad * ad_n;
    else
      D = Ad * std::min(0.0f, ad_n);
    const float Drot = Ad * mzn / (SQRT2 * m.ZMAX) * adrot_n / m.CDR;
    // When Drot is the more dilative value, D is moved toward it with weight x / (x + 0.01). A gap
    // to the bounding surface of 0.01 gives half the move and 0.09 gives nine tenths. Without a
    // gap D stays as it was.
    if (D > Drot) {
      const float x = pos(Mb - s.Mcur);
      D = D + (Drot - D) * x / (x + 0.01f);
    }
    // Just above the pressure floor D is forced to be at least this dilative. The bound fades
    // linearly to 0 at twice Pmin: pc = 1.5 Pmin leaves half of 3.5 * ADO * pos(Mb - Md). A pc
    // equal to the floor is excluded by the strict comparison.
    if (pmin < pc && pc <= 2.0f * pmin) D = std::min(D, -3.5f * m.ADO * pos(Mb - Md) * (2.0f * pmin - pc) / pmin);
  } else {  // contraction
    // In contraction plastic_stage must not see a negative modulus, so the stored Kp is cut at 0.
    s.Kp = std::max(0.0f, Kp);
    // The square vanishes at xi = 0.5, and from there on hp no longer depends on xi. At xi = 0 the
    // factor is exp(1.75 - 0.7), about 2.86.
    const float hp = xi <= 0.5f ? m.HPO * std::exp(7.0f * sq(0.5f - xi) - 0.7f) : m.HPO * EXP_M07;
    const float pzn = pos(zn);
    const float Y1 = (1.0f - SQRT2 * s.zpeak * (1.0f - Czpk) / m.ZMAX) * m.ZMAX / (s.zcum * (1.0f - Czpk) + m.ZMAX);
    // Y1 can fall to zero or below when zpeak is large against ZMAX. Y2 is a positive lower bound
    // that keeps the divisor of Cin usable.
    const float Y2 = 1.0f / (1.0f + m.ZMAX / 2.0f);
    const float Cin = sq(in_n + SQRT2 * pzn / m.ZMAX) * (1.0f + pzn) * m.ADO / hp / std::max(Y1, Y2);
    // ad_n is positive here, since Md is not below Mdrot, so the fraction lies between 0 and 1 and
    // takes D smoothly to 0 at the dilatancy surface. The coefficient is capped at 1.5 * ADO.
    D = std::min(Cin, 1.5f * m.ADO) * ad_n / (ad_n + std::fabs(w.ctl.CAL_CD));
    // Contraction is switched off up to 2 Pmin and restored linearly until 18 Pmin, so that it
    // cannot drive the pressure on toward zero. At pc = 10 Pmin the factor is 8 / 16 = 0.5.
    if (pc <= 2.0f * pmin)
      D = D * 0.0f;
    else if (pc < 18.0f * pmin)
      D = D * ((pc - 2.0f * pmin) / (16.0f * pmin));
  }
  // Shear entries of R are tensor components. Code that turns R into a strain, in plastic_stage
  // and correction_1, has to double them.
  for (int i = 0; i < NS; ++i) R[i] = i < F::NN ? N[i] + D / 3.0f : N[i];
}

// Correction selector: ISCOR truncated toward zero (the record check keeps it
// within the integer range; the clamp only keeps the conversion defined).
inline int32_t selector(float iscor) {
  return static_cast<int32_t>(std::trunc(std::clamp(iscor, -1.0e6f, 1.0e6f)));
}

// True when a lambda denominator cannot be divided by.
inline bool unusable(double den) { return den == 0.0 || !std::isfinite(den); }

// Stress gradient of an iterate: n - (r:n)/2 in the normal, 2n in the shear components.
template <class F, class T>
void stress_gradient(const T* n, const T* r, T* g) {
  const T c = F::dot(r, n) / T(2);
  for (int i = 0; i < F::NS; ++i) g[i] = i < F::NN ? n[i] - c : T(2) * n[i];
}

// The change of the yield function along a stress change v: the gradient's
// shear entries already hold the factor 2 of the shear components, so the
// components are summed once each (the A:B rule would count the shear twice
// over and halve every shear-dominated step).
template <class F>
double along_gradient(const double* g, const double* v) {
  double d = 0.0;
  for (int i = 0; i < F::NS; ++i) d += g[i] * v[i];
  return d;
}

// The corrections iterate in double precision: the tolerance TOLSAND
// (1e-7) lies below the single-precision rounding of a yield function of
// ordinary stresses (about 1e-5 at 100), which a float iterate cannot pass.
// The model's routines (moduli, normal, state-dependent quantities) see the
// iterate rounded to single precision; a converged iterate is stored so.
template <class F>
double yield(const double* s, const double* a, double m) {
  // The result is negative inside the cone and positive outside. The mean stress is not floored
  // here, unlike the divisor t that the corrections use for the stress ratio.
  double r[6];
  residual<F>(s, a, r);
  return std::sqrt(F::dot(r, r)) - F::C_DOUBLE * m * F::mean(s);
}

template <class F, class From, class To>
void copy_ns(const From* from, To* to) {
  for (int i = 0; i < F::NS; ++i) to[i] = static_cast<To>(from[i]);
}

// Iterates stress and back ratio back to the yield surface along the plastic flow of the last
// stage. SIG and ALPHA are written only on convergence, so every other exit leaves the caller's
// values as they came in.
template <class F>
void correction_1(SandWork& w, float* SIG, float* ALPHA, int32_t K, const float* AIN, const float* AINP,
                  const float* Z, float E, const float* ZREV, const float* AREV, int32_t NS) {
  const SandMaterial& m = w.mat;
  const double tol = m.TOLSAND, pmin = w.s.Pmin;
  double sk[6], ak[6];
  copy_ns<F>(SIG, sk);
  copy_ns<F>(ALPHA, ak);
  double f = yield<F>(sk, ak, m.MYLD);
  // A state inside the surface has negative f and also returns here, so the correction never pulls
  // a stress outward.
  if (f < tol || w.ctl.CAL_NITER < 1) return;
  // E is a void ratio. With EMAX = 0.8, EMIN = 0.5 and E = 0.62 the relative density is 0.18 /
  // 0.30 = 0.6.
  const float DR = (m.EMAX - E) / (m.EMAX - m.EMIN);
  float del[36];
  GETSTIFFNESS(F{}, w.s.K, w.s.G, del);
  double t = std::max(F::mean(sk), pmin);
  for (int it = 0; it < w.ctl.CAL_NITER; ++it) {
    float sf[6], af[6], n[6], R[6], ad[6], b[6], D, cka, h, bn;
    copy_ns<F>(sk, sf);
    copy_ns<F>(ak, af);
    double r[6];
    ratio<F>(sk, t, r);
    // Each pass overwrites Mb, Md and Kp in the working area with values at the iterate. A plastic
    // stage that needs its own Kp must therefore run before the correction.
    GETSTATEDEPENDENT(F{}, w, static_cast<float>(t), sf, af, AIN, AINP, Z, ZREV, w.s.G, DR, AREV, n, D, R, ad, cka,
                      h, b, bn, NS);
    float rh[6], dscf[6];
    // DGamma must already hold the multiplier of the stage being corrected; both Euler routines
    // store it first. Shear is doubled because the stiffness expects engineering strain.
    for (int i = 0; i < F::NS; ++i) rh[i] = w.s.DGamma * (i < F::NN ? R[i] : 2.0f * R[i]);
    matvec(del, rh, dscf, F::NS);
    double dsc[6], B[6], nd[6], gs[6];
    copy_ns<F>(dscf, dsc);
    copy_ns<F>(n, nd);
    for (int i = 0; i < F::NS; ++i) B[i] = TWO_THIRDS * h * b[i];
    stress_gradient<F>(nd, r, gs);
    // To first order f falls by lam * den when the stress moves by -lam * dsc and the back ratio
    // by lam * B. So f = 0.4 with den = 8 gives lam = 0.05.
    const double den = along_gradient<F>(gs, dsc) + t * F::dot(nd, B);
    if (unusable(den)) return;
    const double lam = f / den;
    double sc[6], ac[6];
    for (int i = 0; i < F::NS; ++i) {
      sc[i] = sk[i] - lam * dsc[i];
      ac[i] = ak[i] + lam * B[i];
    }
    // The flow step is kept only if it brings f nearer to zero. Otherwise it is dropped and the
    // stress alone moves along the gradient: f = 0.2 with a single gradient entry of 2 gives gg =
    // 4 and a stress change of 0.1, which removes 0.2 to first order.
    if (std::fabs(f) > std::fabs(yield<F>(sc, ac, m.MYLD))) {
      copy_ns<F>(sc, sk);
      copy_ns<F>(ac, ak);
    } else {
      const double gg = along_gradient<F>(gs, gs);
      if (unusable(gg)) return;
      for (int i = 0; i < F::NS; ++i) sk[i] -= (f / gg) * gs[i];
    }
    f = yield<F>(sk, ak, m.MYLD);
    if (std::fabs(f) < tol) {
      copy_ns<F>(sk, SIG);
      // K decides only whether the back ratio is handed back; the iteration itself has moved ak in
      // either case.
      if (K >= 1) copy_ns<F>(ak, ALPHA);
      return;
    }
    t = std::max(F::mean(sk), pmin);
  }
}

// Same loop as correction_1, but the stress moves along R itself without the elastic stiffness,
// and there is no fallback step. Density, shear modulus, tolerance and floor come from the caller.
template <class F>
void correction_2(SandWork& w, float* SIG, float* ALPHA, int32_t K, const float* DALPHA, float G, float DR,
                  float M, float TOL, float PMIN, const float* AIN, const float* AINP, const float* Z,
                  const float* ZREV, const float* AREV, int32_t NS) {
  double sk[6], ak[6];
  copy_ns<F>(SIG, sk);
  copy_ns<F>(ALPHA, ak);
  double f = yield<F>(sk, ak, M);
  if (f < TOL || w.ctl.CAL_NITER < 1) return;
  double t = std::max(F::mean(sk), double{PMIN});
  for (int it = 0; it < w.ctl.CAL_NITER; ++it) {
    float sf[6], af[6], n[6], R[6], ad[6], b[6], D, cka, h, bn;
    copy_ns<F>(sk, sf);
    copy_ns<F>(ak, af);
    double r[6], nd[6], Rd[6], gs[6];
    ratio<F>(sk, t, r);
    GETSTATEDEPENDENT(F{}, w, static_cast<float>(t), sf, af, AIN, AINP, Z, ZREV, G, DR, AREV, n, D, R, ad, cka, h,
                      b, bn, NS);
    copy_ns<F>(n, nd);
    copy_ns<F>(R, Rd);
    stress_gradient<F>(nd, r, gs);
    const double den = along_gradient<F>(gs, Rd);
    if (unusable(den)) return;
    const double lam = f / den;
    for (int i = 0; i < F::NS; ++i) {
      sk[i] -= lam * Rd[i];
      // The back ratio retreats along the increment the stage gave it. This change is not in den,
      // so later passes have to take up its effect on f.
      ak[i] -= lam * DALPHA[i];
    }
    f = yield<F>(sk, ak, M);
    if (std::fabs(f) < TOL) {
      copy_ns<F>(sk, SIG);
      if (K >= 1) copy_ns<F>(ak, ALPHA);
      return;
    }
    t = std::max(F::mean(sk), double{PMIN});
  }
}

// Moves only the stress, along the yield gradient, with the back ratio fixed. It needs no
// state-dependent quantities, so Mb, Md and Kp of the working area survive it.
template <class F>
void correction_3(const SandWork& w, float* SIG, const float* ALPHA, float M, float TOL, float PMIN) {
  double sk[6], a[6];
  copy_ns<F>(SIG, sk);
  copy_ns<F>(ALPHA, a);
  double f = yield<F>(sk, a, M);
  if (f < TOL || w.ctl.CAL_NITER < 1) return;
  double t = std::max(F::mean(sk), double{PMIN});
  for (int it = 0; it < w.ctl.CAL_NITER; ++it) {
    float sf[6], n[6];
    copy_ns<F>(sk, sf);
    GETNORMALTOYIELD(F{}, sf, ALPHA, n, F::NS);
    double nd[6], r[6], gs[6];
    copy_ns<F>(n, nd);
    ratio<F>(sk, t, r);
    stress_gradient<F>(nd, r, gs);
    const double den = along_gradient<F>(gs, gs);
    if (unusable(den)) return;
    const double lam = f / den;
    for (int i = 0; i < F::NS; ++i) sk[i] -= lam * gs[i];
    f = yield<F>(sk, a, M);
    if (std::fabs(f) < TOL) {
      copy_ns<F>(sk, SIG);
      return;
    }
    t = std::max(F::mean(sk), double{PMIN});
  }
}

// A single limiting step instead of an iteration: it does not evaluate the yield function. It
// relies on Mb and Md left by an earlier state-dependent call.
template <class F>
void correction_4(const SandWork& w, float* SIG, float* ALPHA, int32_t K, float M) {
  const float Mb = w.s.Mb;
  const float an = norm<F>(ALPHA);
  // This cap applies whatever K is. With Mb = 1.2 a norm of 3 is scaled by 2.4 / 3 = 0.8.
  if (an > 2.0f * Mb)
    for (int i = 0; i < F::NS; ++i) ALPHA[i] *= 2.0f * Mb / an;
  const float p = F::mean(SIG);
  if (!(p > 0.0f)) return;  // no stress ratio without a positive mean stress
  float sd[6];
  for (int i = 0; i < F::NS; ++i) sd[i] = i < F::NN ? SIG[i] - p : SIG[i];
  const float eta = SQRT2 * norm<F>(sd) / p;
  const float Mlim = std::max(Mb, w.s.Md);
  // The deviator is scaled back to the outer of the two surfaces while the mean stress stays. For
  // p = 100, eta = 1.5 and Mlim = 1.2 the factor is 0.8, so a normal deviator of 60 becomes 48 and
  // that stress 148.
  if (eta > Mlim) {
    for (int i = 0; i < F::NS; ++i) {
      const float rho = (sd[i] / p) * Mlim / eta;
      SIG[i] = i < F::NN ? p + p * rho : p * rho;
      // The back ratio is put in the direction of the limited stress ratio, one cone size M inside
      // it, so the stress lies on the yield surface again.
      if (K > 0) ALPHA[i] = rho * (Mlim - M) / Mlim;
    }
  }
}

// One plastic stage over the strain increment de from a stress, back ratio
// and fabric, with the moduli G, K and the state-dependent quantities at
// that state (normal n, dilatancy D, flow direction R, dilatancy ratio ad,
// plastic modulus h, b = alpha_b - alpha; rmKp of the working area). The
// stress ratio of the loading index is SR / t - delta; the fabric test and
// its growth take alpha A and fabric Z.
struct Stage {
  // Zero by default, so a branch that does not set a field reports no change. Elastic unloading
  // relies on this for dalpha, dz and dep.
  float dsig[6] = {}, dalpha[6] = {}, dz[6] = {}, dep[6] = {};
  float L = 0.0f;     // plastic multiplier
  bool flat = false;  // the denominator vanished: no change, all strain plastic
};

// Must follow the state-dependent call for the same state, because Kp is taken from the working
// area and not from the arguments.
template <class F>
void plastic_stage(const SandWork& w, const float* SR, float t, const float* A, const float* Z, const float* de,
                   float G, float K, const float* n, float D, const float* R, const float* ad, float h,
                   const float* b, Stage& o, int32_t NS) {
  const SandMaterial& m = w.mat;
  float r[6];
  ratio<F>(SR, t, r);
  const float rn = F::dot(r, n);
  const float ev = F::trace(de);
  float nde = 0.0f;
  // de holds engineering shear, which already contains the factor 2 of the tensor product, so each
  // shear term is added once.
  for (int i = 0; i < NS; ++i) nde += n[i] * (i < F::NN ? de[i] - ev / 3.0f : de[i]);
  // L = num / den follows from keeping the stress on the moving yield surface. With G = 100, n:de
  // = 0.001, no volume change, Kp = 50 and D = 0 it is 0.2 / 250 = 0.0008.
  const float num = 2.0f * G * nde - K * ev * rn;
  const float den = w.s.Kp + 2.0f * G - K * D * rn;
  if (std::fabs(den) < SMALL) {
    o.flat = true;
    for (int i = 0; i < NS; ++i) o.dep[i] = de[i];
    return;
  }
  float L = num / den;
  // A negative multiplier means unloading: the step becomes purely elastic and L is reported as 0.
  if (L < 0.0f) {
    L = 0.0f;
    for (int i = 0; i < NS; ++i) o.dsig[i] = i < F::NN ? 2.0f * G * (de[i] - ev / 3.0f) + K * ev : G * de[i];
  } else {
    for (int i = 0; i < NS; ++i) {
      if (i < F::NN) {
        o.dsig[i] = 2.0f * G * (de[i] - ev / 3.0f) + K * ev - (2.0f * G * n[i] + K * D) * L;
        o.dep[i] = L * R[i];
      } else {
        o.dsig[i] = G * de[i] - 2.0f * G * n[i] * L;
        o.dep[i] = 2.0f * L * R[i];
      }
      o.dalpha[i] = TWO_THIRDS * L * h * b[i];
    }
    // Fabric changes only when the back ratio has passed the dilatancy surface along n and the
    // flow is dilative. It is drawn toward -ZMAX * n and stops changing there.
    if (diff_dot<F>(ad, A, n) < 0.0f) {
      const float Hd = D < 0.0f ? 1.0f : 0.0f;
      // The rate is CZ until zcum exceeds 2 ZMAX and then declines; at zcum = 4 ZMAX it is half of
      // CZ.
      const float rate = m.CZ / (1.0f + pos(w.s.zcum / (2.0f * m.ZMAX) - 1.0f));
      for (int i = 0; i < NS; ++i) o.dz[i] = -rate * L * Hd * (m.ZMAX * n[i] + Z[i]);
    }
  }
  o.L = L;
}

// Takes the whole increment in one plastic stage. S1 first serves as the elastic trial stress, at
// which the normal and the flow are evaluated, and is overwritten with the result after the stage
// has read it.
template <class F>
void forward_euler(SandWork& w, float* S0, float* E0T, float* EE0, const float* A0, const float* Z0,
                   const float* AIN, const float* AINP, const float* E1, float* EE1, float* S1, float* A1,
                   float* Z1, float& DG, float& VR, float& G, float& K, float* DEL, float*, float* RFLOW,
                   const float* ZREV, const float* AREV, int32_t NS) {
  const SandMaterial& m = w.mat;
  GETELASTICMODULI(F{}, w, 1, S0, K, G, NS);
  // Compressive strain is positive and lowers the void ratio: E0 = 0.7 and a volume strain of 0.01
  // give 0.7 - 1.7 * 0.01 = 0.683. The density uses the start of the step, while VR reports its
  // end.
  const float e_start = m.E0 - (1.0f + m.E0) * F::trace(E0T);
  const float DR = (m.EMAX - e_start) / (m.EMAX - m.EMIN);
  VR = m.E0 - (1.0f + m.E0) * F::trace(E1);
  float de[6] = {};
  for (int i = 0; i < NS; ++i) {
    de[i] = E1[i] - E0T[i];
    EE1[i] = EE0[i] + de[i];
  }
  GETSTIFFNESS(F{}, K, G, DEL);
  float ds[6];
  matvec(DEL, de, ds, NS);
  for (int i = 0; i < NS; ++i) S1[i] = S0[i] + ds[i];

  float n[6], ad[6], b[6], D, cka, h, bn;
  GETSTATEDEPENDENT(F{}, w, F::mean(S0), S1, A0, AIN, AINP, Z0, ZREV, G, DR, AREV, n, D, RFLOW, ad, cka, h, b,
                    bn, NS);

  // Loading index; the stress ratio divides by the trial mean stress floored at p_min.
  Stage st;
  plastic_stage<F>(w, S1, std::max(F::mean(S1), w.s.Pmin), A0, Z0, de, G, K, n, D, RFLOW, ad, h, b, st, NS);
  DG = st.L;
  // correction_1 scales its flow step by this value, so it has to be stored before the switch
  // below.
  w.s.DGamma = st.L;
  for (int i = 0; i < NS; ++i) {
    Z1[i] = Z0[i] + st.dz[i];
    EE1[i] = EE0[i] + de[i] - st.dep[i];
    S1[i] = S0[i] + st.dsig[i];
    A1[i] = A0[i] + st.dalpha[i];
  }

  const int32_t k = selector(m.ISCOR);
  // The magnitude selects the method and the sign goes along in k. ISCOR = -2 runs method 2 but
  // leaves the back ratio as the stage made it, anything beyond 4 runs method 4, and 0 runs none.
  const int32_t method = std::min(k < 0 ? -k : k, 4);
  switch (method) {
    case 1:
      STRESS_CORRECTION_1(F{}, w, S1, A1, k, AIN, AINP, Z0, VR, ZREV, AREV, NS);
      break;
    case 2:
      STRESS_CORRECTION_2(F{}, w, S1, A1, k, st.dalpha, G, DR, m.MYLD, m.TOLSAND, w.s.Pmin, AIN, AINP, Z0, ZREV,
                          AREV, NS);
      break;
    case 3:
      STRESS_CORRECTION_3(F{}, w, S1, A1, m.MYLD, m.TOLSAND, w.s.Pmin, NS);
      break;
    case 4:
      STRESS_CORRECTION_4(F{}, w, S1, A1, k, RFLOW, n, m.MYLD, m.TOLSAND, w.s.Pmin, NS);
      break;
    default:
      break;
  }
}

// Sub-stepped plastic part of the plane form. The moduli stay those of the
// start stress for the whole increment; each sub-step is a two-stage
// estimate whose stages differ by less than the tolerance, or the smallest
// sub-step.
template <class F>
void modified_euler(SandWork& w, float* S0, float* E0T, float* EE0, const float* A0, const float* Z0,
                    const float* AIN, const float* AINP, const float* E1, float* EE1, float* S1, float* A1,
                    float* Z1, float& DG, float& VR, float& G, float& K, float* DEL, float*, float* RFLOW,
                    const float* ZREV, const float* AREV, int32_t NS) {
  constexpr float DT_MIN = 1.0e-4f, ERR_TOL = 1.0e-5f;
  const SandMaterial& m = w.mat;
  // The back ratio switch of the correction comes from TangType here, not from ISCOR, and the
  // method is always correction 1.
  const int32_t sel = selector(w.s.TangType);
  float d[6] = {}, sig[6] = {}, alpha[6] = {}, z[6] = {};
  for (int i = 0; i < NS; ++i) {
    d[i] = E1[i] - E0T[i];
    // The strain increment is first booked as elastic in full; each accepted sub-step then takes
    // its plastic part off.
    EE1[i] = EE0[i] + d[i];
  }
  std::copy(S0, S0 + F::NS, sig);
  std::copy(A0, A0 + F::NS, alpha);
  std::copy(Z0, Z0 + F::NS, z);
  GETELASTICMODULI(F{}, w, 1, S0, K, G, NS);
  GETSTIFFNESS(F{}, K, G, DEL);
  // A start near zero pressure is lifted to a fifth of the floor.
  const float pn = F::mean(S0), lift = w.s.Pmin / 5.0f;
  // Only the working copy is lifted, and by the same amount in each normal component. With Pmin =
  // 1 and a mean of 0.05, 0.15 is added. S0 keeps its value for the fallback at the end.
  if (pn < lift)
    for (int i = 0; i < F::NN; ++i) sig[i] += lift - pn;

  // Both reasons restore the start state. They differ in the multiplier, which is reset to 0 only
  // for AT_FIRST_STAGE.
  enum class Abandon { NO, AT_FIRST_STAGE, AT_ESTIMATE };
  Abandon abandon = Abandon::NO;
  auto finite = [](const float* v, int n) {
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(v[i])) return false;
    return true;
  };
  float T = 0.0f, dT = 1.0f;
  while (T < 1.0f) {
    // The smallest sub-step, and the last one, which ends at T = 1.
    const bool smallest = dT <= DT_MIN;
    // Cuts the sub-step to a tenth but not below DT_MIN, nor beyond the end of the increment. T
    // and the working state are untouched, so the following continue repeats the same stretch.
    auto smaller = [&] { dT = std::min(std::max(0.1f * dT, DT_MIN), 1.0f - T); };
    float eps[6] = {}, ds[6] = {};
    for (int i = 0; i < NS; ++i) {
      eps[i] = E0T[i] + T * d[i];
      ds[i] = dT * d[i];
    }
    VR = m.E0 - (1.0f + m.E0) * F::trace(eps);
    const float DR = (m.EMAX - VR) / (m.EMAX - m.EMIN);

    float n1[6], R1[6], ad1[6], b1[6], D1, cka, h1, bn;
    GETSTATEDEPENDENT(F{}, w, F::mean(sig), sig, alpha, AIN, AINP, z, ZREV, G, DR, AREV, n1, D1, R1, ad1, cka, h1,
                      b1, bn, NS);
    Stage s1;
    plastic_stage<F>(w, sig, F::mean(sig), alpha, z, ds, G, K, n1, D1, R1, ad1, h1, b1, s1, NS);
    DG = w.s.DGamma = s1.L;
    float sig1[6] = {}, alpha1[6] = {}, z1[6] = {};
    for (int i = 0; i < F::NS; ++i) {
      sig1[i] = sig[i] + s1.dsig[i];
      alpha1[i] = alpha[i] + s1.dalpha[i];
      z1[i] = z[i] + s1.dz[i];
    }
    const float p1 = F::mean(sig1);
    // At the smallest sub-step a negative mean stress cannot be cured by cutting further, and a
    // non-finite one not at all, so the loop must end here.
    if (!std::isfinite(p1) || (p1 < 0.0f && smallest)) {
      abandon = Abandon::AT_FIRST_STAGE;
      break;
    }
    if (p1 < 0.0f) {
      smaller();
      continue;
    }

    float n2[6], ad2[6], b2[6], D2, h2;
    // The second stage starts from the end state of the first, with the same strain, density and
    // moduli. This call also renews Kp, which plastic_stage reads next.
    GETSTATEDEPENDENT(F{}, w, p1, sig1, alpha1, AIN, AINP, z1, ZREV, G, DR, AREV, n2, D2, RFLOW, ad2, cka, h2,
                      b2, bn, NS);
    Stage s2;
    plastic_stage<F>(w, sig1, p1, alpha1, z1, ds, G, K, n2, D2, RFLOW, ad2, h2, b2, s2, NS);
    // A flat second stage would book the entire strain as plastic. It takes the plastic strain of
    // the first stage instead, and DG keeps the first multiplier.
    if (s2.flat)
      std::copy(s1.dep, s1.dep + 6, s2.dep);
    else
      DG = w.s.DGamma = s2.L;

    float sn[6] = {}, an[6] = {}, zn[6] = {}, diff[6] = {};
    for (int i = 0; i < F::NS; ++i) {
      sn[i] = sig[i] + (s1.dsig[i] + s2.dsig[i]) / 2.0f;
      zn[i] = z[i] + (s1.dz[i] + s2.dz[i]) / 2.0f;
      an[i] = alpha[i] + (s1.dalpha[i] + s2.dalpha[i]) / 2.0f;
      diff[i] = s2.dsig[i] - s1.dsig[i];
    }
    float E = norm<F>(diff);
    const float signorm = norm<F>(sig);
    // The error is relative for larger stresses and absolute for small ones. The two agree at a
    // norm of 0.5, where the divisor is 1.
    if (signorm >= 0.5f) E /= 2.0f * signorm;
    // A non-finite estimate cannot be sized down: the increment is abandoned.
    if (!std::isfinite(E) || !finite(sn, F::NS) || !finite(an, F::NS) || !finite(zn, F::NS)) {
      abandon = Abandon::AT_FIRST_STAGE;
      break;
    }
    const float pc = F::mean(sn);
    if (pc < 0.0f && smallest) {
      abandon = Abandon::AT_ESTIMATE;
      break;
    }
    if (pc < 0.0f) {
      smaller();
      continue;
    }
    // A zero error takes the largest step.
    const float q = E > 0.0f ? 0.8f * std::sqrt(ERR_TOL / E) : std::numeric_limits<float>::infinity();
    // The smallest sub-step is accepted whatever its error, which keeps the loop from repeating it
    // forever.
    if (E <= ERR_TOL || smallest) {
      std::copy(sn, sn + F::NS, sig);
      std::copy(an, an + F::NS, alpha);
      std::copy(zn, zn + F::NS, z);
      for (int i = 0; i < NS; ++i) EE1[i] -= (s1.dep[i] + s2.dep[i]) / 2.0f;
      STRESS_CORRECTION_1(F{}, w, sig, alpha, sel, AIN, AINP, Z0, VR, ZREV, AREV, NS);
      T += dT;
      dT = E <= ERR_TOL ? std::max(dT * std::max(q, 0.5f), DT_MIN) : std::max(dT * std::max(q, 0.1f), DT_MIN);
    } else {
      dT = std::max(dT * std::max(q, 0.1f), DT_MIN);
    }
    // Ends the last sub-step at T = 1 and also turns the infinite step of a zero error into the
    // remaining length.
    dT = std::min(dT, 1.0f - T);
  }

  if (abandon == Abandon::NO) {
    std::copy(sig, sig + F::NS, S1);
    std::copy(alpha, alpha + F::NS, A1);
    std::copy(z, z + F::NS, Z1);
    return;
  }
  std::copy(S0, S0 + F::NS, S1);
  std::copy(A0, A0 + F::NS, A1);
  std::copy(Z0, Z0 + F::NS, Z1);
  // With the start stress restored, the whole strain increment counts as elastic again.
  for (int i = 0; i < NS; ++i) EE1[i] = EE0[i] + d[i];
  if (abandon == Abandon::AT_FIRST_STAGE) DG = w.s.DGamma = 0.0f;
}

// Tries the increment elastically, and if the yield surface is crossed hands the rest to a plastic
// stepper. On that path S0, E0T and EE0 are advanced in place to the crossing point, so the
// caller's start state changes.
template <class F>
void explicit_integrator(SandWork& w, float* S0, float* E0T, float* EE0, const float* A0, const float* Z0,
                         const float* AIN, const float* AINP, const float* E1, float* EE1, float* S1, float* A1,
                         float* Z1, float& DG, float& VR, float& G, float& K, float* DEL, float* DEP,
                         float* RFLOW, const float* ZREV, const float* AREV, int32_t NS) {
  const SandMaterial& m = w.mat;
  VR = m.E0 - (1.0f + m.E0) * F::trace(E1);
  float de[6] = {};
  for (int i = 0; i < NS; ++i) {
    de[i] = E1[i] - E0T[i];
    EE1[i] = EE0[i] + de[i];
  }
  GETELASTICMODULI(F{}, w, 1, S0, K, G, NS);
  GETSTIFFNESS(F{}, K, G, DEL);
  const float ev = F::trace(de);
  for (int i = 0; i < NS; ++i) S1[i] = S0[i] + (i < F::NN ? K * ev + 2.0f * G * (de[i] - ev / 3.0f) : G * de[i]);
  float f0, fs;
  GETF(F{}, S0, A0, f0, w.s.Pmin, m.MYLD, NS);
  GETF(F{}, S1, A0, fs, w.s.Pmin, m.MYLD, NS);
  if (fs <= 0.0f) {
    DG = 0.0f;
    for (int i = 0; i < NS; ++i) {
      A1[i] = A0[i];
      Z1[i] = Z0[i];
    }
    // DEP is filled only for an elastic increment, since both steppers leave that parameter
    // unnamed. The stride is 6 for either form, whatever NS is.
    for (int j = 0; j < NS; ++j)
      for (int i = 0; i < NS; ++i) DEP[j * 6 + i] = DEL[j * 6 + i];
    return;
  }
  // A start clearly inside the surface has an elastic part first. With a = 0.3 the start moves by
  // 30 % of the increment, and the stepper, which forms E1 - E0T anew, sees the other 70 %. A
  // start on the surface is plastic from the beginning.
  if (f0 < -m.TOLSAND) {
    float alow = 0.0f, ahigh = 1.0f, a = 0.0f;
    INTERSECTIONFACTOR_A(F{}, S0, E0T, E1, A0, alow, ahigh, a, m.TOLSAND, w.s.Pmin, m.MYLD, DEL, NS);
    float dee[6], dse[6];
    for (int i = 0; i < NS; ++i) dee[i] = a * de[i];
    matvec(DEL, dee, dse, NS);
    for (int i = 0; i < NS; ++i) {
      S0[i] += dse[i];
      E0T[i] += dee[i];
      EE0[i] += dee[i];
    }
  }
  if constexpr (F::NS == Plane::NS) {
    // Integer part of word 61 not 0 (a value that is not a number counts as 0).
    if (w.ctl.SCHEME_WORD && std::fabs(m.W61) >= 1.0f) {
      SA2D_MODIFIEDEULER(w, S0, E0T, EE0, A0, Z0, AIN, AINP, E1, EE1, S1, A1, Z1, DG, VR, G, K, DEL, DEP, RFLOW,
                         ZREV, AREV, NS);
      return;
    }
  }
  FORWARDEULER(F{}, w, S0, E0T, EE0, A0, Z0, AIN, AINP, E1, EE1, S1, A1, Z1, DG, VR, G, K, DEL, DEP, RFLOW, ZREV,
               AREV, NS);
}

}  // namespace

// The steppers share one parameter list, and the names below must stay in the same order. Several
// neighbours have the same type, so a swap would still compile.
#define SAND_STEP_PARAMS                                                                                        \
  SandWork &w, float *S0, float *E0T, float *EE0, const float *A0, const float *Z0, const float *AIN,            \
      const float *AINP, const float *E1, float *EE1, float *S1, float *A1, float *Z1, float &DG, float &VR,     \
      float &G, float &K, float *DEL, float *DEP, float *RFLOW, const float *ZREV, const float *AREV, int32_t NS
#define SAND_STEP_NAMES \
  w, S0, E0T, EE0, A0, Z0, AIN, AINP, E1, EE1, S1, A1, Z1, DG, VR, G, K, DEL, DEP, RFLOW, ZREV, AREV, NS

void SAND_EXPLICIT_INTEGRATOR(SAND_STEP_PARAMS) { explicit_integrator<Solid>(SAND_STEP_NAMES); }
void SA2D_EXPLICIT_INTEGRATOR(SAND_STEP_PARAMS) { explicit_integrator<Plane>(SAND_STEP_NAMES); }
void SAND_FORWARDEULER(SAND_STEP_PARAMS) { forward_euler<Solid>(SAND_STEP_NAMES); }
void SA2D_FORWARDEULER(SAND_STEP_PARAMS) { forward_euler<Plane>(SAND_STEP_NAMES); }
void SA2D_MODIFIEDEULER(SAND_STEP_PARAMS) { modified_euler<Plane>(SAND_STEP_NAMES); }
#undef SAND_STEP_PARAMS
#undef SAND_STEP_NAMES

// The unnamed float is the pressure handed in by the callers. It has no effect, because
// state_dependent takes the mean of SIG itself and floors it.
void SAND_GETSTATEDEPENDENT(SandWork& w, float, const float* SIG, const float* ALPHA, const float* AIN,
                            const float* AINP, const float* Z, const float* ZREV, float G, float DR,
                            const float* AREV, float* N, float& D, float* R, float* AD, float& CKA, float& H,
                            float* B, float& BN, int32_t NS) {
  state_dependent<Solid>(w, SIG, ALPHA, AIN, AINP, Z, ZREV, G, DR, AREV, N, D, R, AD, CKA, H, B, BN, NS);
}
void SA2D_GETSTATEDEPENDENT(SandWork& w, float, const float* SIG, const float* ALPHA, const float* AIN,
                            const float* AINP, const float* Z, const float* ZREV, float G, float DR,
                            const float* AREV, float* N, float& D, float* R, float* AD, float& CKA, float& H,
                            float* B, float& BN, int32_t NS) {
  state_dependent<Plane>(w, SIG, ALPHA, AIN, AINP, Z, ZREV, G, DR, AREV, N, D, R, AD, CKA, H, B, BN, NS);
}

void SAND_STRESS_CORRECTION_1(SandWork& w, float* SIG, float* ALPHA, int32_t K, const float* AIN,
                              const float* AINP, const float* Z, float E, const float* ZREV, const float* AREV,
                              int32_t NS) {
  correction_1<Solid>(w, SIG, ALPHA, K, AIN, AINP, Z, E, ZREV, AREV, NS);
}
void SA2D_STRESS_CORRECTION_1(SandWork& w, float* SIG, float* ALPHA, int32_t K, const float* AIN,
                              const float* AINP, const float* Z, float E, const float* ZREV, const float* AREV,
                              int32_t NS) {
  correction_1<Plane>(w, SIG, ALPHA, K, AIN, AINP, Z, E, ZREV, AREV, NS);
}
void SAND_STRESS_CORRECTION_2(SandWork& w, float* SIG, float* ALPHA, int32_t K, const float* DALPHA, float G,
                              float DR, float M, float TOL, float PMIN, const float* AIN, const float* AINP,
                              const float* Z, const float* ZREV, const float* AREV, int32_t NS) {
  correction_2<Solid>(w, SIG, ALPHA, K, DALPHA, G, DR, M, TOL, PMIN, AIN, AINP, Z, ZREV, AREV, NS);
}
void SA2D_STRESS_CORRECTION_2(SandWork& w, float* SIG, float* ALPHA, int32_t K, const float* DALPHA, float G,
                              float DR, float M, float TOL, float PMIN, const float* AIN, const float* AINP,
                              const float* Z, const float* ZREV, const float* AREV, int32_t NS) {
  correction_2<Plane>(w, SIG, ALPHA, K, DALPHA, G, DR, M, TOL, PMIN, AIN, AINP, Z, ZREV, AREV, NS);
}
// The step count is unnamed because the template uses the component count of its form.
void SAND_STRESS_CORRECTION_3(const SandWork& w, float* SIG, const float* ALPHA, float M, float TOL, float PMIN,
                              int32_t) {
  correction_3<Solid>(w, SIG, ALPHA, M, TOL, PMIN);
}
void SA2D_STRESS_CORRECTION_3(const SandWork& w, float* SIG, const float* ALPHA, float M, float TOL, float PMIN,
                              int32_t) {
  correction_3<Plane>(w, SIG, ALPHA, M, TOL, PMIN);
}
// Flow direction, normal, tolerance and pressure floor are accepted for the common call shape but
// not used by this correction.
void SAND_STRESS_CORRECTION_4(const SandWork& w, float* SIG, float* ALPHA, int32_t K, const float*, const float*,
                              float M, float, float, int32_t) {
  correction_4<Solid>(w, SIG, ALPHA, K, M);
}
void SA2D_STRESS_CORRECTION_4(const SandWork& w, float* SIG, float* ALPHA, int32_t K, const float*, const float*,
                              float M, float, float, int32_t) {
  correction_4<Plane>(w, SIG, ALPHA, K, M);
}

}  // namespace solver::sand
