// Strain-displacement operators of the flat shell at a point.
//
// BM (membrane) and BB (bending) are 3 x 12 by columns (36 words a point).
// BM rows (ex, ey, gxy); columns u of corners 1-4, the nic u modes, v of
// corners 1-4, the nic v modes. BB rows the curvatures (kx, ky, kxy) =
// (-w,xx, -w,yy, -2 w,xy); columns (w, rx, ry) of corners 1-4 with
// rx = dw/dy and ry = -dw/dx. A triangle's plate part is the nine-freedom
// cubic element (columns 10-12 zero), a quadrilateral's the discrete-
// Kirchhoff element with a centre correction.
//
// The triangle's absent corner takes no part: XL(4), YL(4) may hold the
// marker and are only read, never written.
#pragma once

#include <cstdint>

namespace solver::shell {

// Membrane operator at (R, S); DET the Jacobian determinant.
void SHELBIN(double R, double S, const double* XL, const double* YL, double* BM, double& DET,
             std::int32_t nic, std::int32_t nshape);

// Bending operator at (R, S); DET (quadrilateral only) the Jacobian
// determinant, a triangle leaves it as it was.
void SHELBBD(double R, double S, const double* XL, const double* YL, double* BB, double& DET,
             std::int32_t nshape);

// The cubic triangle's 9 x 9 coefficient matrix alpha (by columns), from the
// corner coordinates: w = P alpha q with P = (1, L1, L2, L1 L2, L2 L3, L1 L3,
// L1 L2 (L2 - L1), L2 L3 (L3 - L2), L1 L3 (L1 - L3)).
void SHELAXI(const double* XL, const double* YL, double* ALPHA);

// Operators of the NINTR x NINTS points of the product rule (the first
// direction outermost; a triangle takes the first NINTR NINTS entries of its
// four-point table). option 0 both parts, 1 membrane only, 2 bending only,
// any other value nothing. Rule orders outside 1-4 (a triangle: more than
// four points) are refused with std::invalid_argument.
void STHREED(std::int32_t option, const double* XL, const double* YL, std::int32_t NINTR,
             std::int32_t NINTS, double* BB, double* BM, double* WT, double* DET, std::int32_t nic,
             std::int32_t nshape);

// The same at the corners (weight 1, triangle 1/6), four points or three.
void STHREEDN(std::int32_t option, const double* XL, const double* YL, double* BB, double* BM,
              double* WT, double* DET, std::int32_t nic, std::int32_t nshape);

// Gauss-Legendre rules of 1-4 points (single-precision table widened).
double gauss_point(int n, int i);
double gauss_weight(int n, int i);

}  // namespace solver::shell
