/*
 * Finds a side's nodes in the packed node list from the shape's side table.
 */
#include "solver/plane/continuum/element.h"

namespace solver::plane::continuum {

int side_nodes(int side, const int* MIDF, int* pos) {
  const bool tri = is_triangle(MIDF);
  const int ncorner = tri ? 3 : 4;
  if (side < 1 || side > ncorner) return 0;
  const int* row = tri ? TRIANGLE_SIDES[side - 1] : QUAD_SIDES[side - 1];
  pos[0] = row[0];
  pos[1] = row[1];
  pos[2] = 0;
  if (MIDF[side - 1] != 1) return 2;
  int packed = ncorner;
  // The count includes the side itself: MIDF 1, 0, 1, 0 and side 3 give 4 + 2 = 6.
  for (int m = 0; m < side; ++m) packed += MIDF[m] == 1;
  pos[2] = packed;
  return 3;
}

}  // namespace solver::plane::continuum
