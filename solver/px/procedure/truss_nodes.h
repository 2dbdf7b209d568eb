// The truss-node list of the displacement output: the end nodes of embedded
// and slip trusses, with the displacement of the truss end (the host's
// shape-function sum, plus the slip).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "solver/px/runctl/blocks.h"

namespace solver::px {

// Enters `node` with its x, y pair unless it is listed already (the first
// pair entered stays).
void ADD_TRUS_DISP(TrussNodes& list, std::int32_t node, const std::array<float, 2>& pair);
// Empties the list.
void clear_truss_nodes(TrussNodes& list);

// Reads the next truss record from `unit`; for an embedded or slip truss
// (KEMBTR or KSLPTR not 0) enters each end that has a host with x = sum
// SFTR(k) u(k), y = sum SFTR(k) u(8 + k) over the end's 8 slots (end J from
// slot 17), plus its two slip words (slots 33, 34 at end I, 35, 36 at end J)
// when KSLPTR is not 0; u is U gathered through LMTR (0 where no equation).
void TRUSS_DISP(int unit, std::int32_t NEQ, std::span<const float> U, TrussNodes& list);

}  // namespace solver::px
