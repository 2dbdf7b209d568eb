// Card group 9.6: transmitting (viscous) boundaries given node by node, face
// by face, or as coordinate planes whose element faces the checker finds in
// the user's mesh file (TBOS).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/cards/cards.h"
#include "common/cards/side_lists.h"

namespace checker3d {

// A face record of the deck: continuum element number and face number 1..6.
using FacePair = cards::SidePair;

// A boundary plane of card 9.6.4: ISIDE 1 or 3 selects Y = XSIDE, 2 or 4
// X = XSIDE, 5 or 6 Z = XSIDE.
struct BoundaryPlane {
  int iside = 0;
  float xside = 0;
};

// One face found on a plane: element, face number, element kind, face nodes.
using FaceRecord = cards::SideRecord;

// IXMX: the local node slots (1..8; 0 for none) of faces 1..6, ixmx[face-1][k].
using FaceSlots = std::array<std::array<int, 4>, 6>;

// Item count of the next record of IUNIT, which is left unread.
using cards::CKNVAR_NODE_DATA;

// The face table of element KIND: 1 hexahedron, 2 wedge, 3 tetrahedron,
// 4 face 1 = 1 2 3 4, 5 face 1 = 1 2 3, 6 and 7 face 1 = 1 2, 8 face 1 = 1;
// any other kind gives an empty table.
void NEWIXMX(FaceSlots& ixmx, int kind);

// 1 when face B (NB nodes) is face A (NA nodes) or lies within it: NB is not
// above NA and the pairs (i, j) with B(j) = A(i) number NB; else 0.
int DUPS(const int* a, const int* b, int na, int nb);

// Appends (element, face) of every record of one plane whose element was
// read (flag 1, indexed by element number) and has a volume (kind 3 or less).
void ELVIS(const std::vector<FaceRecord>& frec, const std::vector<std::int8_t>& flag,
           std::vector<FacePair>& pairs);

// Keeps the first N0 entries of OUT and appends PAIRS after them ordered by
// element and face number (pairs that are equal keep their order). Returns
// the new count, N0 plus the pairs appended.
int LCARD5(std::vector<FacePair> pairs, int n0, std::vector<FacePair>& out);

// The plane search: reads the mesh file MESH_NAME again (unit 65, copied
// without comments to the scratch file TP66 on unit 66), finds the element
// faces lying in each plane and appends them, sorted, to the NVFACE user
// faces of FACES. NVFACE becomes the new count.
void TBOS(const std::vector<BoundaryPlane>& planes, int& nvface, std::vector<FacePair>& faces,
          const std::string& mesh_name);

}  // namespace checker3d
