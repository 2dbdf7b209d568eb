/*
 * Instantiates the plane templates for double; the dot product comes back through r.
 */
#include "common/numerics/plane_vector.h"

namespace numerics {

void DSDOT(const double a[2], const double b[2], double s, double& r) { r = dot2(a, b, s); }
void DSVECTOR(double v[3], double x1, double y1, double x2, double y2) { direction2(v, x1, y1, x2, y2); }

}  // namespace numerics
