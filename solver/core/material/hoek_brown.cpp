// Generalised Hoek-Brown model: driver, stress update, yield function and
// gradient, yield crossing, drift correction, elasto-plastic matrix.
#include "solver/core/material/hoek_brown.h"

#include <cmath>

#include "solver/core/material/invariants.h"
#include "solver/core/material/props.h"

namespace solver::material {

using props::word;
namespace hbw = props::hoek_brown;

namespace {

// Turns one strain increment into updated stresses and a 6 x 6 tangent matrix. MTPK3 picks the
// elastic constants, lets GHB3D update copies of the stresses, then stores the result and applies
// the tension cut-off if the set asks for it. GHB3D tries an elastic step first; when FORMF puts
// the trial outside, SHOOT finds the elastic share and the rest follows in ten plastic substeps,
// each a DMTRX matrix and then a DRFTA correction. The helpers share one HBPAR, whose D11, D12 and
// G must be set before DMTRX runs. They count compression positive, so GHB3D flips the signs on
// entry and exit.
constexpr float SQ3 = 1.7320508f;

// The criterion codes the pre-processor writes.
enum class Code { C0, C05, C1, C2, C3, C4, OTHER };
// The comparisons are exact, which works because 0.5 and small integers have exact float values.
// With any other number FORMF gives 0 and VECTA a zero gradient, so DMTRX falls back to the
// elastic matrix.
Code code_of(float n) {
  if (n == 0.0f) return Code::C0;
  if (n == 0.5f) return Code::C05;
  if (n == 1.0f) return Code::C1;
  if (n == 2.0f) return Code::C2;
  if (n == 3.0f) return Code::C3;
  if (n == 4.0f) return Code::C4;
  return Code::OTHER;
}

// Pressure at which the strength function reaches Qpv.
float cap_pressure(Code c, const HBPAR& h) {
  // Each case solves strength = QPV for p. For code 0.5 with KAPA 1, ALPA 4, BETA 3 and QPV 6 this
  // gives (25 - 4) / 3 = 7, and strength(7) = 1 + sqrt(25) = 6 again.
  switch (c) {
    case Code::C05: return ((h.QPV - h.KAPA) * (h.QPV - h.KAPA) - h.ALPA) / h.BETA;
    case Code::C1: return (h.QPV - h.ALPA - h.KAPA) / h.BETA;
    case Code::C2:
      return (std::sqrt(h.BETA * h.BETA - 4.0f * h.KAPA * (h.ALPA - h.QPV)) - h.BETA) / (2.0f * h.KAPA);
    case Code::C3:
    case Code::C4: return h.ALPA;
    default: return 0.0f;
  }
}

// Strength function below the cap.
float strength(Code c, float p, const HBPAR& h) {
  switch (c) {
    case Code::C0: return h.KAPA;
    case Code::C05: return h.KAPA + std::sqrt(h.ALPA + h.BETA * p);
    case Code::C1: return h.ALPA + h.KAPA + h.BETA * p;
    case Code::C2: return h.ALPA + h.BETA * p + h.KAPA * p * p;
    case Code::C3: {
      const float x = (p - h.ALPA) / h.KAPA;
      // Below the ellipse's end the root would be of a negative number.
      return h.BETA + (h.QPV - h.BETA) * std::sqrt(std::fmax(0.0f, 1.0f - x * x));
    }
    // Callers come here only with p below ALPA, the cap pressure of this code, so the base of the
    // power stays positive.
    case Code::C4: return h.QPV - h.BETA * std::pow(h.ALPA - p, h.KAPA);
    default: return 0.0f;
  }
}

float strength_slope(Code c, float p, const HBPAR& h) {
  switch (c) {
    case Code::C05: return h.BETA / (2.0f * std::sqrt(h.ALPA + h.BETA * p));
    case Code::C1: return h.BETA;
    case Code::C2: return 2.0f * h.KAPA * p + h.BETA;
    case Code::C3: {
      const float x = (p - h.ALPA) / h.KAPA;
      // Infinite at the ellipse's end; kept finite so the matrix stays a number.
      return (h.QPV - h.BETA) * (h.ALPA - p) / (h.KAPA * h.KAPA * std::sqrt(std::fmax(1.0e-12f, 1.0f - x * x)));
    }
    case Code::C4: return h.KAPA * h.BETA * std::pow(h.ALPA - p, h.KAPA - 1.0f);
    default: return 0.0f;
  }
}

// The distance from the surface within which the drift correction leaves a
// stress as it is: a stress that far from it is on it.
constexpr float ON_SURFACE = 1.0e-4f;

// A yielding point that an increment of rounding size moves inside by less
// than the surface's tolerance is still on it and keeps the tangent of
// continued loading; the elastic one would send the next increment off
// along an elastic path.
bool stays_on_surface(float F0, float F1) { return F0 >= -ON_SURFACE && F1 >= -ON_SURFACE; }

}  // namespace

void FORMF(const float* SIG, float& F, const HBPAR& hb) {
  float p, q, g, th;
  INVRS(SIG, p, q, g, th, hb.ECC);
  const Code c = code_of(hb.CN);
  if (c == Code::OTHER) {
    F = 0.0f;
    return;
  }
  if (c == Code::C0) {
    F = q - g * hb.KAPA;
    return;
  }
  bool apex = false;
  float pa = 0.0f;
  if (c == Code::C05) {
    apex = true;
    pa = -hb.ALPA / hb.BETA;
  } else if (c == Code::C1) {
    apex = true;
    pa = hb.ALPA + hb.KAPA >= 1.0e-20f ? -(hb.ALPA + hb.KAPA) / hb.BETA : 0.0f;
  } else if (c == Code::C4) {
    apex = true;
    pa = hb.ALPA - std::pow(hb.QPV / hb.BETA, 1.0f / hb.KAPA);
  }
  // At or beyond the apex F is the distance to it in the p-q plane, so it is never negative and
  // the point counts as yielding. With pa = -0.5, p = -3.5 and q = 4, F = sqrt(16 + 9) = 5. For
  // code 0.5 with positive BETA this also keeps the root in strength() from a negative argument.
  if (apex && p <= pa) {
    F = std::sqrt(q * q + (pa - p) * (pa - p));
    return;
  }
  const float pc = cap_pressure(c, hb);
  F = p < pc ? q - g * strength(c, p, hb) : q - g * hb.QPV;
}

void VECTA(const float* SIG, float* A, std::int32_t IPOT, const HBPAR& hb) {
  float p, q, g, th;
  INVRS(SIG, p, q, g, th, hb.ECC);
  // The terms below divide by powers of q, so a practically hydrostatic stress gets a purely
  // volumetric direction instead.
  if (q < 1.0e-15f) {
    A[0] = A[1] = A[2] = 1.0f;
    A[3] = A[4] = A[5] = 0.0f;
    return;
  }
  const Code c = code_of(hb.CN);
  if (c == Code::OTHER) {
    for (int i = 0; i < 6; ++i) A[i] = 0.0f;
    return;
  }
  const float e = hb.ECC, e2 = 1.0f - e * e;
  const float c2 = std::cos(2.0f * th), s2 = std::sin(2.0f * th);
  const float R = SQ3 * c2 - s2;
  const float Dd = (2.0f + c2 + SQ3 * s2) * e2;
  // Derivative of the section factor g with respect to the angle th, by the quotient rule. With
  // ECC = 1, e2 and hence dg are 0, k vanishes, and the gradient reduces to 1.5 s / q plus u / 3
  // on the normal components.
  const float dg = ((std::cos(th) - SQ3 * std::sin(th)) * e2 - 2.0f * e2 * g * R +
                    e2 * (2.0f * e - 1.0f) * R / std::sqrt(5.0f * e * e - 4.0f * e + Dd)) /
                   ((2.0f * e - 1.0f) * (2.0f * e - 1.0f) + Dd);
  // For a tensile mean stress the strength and its slope are taken at zero pressure.
  const float pb = std::fmax(p, 0.0f);
  float u = 0.0f, f = hb.KAPA;
  float pc = 0.0f;
  if (c != Code::C0) {
    pc = cap_pressure(c, hb);
    if (pb < pc) {
      f = strength(c, pb, hb);
      u = -g * strength_slope(c, pb, hb);
    } else {
      f = hb.QPV;
      u = 0.0f;
    }
  }
  const float k = -f * dg;
  // Only the volumetric part u differs between potential and yield function. With RD = 1 it stays
  // as it is and DMTRX gives a symmetric matrix.
  if (IPOT == 1) DILAT2(hb.CN, pc, hb.RD, u, 1.0f);
  const float sx = SIG[0] - pb, sy = SIG[1] - pb, sz = SIG[2] - pb;
  const float txy = SIG[3], tyz = SIG[4], tzx = SIG[5];
  const float cos3 = std::cos(3.0f * th);
  const float J3 = sx * sy * sz + 2.0f * txy * tyz * tzx - sx * tyz * tyz - sy * tzx * tzx - sz * txy * txy;
  const float q3 = q * q * q;
  // C1 collects the terms along the deviator, C2 those along the gradient of J3; both follow from
  // the chain rule through q and th. The shear entries below are doubled to pair with engineering
  // strains.
  const float C1 = (1.0f + 13.5f * k * J3 / (q3 * q * cos3)) * 1.5f / q;
  const float C2 = -4.5f * k / (q3 * cos3);
  const float q9 = q * q / 9.0f;
  A[0] = C1 * sx + u / 3.0f + C2 * (sy * sz - tyz * tyz + q9);
  A[1] = C1 * sy + u / 3.0f + C2 * (sx * sz - tzx * tzx + q9);
  A[2] = C1 * sz + u / 3.0f + C2 * (sx * sy - txy * txy + q9);
  A[3] = 2.0f * C1 * txy + 2.0f * C2 * (tyz * tzx - sz * txy);
  A[4] = 2.0f * C1 * tyz + 2.0f * C2 * (txy * tzx - sx * tyz);
  A[5] = 2.0f * C1 * tzx + 2.0f * C2 * (txy * tyz - sy * tzx);
}

// Needs FORMF negative at SIG0 and not negative at SIG1; GHB3D calls it only in that case.
void SHOOT(const float* SIG0, const float* SIG1, float& ALPHA, const HBPAR& hb) {
  float work[6];
  FROOT(0.0f, 1.0f, SIG0, SIG1, work, ALPHA, 10, hb);
}

void DRFTA(float* SIG, const HBPAR& hb) {
  const Code c = code_of(hb.CN);
  bool test = true;
  float pa = 0.0f;
  switch (c) {
    case Code::C05: pa = -hb.ALPA / hb.BETA; break;
    case Code::C1:
      if (hb.ALPA + hb.KAPA < 1.0e-20f)
        pa = 0.0f;
      else if (std::fabs(hb.BETA) >= 1.0e-20f)
        pa = -(hb.ALPA + hb.KAPA) / hb.BETA;
      else
        test = false;
      break;
    case Code::C2:
      // The pressure at which the quadratic strength is 0. If the root's argument is negative, pa
      // is NaN, the test p <= pa fails and the apex step is skipped.
      pa = (std::sqrt(hb.BETA * hb.BETA - 4.0f * hb.ALPA * hb.KAPA) - hb.BETA) / (2.0f * hb.KAPA);
      break;
    case Code::C3: pa = hb.ALPA - hb.KAPA; break;
    case Code::C4: pa = hb.ALPA - std::pow(hb.QPV / hb.BETA, 1.0f / hb.KAPA); break;
    default: test = false;
  }
  if (test) {
    const float p = (SIG[0] + SIG[1] + SIG[2]) / 3.0f;
    if (p <= pa) {
      SIG[0] = SIG[1] = SIG[2] = pa;
      SIG[3] = SIG[4] = SIG[5] = 0.0f;
      return;
    }
  }
  float F;
  FORMF(SIG, F, hb);
  if (std::fabs(F) <= ON_SURFACE) return;
  float A[6], AA, dA[6];
  VECTA(SIG, A, 0, hb);
  // One first-order step along the gradient: moving by F / (A·A) times A cancels F if the surface
  // is locally flat. With F = 0.02 and A·A = 4 the stress moves back by 0.005 A. There is no
  // iteration, so curvature leaves a small remainder.
  XMMULT(A, 1, 6, A, 6, 1, 1.0f, &AA);
  if (AA == 0.0f) return;
  XMSCALR(A, 6, 1, F / AA, dA);
  XMADD(SIG, 6, 1, dA, 1.0f, -1.0f, SIG);
}

void DMTRX(const float* SIG, float* D, const HBPAR& hb) {
  float De[36], a[6], b[6], Da[6], Db[6];
  XELASTIC(De, hb.D11, hb.D12, hb.G);
  VECTA(SIG, a, 0, hb);
  VECTA(SIG, b, 1, hb);
  MLPLY(De, a, Da, 6);
  MLPLY(De, b, Db, 6);
  float den;
  TDOT(a, Db, den, 6);
  if (den == 0.0f || !std::isfinite(den)) {
    for (int i = 0; i < 36; ++i) D[i] = De[i];
    return;
  }
  // Perfect plasticity: the denominator a·De·b has no hardening term. Da can stand for the row
  // a·De because De is symmetric.
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) D[i + 6 * j] = De[i + 6 * j] - Db[i] * Da[j] / den;
}

