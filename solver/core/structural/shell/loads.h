// Body and surface loads of the flat shell, lumped or consistent, added in
// global components to the translations of the element's 24-value vector.
#pragma once

#include <cstdint>

#include "solver/core/continuum/tractions.h"

namespace solver::shell {

// Translation positions of the 24 shell freedoms (1-based).
inline constexpr std::int32_t ITRANS[12] = {1, 2, 3, 7, 8, 9, 13, 14, 15, 19, 20, 21};

// The run's load words that the shell loads read.
struct ShellLoadInput {
  float GRAV[3] = {0, 0, 0};  // gravity components
  std::int32_t IGFT[3] = {0, 0, 0};  // gravity time function per direction (0 none)
  float GFTV[3] = {0, 0, 0};  // its current value
  float GSCL[3] = {0, 0, 0};  // scale of the time-varying part
  float BACC[3] = {0, 0, 0};  // base acceleration
  double RAMPF = 1.0;
  const float* TRREC = nullptr;  // NTRREC traction records of 8 words, sorted by element
  std::int32_t NTRREC = 0;
  float time = 0;  // time of the history factors
  solver::continuum::HistoryFactor history;
};

// The current element as the loads see it.
struct ShellLoadElement {
  std::int32_t NEL = 0;
  std::int32_t KS = 15;
  std::int32_t first_record = 0;  // 1-based, 0 none
  double X[4], Y[4], Z[4];        // global corners (a triangle's fourth unused)
  std::int32_t nshape = 1;
};

// RLV(IDX(k)) += FSHL(k) for IDX(k) > 0, k = 1..12.
void DBESTASMBL(const double* FSHL, const std::int32_t* IDX, double* RLV);

// Body load of the weight factor GFAC and mass per area RHO THK: FSHL of
// corner k, direction i = ANOD(k) (g(i) GFAC - RHO THK BACC(i)).
void SHELGL(const double* XL, const double* YL, double GFAC, const double* g, const float* BACC,
            double* FSHL, float RHO, float THK, std::int32_t nshape);

// Global nodal loads FSHL(12) of one traction record.
void SHELTR(const double* XL, const double* YL, const double* TSH, const ShellLoadElement& e,
            std::int32_t LHNO, std::int32_t ITYPE, double A0, double A1, double A2, double A3,
            double* FSHL, const ShellLoadInput& in);

// Adds the element's body load (when an effective gravity component, its
// time function included, or a base acceleration is non-zero) and the loads
// of all its traction records into RLV (24). A body load on a set whose
// fluid density word (15) is zero cannot form its weight factor and throws
// std::domain_error.
void SHELEST(const double* XL, const double* YL, const double* TSH, const float* PROPS,
             const ShellLoadElement& e, const ShellLoadInput& in, double* RLV);

}  // namespace solver::shell
