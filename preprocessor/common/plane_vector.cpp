/*
 * Hands the pre-processors' plane vector calls on to the shared numerics routines, arguments in
 * the same order.
 */
#include "preprocessor/common/plane_vector.h"

#include "common/numerics/plane_vector.h"

namespace prep {

void SDOT(const float a[2], const float b[2], float f, float& r) { r = numerics::dot2(a, b, f); }

void SVECTOR(float v[3], float x1, float y1, float x2, float y2) { numerics::direction2(v, x1, y1, x2, y2); }

}  // namespace prep
