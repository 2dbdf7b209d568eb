// Class 6: invariants, elastic moduli, the expansive-surface, collapse-cap
// and corner kernels with their drift corrections.
#include <algorithm>
#include <cmath>

#include "solver/core/advanced/cap_model.h"
#include "solver/core/advanced/matrix_utils.h"
#include "solver/core/advanced/shared_terms.h"

namespace solver::advanced {

namespace {

constexpr float SQRT2_3 = 0.81649658f;

// Picks the first segment whose work limit is not yet passed; the last segment has no upper limit.
// With three segments and limits 1 and 2, a work ratio of 1.5 or 2 gives segment 2 and 9 gives
// segment 3.
int collapse_segment(const Model6Block& B) {
  const int nh = std::clamp(static_cast<int>(B.NHSEG), 1, 4);
  for (int k = 1; k < nh; ++k)
    if (B.ZWC / B.ATMO <= B.WLIM[k - 1]) return k;
  return nh;
}

// Inverts the work law used in ZPRPCOM to get the cap size from the collapse work. A work ratio of
// 0.02 with ACH 0.005 and APH 0.5 gives 4 squared, so 16 ATMO squared.
float collapse_hardening(const Model6Block& B, int k) {
  return B.ATMO * B.ATMO * std::pow(B.ZWC / (B.ACH[k - 1] * B.ATMO), 1.0f / B.APH[k - 1]);
}

}  // namespace

void ZARAINV(const Model6Block& B, const float* SIG, float* DEV, float* ADJ, float& J2, float& J3,
             float& PM, float& TAU, float& SLODE) {
  Deviator d;
  deviator_terms(SIG, d);
  for (int i = 0; i < 6; ++i) {
    DEV[i] = d.DEV[i];
    ADJ[i] = d.ADJ[i];
  }
  J2 = d.J2;
  J3 = d.J3;
  PM = d.P;
  // Near the hydrostatic axis J2 and J3 are floored so that callers can divide by J2. TAU is set
  // to 0 rather than taken from the floor, and this is what lets the drift corrections recognise a
  // stress without shear.
  if (J2 <= 1e-10f * B.ATMO) {
    J2 = 1e-10f * B.ATMO;
    J3 = 1e-10f * B.ATMO;
    TAU = 0.0f;
    SLODE = 1.0f;
  } else {
    TAU = std::sqrt(2.0f * J2 / 3.0f);
    // Deviator (2, -1, -1) has J2 = 3 and J3 = 2, which gives exactly 1. The clamp removes
    // rounding beyond the range of -1 to 1.
    SLODE = std::clamp((J3 / 2.0f) * std::pow(3.0f / J2, 1.5f), -1.0f, 1.0f);
  }
}

void ZARAFUN(float J2, float D1, float D2, float D3, const float* DEV, const float* ADJ, float* GRAD) {
  gradient_of_triple(J2, D1, D2, D3, DEV, ADJ, GRAD);
}

void ZFORMFP(Model6Block& B, const float* SIG, float& FP, float& FPS, float& FPH) {
  float DEV[6], ADJ[6], J2, J3, PM, TAU, SLODE;
  ZARAINV(B, SIG, DEV, ADJ, J2, J3, PM, TAU, SLODE);
  const float pa = B.ATMO;
  const float pp = PM - B.APEX;
  // The floor of ATMO / 100 keeps the quotient finite and positive at or below the apex.
  FPS = (TAU / pa) * (1.0f - B.AEY * SLODE) * (pa / std::max(pp, pa / 100.0f) + B.AMY);
  if (B.ZWP < 0.0f) B.ZWP = B.ZTINY;
  FPH = expansive_hardening(B, B.ZWP, PM);
  FP = FPS - FPH;
  // A stress inside the surface by no more than rounding counts as lying on it, so FP is then
  // exactly 0.
  if (FP < 0.0f && std::fabs(FP) <= 1e-5f * FPH) FP = 0.0f;
}

void ZCALFUN(Model6Block& B, float J2, float J3, float PM, float& DF1, float& DF2, float& DF3, float& DG1,
             float& DG2, float& DG3) {
  const float pa = B.ATMO;
  const float pp = PM - B.APEX;
  const float r = 1.0f / pp + B.AMY / pa;
  const float c = 3.0f * B.AEY / SQRT2;
  // TAU (1 - AEY SLODE) written out in J2 and J3, because TAU times SLODE reduces to 3 J3 / (root
  // 2 x J2). The derivatives below follow from this form.
  const float tauD = SQRT2_3 * std::sqrt(J2) - c * J3 / J2;
  // DF1 and DF3 have the opposite sign to the derivatives by 3 PM and J3, as do DG1 and DG3.
  // ZCALEP subtracts the matching terms in ZWRP for the same reason, so the signs must be changed
  // together or not at all.
  DF1 = tauD / (3.0f * pp * pp);
  const float dJ2 = 1.0f / std::sqrt(6.0f * J2) + c * J3 / (J2 * J2);
  DF2 = r * dJ2;
  DF3 = r * c / J2;
  if (B.ZWP <= 0.0f) B.ZWP = B.ZTINY;
  const float eta = expansive_hardening(B, B.ZWP, PM);
  float ETA2;
  ZHPETA2(B, PM, eta, ETA2, B.ATMO, B.AMY, B.IOPT1, B.ETA2A, B.ETA2B, B.ETA2C, B.NTAB, B.TABX, B.TABY1, B.TABY2,
          B.APEX);
  const float g = 1.0f + B.AMY * pp / pa;
  // The potential is the shear term over ATMO less ETA2 pp / (ATMO g); the slope of pp / g is 1 /
  // g squared, and the 3 turns mean stress into the stress sum.
  DG1 = ETA2 / (3.0f * pa * g * g);
  DG2 = dJ2 / pa;
  DG3 = c / (J2 * pa);
  if (B.IOPT1 == -2) ZVDPOTM(DG1, DG2, J2, B.ETA2A);
}

// MODE sets how far the step goes. 1 stops at the gradients, hardening term and multiplier; 2 also
// builds the matrix and leaves the trial in ZSIGT and ZWPT; 5 takes over the trial stress but not
// the work; 4 accepts an earlier trial, so a call that filled ZSIGT and ZWPT must precede it.
// Other values do the whole step with drift correction.
void ZCALEP(Model6Block& B, int MODE, const float* DEPS, float& DLAM) {
  if (MODE == 4) {
    for (int i = 0; i < 6; ++i) B.ZSIG[i] = B.ZSIGT[i];
    B.ZWP = std::min(1.0f, B.ZWPT);
    if (B.NODRFT == 0) ZDFTEP(B);
    return;
  }
  float DEV[6], ADJ[6], J2, J3, PM, TAU, SLODE;
  ZARAINV(B, B.ZSIG, DEV, ADJ, J2, J3, PM, TAU, SLODE);
  float DF1, DF2, DF3, DG1, DG2, DG3;
  ZCALFUN(B, J2, J3, PM, DF1, DF2, DF3, DG1, DG2, DG3);
  ZARAFUN(J2, DF1, DF2, DF3, DEV, ADJ, B.ZAP);
  ZARAFUN(J2, DG1, DG2, DG3, DEV, ADJ, B.ZBP);
  // Plastic work per unit multiplier, the product of stress and flow direction. No vector product
  // is needed because the invariants are homogeneous of degree 1, 2 and 3 in the stress.
  B.ZWRP = 2.0f * J2 * DG2 - 3.0f * J3 * DG3 - 3.0f * PM * DG1;
  float WPPK, q;
  ZHPAWPPK(B, PM, WPPK);
  ZHPQIBAR(B, PM, B.Q0, B.ATMO, B.APEX, B.AMY, q);
  const float E = B.ZWP;
  // Slope of expansive_hardening by E. It reaches zero at E = 1 and is held there, so the surface
  // does not soften past its peak.
  const float deta =
      E > 1.0f ? 0.0f
               : B.AETA1 * q * std::pow(E, q) * std::exp((1.0f - E) * q) * (1.0f / std::max(E, B.ZTINY) - 1.0f);
  B.ZHP = deta * B.ZWRP / WPPK;
  float t[6];
  MTMULT(B.ZAP, 6, 1, B.ZDE, 6, 6, 1.0f, t);
  const float den = dot6(t, B.ZBP) + B.ZHP;
  DLAM = dot6(t, DEPS) / den;
  if (MODE == 1) return;
  float dE = B.ZWRP * DLAM / WPPK;
  // A negative work increment is replaced by a tiny positive one so that the hardening state does
  // not move backwards.
  if (dE < 0.0f) dE = 1e-10f * B.ZTINY;
  B.ZWPT = std::min(1.0f, E + dE);
  single_surface_trial(B.ZDE, B.ZBP, t, den, DEPS, B.ZSIG, B.ZDEP, B.ZDSIG, B.ZSIGT);
  if (MODE == 2) return;
  for (int i = 0; i < 6; ++i) B.ZSIG[i] = B.ZSIGT[i];
  if (MODE == 5) return;
  B.ZWP = std::min(1.0f, B.ZWPT);
  if (B.NODRFT == 0) ZDFTEP(B);
}

void ZDFTEP(Model6Block& B) {
  float DEV[6], ADJ[6], J2, J3, PM, TAU, SLODE;
  ZARAINV(B, B.ZSIG, DEV, ADJ, J2, J3, PM, TAU, SLODE);
  const float pa = B.ATMO;
  const float pp = PM - B.APEX;
  const float E = B.ZWP < 0.0f ? B.ZTINY : B.ZWP;
  const float eta = expansive_hardening(B, E, PM);
  const float D = 1.0f - B.AEY * SLODE;
  const float Ft = (1.0f / pp + B.AMY / pa) * D;
  const float Fq = -(std::sqrt(2.0f * J2 / 3.0f) - 3.0f * B.AEY * J3 / (SQRT2 * J2)) / (pp * pp);
  const float m = B.AMY / pa;
  // The step N moves TAU by Ft N and the pressure by Fq N. Put into the surface equation, with eta
  // and the Lode factor held at their starting values, this gives a N squared + b N + c = 0.
  const float a = Fq * Ft * m;
  const float b = Fq * (m * TAU - eta / D) + m * Ft * pp + Ft;
  const float c = (m * TAU - eta / D) * pp + TAU;
  float N;
  if (a == 0.0f) {
    // Without the quadratic term the step is the root of the linear one.
    if (b == 0.0f) return;
    N = -c / b;
  } else {
    const float h = b / (2.0f * a);
    const float disc = h * h - c / a;
    if (disc < 0.0f) return;
    const float r1 = -h + std::sqrt(disc), r2 = -h - std::sqrt(disc);
    // The root nearer zero is the smaller move back to the surface.
    N = std::fabs(r1) <= std::fabs(r2) ? r1 : r2;
  }
  // Scaling the deviator changes TAU without turning its direction; where there is no shear only
  // the pressure is set.
  const float F = TAU < 1e-20f ? 0.0f : (TAU + Ft * N) / TAU;
  const float pnew = pp + Fq * N + B.APEX;
  for (int i = 0; i < 3; ++i) B.ZSIG[i] = F * DEV[i] + pnew;
  for (int i = 3; i < 6; ++i) B.ZSIG[i] = F * DEV[i];
}

// MODE 1 only builds the trial stress, 3 accepts a trial already in ZSIGT, and other values do
// both. ZDE must hold the current moduli from ZELASTIC.
void ZCALE(Model6Block& B, int MODE, const float* DEPS) {
  if (MODE != 3) {
    MMULT(B.ZDE, 6, 6, DEPS, 6, 1, 1.0f, B.ZDSIG);
    for (int i = 0; i < 6; ++i) B.ZSIGT[i] = B.ZSIG[i] + B.ZDSIG[i];
    if (MODE == 1) return;
  }
  for (int i = 0; i < 6; ++i) B.ZSIG[i] = B.ZSIGT[i];
  for (int i = 0; i < 36; ++i) B.ZDEP[i] = B.ZDE[i];
}

void ZELASTIC(Model6Block& B, bool& ITENS, float& EVT, float* DEPS) {
  const float p = (B.ZSIG[0] + B.ZSIG[1] + B.ZSIG[2]) / 3.0f;
  B.ZPMAX = std::max(B.ZPMAX, p);
  const float pa = B.ATMO;
  float E;
  ITENS = false;
  if (B.ITMEM == -1 && EVT < 0.0f) {
    const float T = DEPS[0] + DEPS[1] + DEPS[2];
    if (EVT + T < 0.0f) {
      EVT = EVT + T;
      ITENS = true;
      E = 0.0f;
    } else {
      // Part of the step first closes the tensile strain and only the rest loads the material. EVT
      // = -0.001 and T = 0.004 leave f = 0.75. T is positive here, as EVT is negative and the sum
      // is not; DEPS is cut in place, so the caller sees the reduced increment.
      const float f = (EVT + T) / T;
      for (int i = 0; i < 6; ++i) DEPS[i] *= f;
      EVT = 0.0f;
      E = 3.0f * B.EKMIN * (1.0f - 2.0f * B.ANU);
    }
  } else if (B.ARLOW != -1.0f) {
    // The modulus follows the largest mean stress reached so far, so it does not drop at once on
    // unloading. Below ARLOW times that maximum the next step reduces it: at p = 0 the factor is 1
    // - ARED0, and at a quarter of the threshold 1 - ARED1.
    float K = std::max(B.EKMIN, B.AKE * pa * std::pow(B.ZPMAX / pa, B.ANE) / (3.0f * (1.0f - 2.0f * B.ANU)));
    if (p < B.ARLOW * B.ZPMAX)
      K = K * (1.0f - B.ARED0 * std::exp(4.0f * p * std::log(B.ARED1 / B.ARED0) / (B.ARLOW * B.ZPMAX)));
    E = 3.0f * (1.0f - 2.0f * B.ANU) * K;
  } else {
    float DEV[6], ADJ[6], J2, J3, PM, TAU, SLODE;
    ZARAINV(B, B.ZSIG, DEV, ADJ, J2, J3, PM, TAU, SLODE);
    // With J2 = 0 the division by 3 to the power ANE reduces this to AKE ATMO (PM / ATMO)^ANE.
    // This branch uses the current stress, not ZPMAX.
    E = B.AKE * pa *
        std::pow((3.0f * PM / pa) * (3.0f * PM / pa) + 6.0f * (1.0f + B.ANU) / (1.0f - 2.0f * B.ANU) * J2 / (pa * pa),
                 B.ANE / 2.0f) /
        std::pow(3.0f, B.ANE);
  }
  isotropic_matrix(E, B.ANU, B.ZDE);
}

void ZCOMPHD(const Model6Block& B, float& CHSEG, float& PHSEG) {
  const int k = collapse_segment(B);
  CHSEG = B.ACH[k - 1];
  PHSEG = B.APH[k - 1];
}

void ZFORMFC(const Model6Block& B, const float* SIG, float& FC, float& FCS, float& FCH) {
  float DEV[6], ADJ[6], J2, J3, PM, TAU, SLODE;
  ZARAINV(B, SIG, DEV, ADJ, J2, J3, PM, TAU, SLODE);
  FCS = 3.0f * ((B.ACAP * TAU) * (B.ACAP * TAU) + PM * PM);
  FCH = collapse_hardening(B, collapse_segment(B));
  FC = FCS - FCH;
  if (FC < 0.0f && std::fabs(FC) <= 1e-5f * FCH) FC = 0.0f;
}

void ZCALEC(Model6Block& B, int MODE, const float* DEPS, float& DLAM) {
  if (MODE != 4) {
    const float p = (B.ZSIG[0] + B.ZSIG[1] + B.ZSIG[2]) / 3.0f;
    const float a2 = B.ACAP * B.ACAP;
    // Gradient of FCS: the shear part 3 (ACAP TAU) squared equals 2 a2 J2 and gives 2 a2 times the
    // deviator, the pressure part gives 2p on the normal components. The flow direction ZBC is the
    // same vector.
    for (int i = 0; i < 6; ++i) B.ZAC[i] = 2.0f * a2 * B.ZSIG[i] + (i < 3 ? 2.0f * p * (1.0f - a2) : 0.0f);
    for (int i = 0; i < 6; ++i) B.ZBC[i] = B.ZAC[i];
    float FC, FCS, FCH;
    ZFORMFC(B, B.ZSIG, FC, FCS, FCH);
    const int k = collapse_segment(B);
    // Slope of the cap size by work, times the work per unit multiplier. FCS is of degree 2 in the
    // stress, so that work is 2 FCS.
    B.ZHC = std::pow(FCH / (B.ATMO * B.ATMO), 1.0f - B.APH[k - 1]) * (B.ATMO / (B.ACH[k - 1] * B.APH[k - 1])) *
            2.0f * FCS;
    float T[6], U[6];
    MMULT(B.ZDE, 6, 6, B.ZAC, 6, 1, 1.0f, T);
    const float DEN = B.ZHC + dot6(B.ZBC, T);
    for (int i = 0; i < 6; ++i) U[i] = T[i] / DEN;
    DLAM = dot6(U, DEPS);
    B.ZWRC = 2.0f * FCS;
    if (MODE == 1) return;
    B.ZWCT = B.ZWC + B.ZWRC * DLAM;
    float V[6];
    MMULT(B.ZDE, 6, 6, B.ZBC, 6, 1, 1.0f, V);
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) B.ZDEP[j * 6 + i] = B.ZDE[j * 6 + i] - V[i] * U[j];
    MMULT(B.ZDEP, 6, 6, DEPS, 6, 1, 1.0f, B.ZDSIG);
    for (int i = 0; i < 6; ++i) B.ZSIGT[i] = B.ZSIG[i] + B.ZDSIG[i];
    if (MODE == 2) return;
    for (int i = 0; i < 6; ++i) B.ZSIG[i] = B.ZSIGT[i];
    if (MODE == 5) return;
  }
  for (int i = 0; i < 6; ++i) B.ZSIG[i] = B.ZSIGT[i];
  // The cap work must stay positive because collapse_hardening raises it to a fractional power.
  B.ZWC = B.ZWCT < 0.0f ? 1e-10f : B.ZWCT;
  if (B.NODRFT == 0) ZDFTEC(B);
}

