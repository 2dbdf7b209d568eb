// Assembly of element matrices and element load vectors into the global
// skyline storage.
//
// Storage (word 1 of the text is index 0 here): NSYM 0 one profile of NAD
// words, columns one after the other, each from its top row down to the
// diagonal (the diagonal of equation j at MAXA(j)); NSYM 1 a second profile of
// NAD words after the first, holding entry (j,i), i < j, in the slot that
// mirrors (i,j); NSYM 2 one word per equation. IOPTDB picks the REAL*4
// storage A or the REAL*8 storage DA at every call.
//
// Equation numbers are 1-based; a number of 0 or less has no equation and is
// skipped (RRLVASM takes only the negative ones). S is column-major with
// leading dimension nd. Equation numbers are not checked against the
// profile: the profile is built from the same element lists.
#pragma once

#include <cstdint>

#include "solver/core/eqsolve/control_blocks.h"

namespace solver {

// Add fac*S into the global matrix. mode 0: upper triangle; 1: upper triangle
// and second profile; 2: S is a vector of nr values added by equation number
// into a vector of NEQ words. Any other mode acts as 0.
void MATASM(const RUNCTL& rc, const EQNDAT& eq, float* a, double* da, const float* s, float fac,
            const std::int32_t* lmr, const std::int32_t* lmc, std::int32_t nd, std::int32_t nr,
            std::int32_t nc, std::int32_t mode);
// The same with a REAL*8 element matrix and factor.
void SMATASM(const RUNCTL& rc, const EQNDAT& eq, float* a, double* da, const double* s, double fac,
             const std::int32_t* lmr, const std::int32_t* lmc, std::int32_t nd, std::int32_t nr,
             std::int32_t nc, std::int32_t mode);

// Profile loops of modes 0 and 1: u is word 1 of the first profile, l word 1
// of the second (not written in mode 0).
void ADDSTF(const std::int64_t* maxa, float* u, float* l, std::int32_t mode, const float* s, std::int32_t nd,
            float fac, const std::int32_t* lmr, std::int32_t nr, const std::int32_t* lmc, std::int32_t nc);
void DBADDSTF(const std::int64_t* maxa, double* u, double* l, std::int32_t mode, const float* s,
              std::int32_t nd, float fac, const std::int32_t* lmr, std::int32_t nr, const std::int32_t* lmc,
              std::int32_t nc);
void SADDSTF(const std::int64_t* maxa, float* u, float* l, std::int32_t mode, const double* s,
             std::int32_t nd, float fac, const std::int32_t* lmr, std::int32_t nr, const std::int32_t* lmc,
             std::int32_t nc);
void SDBADDSTF(const std::int64_t* maxa, double* u, double* l, std::int32_t mode, const double* s,
               std::int32_t nd, double fac, const std::int32_t* lmr, std::int32_t nr, const std::int32_t* lmc,
               std::int32_t nc);

// Add fac*RE(i) into word -LM(i) of R (IOPTDB 0) or DR (IOPTDB 1) for every
// LM(i) < 0; the product is formed in single precision.
void RRLVASM(const RUNCTL& rc, float* r, double* dr, const float* re, float fac, const std::int32_t* lm,
             std::int32_t n);

}  // namespace solver
