// Class 5: stress invariants, the failure and yield functions, their
// derivative triples and gradients, and the hardening segment.
#include <algorithm>
#include <cmath>

#include "solver/core/advanced/shared_terms.h"
#include "solver/core/advanced/single_hardening.h"

namespace solver::advanced {

// Supplies both surfaces with the same invariants. I2M and I3M are not those of SIG itself: J2 is
// divided by GL squared, which maps the stress to an equivalent one with the Lode angle dependence
// taken out.
void ARAINV(const Model5Block& B, const float* SIG, float* DEV, float* ADJ, float& J2, float& J3,
            float& I1S, float& I2M, float& I3M, float& SLODE, float& GL, float& QEXP) {
  Deviator d;
  deviator_terms(SIG, d);
  for (int i = 0; i < 6; ++i) {
    DEV[i] = d.DEV[i];
    ADJ[i] = d.ADJ[i];
  }
  J2 = d.J2;
  J3 = d.J3;
  const float pa = B.ATMO;
  // Near the isotropic axis J2 gets a floor, because the Lode term here and the derivatives in
  // CALFUN divide by powers of it. SLODE = -1 then makes GL exactly 1.
  if (J2 <= 1e-10f * pa) {
    J2 = 1e-10f * pa;
    J3 = 1e-10f * pa;
    SLODE = -1.0f;
  } else {
    SLODE = -(J3 / 2.0f) * std::pow(3.0f / J2, 1.5f);
    // Rounding can push the ratio slightly past its theoretical bounds.
    SLODE = std::clamp(SLODE, -1.0f, 1.0f);
  }
  // Runs from 1 at SLODE = -1 to AK at SLODE = 1; with AK = 0.7 the shape shrinks from 1 to 0.7.
  GL = 2.0f * B.AK / ((1.0f + B.AK) + (1.0f - B.AK) * SLODE);
  // Measured from the apex, so it is zero there. Later terms divide by it and raise it to real
  // powers, which need a positive value.
  I1S = 3.0f * (d.P - B.APEX);
  I2M = J2 / (GL * GL) - I1S * I1S / 3.0f;
  const float X = J2 / (3.0f * GL * GL);
  // The third invariant of the equivalent triaxial stress. With J2 = 12, GL = 1 and I1S = 30, X is
  // 4 and I3M is 16 - 120 + 1000 = 896, the product of the principal stresses 14, 8 and 8.
  I3M = 2.0f * std::pow(X, 1.5f) - X * I1S + I1S * I1S * I1S / 27.0f;
  // This ratio is FUS / FUL of FORMFU, so it reaches 1 on the failure surface. The cap holds QEXP
  // at 1 beyond it; with AALFA = 0.5 a ratio of 0.5 gives 0.25 / 0.75 = 1/3.
  float SLEV = std::sqrt(2.0f * J2 / 3.0f) / GL * (B.AMY / pa + 3.0f / I1S) / B.AETA1;
  if (SLEV > 1.0f) SLEV = 1.0f;
  QEXP = B.AALFA * SLEV / (1.0f - (1.0f - B.AALFA) * SLEV);
}

void FORMFU(const Model5Block& B, const float* SIG, float& FU, float& FUS, float& FUL) {
  float DEV[6], ADJ[6], J2, J3, I1S, I2M, I3M, SLODE, GL, QEXP;
  ARAINV(B, SIG, DEV, ADJ, J2, J3, I1S, I2M, I3M, SLODE, GL, QEXP);
  FUS = std::sqrt(2.0f * J2 / 3.0f) * (B.AMY / B.ATMO + 3.0f / I1S);
  FUL = B.AETA1 * GL;
  FU = FUS - FUL;
  // A stress just inside the surface counts as on it, so rounding does not turn a point at failure
  // into an elastic one. Positive values are left alone.
  if (FU < 0.0f && std::fabs(FU) <= 1e-5f * FUL) FU = 0.0f;
}

float yield_stress_term(const Model5Block& B, const float* SIG) {
  float DEV[6], ADJ[6], J2, J3, I1S, I2M, I3M, SLODE, GL, QEXP;
  ARAINV(B, SIG, DEV, ADJ, J2, J3, I1S, I2M, I3M, SLODE, GL, QEXP);
  // On the isotropic axis the bracket tends to 27 * APSI1 + 3, the constant that COMPHD and PRP5
  // build into the hardening law.
  return (B.APSI1 * I1S * I1S * I1S / I3M - I1S * I1S / I2M) * std::pow(I1S / B.ATMO, B.AHYLD) *
         std::exp(QEXP);
}

void FORMFP(const Model5Block& B, const float* SIG, float& FP, float& FPS, float& FPH) {
  FPS = yield_stress_term(B, SIG);
  // Needs DH5 and PH5 to match WP5, so COMPHD must have run since the work last changed.
  FPH = std::pow(B.WP5 / (B.DH5 * B.ATMO), B.AHYLD / B.PH5);
  FP = FPS - FPH;
  if (FP < 0.0f && std::fabs(FP) <= 1e-5f * FPH) FP = 0.0f;
}

void CALFUN(const Model5Block& B, int IFLAG, float J2, float J3, float I1S, float I2M, float I3M,
            float SLODE, float GL, float QEXP, float& DF1, float& DF2, float& DF3, float& DG1,
            float& DG2, float& DG3) {
  (void)SLODE;
  const float pa = B.ATMO;
  const float Y = J2 / 3.0f;
  // Common factor of the two GL derivatives, from the chain rule through SLODE. It vanishes for AK
  // = 1, where GL no longer depends on the Lode angle.
  const float gam = 3.0f * (1.0f - B.AK) * GL * GL / (2.0f * B.AK);
  const float dGLdJ2 = -gam * J3 / (12.0f * std::pow(Y, 2.5f));
  const float dGLdJ3 = gam / (6.0f * std::pow(Y, 1.5f));
  if (IFLAG == 1) {
    const float s6 = std::sqrt(6.0f * J2);
    const float dFdI1 = -s6 / (I1S * I1S);
    const float dFdJ2 = (B.AMY / pa + 3.0f / I1S) / s6 - B.AETA1 * dGLdJ2;
    const float dFdJ3 = -B.AETA1 * dGLdJ3;
    // The first and third derivatives are returned with their signs reversed, the second as it is.
    // Code that uses the triple, such as SBP5 in CALEP, has to allow for this.
    DF1 = -dFdI1;
    DF2 = dFdJ2;
    DF3 = -dFdJ3;
    // The potential at failure: the surface's deviatoric derivatives with the
    // volumetric one turned to zero dilatancy.
    DG1 = DF1;
    DG2 = DF2;
    DG3 = DF3;
    VDILAT(DG1, DG2, J2, 0.0f);
    return;
  }
  const float GL2 = GL * GL, GL3 = GL2 * GL;
  const float X = J2 / GL2;
  const float dXdJ2 = 1.0f / GL2 - 2.0f * J2 * dGLdJ2 / GL3;
  const float dXdJ3 = -2.0f * J2 * dGLdJ3 / GL3;
  // The derivative of I3M with respect to X; that of I2M is 1. P + U * R3 below is therefore the
  // whole derivative with respect to X.
  const float R3 = std::sqrt(X / 3.0f) - I1S / 3.0f;
  const float I1S2 = I1S * I1S, I1S3 = I1S2 * I1S;
  const float A1 = B.APSI1 * I1S3 / I3M - I1S2 / I2M;
  const float V = 3.0f * B.APSI1 * I1S2 / I3M - 2.0f * I1S / I2M;
  // The factor e^QEXP is held constant and dI3M/dI1S enters as I1S^2/9 alone.
  const float K = std::pow(I1S / pa, B.AHYLD) * std::exp(QEXP);
  const float P = K * I1S2 / (I2M * I2M);
  const float U = -K * B.APSI1 * I1S3 / (I3M * I3M);
  const float dFdI1 = K * (V + (B.AHYLD / I1S) * A1) - (2.0f / 3.0f) * I1S * P + (I1S2 / 9.0f) * U;
  const float dFdJ2 = (P + U * R3) * dXdJ2;
  const float dFdJ3 = (P + U * R3) * dXdJ3;
  // The potential has its own exponent AMUP and the extra constant APSI2, and it lacks the
  // exponential factor, so flow is not normal to the yield surface.
  const float L = std::pow(I1S / pa, B.AMUP);
  const float Pg = L * I1S2 / (I2M * I2M);
  const float Ug = -L * B.APSI1 * I1S3 / (I3M * I3M);
  const float dGdI1 =
      L * (V + (B.AMUP / I1S) * (A1 + B.APSI2)) - (2.0f / 3.0f) * I1S * Pg + (I1S2 / 9.0f) * Ug;
  const float dGdJ2 = (Pg + Ug * R3) * dXdJ2;
  const float dGdJ3 = (Pg + Ug * R3) * dXdJ3;
  DF1 = -dFdI1;
  DF2 = dFdJ2;
  DF3 = -dFdJ3;
  DG1 = -dGdI1;
  DG2 = dGdJ2;
  DG3 = -dGdJ3;
}

void ARAFUN(float J2, float D1, float D2, float D3, const float* DEV, const float* ADJ, float* GRAD) {
  gradient_of_triple(J2, D1, D2, D3, DEV, ADJ, GRAD);
}

void VDILAT(float& D1, float D2, float J2, float FAC) {
  const float Yd = std::sqrt(6.0f * J2) * D2;
  // The ratio of volumetric to deviatoric flow as an angle, which FAC scales. For Yd = 3 and D1 =
  // -1 the angle is 45 degrees: FAC = 0 gives 0, FAC = 0.5 about 0.41 and FAC = 1 gives 1, since
  // the sign of D1 is dropped. The fallback avoids dividing by a vanishing Yd.
  const float beta = std::fabs(Yd) >= 1e-20f ? std::atan(std::fabs(3.0f * D1) / Yd) : HALF_PI;
  D1 = std::tan(beta * FAC) * Yd / 3.0f;
}

// Picks the first segment whose work limit is not exceeded, or the last one. With limits 0.001 and
// 0.01 and three segments, WP5 / ATMO = 0.004 selects the second and 0.05 the third.
void COMPHD(Model5Block& B) {
  const int nh = std::clamp(static_cast<int>(B.NHSEG), 1, 5);
  int j = nh;
  for (int i = 1; i < nh; ++i)
    if (B.WP5 / B.ATMO <= B.WLIM[i - 1]) {
      j = i;
      break;
    }
  // Scaled so that the general law in terms of the yield value reproduces ACH and APH on the
  // isotropic axis.
  B.DH5 = B.ACH[j - 1] / std::pow(27.0f * B.APSI1 + 3.0f, B.APH[j - 1] / B.AHYLD);
  B.PH5 = B.APH[j - 1];
}

}  // namespace solver::advanced