void ZDFTEC(Model6Block& B) {
  float DEV[6], ADJ[6], J2, J3, p, tau, SLODE;
  ZARAINV(B, B.ZSIG, DEV, ADJ, J2, J3, p, tau, SLODE);
  const float FCH = collapse_hardening(B, collapse_segment(B));
  const float a2 = B.ACAP * B.ACAP;
  const float M = 6.0f * p;
  const float L = 6.0f * a2 * tau;
  const float O = a2 * L * L + M * M;
  // The zero stress has no direction to move along.
  if (O == 0.0f) return;
  // Moves (p, TAU) by X along the surface normal (M, L) until p squared + a2 TAU squared = FCH /
  // 3. R is half the linear coefficient over O, and the smaller of the two roots is used.
  const float R = (p * M + a2 * tau * L) / O;
  const float DISC = R * R - ((B.ACAP * tau) * (B.ACAP * tau) + p * p - FCH / 3.0f) / O;
  // Written as a negation so that a NaN also leaves the stress unchanged.
  if (!(DISC >= 0.0f)) return;
  const float X1 = std::sqrt(DISC) - R, X2 = -(R + std::sqrt(DISC));
  const float X = std::fabs(X1) <= std::fabs(X2) ? X1 : X2;
  const float P = p + M * X, TAU = tau + L * X;
  if (!std::isfinite(P) || !std::isfinite(TAU)) return;
  ZOCTSIG(B, P, TAU);
}