void GHB3D(std::int32_t& IYIELD, const float* DEPS, float* SIG, float* D, HBPAR& hb) {
  float de[6];
  for (int i = 0; i < 6; ++i) de[i] = -DEPS[i];
  CSIGN(SIG);
  hb.G = hb.E / (2.0f * (1.0f + hb.NU));
  // NU must stay below 0.5, where this divides by 0. E = 30000 and NU = 0.25 give G = 12000, Kb =
  // 20000, D11 = 36000 and D12 = 12000.
  const float Kb = hb.E / (3.0f * (1.0f - 2.0f * hb.NU));
  hb.D11 = Kb + 4.0f * hb.G / 3.0f;
  hb.D12 = Kb - 2.0f * hb.G / 3.0f;
  float De[36], dse[6], st[6];
  XELASTIC(De, hb.D11, hb.D12, hb.G);
  MLPLY(De, de, dse, 6);
  for (int i = 0; i < 6; ++i) st[i] = SIG[i] + dse[i];
  float F0, F1;
  FORMF(SIG, F0, hb);
  FORMF(st, F1, hb);
  if (F1 < 0.0f) {
    for (int i = 0; i < 6; ++i) SIG[i] = st[i];
    if (stays_on_surface(F0, F1)) {
      IYIELD = 2;
      DMTRX(SIG, D, hb);
    } else {
      IYIELD = 1;
      for (int i = 0; i < 36; ++i) D[i] = De[i];
    }
  } else {
    IYIELD = 2;
    float alpha = 0.0f;
    // A start already on or outside the surface has no elastic share, so alpha stays 0 and the
    // whole increment is plastic.
    if (F0 < 0.0f) SHOOT(SIG, st, alpha, hb);
    for (int i = 0; i < 6; ++i) SIG[i] += alpha * dse[i];
    float ds[6], dsig[6];
    // With alpha = 0.4, each of the ten substeps takes 0.06 of the strain increment.
    for (int i = 0; i < 6; ++i) ds[i] = (1.0f - alpha) / 10.0f * de[i];
    for (int n = 0; n < 10; ++n) {
      DMTRX(SIG, D, hb);
      MLPLY(D, ds, dsig, 6);
      for (int i = 0; i < 6; ++i) SIG[i] += dsig[i];
      DRFTA(SIG, hb);
    }
    // The matrix from the loop belongs to the stress before the last substep, so it is formed
    // again at the final stress.
    DMTRX(SIG, D, hb);
  }
  // The matrix needs no sign change, since stress and strain were both reversed.
  CSIGN(SIG);
}

