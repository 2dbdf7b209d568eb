// Face-node tables of the solid shapes: per face its four corners, then the
// mid-side slots between corners 1-2, 2-3, 3-4, 4-1 (element node slots;
// 0 empty, a face row of zeros a face the shape lacks). Triangular faces use
// corners 1 to 3 and the mid-sides 1-2, 2-3, 3-1. Surface tractions,
// transmitting faces and the joint orientation codes share these tables.
#pragma once

#include "solver/core/continuum/geometry.h"

namespace solver::continuum {

inline constexpr int HEXA_FACES[6][8] = {{5, 6, 2, 1, 13, 18, 9, 17},  {6, 7, 3, 2, 14, 19, 10, 18},
                                         {7, 8, 4, 3, 15, 20, 11, 19}, {8, 5, 1, 4, 16, 17, 12, 20},
                                         {1, 2, 3, 4, 9, 10, 11, 12},  {6, 5, 8, 7, 13, 16, 15, 14}};
inline constexpr int TETRA_FACES[6][8] = {{1, 2, 3, 0, 9, 10, 11, 0},  {1, 3, 5, 0, 11, 15, 13, 0},
                                          {1, 5, 2, 0, 13, 14, 9, 0},  {2, 5, 3, 0, 14, 15, 10, 0},
                                          {0, 0, 0, 0, 0, 0, 0, 0},    {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr int WEDGE_FACES[6][8] = {{5, 6, 2, 1, 13, 18, 9, 17}, {6, 7, 3, 2, 14, 19, 10, 18},
                                          {7, 5, 1, 3, 15, 17, 11, 19}, {0, 0, 0, 0, 0, 0, 0, 0},
                                          {1, 2, 3, 0, 9, 10, 11, 0},   {6, 5, 7, 0, 13, 15, 14, 0}};

// The table of a shape code (IELSHP).
inline const int (*face_table(int IELSHP))[8] {
  return IELSHP == WEDGE ? WEDGE_FACES : IELSHP == TETRAHEDRON ? TETRA_FACES : HEXA_FACES;
}

}  // namespace solver::continuum
