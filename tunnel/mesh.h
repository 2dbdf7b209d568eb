// The cross-section mesh generator: one structured grid of nodes over the
// right half of the tunnel cross-section and its ground, row 1 on the ground
// surface, column 1 on the symmetry axis.
#pragma once

#include <array>
#include <cstdint>

#include "tunnel/geometry.h"

namespace tunnel {

// The near zone of MODELA: node coordinates (row index first) and counts.
struct NearZone {
  GridXY XN, YN;
  int NNEAR = 0, NCN = 0, NCSIDE = 0, NRABOV = 0, NRBELO = 0;
};

// MODELA: build the near zone from x = 0 to XNEAR and from YTOP down to
// -YNBOT around the tunnel arcs. The wall side takes the lateral column count
// of the crown side. Returns false, with the zone unwritten, when a block or
// the zone would pass its capacity (50 x 50).
bool MODELA(float HALFW, float HCROWN, int NC, float XNEAR, float YTOP, float HALFWI, float HWALL, float HINVERT,
            float YNBOT, int NW, int NRING, int NFLAT, float RINGTOL, NearZone& nz);

// The arguments of MESH, in and out, by name.
struct MeshArgs {
  // in (HCROWN, HALFWI and HINVERT are widened in place)
  float HT = 0;
  float HALFW = 0, HCROWN = 0, HALFWI = 0, HWALL = 0, HINVERT = 0;
  int ISHAPE = 0;
  int NLAYER = 0;
  float* THK = nullptr;  // 50 layer thicknesses; THK(NLAYER) grows by YMBOT
  int MXNODE = 2000, MXBAND = 500000, MXDIV = 100;
  // out
  int NC = 0, NW = 0;
  float YSURF = 0, SURCH = 0, RMESH = 0;
  int IMESH1 = 0;
  std::array<int32_t, kLnode> LNODE{};
  int NRL = 0;
  int NROW = 0, NCOL = 0, NUMNP = 0;
  int NTOP = 0, NNEAR = 0, NBOT = 0, NCN = 0;
  int NRING = 0, NCSIDE = 0, NRABOV = 0, NRBELO = 0, NFLAT = 0;
  int NDIV = 0;  // division count of the accepted attempt
};

// MESH: fit the grid into the capacities by lowering the division count
// along the tunnel boundary, attempt by attempt. Fills XC and YC. Returns
// false when the division count falls below 4 (the caller ends the run with
// code 4).
bool MESH(MeshArgs& a, GridXY& XC, GridXY& YC);

}  // namespace tunnel
