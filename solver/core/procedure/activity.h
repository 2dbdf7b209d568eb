// Element activity by cycle, and the iteration and re-formation ranges.
#pragma once

#include <cstdint>

#include "solver/core/runctl/blocks.h"

namespace solver::procedure {

// ADFLG: 0 active before and now, 1 removed now, 2 born now, 3 inactive.
// The element is active in cycle c when NCLON <= c < NCLOFF.
std::int32_t ADFLG(std::int32_t IACT, std::int32_t NCL, std::int32_t NCLON, std::int32_t NCLOFF, std::int32_t ITER);

// CK_IRANGE(NCL, TIME, NEWCYC): 1 when the cycle lies outside every
// iteration range (the cycle then ends after its first iteration).
std::int32_t CK_IRANGE(const runctl::STEPCT& st, std::int32_t NCL, float TIME);

// CK_KRANGE(NCL, TIME, ITMAX): sets and returns IREFRM of the cycle.
std::int32_t CK_KRANGE(runctl::STEPCT& st, std::int32_t NCL, float TIME, std::int32_t ITMAX);

}  // namespace solver::procedure
