// The work-array partition of the 32-bit builds of the 2D solver (Gruv2Dx,
// Gruv2Dw, Gruv2DL): the first partition counted as one static array of
// ITOTMA = 9,400,000 words (node codes, coordinates with their
// double-precision twins, the three per-element tables and the skew tables,
// then the equation vectors, the load and boundary tables and the initial
// states), the second partition with 105-word element records checked
// against the build's in-core limit ITOTMB. PROPS lies outside the static
// array (it has no slice there). The slices themselves are those of the
// 64-bit build, so the analysis sees one layout in every build.
#pragma once

#include <cstdint>

#include "solver/plane/runctl/blocks.h"

namespace solver::build32 {

// End index of the static array's node and element slices (ptr.STATIC_END);
// a model whose slices alone pass ITOTMA ends the run before RNODE fills
// them.
void check_static_slices(plane::Gruv2D& s);

// The totals alone (layout included): NLASTA the end index of the whole
// static array, NLASTB = N_TOT of the second partition.
void size_in_core(plane::Gruv2D& s);

// Layout, totals, the dimension report, TITLE.DAT, the stop path when the
// model does not fit, and only then the allocation. s.eq.ITOTMB is the
// build's limit.
void DPSMA(plane::Gruv2D& s);

}  // namespace solver::build32
