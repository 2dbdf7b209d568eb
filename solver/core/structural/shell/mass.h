// Mass of the flat shell: the plate-freedom block (lumped or consistent),
// the lumped in-plane block and the element mass in global axes.
#pragma once

#include <cstdint>

namespace solver::shell {

// Interpolation row N(12) of the transverse displacement at (R, S): w = N q
// over the plate freedoms (w, rx, ry) of corners 1-4 (a triangle: the cubic
// of its coefficient matrix, N(10..12) = 0).
void SHELEN(double R, double S, const double* XL, const double* YL, double* N,
            std::int32_t nshape);

// Adds the second moments of F1 F2 over the four-corner patch about corner 1
// to RMY ((y - Y1)^2) and RMX ((x - X1)^2), 2 x 2 Gauss rule.
void SHELCRM(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
             double Y4, double F1, double F2, double& RMY, double& RMX);

// 12 x 12 plate-freedom mass AM (F1 F2 the mass per area): option 0 lumped
// (tributary areas and their rotary inertias about the corner), else
// consistent.
void SHELMBD(std::int32_t option, double F1, double F2, const double* XL, const double* YL,
             double* AM, std::int32_t nshape);

// 8 x 8 in-plane block over u 1-4, v 1-4: the tributary areas times RHO THK.
void SHELMIN(std::int32_t option, double RHO, double THK, const double* XL, const double* YL,
             double* SMIN, std::int32_t nshape);

// Element mass in global axes from the corners' global coordinates X, Y, Z
// (a triangle's fourth X, Y the absent marker): EMASSD 60 x 60, EMASS its
// single-precision copy; both are cleared outside the leading 24 x 24 block.
void SELMASS(std::int32_t option, float RHO, float THK, const double* X, const double* Y,
             const double* Z, float* EMASS, double* EMASSD, std::int32_t nshape);

}  // namespace solver::shell