void ZOCTSIG(Model6Block& B, float P, float TAU) {
  float DEV[6], ADJ[6], J2, J3, PM, TAU0, SLODE;
  ZARAINV(B, B.ZSIG, DEV, ADJ, J2, J3, PM, TAU0, SLODE);
  const float F = TAU0 >= 1e-20f ? TAU / TAU0 : 0.0f;
  for (int i = 0; i < 3; ++i) B.ZSIG[i] = F * DEV[i] + P;
  // Shear components carry no mean part, so they scale directly.
  for (int i = 3; i < 6; ++i) B.ZSIG[i] = F * B.ZSIG[i];
}

void ZCALECP(Model6Block& B, int MODE, const float* DEPS, float& DLC, float& DLP, float& DLC1, float& DLP1) {
  // MODE 1 in both kernels fills the gradients, hardening terms and work rates without touching
  // the stress, so both surfaces are linearised at the same point.
  ZCALEC(B, 1, DEPS, DLC1);
  ZCALEP(B, 1, DEPS, DLP1);
  float DA1[6], DA2[6], DB1[6], DB2[6];
  MMULT(B.ZDE, 6, 6, B.ZAC, 6, 1, 1.0f, DA1);
  MMULT(B.ZDE, 6, 6, B.ZAP, 6, 1, 1.0f, DA2);
  MMULT(B.ZDE, 6, 6, B.ZBC, 6, 1, 1.0f, DB1);
  MMULT(B.ZDE, 6, 6, B.ZBP, 6, 1, 1.0f, DB2);
  // The hardening matrix is diagonal.
  const float G11 = dot6(B.ZAC, DB1) + B.ZHC;
  const float G12 = dot6(B.ZAC, DB2);
  const float G21 = dot6(B.ZAP, DB1);
  const float G22 = dot6(B.ZAP, DB2) + B.ZHP;
  const float DET = G11 * G22 - G12 * G21;
  // Tested before any division by DET and before work, stress or ZDEP change.
  if (G11 <= 0.0f || G22 <= 0.0f || DET <= 0.0f) throw NonuniqueMode();
  const float R1 = dot6(DA1, DEPS), R2 = dot6(DA2, DEPS);
  // Solves the two consistency conditions together. G11 = 4, G22 = 3, G12 = G21 = 1 and R1 = R2 =
  // 11 give DET = 11, DLC = 2 and DLP = 3.
  DLC = (G22 * R1 - G12 * R2) / DET;
  DLP = (G11 * R2 - G21 * R1) / DET;
  if (MODE == 1) return;
  if (MODE != 5) {
    B.ZWC = B.ZWC + B.ZWRC * DLC;
    if (B.ZWC < 0.0f) B.ZWC = 1e-10f;
    const float p = (B.ZSIG[0] + B.ZSIG[1] + B.ZSIG[2]) / 3.0f;
    float WPPK;
    // The peak work belongs to the pressure at the start of the step, so this must come before the
    // stress update at the end.
    ZHPAWPPK(B, p, WPPK);
    float DWP = B.ZWRP * DLP / WPPK;
    if (DWP < 0.0f) DWP = 1e-25f;
    B.ZWP = std::min(1.0f, B.ZWP + DWP);
  }
  float RC[6], RP[6];
  for (int j = 0; j < 6; ++j) {
    RC[j] = (G22 * DA1[j] - G12 * DA2[j]) / DET;
    RP[j] = (G11 * DA2[j] - G21 * DA1[j]) / DET;
  }
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) B.ZDEP[j * 6 + i] = B.ZDE[j * 6 + i] - DB1[i] * RC[j] - DB2[i] * RP[j];
  MMULT(B.ZDEP, 6, 6, DEPS, 6, 1, 1.0f, B.ZDSIG);
  if (MODE == 5) return;
  for (int i = 0; i < 6; ++i) B.ZSIG[i] += B.ZDSIG[i];
  if (B.NODRFT == 0) ZDFTECP(B);
}

