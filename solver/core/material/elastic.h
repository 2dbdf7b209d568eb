// Linear elastic model (class 1), the JWL model (class 7) and the isotropic
// elastic matrix they share.
#pragma once

#include <cstdint>

#include "solver/core/material/material.h"

namespace solver::material {

// D (N x N, by columns) = 0, then K + 4G/3 on the diagonal and K - 2G/3 off
// it in the normal 3 x 3 block, G on the diagonal words 4 to N.
void ELAST(float K, float G, float* D, std::int32_t N);

// Copies six REAL words of SOURCE into DEST.
void DCOPY(float* DEST, const float* SOURCE);

// Incremental isotropic elasticity with K = PROPS(32), G = PROPS(33), scaled
// by PCFAC (stresses) and PCFAC x PCRAT (matrix, IFORM 1); with RKO > 0 and
// IKOFLG 1 the Poisson ratio is RKO/(1 + RKO). IUPD 0 sets SIGIP(8) = K.
void MTPK1(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
           const float* PROPS, std::int32_t N, float PCFAC, float PCRAT, std::int32_t NSTRES,
           const MaterialStep& st);

// JWL equation of state with programmed burn (PROPS 41 to 49), or the
// pressure-history form when PROPS 47 and 48 are both 0. Reads TIME, PATM,
// TBJWL, BURNL, KIND and the ELVOL and PLOAD services of `st`. Throws
// MaterialFailure naming the element when the volume words 12 to 14 are unset
// or the burn length or factor is 0.
void MTPK7(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
           const float* PROPS, std::int32_t N, float PCFAC, float PCRAT, std::int32_t NSTRES,
           const MaterialStep& st);

}  // namespace solver::material
