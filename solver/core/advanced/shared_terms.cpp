/*
 * Supplies the stress invariants, elastic matrix, sub-step count and trial update on which the
 * model kernels build. Apart from the switch for the path line, the routines keep no state and
 * write only to their output arguments. The factors of 2 and sqrt(2) all follow from the scaled
 * shear components, so they must change together with that vector form.
 */
#include "solver/core/advanced/shared_terms.h"

#include <algorithm>
#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/advanced/matrix_utils.h"
#include "solver/core/material/props.h"
#include "solver/core/runctl/fatal.h"

namespace solver::advanced {

void deviator_terms(const float* SIG, Deviator& d) {
  const float p = (SIG[0] + SIG[1] + SIG[2]) / 3.0f;
  const float d1 = (2.0f * SIG[0] - SIG[1] - SIG[2]) / 3.0f;
  const float d2 = (2.0f * SIG[1] - SIG[0] - SIG[2]) / 3.0f;
  const float d3 = (2.0f * SIG[2] - SIG[0] - SIG[1]) / 3.0f;
  const float d4 = SIG[3], d5 = SIG[4], d6 = SIG[5];
  d.P = p;
  d.DEV[0] = d1;
  d.DEV[1] = d2;
  d.DEV[2] = d3;
  d.DEV[3] = d4;
  d.DEV[4] = d5;
  d.DEV[5] = d6;
  // Shear enters as sqrt(2) tau, so a squared shear stress is half the squared component. For the
  // stress (3, 0, 0, 0, 0, 0) the deviator is (2, -1, -1), J2 is 3 and J3 is 2.
  d.ADJ[0] = d2 * d3 - d5 * d5 / 2.0f;
  d.ADJ[1] = d1 * d3 - d6 * d6 / 2.0f;
  d.ADJ[2] = d1 * d2 - d4 * d4 / 2.0f;
  d.ADJ[3] = d5 * d6 / SQRT2 - d4 * d3;
  d.ADJ[4] = d4 * d6 / SQRT2 - d5 * d1;
  d.ADJ[5] = d4 * d5 / SQRT2 - d6 * d2;
  d.J2 = (d4 * d4 + d5 * d5 + d6 * d6) / 2.0f - (d1 * d2 + d2 * d3 + d3 * d1);
  d.J3 = d1 * d2 * d3 + d4 * d5 * d6 / SQRT2 - (d4 * d4 * d3 + d5 * d5 * d1 + d6 * d6 * d2) / 2.0f;
}

void gradient_of_triple(float J2, float D1, float D2, float D3, const float* DEV, const float* ADJ,
                        float* GRAD) {
  // ADJ has trace -J2, so the J2 / 3 term removes its mean part and leaves D1 as the only
  // volumetric contribution.
  for (int i = 0; i < 3; ++i) GRAD[i] = D2 * DEV[i] - D3 * ADJ[i] - D1 - D3 * J2 / 3.0f;
  for (int i = 3; i < 6; ++i) GRAD[i] = D2 * DEV[i] - D3 * ADJ[i];
}

void isotropic_matrix(float E, float NU, float* D) {
  for (int i = 0; i < 36; ++i) D[i] = 0.0f;
  const float ep = E / ((1.0f + NU) * (1.0f - 2.0f * NU));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[j * 6 + i] = (i == j) ? (1.0f - NU) * ep : NU * ep;
  // This equals E / (1 + NU), twice the shear modulus, because stress carries sqrt(2) and strain 1
  // / sqrt(2).
  for (int i = 3; i < 6; ++i) D[i * 6 + i] = (1.0f - 2.0f * NU) * ep;
}

int substep_count(const float* PROPS, const float* deps6) {
  const int nsubmn = static_cast<int>(props::word(PROPS, props::advanced::NSUBMN));
  const int nsubmx = static_cast<int>(props::word(PROPS, props::advanced::NSUBMX));
  const float depsub = props::word(PROPS, props::advanced::DEPSUB);
  if (!(depsub > 0.0f)) return nsubmn;
  float emax = 0.0f;
  for (int k = 0; k < 6; ++k) emax = std::max(emax, std::fabs(deps6[k]));
  // A largest strain of 0.0023 with DEPSUB 0.0005 gives 4.6, rounded to 5 sub-steps before the
  // limits apply.
  float q = emax / depsub;
  // Bounded while a float, so that the conversion cannot overflow.
  if (!(q <= static_cast<float>(nsubmx))) q = static_cast<float>(nsubmx);
  const int n = q >= 2.0e9f ? nsubmx : static_cast<int>(std::round(q));
  // The upper limit is applied last, so NSUBMX wins if it is smaller than NSUBMN.
  return std::min(nsubmx, std::max(nsubmn, n));
}

namespace {
bool path_lines = true;
}  // namespace

void set_path_lines(bool on) { path_lines = on; }

void write_path_line(int npath) {
  if (path_lines) runctl::element_console_line(fio::liwrite(" NPATH = ", npath));
}

void hand_back_matrix(const float* D6, int N, float PCFAC, float* DMATIP) {
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) DMATIP[j * N + i] = D6[j * 6 + i];
  // Shear-shear entries are scaled in both loops and get c squared; with PCFAC = 1 that halves
  // them, turning twice the shear modulus into the modulus itself.
  const float c = PCFAC * RSQRT2;
  for (int j = 3; j < N; ++j)
    for (int i = 0; i < N; ++i) DMATIP[j * N + i] *= c;
  for (int i = 3; i < N; ++i)
    for (int j = 0; j < N; ++j) DMATIP[j * N + i] *= c;
}

void single_surface_trial(const float* DE, const float* b, const float* t, float den, const float* DEPS,
                          const float* SIG, float* DEP, float* DSIG, float* SIGT) {
  float Db[6];
  MMULT(DE, 6, 6, b, 6, 1, 1.0f, Db);
  // den must not be zero; it is divided by without a test.
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) DEP[j * 6 + i] = DE[j * 6 + i] - Db[i] * t[j] / den;
  MMULT(DEP, 6, 6, DEPS, 6, 1, 1.0f, DSIG);
  for (int i = 0; i < 6; ++i) SIGT[i] = SIG[i] + DSIG[i];
}

void end_run(const char* line) { runctl::fatal(line, false); }

}  // namespace solver::advanced
