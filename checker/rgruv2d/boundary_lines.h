// The boundary-line search of card group 9.6: for each line of constant y
// or x, the sides of the continuum elements whose two corner nodes lie on it
// (within 1.0E-5), found in the user's mesh file and appended, ordered and
// without repeats, to the element sides the user listed (TBOS).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/cards/side_lists.h"

namespace checker2d {

// A boundary line of card 9.6.4: type 1 or 3 the line y = COORD, 2 or 4 the
// line x = COORD.
struct BoundaryLine {
  int type = 0;
  float coord = 0;
};

// The corner positions of sides 1 to 4 of shape code CODE: 0 quadrilateral
// (2 1, 3 2, 4 3, 1 4), 1 triangle (2 1, 3 2, 1 3), 2 or 3 a two-node line
// (1 2); zeros where a shape has no side.
using SideTable = std::array<std::array<int, 2>, 4>;
void NEWIXMX(SideTable& table, int code);

// The search: reads the mesh file MESH_NAME again (unit 65, copied without
// comments to the scratch file TP66 on unit 66, deleted afterwards and on an
// error), finds the sides on each line among every continuum element read
// and appends them to the NTRN3 entries of SIDES, by element and side
// number, leaving out a side already in the list. NTRN3 becomes the new
// count. Records of the mesh file that cannot serve (a node record of other
// than 8 to 10 values, node or element numbers outside 1 to 99,990) and a
// list past 99,990 entries end the run through the error block of card
// 9.6.4 with stop 961.
void TBOS(const std::vector<BoundaryLine>& lines, int& ntrn3, std::vector<cards::SidePair>& sides,
          const std::string& mesh_name);

}  // namespace checker2d
