// The second work-array partition of the 32-bit builds of the 3D solver:
// the same slices as the 64-bit build, every size counted in 4-byte words
// and checked against the compiled-in in-core limits (no memory query).
#pragma once

#include <cstdint>

#include "solver/core/runctl/blocks.h"

namespace solver::build32 {

inline constexpr std::int64_t ITOTMA = 9'400'000;

// In-core limits of the three builds.
inline constexpr std::int64_t ITOTMB_X = 30'000'000;
inline constexpr std::int64_t ITOTMB_W = 60'000'000;
inline constexpr std::int64_t ITOTMB_L = 399'940'000;

// Lays out the second partition, sums it in 64-bit words, writes the
// dimension report and TITLE.DAT, ends the run when it does not fit, and
// only then allocates. s.eq.ITOTMB is the build's limit.
void DPSMA(runctl::Gruv3D& s);

// The totals alone (layout included), for the report and the tests.
void size_in_core(runctl::Gruv3D& s);

}  // namespace solver::build32
