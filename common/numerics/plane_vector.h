#pragma once
// Two-component (plane) vector helpers of the 2D pre-processor and the 2D
// solver, in single and double precision: a dot product times a factor and
// the unit vector between two points with their distance. The
// three-component routines of the same names are in vector_utils.h.
#include <cmath>

namespace numerics {

// (a[0] * b[0] + a[1] * b[1]) * f
template <class T>
T dot2(const T a[2], const T b[2], T f) {
  const T p1 = a[0] * b[0];
  const T p2 = a[1] * b[1];
  return (p1 + p2) * f;
}

// v = unit vector from (x1, y1) to (x2, y2), v[2] the distance. Two equal
// points give (0, 0, 0) instead of a quotient of 0 by 0.
template <class T>
void direction2(T v[3], T x1, T y1, T x2, T y2) {
  const T dx = x2 - x1, dy = y2 - y1;
  const T len = std::sqrt(dx * dx + dy * dy);
  v[2] = len;
  if (len == T(0)) {
    v[0] = v[1] = T(0);
    return;
  }
  v[1] = dy / len;
  v[0] = dx / len;
}

// Double-precision plane twins of the pre-processors' SDOT and SVECTOR.
void DSDOT(const double a[2], const double b[2], double s, double& r);
void DSVECTOR(double v[3], double x1, double y1, double x2, double y2);

}  // namespace numerics
