/*
 * Instantiates the shared vector templates under fixed float and double names, so both precisions
 * run the same steps and return through the caller's output argument. The zeroing overloads test n
 * first, so a zero or negative count leaves the array untouched.
 */
#include "common/numerics/vector_utils.h"

#include <algorithm>

namespace numerics {

void EZERO(float* a, int n) {
  if (n > 0) std::fill_n(a, n, 0.0f);
}
void EZERO(std::int32_t* a, int n) {
  if (n > 0) std::fill_n(a, n, 0);
}

void SDOT(const float v1[3], const float v2[3], float f, float& r) { r = dot3(v1, v2, f); }
void DBDOT(const double v1[3], const double v2[3], double f, double& r) { r = dot3(v1, v2, f); }

void SCROSS(const float v1[3], const float v2[3], float d[4]) { cross3(v1, v2, d); }
void PCROSS(const double v1[3], const double v2[3], double d[4]) { cross3(v1, v2, d); }

void SVECTOR(float d[4], float x1, float y1, float z1, float x2, float y2, float z2) {
  direction3(d, x1, y1, z1, x2, y2, z2);
}
void DBVECTOR(double d[4], double x1, double y1, double z1, double x2, double y2, double z2) {
  direction3(d, x1, y1, z1, x2, y2, z2);
}

}  // namespace numerics
