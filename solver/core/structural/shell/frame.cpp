/*
 * Sets up a shell's local axes, evaluates its shape functions and moves vectors and matrices
 * between local and global axes. ctrans produces the direction cosines TSH and the in-plane corner
 * coordinates; the shape routines use the coordinates, and the transformations use the first three
 * rows of TSH. Each TSH row takes four places, three cosines and then a length, which is why the
 * rows are addressed in steps of 4.
 */
#include "solver/core/structural/shell/frame.h"

#include <cmath>
#include <cstring>

namespace solver::shell {

namespace {

// Writes four values: the unit vector and then its length. The two points must be distinct,
// because the length divides.
template <class T>
void unit_vector(T* V, const T* X, const T* Y, const T* Z, int from, int to) {
  const T dx = X[to] - X[from], dy = Y[to] - Y[from], dz = Z[to] - Z[from];
  const T len = std::sqrt(dx * dx + dy * dy + dz * dz);
  V[0] = dx / len;
  V[1] = dy / len;
  V[2] = dz / len;
  V[3] = len;
}

template <class T>
T dot3(const T* A, const T* B) {
  return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
}

}  // namespace

// Corner 3 is the local origin. The x axis runs from it to corner 4, or to corner 1 in a triangle,
// so that corner has y = 0. A unit square therefore gets (1,1), (0,1), (0,0), (1,0), the order the
// bilinear functions expect.
template <class T>
void ctrans(const T* X, const T* Y, const T* Z, T* TSH, T* XL, T* YL, std::int32_t nshape) {
  const bool tri = is_triangle(X, Y, nshape);
  T e31[4], e32[4];
  unit_vector(e31, X, Y, Z, 2, 0);
  unit_vector(e32, X, Y, Z, 2, 1);
  T* cx = TSH;
  T* cy = TSH + 4;
  T* cz = TSH + 8;
  if (tri) {
    for (int r = 0; r < 4; ++r) cx[r] = e31[r];
  } else {
    unit_vector(cx, X, Y, Z, 2, 3);
  }
  // The normal must come first, since the y axis is built from it. It rests on the x axis and
  // corner 2 alone, so corner 1 of a warped quadrilateral is projected onto that plane.
  cross(cx, e32, cz);
  cross(cz, cx, cy);
  for (int r = 0; r < 4; ++r) TSH[12 + r] = e32[r];
  if (tri) {
    XL[0] = e31[3];
    YL[0] = 0;
    // Writing the marker into the local coordinates lets later shape tests on XL and YL still
    // recognise the triangle.
    XL[3] = YL[3] = static_cast<T>(ABSENT);
  } else {
    for (int r = 0; r < 4; ++r) TSH[16 + r] = e31[r];
    // The unit vector's component along an axis times its stored length gives back the coordinate
    // relative to corner 3.
    XL[0] = dot3(e31, cx) * e31[3];
    YL[0] = dot3(e31, cy) * e31[3];
    XL[3] = cx[3];
    YL[3] = 0;
  }
  XL[1] = dot3(e32, cx) * e32[3];
  YL[1] = dot3(e32, cy) * e32[3];
  XL[2] = YL[2] = 0;
}

template void ctrans<float>(const float*, const float*, const float*, float*, float*, float*,
                            std::int32_t);
template void ctrans<double>(const double*, const double*, const double*, double*, double*, double*,
                             std::int32_t);

void DBVECTOR(double* V, double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
  const double X[2] = {X1, X2}, Y[2] = {Y1, Y2}, Z[2] = {Z1, Z2};
  unit_vector(V, X, Y, Z, 0, 1);
}

void DBDOT(const double* A, const double* B, double S, double& D) { D = dot3(A, B) * S; }

namespace {

// Jacobian of the four corner functions, its inverse, the point and the
// Cartesian derivatives of the first n functions.
void map_point(const double* H, const double* dR, const double* dS, const double* X,
               const double* Y, int ncorner, int n, double& DET, double* XJI, double& XG,
               double& YG, double* PX, double* PY) {
  double xr = 0, xs = 0, yr = 0, ys = 0;
  XG = YG = 0;
  // Only the corners shape the geometry; functions beyond ncorner get derivatives from the same
  // Jacobian but do not move the point.
  for (int i = 0; i < ncorner; ++i) {
    xr += dR[i] * X[i];
    xs += dS[i] * X[i];
    yr += dR[i] * Y[i];
    ys += dS[i] * Y[i];
    XG += H[i] * X[i];
    YG += H[i] * Y[i];
  }
  // For a triangle this is twice the signed area: corners (3,0), (0,4), (0,0) give 12. A 4 x 2
  // rectangle gives 2, a quarter of its area. It must not be zero.
  DET = xr * ys - xs * yr;
  XJI[0] = ys / DET;
  XJI[1] = -xs / DET;
  XJI[2] = -yr / DET;
  XJI[3] = xr / DET;
  for (int i = 0; i < n; ++i) {
    PX[i] = XJI[0] * dR[i] + XJI[2] * dS[i];
    PY[i] = XJI[1] * dR[i] + XJI[3] * dS[i];
  }
}

void bilinear(double R, double S, double* H, double* dR, double* dS) {
  H[0] = (1 + R) * (1 + S) / 4;
  H[1] = (1 - R) * (1 + S) / 4;
  H[2] = (1 - R) * (1 - S) / 4;
  H[3] = (1 + R) * (1 - S) / 4;
  dR[0] = (1 + S) / 4;
  dR[1] = -(1 + S) / 4;
  dR[2] = -(1 - S) / 4;
  dR[3] = (1 - S) / 4;
  dS[0] = (1 + R) / 4;
  dS[1] = (1 - R) / 4;
  dS[2] = -(1 - R) / 4;
  dS[3] = -(1 + R) / 4;
}

}  // namespace

// Always fills six functions in H, but PX and PY receive 4 + nic values, so nic may be at most 2.
// In a triangle the functions after the third are zero, and so are their derivatives.
void SHELSH(double R, double S, double* H, double& DET, double* XJI, const double* XL,
            const double* YL, double& XG, double& YG, double* PX, double* PY, std::int32_t nic,
            std::int32_t nshape) {
  double dR[6], dS[6];
  if (nshape == TRIANGLE) {
    const double h[6] = {R, S, 1 - R - S, 0, 0, 0};
    const double r[6] = {1, 0, -1, 0, 0, 0};
    const double s[6] = {0, 1, -1, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
      H[i] = h[i];
      dR[i] = r[i];
      dS[i] = s[i];
    }
    // The absent corner takes no part: its coordinates may hold the marker.
    map_point(H, dR, dS, XL, YL, 3, 4 + nic, DET, XJI, XG, YG, PX, PY);
    return;
  }
  bilinear(R, S, H, dR, dS);
  // These two extra functions vanish at all four corners, so adding them leaves the corner
  // displacements unchanged.
  H[4] = 1 - R * R;
  H[5] = 1 - S * S;
  dR[4] = -2 * R;
  dR[5] = 0;
  dS[4] = 0;
  dS[5] = -2 * S;
  map_point(H, dR, dS, XL, YL, 4, 4 + nic, DET, XJI, XG, YG, PX, PY);
}

void SHELSRM(double R, double S, double* H, double& DET, double* XJI, const double* X,
             const double* Y, double& XG, double& YG, double* PX, double* PY) {
  double dR[4], dS[4];
  bilinear(R, S, H, dR, dS);
  map_point(H, dR, dS, X, Y, 4, 4, DET, XJI, XG, YG, PX, PY);
}

// Forms T^T K T in two passes, treating the 24 freedoms as eight triples that each rotate like a
// vector. The rows of T are the local axes, hence TSH[4 * s + r].
void SKTRANS(double* K, const double* TSH) {
  constexpr int LD = 60;
  double W[24 * 24];  // W = K T_b^T, by columns with leading dimension 24
  for (int j = 0; j < 8; ++j)
    for (int r = 0; r < 3; ++r)
      for (int i = 0; i < 24; ++i) {
        double sum = 0;
        for (int s = 0; s < 3; ++s) sum += K[(3 * j + s) * LD + i] * TSH[4 * s + r];
        W[(3 * j + r) * 24 + i] = sum;
      }
  // K can be cleared only now that W holds the half product. This also wipes everything outside
  // the leading 24 x 24 block.
  std::memset(K, 0, sizeof(double) * LD * LD);
  for (int c = 0; c < 24; ++c)
    for (int j = 0; j < 8; ++j)
      for (int r = 0; r < 3; ++r) {
        double sum = 0;
        for (int s = 0; s < 3; ++s) sum += TSH[4 * s + r] * W[c * 24 + 3 * j + s];
        K[c * LD + 3 * j + r] = sum;
      }
}

namespace {
// Each pair is followed by its reverse; SHELXY relies on this to fill odd entries by changing the
// sign.
constexpr int PAIRS[12][2] = {{1, 2}, {2, 1}, {1, 3}, {3, 1}, {1, 4}, {4, 1},
                              {2, 3}, {3, 2}, {2, 4}, {4, 2}, {3, 4}, {4, 3}};
int pair_index(int i, int j) {
  for (int k = 0; k < 12; ++k)
    if (PAIRS[k][0] == i && PAIRS[k][1] == j) return k;
  // The accessors below use the result directly as an index, so i and j must differ and lie in 1
  // to 4.
  return -1;
}
}  // namespace

double CornerDiffs::x(int i, int j) const { return XIJ[pair_index(i, j)]; }
double CornerDiffs::y(int i, int j) const { return YIJ[pair_index(i, j)]; }

// Entry k is the first corner's coordinate minus the second's: XIJ[4] is x1 - x4 and XIJ[5] its
// negative.
void SHELXY(const double* XL, const double* YL, CornerDiffs& d) {
  for (int k = 0; k < 12; k += 2) {
    const int i = PAIRS[k][0] - 1, j = PAIRS[k][1] - 1;
    d.XIJ[k] = XL[i] - XL[j];
    d.XIJ[k + 1] = -d.XIJ[k];
    d.YIJ[k] = YL[i] - YL[j];
    d.YIJ[k + 1] = -d.YIJ[k];
  }
}

void DSEXTRT(double* D, const std::int32_t* INDEX, const float* VS, const double* VD,
             std::int32_t IPREC, std::int32_t N) {
  for (int i = 0; i < N; ++i) {
    D[i] = 0;
    const std::int32_t k = INDEX[i];
    // Equation numbers are 1-based, and 0 or less means no equation, which leaves the value 0.
    // Only the array chosen by IPREC is read.
    if (k > 0) D[i] = IPREC == 1 ? VD[k - 1] : static_cast<double>(VS[k - 1]);
  }
}

void SEXTRT(double* D, const std::int32_t* INDEX, const double* S, std::int32_t N) {
  for (int i = 0; i < N; ++i) D[i] = INDEX[i] > 0 ? S[INDEX[i] - 1] : 0.0;
}

// VL must not overlap VG, since each triple's first result is stored before its other two are
// computed.
void SGLTRANS(const double* VG, double* VL, const double* TSH) {
  for (int k = 0; k < 8; ++k)
    for (int a = 0; a < 3; ++a) VL[3 * k + a] = dot3(TSH + 4 * a, VG + 3 * k);
}

void SLGTRANS(double* V, const double* TSH) {
  // Applies the transpose of the SGLTRANS rotation. The result is collected in G because every
  // output needs all three old values of its triple.
  double G[24];
  for (int k = 0; k < 8; ++k)
    for (int r = 0; r < 3; ++r)
      G[3 * k + r] = V[3 * k] * TSH[r] + V[3 * k + 1] * TSH[4 + r] + V[3 * k + 2] * TSH[8 + r];
  std::memcpy(V, G, sizeof G);
}

}  // namespace solver::shell