// D11, D12 and G keep their default 0 here; GHB3D fills them in.
HBPAR hoek_brown_parameters(const float* PROPS, float E, float NU) {
  HBPAR hb;
  hb.E = E;
  hb.NU = NU;
  hb.CN = word(PROPS, hbw::CN);
  hb.ALPA = word(PROPS, hbw::ALPA);
  hb.BETA = word(PROPS, hbw::BETA);
  hb.KAPA = word(PROPS, hbw::KAPA);
  hb.ECC = word(PROPS, hbw::ECC);
  hb.QPV = word(PROPS, hbw::QPV);
  hb.W47 = word(PROPS, hbw::A7);
  hb.RD = word(PROPS, hbw::RD);
  return hb;
}

void MTPK3(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t /*IFORM*/,
           const float* PROPS, float PCFAC, float PCRAT, std::int32_t /*NSTRES*/, const MaterialStep& st) {
  // Word 9 holds the lowest mean stress so far, tension positive. The huge start value makes the
  // first real stress replace it and makes EANDV choose the loading table.
  if (IUPD == 0) SIGIP[8] = 1.0e20f;
  const float KC = word(PROPS, props::K), G = word(PROPS, props::G);
  const std::int32_t itab = static_cast<std::int32_t>(word(PROPS, hbw::ITAB));
  const std::int32_t ipois = static_cast<std::int32_t>(word(PROPS, hbw::IPOIS));
  const std::int32_t nbp1 = static_cast<std::int32_t>(word(PROPS, hbw::NBP1));
  const float* tab1 = props::words_from(PROPS, hbw::TABLE1);
  std::int32_t nbp2 = 0;
  const float* tab2 = nullptr;
  if (itab != 0) {
    // Table 1 is nbp1 pressures followed by nbp1 moduli, then comes the point count of table 2.
    // With nbp1 = 3 the count sits 6 words after TABLE1 and table 2 starts 7 words after it.
    nbp2 = static_cast<std::int32_t>(word(PROPS, hbw::TABLE1 + 2 * nbp1));
    tab2 = props::words_from(PROPS, hbw::TABLE1 + 1 + 2 * nbp1);
  }
  float E = 0.0f, nu = 0.0f;
  EANDV(SIGIP, DEPSIP, IUPD, itab, ipois, tab1, nbp1, tab2, nbp2, KC, G, E, nu);
  E *= PCFAC;
  // Inverts K0 = nu / (1 - nu), the lateral stress ratio of an elastic body without lateral
  // strain: RKO = 0.5 gives nu = 1/3. E keeps the value found above.
  if (st.RKO > 0.0f && st.IKOFLG == 1) nu = st.RKO / (1.0f + st.RKO);
  HBPAR hb = hoek_brown_parameters(PROPS, E, nu);
  if (IUPD == 0) {
    SIGIP[11] = 1.0f;
    SIGIP[12] = 0.0f;
  }
  float sig[6], deps[6], D[36];
  for (int i = 0; i < 6; ++i) {
    sig[i] = SIGIP[i];
    deps[i] = DEPSIP[i];
  }
  std::int32_t iyield = 1;
  GHB3D(iyield, deps, sig, D, hb);
  for (int i = 0; i < 36; ++i) DMATIP[i] = PCRAT * D[i];
  for (int i = 0; i < 6; ++i) SIGIP[i] = sig[i];
  SIGIP[11] = static_cast<float>(iyield);
  // Uses the stress from GHB3D, before the tension cut-off below can change it.
  SIGIP[8] = std::fmin(SIGIP[8], (sig[0] + sig[1] + sig[2]) / 3.0f);
  if (static_cast<std::int32_t>(word(PROPS, props::ITCUT)) != 0) {
    TMODL3(DMATIP, SIGIP, hb.E, hb.NU, word(PROPS, props::TCUT2), word(PROPS, props::TCUT3),
           word(PROPS, props::TENSTR), st.IPSDIR);
  }
}

