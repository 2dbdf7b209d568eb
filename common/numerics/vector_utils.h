#pragma once
// Three-component vector helpers and zeroing shared by the 3D pre-processor
// and the solvers. Pure functions: no state, no I/O, nothing from any family.
//
// A vector is three consecutive values (x, y, z); a direction record D is
// four: the unit vector D[0..2] and the length D[3] before normalisation.
// A zero length (coincident points, parallel vectors) gives D = (0, 0, 0, 0)
// instead of a quotient of 0 by 0, so a caller can test D[3].
#include <cmath>
#include <cstdint>

namespace numerics {

// Single- and double-precision twins share these steps.
template <class T>
T dot3(const T* v1, const T* v2, T f) {
  return (v1[0] * v2[0] + v1[1] * v2[1] + v1[2] * v2[2]) * f;
}

// d = unit vector of (cx, cy, cz) and its length.
template <class T>
void unit_direction(T cx, T cy, T cz, T* d) {
  const T len = std::sqrt(cx * cx + cy * cy + cz * cz);
  d[3] = len;
  if (len == T(0)) {
    d[0] = d[1] = d[2] = T(0);
    return;
  }
  d[0] = cx / len;
  d[1] = cy / len;
  d[2] = cz / len;
}

// d = normalised v1 x v2 with its length; v1 or v2 may alias d.
template <class T>
void cross3(const T* v1, const T* v2, T* d) {
  const T cx = v1[1] * v2[2] - v1[2] * v2[1];
  const T cy = v1[2] * v2[0] - v2[2] * v1[0];
  const T cz = v2[1] * v1[0] - v1[1] * v2[0];
  unit_direction(cx, cy, cz, d);
}

// d = unit vector from point 1 to point 2 with the distance.
template <class T>
void direction3(T* d, T x1, T y1, T z1, T x2, T y2, T z2) {
  unit_direction(x2 - x1, y2 - y1, z2 - z1, d);
}

// A(1..N) = 0 for 4-byte words; N <= 0 does nothing.
void EZERO(float* a, int n);
void EZERO(std::int32_t* a, int n);

// R = (V1 . V2) * F
void SDOT(const float v1[3], const float v2[3], float f, float& r);
void DBDOT(const double v1[3], const double v2[3], double f, double& r);
// D = normalised V1 x V2, D[3] its length.
void SCROSS(const float v1[3], const float v2[3], float d[4]);
void PCROSS(const double v1[3], const double v2[3], double d[4]);
// D = unit vector from (X1, Y1, Z1) to (X2, Y2, Z2), D[3] the distance.
void SVECTOR(float d[4], float x1, float y1, float z1, float x2, float y2, float z2);
void DBVECTOR(double d[4], double x1, double y1, double z1, double x2, double y2, double z2);

}  // namespace numerics
