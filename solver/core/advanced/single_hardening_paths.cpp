// Class 5: surface searches, the loading paths and the integration driver.
#include <cmath>

#include "solver/core/advanced/shared_terms.h"
#include "solver/core/advanced/single_hardening.h"

namespace solver::advanced {

namespace {

float fu_at(const Model5Block& B, const float* S) {
  float FU, FUS, FUL;
  FORMFU(B, S, FU, FUS, FUL);
  return FU;
}

float fp_at(const Model5Block& B, const float* S) {
  float FP, FPS, FPH;
  FORMFP(B, S, FP, FPS, FPH);
  return FP;
}

void scaled(const float* v, float s, float* out) {
  for (int i = 0; i < 6; ++i) out[i] = s * v[i];
}

// sqrt(3) |(p, sqrt(2 J2/3))| of a stress increment, J2 floored as ARAINV does.
float increment_norm(const Model5Block& B, const float* v) {
  Deviator d;
  deviator_terms(v, d);
  float J2 = d.J2;
  if (J2 <= 1e-10f * B.ATMO) J2 = 1e-10f * B.ATMO;
  return std::sqrt(3.0f) * std::sqrt(d.P * d.P + 2.0f * J2 / 3.0f);
}

enum class Trial { U, P, UP };

// Steps 1 and 2 of the rescaled elastic step: DSIGE5 and the factor A.
float rescale_factor(Model5Block& B, Trial kernel, const float* D) {
  CALE(B, 1, D);
  for (int i = 0; i < 6; ++i) B.DSIGE5[i] = B.DSIG5[i];
  if (B.NOSCAL != 0) return 1.0f;
  const float N1 = increment_norm(B, B.DSIGE5);
  float dl, dlu, dlp, lu, lp;
  switch (kernel) {
    case Trial::U: CALEU(B, 2, D, dl); break;
    case Trial::P: CALEP(B, 2, D, dl); break;
    case Trial::UP: CALEUP(B, 5, D, dlu, dlp, lu, lp); break;
  }
  const float N2 = increment_norm(B, B.DSIG5);
  return std::fabs(N1) > 1e-15f ? N2 / N1 : 0.0f;
}

// The rescaled elastic trial stress SIGT5 = SIG5 + A DSIGE5.
void rescaled_elastic_step(Model5Block& B, Trial kernel, const float* D) {
  const float A = rescale_factor(B, kernel, D);
  for (int i = 0; i < 6; ++i) B.SIGT5[i] = B.SIG5[i] + A * B.DSIGE5[i];
}

void corner_rest(Model5Block& B, int from, int NSUB, const float* part, const float* DD) {
  float dlu, dlp, lu, lp;
  CALEUP(B, 2, part, dlu, dlp, lu, lp);
  for (int k = from + 1; k <= NSUB; ++k) CALEUP(B, 2, DD, dlu, dlp, lu, lp);
}

// DD = (1 - frac) DEPS / NSUB (zero without sub-steps).
void substeps(const float* DEPS, float frac, int NSUB, float* DD) {
  for (int i = 0; i < 6; ++i)
    DD[i] = NSUB >= 1 ? (1.0f - frac) * DEPS[i] / static_cast<float>(NSUB) : 0.0f;
}

// The failure-surface family (EU1, EU2) and the yield-surface family (EP1,
// EP2) differ only in the surface they step on and the one they test for.
float kernel_step(Model5Block& B, bool failure, int MODE, const float* D) {
  float dl;
  if (failure)
    CALEU(B, MODE, D, dl);
  else
    CALEP(B, MODE, D, dl);
  return dl;
}

float other_surface(const Model5Block& B, bool failure, const float* S) {
  return failure ? fp_at(B, S) : fu_at(B, S);
}

// Unloading from one surface: the rescaled elastic step, and plastic
// sub-steps on the other surface when that one is reached.
void unload_from(Model5Block& B, bool failure, int NSUB, const float* DEPS) {
  rescaled_elastic_step(B, failure ? Trial::U : Trial::P, DEPS);
  float T[6];
  for (int i = 0; i < 6; ++i) T[i] = B.SIGT5[i];
  if (other_surface(B, failure, T) < 0.0f) {
    for (int i = 0; i < 36; ++i) B.DEP5[i] = B.DE5[i];
    B.IYIELD = 0.0f;
    for (int i = 0; i < 6; ++i) B.SIG5[i] = T[i];
    return;
  }
  B.IYIELD = failure ? 1.0f : 2.0f;
  float R, D[6], DD[6];
  ESHOOT(B, failure ? 2 : 1, 50, B.SIG5, T, R);
  scaled(DEPS, R, D);
  CALE(B, 2, D);
  substeps(DEPS, R, NSUB, DD);
  for (int k = 1; k <= NSUB; ++k) kernel_step(B, !failure, 3, DD);
  if (!failure)
    DFTEU(B);
  else if (B.NODRFT == 0)
    DFTEP(B);
}

// Loading on one surface in NSUB sub-steps; a sub-step that reaches the other
// surface is split there and the rest of the increment goes to the corner.
void load_on(Model5Block& B, bool failure, int NSUB, const float* DEPS) {
  float DD[6];
  substeps(DEPS, 0.0f, NSUB, DD);
  for (int k = 1; k <= NSUB; ++k) {
    kernel_step(B, failure, 2, DD);
    if (other_surface(B, failure, B.SIGT5) < 0.0f) {
      kernel_step(B, failure, 4, DD);
      continue;
    }
    float R, D1[6], D2[6];
    PSHOOT(B, failure ? 2 : 1, 50, DD, R);
    scaled(DD, R, D1);
    scaled(DD, 1.0f - R, D2);
    kernel_step(B, failure, 3, D1);
    corner_rest(B, k, NSUB, D2, DD);
    B.IYIELD = 3.0f;
    DFTEU(B);
    return;
  }
  B.IYIELD = failure ? 2.0f : 1.0f;
  if (failure)
    DFTEU(B);
  else if (B.NODRFT == 0)
    DFTEP(B);
}

// Loading on a surface: a positive loading index L, or a zero one whose
// elastic trial lies outside the surface (a shear increment at an isotropic
// point has L = 0; unloading it would leave the point outside). Nothing is
// committed.
bool loads_on(Model5Block& B, bool failure, float L, const float* DEPS) {
  if (L != 0.0f) return L > 0.0f;
  CALE(B, 1, DEPS);
  return (failure ? fu_at(B, B.SIGT5) : fp_at(B, B.SIGT5)) > 0.0f;
}

}  // namespace

void ESHOOT(const Model5Block& B, int IFUN, int NITER, const float* SIGA, const float* SIGB, float& RATIO) {
  RATIO = bisect_fraction(NITER, [&](float R) {
    float S[6];
    for (int i = 0; i < 6; ++i) S[i] = SIGA[i] + R * (SIGB[i] - SIGA[i]);
    return IFUN == 1 ? fu_at(B, S) : fp_at(B, S);
  });
}

void PSHOOT(Model5Block& B, int IFUN, int NITER, const float* DDEPS, float& RATIO) {
  RATIO = bisect_fraction(NITER, [&](float R) {
    float D[6], dl;
    scaled(DDEPS, R, D);
    if (IFUN == 2) {
      CALEU(B, 2, D, dl);
      return fp_at(B, B.SIGT5);
    }
    CALEP(B, 2, D, dl);
    return fu_at(B, B.SIGT5);
  });
}

void EU(Model5Block& B, int NSUB, const float* DEPS) {
  float L;
  CALEU(B, 1, DEPS, L);
  const bool loading = loads_on(B, true, L, DEPS);
  B.NPATH = loading ? 22 : 21;
  write_path_line(B.NPATH);
  if (loading)
    EU2(B, NSUB, DEPS);
  else
    EU1(B, NSUB, DEPS);
}

void EU1(Model5Block& B, int NSUB, const float* DEPS) { unload_from(B, true, NSUB, DEPS); }
void EU2(Model5Block& B, int NSUB, const float* DEPS) { load_on(B, true, NSUB, DEPS); }
void EP1(Model5Block& B, int NSUB, const float* DEPS) { unload_from(B, false, NSUB, DEPS); }
void EP2(Model5Block& B, int NSUB, const float* DEPS) { load_on(B, false, NSUB, DEPS); }

void EP(Model5Block& B, int NSUB, const float* DEPS) {
  float L;
  CALEP(B, 1, DEPS, L);
  const bool loading = loads_on(B, false, L, DEPS);
  B.NPATH = loading ? 32 : 31;
  write_path_line(B.NPATH);
  if (loading)
    EP2(B, NSUB, DEPS);
  else
    EP1(B, NSUB, DEPS);
}

void E(Model5Block& B, int NSUB, const float* DEPS) {
  CALE(B, 1, DEPS);
  float T[6];
  for (int i = 0; i < 6; ++i) T[i] = B.SIGT5[i];
  const float FU = fu_at(B, T);
  const float FP = fp_at(B, T);
  float D[6], REST[6];
  if (FU >= 0.0f && FP < 0.0f) {
    B.NPATH = 12;
    B.IYIELD = 2.0f;
    write_path_line(B.NPATH);
    float RU;
    ESHOOT(B, 1, 50, B.SIG5, T, RU);
    scaled(DEPS, RU, D);
    CALE(B, 2, D);
    scaled(DEPS, 1.0f - RU, REST);
    EU2(B, NSUB, REST);
  } else if (FU < 0.0f && FP >= 0.0f) {
    B.NPATH = 13;
    B.IYIELD = 1.0f;
    write_path_line(B.NPATH);
    float RP;
    ESHOOT(B, 2, 50, B.SIG5, T, RP);
    scaled(DEPS, RP, D);
    CALE(B, 2, D);
    scaled(DEPS, 1.0f - RP, REST);
    EP2(B, NSUB, REST);
  } else if (FU >= 0.0f && FP >= 0.0f) {
    float RU, RP;
    ESHOOT(B, 1, 50, B.SIG5, T, RU);
    ESHOOT(B, 2, 50, B.SIG5, T, RP);
    B.NPATH = RP > RU ? 14 : (RP < RU ? 15 : 16);
    B.IYIELD = 3.0f;
    write_path_line(B.NPATH);
    if (RU > RP) {
      scaled(DEPS, RP, D);
      CALE(B, 2, D);
      scaled(DEPS, 1.0f - RP, REST);
      EP2(B, NSUB, REST);
    } else if (RU < RP) {
      scaled(DEPS, RU, D);
      CALE(B, 2, D);
      scaled(DEPS, 1.0f - RU, REST);
      EU2(B, NSUB, REST);
    } else {
      scaled(DEPS, RU, D);
      CALE(B, 2, D);
      float DD[6], dlu, dlp, lu, lp;
      substeps(DEPS, RU, NSUB, DD);
      for (int k = 1; k <= NSUB; ++k) CALEUP(B, 2, DD, dlu, dlp, lu, lp);
      DFTEU(B);
    }
  } else {
    B.NPATH = 11;
    B.IYIELD = 0.0f;
    write_path_line(B.NPATH);
    CALE(B, 2, DEPS);
  }
}

void EUP(Model5Block& B, int NSUB, const float* DEPS) {
  float DD[6], DLU, DLP, LU, LP, dl;
  substeps(DEPS, 0.0f, NSUB, DD);
  CALEUP(B, 1, DEPS, DLU, DLP, LU, LP);
  if (LU > 0.0f && DLP <= 0.0f) {
    B.NPATH = 42;
    B.IYIELD = 2.0f;
    write_path_line(B.NPATH);
    for (int k = 1; k <= NSUB; ++k) CALEU(B, 3, DD, dl);
    DFTEU(B);
  } else if (DLU <= 0.0f && LP > 0.0f) {
    B.NPATH = 43;
    B.IYIELD = 1.0f;
    write_path_line(B.NPATH);
    for (int k = 1; k <= NSUB; ++k) CALEP(B, 3, DD, dl);
    if (B.NODRFT == 0) DFTEP(B);
  } else if (DLU > 0.0f && DLP > 0.0f) {
    B.NPATH = 44;
    B.IYIELD = 3.0f;
    write_path_line(B.NPATH);
    float dlu, dlp, lu, lp;
    for (int k = 1; k <= NSUB; ++k) CALEUP(B, 2, DD, dlu, dlp, lu, lp);
    DFTEU(B);
  } else {
    B.NPATH = 41;
    B.IYIELD = 0.0f;
    write_path_line(B.NPATH);
    const float A = rescale_factor(B, Trial::UP, DEPS);
    for (int i = 0; i < 36; ++i) B.DEP5[i] = B.DE5[i];
    for (int i = 0; i < 6; ++i) B.SIG5[i] += A * B.DSIGE5[i];
  }
}

void MAIN5(Model5Block& B, int NSUB, float* DEPS5) {
  const float P0 = (B.SIG5[0] + B.SIG5[1] + B.SIG5[2]) / 3.0f;
  bool ITENS;
  ELASTIC(B, ITENS, B.EVT5, DEPS5);
  if (ITENS) {
    for (int i = 0; i < 3; ++i) B.SIG5[i] = B.APEX;
    for (int i = 3; i < 6; ++i) B.SIG5[i] = 0.0f;
    for (int i = 0; i < 36; ++i) B.DEP5[i] = 0.001f * B.DE5[i];
    return;
  }
  B.EVT5 = 0.0f;
  if (B.IYIELD == 1.0f)
    EP(B, NSUB, DEPS5);
  else if (B.IYIELD == 2.0f)
    EU(B, NSUB, DEPS5);
  else if (B.IYIELD == 3.0f)
    EUP(B, NSUB, DEPS5);
  else
    E(B, NSUB, DEPS5);
  const float PM = (B.SIG5[0] + B.SIG5[1] + B.SIG5[2]) / 3.0f;
  if (PM >= B.APEX) return;
  // Below the apex: the part of the volumetric increment beyond the point
  // where the mean stress, linear in the volumetric strain, reaches the apex
  // stays open. Without a change of mean stress or volume the point closes.
  const float DV = DEPS5[0] + DEPS5[1] + DEPS5[2];
  if (PM == P0 || DV == 0.0f)
    B.EVT5 = 0.0f;
  else
    B.EVT5 = DV - (B.APEX - P0) / ((PM - P0) / DV);
  for (int i = 0; i < 3; ++i) B.SIG5[i] = B.APEX;
  for (int i = 3; i < 6; ++i) B.SIG5[i] = 0.0f;
  B.IYIELD = 0.0f;
  for (int i = 0; i < 36; ++i) B.DEP5[i] = 0.001f * B.DE5[i];
}

}  // namespace solver::advanced
