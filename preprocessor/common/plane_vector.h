// Plane (two-component) vector helpers of the pre-processors and the 2D
// solver, in single precision.
#pragma once

namespace prep {

// r = (a[0] * b[0] + a[1] * b[1]) * f
void SDOT(const float a[2], const float b[2], float f, float& r);
// v = unit vector from (x1, y1) to (x2, y2) and its length in v[2]. Two equal
// points give (0, 0, 0) rather than a division by zero.
void SVECTOR(float v[3], float x1, float y1, float x2, float y2);

}  // namespace prep
