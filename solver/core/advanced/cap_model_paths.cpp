// Class 6: surface searches, the loading paths and the integration driver.
#include <cmath>

#include "solver/core/advanced/cap_model.h"
#include "solver/core/advanced/shared_terms.h"

namespace solver::advanced {

namespace {

// Returns the function value only; the other two results of ZFORMFC are dropped, since the path
// searches and branch tests need just its sign.
float fc_at(const Model6Block& B, const float* S) {
  float FC, FCS, FCH;
  ZFORMFC(B, S, FC, FCS, FCH);
  return FC;
}

float fp_at(Model6Block& B, const float* S) {
  float FP, FPS, FPH;
  ZFORMFP(B, S, FP, FPS, FPH);
  return FP;
}

void scaled(const float* v, float s, float* out) {
  for (int i = 0; i < 6; ++i) out[i] = s * v[i];
}

// DD = (1 - frac) DEPS / NSUB (zero without sub-steps).
void substeps(const float* DEPS, float frac, int NSUB, float* DD) {
  for (int i = 0; i < 6; ++i)
    DD[i] = NSUB >= 1 ? (1.0f - frac) * DEPS[i] / static_cast<float>(NSUB) : 0.0f;
}

// sqrt(3) |(p, tau)| of a stress increment.
float increment_norm(const Model6Block& B, const float* v) {
  float DEV[6], ADJ[6], J2, J3, PM, TAU, SLODE;
  ZARAINV(B, v, DEV, ADJ, J2, J3, PM, TAU, SLODE);
  return std::sqrt(3.0f) * std::sqrt(PM * PM + TAU * TAU);
}

enum class Trial { C, P, CP };

// The elastic increment in ZDSIGE and the length ratio of the elasto-plastic
// response of the named kernel to it.
float rescale_factor(Model6Block& B, Trial kernel, const float* DEPS) {
  // The elastic increment must be copied to ZDSIGE and its norm taken before a kernel runs,
  // because the kernel's own increment is read back from the same ZDSIG.
  ZCALE(B, 1, DEPS);
  for (int i = 0; i < 6; ++i) B.ZDSIGE[i] = B.ZDSIG[i];
  // With NOSCAL set, the elastic increment keeps its full length and no kernel is run.
  if (B.NOSCAL != 0) return 1.0f;
  const float SE = increment_norm(B, B.ZDSIG);
  float dl, dlc, dlp, dlc1, dlp1;
  switch (kernel) {
    case Trial::C: ZCALEC(B, 2, DEPS, dl); break;
    case Trial::P: ZCALEP(B, 2, DEPS, dl); break;
    case Trial::CP: ZCALECP(B, 5, DEPS, dlc, dlp, dlc1, dlp1); break;
  }
  const float SEP = increment_norm(B, B.ZDSIG);
  // Elastic and elasto-plastic norms of 10 and 4 give 0.4. A vanishing elastic norm gives 0
  // instead of a division by zero.
  return std::fabs(SE) > 1e-15f ? std::fabs(SEP / SE) : 0.0f;
}

void corner_steps(Model6Block& B, int count, const float* D) {
  float dlc, dlp, dlc1, dlp1;
  for (int k = 0; k < count; ++k) ZCALECP(B, 2, D, dlc, dlp, dlc1, dlp1);
}

// Unloading from one surface (the collapse surface when `collapse`).
void unload(Model6Block& B, bool collapse, int NSUB, const float* DEPS) {
  // The stress moves in the elastic direction, shortened by R, and its end point is tested against
  // the other surface, not the one being left.
  const float R = rescale_factor(B, collapse ? Trial::C : Trial::P, DEPS);
  for (int i = 0; i < 6; ++i) B.ZSIGT[i] = B.ZSIG[i] + R * B.ZDSIGE[i];
  float T[6];
  for (int i = 0; i < 6; ++i) T[i] = B.ZSIGT[i];
  const float F = collapse ? fp_at(B, T) : fc_at(B, T);
  // Strictly inside the other surface, the end point becomes the new stress and the elastic matrix
  // is handed on as ZDEP.
  if (F < 0.0f) {
    for (int i = 0; i < 6; ++i) B.ZSIG[i] = T[i];
    for (int i = 0; i < 36; ++i) B.ZDEP[i] = B.ZDE[i];
    return;
  }
  float t, D[6], DD[6], dl;
  ZESHOOT(B, collapse ? 2 : 1, 50, B.ZSIG, T, t);
  scaled(DEPS, t, D);
  ZCALE(B, 2, D);
  // The rest of the strain goes to the other surface's kernel in equal parts: t = 0.25 with NSUB =
  // 3 gives three steps of 0.25 DEPS.
  substeps(DEPS, t, NSUB, DD);
  for (int k = 1; k <= NSUB; ++k) {
    if (collapse)
      ZCALEP(B, 3, DD, dl);
    else
      ZCALEC(B, 3, DD, dl);
  }
}

// Loading on one surface, into the corner when the other is reached.
void load(Model6Block& B, bool collapse, int NSUB, const float* DEPS) {
  float DSUB[6], dl;
  substeps(DEPS, 0.0f, NSUB, DSUB);
  for (int I = 1; I <= NSUB; ++I) {
    if (collapse)
      ZCALEC(B, 2, DSUB, dl);
    else
      ZCALEP(B, 2, DSUB, dl);
    // The mode 2 call has just left its trial stress in ZSIGT. Mode 4 follows only if that trial
    // is strictly inside the other surface.
    const float F = collapse ? fp_at(B, B.ZSIGT) : fc_at(B, B.ZSIGT);
    if (F < 0.0f) {
      if (collapse)
        ZCALEC(B, 4, DSUB, dl);
      else
        ZCALEP(B, 4, DSUB, dl);
      continue;
    }
    float T, D1[6], D2[6];
    // ISURF names the surface being reached, not the one being loaded, so loading on the collapse
    // surface passes 2.
    ZPSHOOT(B, collapse ? 2 : 1, 50, DSUB, T);
    scaled(DSUB, T, D1);
    scaled(DSUB, 1.0f - T, D2);
    if (collapse)
      ZCALEC(B, 3, D1, dl);
    else
      ZCALEP(B, 3, D1, dl);
    // The strain must add up to DEPS. If NSUB = 5 and the surface is reached at I = 2 with T =
    // 0.25, one full sub-step and a quarter are done on one surface, then 0.75 and three full
    // sub-steps in the corner, five in all. The return keeps the loop from applying the last three
    // again.
    corner_steps(B, 1, D2);
    corner_steps(B, NSUB - I, DSUB);
    return;
  }
}

}  // namespace

void ZESHOOT(Model6Block& B, int ISURF, int NITER, const float* SIGA, const float* SIGB, float& FRAC) {
  FRAC = bisect_fraction(NITER, [&](float T) {
    float S[6];
    for (int i = 0; i < 6; ++i) S[i] = SIGA[i] + T * (SIGB[i] - SIGA[i]);
    return ISURF == 1 ? fc_at(B, S) : fp_at(B, S);
  });
}

// Bisects on the strain instead of the stress, as the elasto-plastic path is not known beforehand:
// each midpoint runs the kernel of the surface being loaded and tests the other. This overwrites
// ZSIGT, which ends up holding the trial of the last midpoint.
void ZPSHOOT(Model6Block& B, int ISURF, int NITER, const float* DEPS, float& FRAC) {
  FRAC = bisect_fraction(NITER, [&](float T) {
    float D[6], dl;
    scaled(DEPS, T, D);
    if (ISURF == 1) {
      ZCALEP(B, 2, D, dl);
      return fc_at(B, B.ZSIGT);
    }
    ZCALEC(B, 2, D, dl);
    return fp_at(B, B.ZSIGT);
  });
}

// Starts strictly inside both surfaces. A full elastic trial shows which surfaces the step
// reaches; the strain up to the first one is applied elastically and the remainder is passed to
// that surface's loading routine.
void ZE(Model6Block& B, int NSUB, const float* DEPS) {
  ZCALE(B, 1, DEPS);
  float T[6];
  for (int i = 0; i < 6; ++i) T[i] = B.ZSIGT[i];
  const float FC = fc_at(B, T);
  const float FP = fp_at(B, T);
  float D[6], REST[6];
  if (FC >= 0.0f && FP < 0.0f) {
    B.ZNPATH = 12;
    write_path_line(B.ZNPATH);
    float TC;
    ZESHOOT(B, 1, 50, B.ZSIG, T, TC);
    scaled(DEPS, TC, D);
    ZCALE(B, 2, D);
    scaled(DEPS, 1.0f - TC, REST);
    ZEC2(B, NSUB, REST);
  } else if (FC < 0.0f && FP >= 0.0f) {
    B.ZNPATH = 13;
    write_path_line(B.ZNPATH);
    float TP;
    ZESHOOT(B, 2, 50, B.ZSIG, T, TP);
    scaled(DEPS, TP, D);
    ZCALE(B, 2, D);
    scaled(DEPS, 1.0f - TP, REST);
    ZEP2(B, NSUB, REST);
  } else if (FC < 0.0f && FP < 0.0f) {
    B.ZNPATH = 11;
    write_path_line(B.ZNPATH);
    ZCALE(B, 2, DEPS);
  } else {
    float TC, TP;
    ZESHOOT(B, 1, 50, B.ZSIG, T, TC);
    ZESHOOT(B, 2, 50, B.ZSIG, T, TP);
    // The surface with the smaller fraction is reached first. Exact equality is a usable test
    // because the bisection returns odd multiples of 1/128: crossings at 0.30 and 0.31 both give
    // 0.3046875 and so go to the corner as path 16.
    B.ZNPATH = TC < TP ? 14 : (TP < TC ? 15 : 16);
    write_path_line(B.ZNPATH);
    if (B.ZNPATH == 14) {
      scaled(DEPS, TC, D);
      ZCALE(B, 2, D);
      scaled(DEPS, 1.0f - TC, REST);
      ZEC2(B, NSUB, REST);
    } else if (B.ZNPATH == 15) {
      scaled(DEPS, TP, D);
      ZCALE(B, 2, D);
      scaled(DEPS, 1.0f - TP, REST);
      ZEP2(B, NSUB, REST);
    } else {
      scaled(DEPS, TC, D);
      ZCALE(B, 2, D);
      float DD[6];
      substeps(DEPS, TC, NSUB, DD);
      corner_steps(B, NSUB, DD);
    }
  }
}

void ZEC1(Model6Block& B, int NSUB, const float* DEPS) { unload(B, true, NSUB, DEPS); }
void ZEP1(Model6Block& B, int NSUB, const float* DEPS) { unload(B, false, NSUB, DEPS); }
void ZEC2(Model6Block& B, int NSUB, const float* DEPS) { load(B, true, NSUB, DEPS); }
void ZEP2(Model6Block& B, int NSUB, const float* DEPS) { load(B, false, NSUB, DEPS); }

void ZEC(Model6Block& B, int NSUB, const float* DEPS) {
  float DLAM;
  // The sign of the multiplier for the whole increment picks the branch: positive is loading, zero
  // or negative is unloading.
  ZCALEC(B, 1, DEPS, DLAM);
  B.ZNPATH = DLAM > 0.0f ? 22 : 21;
  write_path_line(B.ZNPATH);
  if (DLAM <= 0.0f)
    ZEC1(B, NSUB, DEPS);
  else
    ZEC2(B, NSUB, DEPS);
}

void ZEP(Model6Block& B, int NSUB, const float* DEPS) {
  float DLAM;
  ZCALEP(B, 1, DEPS, DLAM);
  B.ZNPATH = DLAM > 0.0f ? 32 : 31;
  write_path_line(B.ZNPATH);
  if (DLAM <= 0.0f)
    ZEP1(B, NSUB, DEPS);
  else
    ZEP2(B, NSUB, DEPS);
}

void ZECP(Model6Block& B, int NSUB, const float* DEPS) {
  float DSUB[6], DLC, DLP, DLC1, DLP1, dl;
  substeps(DEPS, 0.0f, NSUB, DSUB);
  ZCALECP(B, 1, DEPS, DLC, DLP, DLC1, DLP1);
  // The tests are tried in this order and the first match wins. Path 41 takes whatever is left,
  // with an elastic response rescaled by the corner kernel.
  if (DLC1 > 0.0f && DLP <= 0.0f) {
    B.ZNPATH = 42;
    write_path_line(B.ZNPATH);
    // Unlike load, these sub-steps are not tested against the other surface.
    for (int k = 1; k <= NSUB; ++k) ZCALEC(B, 3, DSUB, dl);
  } else if (DLC <= 0.0f && DLP1 > 0.0f) {
    B.ZNPATH = 43;
    write_path_line(B.ZNPATH);
    for (int k = 1; k <= NSUB; ++k) ZCALEP(B, 3, DSUB, dl);
  } else if (DLC > 0.0f && DLP > 0.0f) {
    B.ZNPATH = 44;
    write_path_line(B.ZNPATH);
    corner_steps(B, NSUB, DSUB);
  } else {
    B.ZNPATH = 41;
    write_path_line(B.ZNPATH);
    const float R = rescale_factor(B, Trial::CP, DEPS);
    for (int i = 0; i < 6; ++i) B.ZSIG[i] += R * B.ZDSIGE[i];
    for (int i = 0; i < 36; ++i) B.ZDEP[i] = B.ZDE[i];
  }
}

void ZMAIN(Model6Block& B, int NSUB, float* DEPS) {
  // Taken before the update, because ZSIG is overwritten in place and the opening strain below
  // needs the starting mean stress.
  const float P0 = (B.ZSIG[0] + B.ZSIG[1] + B.ZSIG[2]) / 3.0f;
  bool ITENS;
  ZELASTIC(B, ITENS, B.ZEVT, DEPS);
  // In this state the stress is held at the isotropic APEX point and a thousandth of the elastic
  // stiffness is returned. ZEVT keeps the value ZELASTIC gave it, so the return must come before
  // the reset.
  if (ITENS) {
    for (int i = 0; i < 3; ++i) B.ZSIG[i] = B.APEX;
    for (int i = 3; i < 6; ++i) B.ZSIG[i] = 0.0f;
    for (int i = 0; i < 36; ++i) B.ZDEP[i] = 0.001f * B.ZDE[i];
    return;
  }
  B.ZEVT = 0.0f;
  // The driver is chosen by the stress at the start of the step; a value of exactly zero counts as
  // being on the surface.
  const float FC = fc_at(B, B.ZSIG);
  const float FP = fp_at(B, B.ZSIG);
  if (FC >= 0.0f && FP < 0.0f)
    ZEC(B, NSUB, DEPS);
  else if (FC < 0.0f && FP >= 0.0f)
    ZEP(B, NSUB, DEPS);
  else if (FC >= 0.0f && FP >= 0.0f)
    ZECP(B, NSUB, DEPS);
  else
    ZE(B, NSUB, DEPS);
  const float PM = (B.ZSIG[0] + B.ZSIG[1] + B.ZSIG[2]) / 3.0f;
  if (PM >= B.APEX) return;
  // Below APEX: the open strain is the part of the volumetric increment past
  // the point where the mean stress, linear in the volumetric strain, reaches
  // APEX; without a change of mean stress or volume the point closes.
  const float DV = DEPS[0] + DEPS[1] + DEPS[2];
  // With APEX = 0, P0 = 10, PM = -10 and DV = -0.002, the slope is 10000, APEX is reached at a
  // strain of -0.001 and ZEVT becomes the remaining -0.001. Both tests guard a division by zero.
  if (PM == P0 || DV == 0.0f)
    B.ZEVT = 0.0f;
  else
    B.ZEVT = DV - (B.APEX - P0) / ((PM - P0) / DV);
  for (int i = 0; i < 3; ++i) B.ZSIG[i] = B.APEX;
  for (int i = 3; i < 6; ++i) B.ZSIG[i] = 0.0f;
  for (int i = 0; i < 36; ++i) B.ZDEP[i] = 0.001f * B.ZDE[i];
}

}  // namespace solver::advanced
