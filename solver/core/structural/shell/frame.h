// Local frame, in-plane shape functions and vector transforms of the flat
// shell element (three or four corners, six freedoms a node).
//
// Conventions (0-based in memory, the comments count from 1):
// - TSH is 4 x 5 by columns (TSH[4 (c-1) + (r-1)]): columns 1-3 the unit
//   local axes x, y, z in global components, column 4 the unit vector from
//   corner 3 to corner 2, column 5 (quadrilaterals) from corner 3 to corner
//   1; row 4 of each column the length before normalisation.
// - XL, YL: the corners' local in-plane coordinates, corner 3 at the origin;
//   a triangle's fourth entries hold the marker ABSENT.
// - Natural coordinates: quadrilateral corners (1,1), (-1,1), (-1,-1),
//   (1,-1); triangle area coordinates R (corner 1), S (corner 2).
// - XJI is the 2 x 2 inverse Jacobian by columns: XJI[0] = dR/dx,
//   XJI[1] = dR/dy, XJI[2] = dS/dx, XJI[3] = dS/dy.
// The routines are pure; nshape is the element's shape switch (1 or 2).
#pragma once

#include <cstdint>

#include "solver/core/structural/shell/face_areas.h"

namespace solver::shell {

// Membrane and bending positions in the 24-value local vector (1-based).
inline constexpr std::int32_t IMEMB[8] = {1, 7, 13, 19, 2, 8, 14, 20};
inline constexpr std::int32_t IBEND[12] = {3, 4, 5, 9, 10, 11, 15, 16, 17, 21, 22, 23};

// Local frame and local corner coordinates from the global corners X, Y, Z
// (corner 4 of a triangle: X and Y ABSENT).
template <class T>
void ctrans(const T* X, const T* Y, const T* Z, T* TSH, T* XL, T* YL, std::int32_t nshape);

inline void DBCTRANS(const double* X, const double* Y, const double* Z, double* TSH, double* XL,
                     double* YL, std::int32_t nshape) {
  ctrans(X, Y, Z, TSH, XL, YL, nshape);
}
inline void SCTRANS(const float* X, const float* Y, const float* Z, float* TSH, float* XL, float* YL,
                    std::int32_t nshape) {
  ctrans(X, Y, Z, TSH, XL, YL, nshape);
}

// V(1..3) unit vector from point 1 to point 2, V(4) their distance.
void DBVECTOR(double* V, double X1, double Y1, double Z1, double X2, double Y2, double Z2);
// D = (A . B) S over the first three words.
void DBDOT(const double* A, const double* B, double S, double& D);

// Shape functions at (R, S): H(6) (four corner functions, the incompatible
// 1 - R^2 and 1 - S^2), DET, XJI, the point's XG, YG and the Cartesian
// derivatives PX, PY of the first 4 + nic functions.
void SHELSH(double R, double S, double* H, double& DET, double* XJI, const double* XL,
            const double* YL, double& XG, double& YG, double* PX, double* PY, std::int32_t nic,
            std::int32_t nshape);

// Bilinear functions of a four-corner patch (no incompatible modes, no
// triangle branch).
void SHELSRM(double R, double S, double* H, double& DET, double* XJI, const double* X,
             const double* Y, double& XG, double& YG, double* PX, double* PY);

// The leading 24 x 24 block of the 60 x 60 element array (leading dimension
// 60) turned from local to global axes, K = T K' T^T node triple by node
// triple; the rest of the array is cleared.
void SKTRANS(double* K, const double* TSH);

// Corner coordinate differences x12, x21, x13, x31, x14, x41, x23, x32, x24,
// x42, x34, x43 (and the same of y).
struct CornerDiffs {
  double XIJ[12];
  double YIJ[12];
  // xij of corners i, j (1-based, i != j).
  double x(int i, int j) const;
  double y(int i, int j) const;
};
void SHELXY(const double* XL, const double* YL, CornerDiffs& d);

// Gathers and transforms of the 24-value shell vectors (eight triples).
void DSEXTRT(double* D, const std::int32_t* INDEX, const float* VS, const double* VD,
             std::int32_t IPREC, std::int32_t N);
void SEXTRT(double* D, const std::int32_t* INDEX, const double* S, std::int32_t N);
void SGLTRANS(const double* VG, double* VL, const double* TSH);
void SLGTRANS(double* V, const double* TSH);

}  // namespace solver::shell
