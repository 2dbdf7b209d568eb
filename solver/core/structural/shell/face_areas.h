// Tributary areas of a planar face of three or four corners, signed triangle
// areas and the normalised cross product. Each routine exists in single
// precision (joints, temperature loads) and double precision (shells).
//
// A face is given by its corners' in-plane coordinates X(1..4), Y(1..4) in the
// element's node order (0-based in memory). It is a triangle when the shape
// switch is 2 or when X(4) and Y(4) both hold the absent-corner marker
// 9.99e30; a triangle's fourth area is 0. Areas are signed: positive for
// corners numbered counter-clockwise.
#pragma once

#include <cmath>
#include <cstdint>

namespace solver::shell {

// Marker of an absent fourth corner (a triangle) in coordinate arrays.
inline constexpr double ABSENT = 9.99e30;
inline constexpr float ABSENT_F = 9.99e30f;

// Shape switch NSHAPE: 1 quadrilateral, 2 triangle.
inline constexpr std::int32_t QUADRILATERAL = 1;
inline constexpr std::int32_t TRIANGLE = 2;

// True when the face is a triangle: nshape 2, or both fourth-corner markers.
template <class T>
bool is_triangle(const T* X, const T* Y, std::int32_t nshape) {
  const T marker = static_cast<T>(ABSENT);
  return nshape == TRIANGLE || (X[3] == marker && Y[3] == marker);
}

// A += signed area of the triangle (X1,Y1), (X2,Y2), (X3,Y3); A is not cleared.
template <class T>
void triarea(T X1, T Y1, T X2, T Y2, T X3, T Y3, T& A) {
  A += T(0.5) * (X1 * (Y2 - Y3) + X2 * (Y3 - Y1) + X3 * (Y1 - Y2));
}

inline void TRIAREA(float X1, float Y1, float X2, float Y2, float X3, float Y3, float& A) {
  triarea(X1, Y1, X2, Y2, X3, Y3, A);
}
inline void DBTRIAREA(double X1, double Y1, double X2, double Y2, double X3, double Y3, double& A) {
  triarea(X1, Y1, X2, Y2, X3, Y3, A);
}

// Tributary areas: corner i takes the quadrilateral (corner, midpoint of the
// following edge, centroid, midpoint of the preceding edge).
template <class T>
void area1234(const T* X, const T* Y, T& A1, T& A2, T& A3, T& A4, std::int32_t nshape) {
  const int n = is_triangle(X, Y, nshape) ? 3 : 4;
  T cx = 0, cy = 0;
  for (int i = 0; i < n; ++i) {
    cx += X[i];
    cy += Y[i];
  }
  cx /= T(n);
  cy /= T(n);
  T a[4] = {0, 0, 0, 0};
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const int k = (i + n - 1) % n;
    const T mjx = T(0.5) * (X[i] + X[j]), mjy = T(0.5) * (Y[i] + Y[j]);
    const T mkx = T(0.5) * (X[k] + X[i]), mky = T(0.5) * (Y[k] + Y[i]);
    triarea(X[i], Y[i], mjx, mjy, cx, cy, a[i]);
    triarea(X[i], Y[i], cx, cy, mkx, mky, a[i]);
  }
  A1 = a[0];
  A2 = a[1];
  A3 = a[2];
  A4 = a[3];
}

// nshape: the shell shape switch; callers that are not shells pass
// QUADRILATERAL and mark a three-corner face by the two markers.
inline void AREA1234(const float* X, const float* Y, float& A1, float& A2, float& A3, float& A4,
                     std::int32_t nshape = QUADRILATERAL) {
  area1234(X, Y, A1, A2, A3, A4, nshape);
}
inline void DBAREA1234(const double* X, const double* Y, double& A1, double& A2, double& A3,
                       double& A4, std::int32_t nshape = QUADRILATERAL) {
  area1234(X, Y, A1, A2, A3, A4, nshape);
}

// C(1..3) = unit vector of A x B, C(4) = |A x B|. Parallel vectors are the
// caller's concern (they pass two edges of a sound element).
template <class T>
void cross(const T* A, const T* B, T* C) {
  const T c1 = A[1] * B[2] - A[2] * B[1];
  const T c2 = A[2] * B[0] - A[0] * B[2];
  const T c3 = A[0] * B[1] - A[1] * B[0];
  const T len = std::sqrt(c1 * c1 + c2 * c2 + c3 * c3);
  C[3] = len;
  C[0] = c1 / len;
  C[1] = c2 / len;
  C[2] = c3 / len;
}

inline void DBCROSS(const double* A, const double* B, double* C) { cross(A, B, C); }
inline void G_CROSS(const float* A, const float* B, float* C) { cross(A, B, C); }

}  // namespace solver::shell