void ZDFTECP(Model6Block& B) {
  float DEV[6], ADJ[6], J2, J3, p, tau, SLODE;
  ZARAINV(B, B.ZSIG, DEV, ADJ, J2, J3, p, tau, SLODE);
  if (B.ZWP < 0.0f) B.ZWP = 1e-15f;
  const float FPH = expansive_hardening(B, B.ZWP, p);
  const float U = FPH / (1.0f - B.AEY * SLODE);
  const int k = collapse_segment(B);
  const float FN = std::pow(B.ZWC / (B.ACH[k - 1] * B.ATMO), 1.0f / B.APH[k - 1]);
  // Eliminates the shear: the expansive surface gives TAU / ATMO = U F / GF, and putting that into
  // the cap equation leaves one equation in T = p / ATMO. U and FN stay fixed during the
  // iteration.
  const float CU = (B.ACAP * U) * (B.ACAP * U);
  const float ap = B.APEX / B.ATMO;
  float T = p / B.ATMO;
  // Newton on the mean stress; a zero divisor or a non-finite iterate leaves
  // the stress as it is.
  for (int it = 0; it < 50; ++it) {
    const float F = T - ap;
    const float GF = B.AMY * F + 1.0f;
    if (GF == 0.0f) return;
    const float RES = CU * (F / GF) * (F / GF) - FN / 3.0f + T * T;
    const float DRES = 2.0f * T + 2.0f * CU * F / (GF * GF * GF);
    if (DRES == 0.0f) return;
    const float DT = RES / DRES;
    T = T - DT;
    if (!std::isfinite(T) || T == 0.0f) return;
    // The tolerance is relative to T; after 50 passes without meeting it the last iterate is used.
    if (std::fabs(DT / T) <= 1e-4f) break;
  }
  const float F = T - ap;
  if (F == 0.0f) return;
  const float den = B.AMY + 1.0f / F;
  if (den == 0.0f) return;
  const float P = B.ATMO * T, TAU = B.ATMO * U / den;
  if (!std::isfinite(P) || !std::isfinite(TAU)) return;
  ZOCTSIG(B, P, TAU);
}

}  // namespace solver::advanced
