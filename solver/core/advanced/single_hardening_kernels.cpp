// Class 5: elastic moduli and the stress-update kernels (elastic, failure
// surface, yield surface, corner) with the drift corrections.
#include <algorithm>
#include <cmath>

#include "solver/core/advanced/matrix_utils.h"
#include "solver/core/advanced/shared_terms.h"
#include "solver/core/advanced/single_hardening.h"

namespace solver::advanced {

void ACEMX(float E, float NU, float* D) { isotropic_matrix(E, NU, D); }

// Sets DE5 for the whole increment, so it must run before any other kernel. EVT is the volumetric
// strain by which the point is still open, negative while open, and DEPS may be shortened in
// place.
void ELASTIC(Model5Block& B, bool& ITENS, float& EVT, float* DEPS) {
  const float p = (B.SIG5[0] + B.SIG5[1] + B.SIG5[2]) / 3.0f;
  // The largest mean stress is updated before the modulus is chosen, so a point at a new maximum
  // uses its current stress.
  B.PMAX5 = std::max(B.PMAX5, p);
  float E;
  ITENS = false;
  if (EVT < 0.0f) {
    const float T = DEPS[0] + DEPS[1] + DEPS[2];
    if (EVT + T < 0.0f) {
      EVT = EVT + T;
      ITENS = true;
      E = 0.0f;
    } else {
      // Only the part of the increment left after closing produces stress. With EVT = -0.002 and T
      // = 0.005 the factor is 0.6. T cannot be zero here, since EVT is negative and EVT + T is
      // not.
      const float f = (EVT + T) / T;
      for (int i = 0; i < 6; ++i) DEPS[i] *= f;
      EVT = 0.0f;
      E = 3.0f * B.EKREF * (1.0f - 2.0f * B.ANU);
    }
  } else if (B.ARLOW != -1.0f) {
    const float Kp = B.AKE * B.ATMO * std::pow(B.PMAX5 / B.ATMO, B.ANE) / (3.0f * (1.0f - 2.0f * B.ANU));
    float K = std::max(B.EKREF, Kp);
    if (p < B.ARLOW * B.PMAX5)
      K = K * (1.0f - B.ARED0 * std::exp(4.0f * p * std::log(B.ARED1 / B.ARED0) / (B.ARLOW * B.PMAX5)));
    E = 3.0f * (1.0f - 2.0f * B.ANU) * K;
  } else {
    float DEV[6], ADJ[6], J2, J3, I1S, I2M, I3M, SLODE, GL, QEXP;
    ARAINV(B, B.SIG5, DEV, ADJ, J2, J3, I1S, I2M, I3M, SLODE, GL, QEXP);
    // Undoes the apex shift of ARAINV, as this modulus depends on the true first invariant. For an
    // isotropic stress the expression reduces to AKE * ATMO * (p/ATMO)^ANE.
    const float I1 = I1S + 3.0f * B.APEX;
    const float pa = B.ATMO;
    E = B.AKE * pa *
        std::pow((I1 / pa) * (I1 / pa) + 6.0f * (1.0f + B.ANU) / (1.0f - 2.0f * B.ANU) * J2 / (pa * pa),
                 B.ANE / 2.0f) /
        std::pow(3.0f, B.ANE);
  }
  ACEMX(E, B.ANU, B.DE5);
}

// MODE 1 leaves only a trial in DSIG5 and SIGT5, MODE 2 also commits it, and MODE 3 commits the
// trial already in SIGT5 without reading DEPS.
void CALE(Model5Block& B, int MODE, const float* DEPS) {
  if (MODE != 3) {
    MMULT(B.DE5, 6, 6, DEPS, 6, 1, 1.0f, B.DSIG5);
    for (int i = 0; i < 6; ++i) B.SIGT5[i] = B.SIG5[i] + B.DSIG5[i];
    if (MODE == 1) return;
  }
  for (int i = 0; i < 6; ++i) B.SIG5[i] = B.SIGT5[i];
  for (int i = 0; i < 36; ++i) B.DEP5[i] = B.DE5[i];
}

// MODE -1 stops after the normal AU5, 1 after the loading index DLAM, 2 after the trial, and 3
// commits the trial. MODE 4 commits the SIGT5 of an earlier trial, so no other kernel may
// overwrite it in between. Normals are taken at SIG5, the start of the step.
void CALEU(Model5Block& B, int MODE, const float* DEPS, float& DLAM) {
  if (MODE == 4) {
    for (int i = 0; i < 6; ++i) B.SIG5[i] = B.SIGT5[i];
    return;
  }
  float DEV[6], ADJ[6], J2, J3, I1S, I2M, I3M, SLODE, GL, QEXP;
  ARAINV(B, B.SIG5, DEV, ADJ, J2, J3, I1S, I2M, I3M, SLODE, GL, QEXP);
  float DF1, DF2, DF3, DG1, DG2, DG3;
  CALFUN(B, 1, J2, J3, I1S, I2M, I3M, SLODE, GL, QEXP, DF1, DF2, DF3, DG1, DG2, DG3);
  ARAFUN(J2, DF1, DF2, DF3, DEV, ADJ, B.AU5);
  if (MODE == -1) return;
  ARAFUN(J2, DG1, DG2, DG3, DEV, ADJ, B.BU5);
  // The failure surface does not harden; CALEUP reads this zero as a diagonal term of its system.
  B.HM5[0] = 0.0f;
  float t[6];
  MTMULT(B.AU5, 6, 1, B.DE5, 6, 6, 1.0f, t);
  const float den = dot6(t, B.BU5) + B.HM5[0];
  DLAM = dot6(t, DEPS) / den;
  if (MODE == 1) return;
  single_surface_trial(B.DE5, B.BU5, t, den, DEPS, B.SIG5, B.DEP5, B.DSIG5, B.SIGT5);
  if (MODE == 2) return;
  for (int i = 0; i < 6; ++i) B.SIG5[i] = B.SIGT5[i];
}

// Uses the modes of CALEU, with the plastic work carried along: MODE 2 parks it in WPT5 and MODE 4
// commits it together with the stress. MODE 5 commits the stress but leaves WP5 alone.
void CALEP(Model5Block& B, int MODE, const float* DEPS, float& DLAM) {
  if (MODE == 4) {
    for (int i = 0; i < 6; ++i) B.SIG5[i] = B.SIGT5[i];
    B.WP5 = B.WPT5;
    COMPHD(B);
    return;
  }
  float DEV[6], ADJ[6], J2, J3, I1S, I2M, I3M, SLODE, GL, QEXP;
  ARAINV(B, B.SIG5, DEV, ADJ, J2, J3, I1S, I2M, I3M, SLODE, GL, QEXP);
  float DF1, DF2, DF3, DG1, DG2, DG3;
  CALFUN(B, 2, J2, J3, I1S, I2M, I3M, SLODE, GL, QEXP, DF1, DF2, DF3, DG1, DG2, DG3);
  ARAFUN(J2, DF1, DF2, DF3, DEV, ADJ, B.AP5);
  if (MODE == -1) return;
  ARAFUN(J2, DG1, DG2, DG3, DEV, ADJ, B.BP5);
  // Plastic work per unit multiplier. The invariants are of degree 1, 2 and 3 in stress, which
  // gives those weights; the minus signs undo the flipped first and third derivatives from CALFUN.
  B.SBP5 = 2.0f * J2 * DG2 - 3.0f * J3 * DG3 - I1S * DG1;
  const float fpp = std::pow(B.WP5 / (B.DH5 * B.ATMO), B.AHYLD / B.PH5);
  // The slope of the hardening term with respect to WP5, times the work per unit multiplier.
  const float HP = fpp * B.SBP5 * B.AHYLD / (B.PH5 * B.WP5);
  B.HM5[3] = HP;
  float t[6];
  MTMULT(B.AP5, 6, 1, B.DE5, 6, 6, 1.0f, t);
  const float den = dot6(t, B.BP5) + HP;
  DLAM = dot6(t, DEPS) / den;
  if (MODE == 1) return;
  B.WPT5 = B.WP5 + B.SBP5 * DLAM;
  single_surface_trial(B.DE5, B.BP5, t, den, DEPS, B.SIG5, B.DEP5, B.DSIG5, B.SIGT5);
  if (MODE == 2) return;
  for (int i = 0; i < 6; ++i) B.SIG5[i] = B.SIGT5[i];
  if (MODE == 5) return;
  B.WP5 = B.WPT5;
  // The new work may lie in another hardening segment, so DH5 and PH5 must be renewed before the
  // next yield check.
  COMPHD(B);
}

void CALEUP(Model5Block& B, int MODE, const float* DEPS, float& DLU, float& DLP, float& LU, float& LP) {
  // These two calls also leave the normals, flow directions, diagonal hardening terms and SBP5 in
  // the block, from which the corner system is built.
  CALEU(B, 1, DEPS, LU);
  CALEP(B, 1, DEPS, LP);
  B.HM5[1] = 0.0f;
  B.HM5[2] = 0.0f;
  float A[12], Bm[12];
  for (int i = 0; i < 6; ++i) {
    A[i] = B.AU5[i];
    A[6 + i] = B.AP5[i];
    Bm[i] = B.BU5[i];
    Bm[6 + i] = B.BP5[i];
  }
  float T[12];  // 2 x 6
  MTMULT(A, 6, 2, B.DE5, 6, 6, 1.0f, T);
  float M[4];
  MMULT(T, 2, 6, Bm, 6, 2, 1.0f, M);
  for (int i = 0; i < 4; ++i) M[i] += B.HM5[i];
  // The product is stored by columns, so M[1] is the lower left term.
  const float M11 = M[0], M21 = M[1], M12 = M[2], M22 = M[3];
  const float det = M11 * M22 - M12 * M21;
  // A NaN passes this test on purpose; the entry's finiteness check ends it.
  if (M11 <= 0.0f || M22 <= 0.0f || det <= 0.0f) throw NonuniqueMode();
  float r[2];
  MMULT(T, 2, 6, DEPS, 6, 1, 1.0f, r);
  // Cramer's rule for both multipliers. With M11 = 4, M12 = M21 = 1, M22 = 3 and r = (5, 4), det
  // is 11 and both come out as 1.
  DLU = (M22 * r[0] - M12 * r[1]) / det;
  DLP = (M11 * r[1] - M21 * r[0]) / det;
  if (MODE == 1) return;
  float dWp = B.SBP5 * DLP;
  // Plastic work must not fall, so a negative increment becomes a negligible positive one.
  if (dWp < 0.0f) dWp = 1e-10f * B.TINY5;
  // DEP = DE - (DE B) (M^-1 T).
  const float Minv[4] = {M22 / det, -M21 / det, -M12 / det, M11 / det};
  float MT[12], DB[12];
  MMULT(Minv, 2, 2, T, 2, 6, 1.0f, MT);
  MMULT(B.DE5, 6, 6, Bm, 6, 2, 1.0f, DB);
  float DBMT[36];
  MMULT(DB, 6, 2, MT, 2, 6, 1.0f, DBMT);
  for (int i = 0; i < 36; ++i) B.DEP5[i] = B.DE5[i] - DBMT[i];
  MMULT(B.DEP5, 6, 6, DEPS, 6, 1, 1.0f, B.DSIG5);
  // MODE 5 gives rescale_factor the stress increment without moving the point.
  if (MODE == 5) return;
  B.WP5 += dWp;
  for (int i = 0; i < 6; ++i) B.SIG5[i] += B.DSIG5[i];
}

// A normal of zero or non-finite squared length gives no direction to
// correct along: the stress stays as it is.
static bool drift_divisor(float aa) { return aa > 0.0f && std::isfinite(aa); }

void DFTEU(Model5Block& B) {
  float FU, FUS, FUL, dl;
  FORMFU(B, B.SIG5, FU, FUS, FUL);
  // MODE -1 refreshes the normal at the drifted stress and does not read the strain increment
  // passed to it.
  CALEU(B, -1, B.DEPS5, dl);
  const float aa = dot6(B.AU5, B.AU5);
  if (!drift_divisor(aa)) return;
  // One first-order correction along the normal, without iteration: the dot product of the step
  // with AU5 is exactly -FU.
  for (int i = 0; i < 6; ++i) B.SIG5[i] -= FU * B.AU5[i] / aa;
}

void DFTEP(Model5Block& B) {
  float FP, FPS, FPH, dl;
  FORMFP(B, B.SIG5, FP, FPS, FPH);
  // Also leaves early when FORMFP has snapped a slightly negative value to zero. The correction
  // moves the stress alone; WP5 keeps its value.
  if (std::fabs(FP) <= 1e-15f) return;
  CALEP(B, -1, B.DEPS5, dl);
  const float aa = dot6(B.AP5, B.AP5);
  if (!drift_divisor(aa)) return;
  for (int i = 0; i < 6; ++i) B.SIG5[i] -= FP * B.AP5[i] / aa;
}

}  // namespace solver::advanced
