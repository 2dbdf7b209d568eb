#include "preprocessor/common/plane_vector.h"

#include <cmath>

namespace prep {

void SDOT(const float a[2], const float b[2], float f, float& r) {
  const float p1 = a[0] * b[0];
  const float p2 = a[1] * b[1];
  r = (p1 + p2) * f;
}

void SVECTOR(float v[3], float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float len = std::sqrt(dx * dx + dy * dy);
  v[2] = len;
  if (len == 0.0f) {
    v[0] = v[1] = 0.0f;
    return;
  }
  v[1] = dy / len;
  v[0] = dx / len;
}

}  // namespace prep
