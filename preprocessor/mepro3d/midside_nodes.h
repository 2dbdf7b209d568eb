#pragma once
// Mid-side nodes of quadratic solid elements: one new node on every edge of
// every hexahedron, wedge and tetrahedron of card group 5.4 (pass 1), shared
// by the elements that share the edge, numbered after the card nodes in the
// order the edges first appear; MidNode.dat hands them to pass 2.
//
// Node numbers are 1-based; mid-side node k is node NUMNP + k and its edge is
// w.midwrk[k - 1]. MIDEL slots (1..12) follow the edge table of the element
// shape (hexahedron 1-2 2-3 3-4 4-1 5-6 6-7 7-8 8-5 1-5 2-6 3-7 4-8).
#include <array>
#include <cstdint>
#include <vector>

#include "preprocessor/mepro3d/deck.h"

namespace prep3d {

// Codes and state of the new node NNEW on edge NA-NB: a code is 1 where both
// end nodes have it non-zero, else 0; the node takes part in the equations.
void UPDATE_ID(int na, int nb, int nnew, WorkArrays& w);
// The mid-side node of edge NA-NB into `slot`: with `search` 1 an existing
// node of the edge (either direction) is taken, otherwise a new one is made.
// A new node past 4 x NUMNP is an input error (stop 1300).
void UPDATE_NODE(int na, int nb, std::int32_t& slot, int numnp, WorkArrays& w, int search, int& nummp,
                 bool dbl);
// The edges of element NEL in slot order (IQMODE 16: hexahedra without the
// four edges that join the two faces).
void QHEXA(int numnp, WorkArrays& w, int search, int nel, int& nummp, bool dbl);
void QPRISM(int numnp, WorkArrays& w, int search, int nel, int& nummp, bool dbl);
void QTETRA(int numnp, WorkArrays& w, int search, int nel, int& nummp, bool dbl);

// One card of group 5.4 in pass 1 with IQUAD = 1: clear its MIDEL row and,
// for a solid of a known shape, generate its mid-side nodes (`first`: the
// first card of the group, no search).
void midside_nodes_of(Pass& p, int nel, bool first);

// Pass 1, after the element ranges: MidNode.dat with the mid-side nodes at
// the midpoints of their edges, the MIDEL rows and the truss parents.
void write_midnode_file(Pass& p);

// Pass 2, before the node records: MidNode.dat back into the node slots
// (codes, coordinates, edge ends in w.midwrk), the MIDEL rows and the
// 12 mid-side nodes of each truss parent (d.mid_parents).
void read_midnode_file(Pass& p);

}  // namespace prep3d
