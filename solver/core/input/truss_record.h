// The truss element record as the element reader fills it from the four
// truss records of GV3DIP.DAT and the two parent records of its ends.
#pragma once

#include <array>
#include <cstdint>

#include "solver/core/runctl/blocks.h"

namespace solver::input {

// The values of one truss as read. a2: A, WL, RHO, E, STRSI, DAMP; a3:
// SIGYC, SIGYT, EPSILONF, I, YMAX; a4: Kslip, Cmax, Cres, Umax, Ures, Dslip.
struct TrussInput {
  std::int32_t nel = 0, ni = 0, nj = 0;
  std::int32_t me = 0;    // option word of the set (yield, rupture and buckling law when non-zero)
  std::int32_t kind = 0;  // the card's material kind (for information)
  std::int32_t ms = 0;    // slip mode
  float a2[6] = {}, a3[5] = {}, a4[6] = {};
  std::int32_t parent[2] = {0, 0};
  std::int32_t pnodes[2][20] = {};
};

struct TrussGeometry {
  std::array<float, 3> xi{}, xj{};  // end coordinates
  float sf[2][20] = {};             // parent shape values at the ends
};

// Every word of the record but the equation words. Refuses (through the
// fatal path) a truss of zero length, STRSI = -E and zero area with
// buckling words.
void fill_truss_record(const TrussInput& in, const TrussGeometry& g, const float yfr[3], std::int32_t* rec);

// Equation words LMT from the node codes: 6 words for a two-node truss, the
// parent nodes' words of the embedded form, and the slip words when MS is
// not 0.
void TRUSS_NDAT(runctl::Gruv3D& s, std::int32_t* rec);

}  // namespace solver::input
