// The words of the current 2D element that the kernels read, and the run
// words of the step. The element pass fills them from the element record
// (the record words are named beside each field) and from the run control;
// the kernels read nothing else.
#pragma once

#include <cstdint>

#include "solver/core/continuum/tractions.h"
#include "solver/plane/continuum/shape.h"

namespace solver::plane::continuum {

using solver::continuum::HistoryFactor;

struct PlaneElement {
  std::int32_t NEL = 0;          // record word 1
  int KS = 0;                    // word 51: below 1 continuum (-1 without tractions), 1 and above joints
  int KF = 1;                    // word 52: 0 pore fluid, 1 none
  int INTR = 2, INTS = 2;        // words 53, 54
  int MIDF[4] = {};              // words 42-45 (MIDF(4) = -1: triangle)
  int NNODE = 4;                 // word 57
  std::int32_t NODES[8] = {};    // words 34-41: the packed node list
  int SIDES[3] = {};             // words 46-48: transmitting-boundary sides
  float XL[8] = {}, YL[8] = {};  // coordinates of the packed nodes
};

// Run and step words of the kernels, filled by the analysis procedure.
struct PlaneStep {
  int ISTYP = 2;    // 1 plane stress, 2 plane strain, 3 axisymmetric, 4 spherical
  int IOPTDB = 0;   // precision of the global vectors
  int IDENUP = 0;   // 1: densities follow the volumetric strains
  int NRAMP = 0;    // ramp cycles (sign removed)
  int NCL = 1;      // cycle
  float TNEW = 0;   // time at the end of the cycle
  float PATM = 0;   // pascals per stress unit of the run
  HistoryFactor history;  // PLOAD
  // Transmitting-boundary base record: mode word, base level, density and
  // wave speeds of the base medium.
  int TBMODE = 0;
  float TBYB = 0, TBRHO = 0, TBVP = 0, TBVS = 0;
};

// Side table of both shapes: the side's first and second end node and its
// mid-side node in natural positions (quadrilateral nodes 1-8, triangle
// 1-6), sides 1-4 (a triangle has no side 4). The edge runs from its first
// to its second node; its left normal points out of a counter-clockwise
// element.
inline constexpr int QUAD_SIDES[4][3] = {{2, 1, 5}, {3, 2, 6}, {4, 3, 7}, {1, 4, 8}};
inline constexpr int TRIANGLE_SIDES[3][3] = {{2, 1, 4}, {3, 2, 5}, {1, 3, 6}};

// Positions of side `side` (1-4) in the packed node list: the two ends, and
// the mid-side node when the element has it (its packed position: corners
// first, then the existing mid-side nodes in order). Returns the side's node
// count, 3 or 2, or 0 for a side the shape does not have.
int side_nodes(int side, const int* MIDF, int* pos);

}  // namespace solver::plane::continuum