const char* hoek_brown_set_refusal(const float* PROPS) {
  const float n = word(PROPS, hbw::CN);
  if (static_cast<std::int32_t>(word(PROPS, hbw::ITAB)) != 0) {
    const float w51 = word(PROPS, hbw::NBP1);
    // Written as a negated range so that NaN is refused too. It must pass before the count is used
    // to locate the second table.
    if (!(w51 >= 2.0f && w51 <= 39.0f)) return "HOEK-BROWN LOADING TABLE NEEDS 2 POINTS AND MUST END BEFORE WORD 131";
    const int nbp1 = static_cast<int>(w51);
    const float w2 = word(PROPS, hbw::TABLE1 + 2 * nbp1);
    if (!(w2 >= 2.0f && w2 <= 39.0f) || hbw::TABLE1 + 2 * nbp1 + 2 * static_cast<int>(w2) > 130)
      return "HOEK-BROWN UNLOADING TABLE NEEDS 2 POINTS AND MUST END BEFORE WORD 131";
  }
  // BETA is a divisor in the apex pressure of both codes.
  if ((n == 0.5f || n == 4.0f) && word(PROPS, hbw::BETA) == 0.0f)
    return "HOEK-BROWN BETA MUST NOT BE 0 FOR CRITERION 0.5 OR 4";
  // KAPA is a divisor in the cap pressure (2), the ellipse coordinate (3) and the apex exponent
  // (4).
  if ((n == 2.0f || n == 3.0f || n == 4.0f) && word(PROPS, hbw::KAPA) == 0.0f)
    return "HOEK-BROWN KAPA MUST NOT BE 0 FOR CRITERION 2, 3 OR 4";
  if (static_cast<std::int32_t>(word(PROPS, props::ITCUT)) != 0 &&
      (word(PROPS, props::TCUT2) == 0.0f || word(PROPS, props::TCUT3) == 0.0f))
    return "HOEK-BROWN RCUTN AND RCUTS MUST NOT BE 0 WITH THE TENSION CUT-OFF";
  return nullptr;
}

}  // namespace solver::material
