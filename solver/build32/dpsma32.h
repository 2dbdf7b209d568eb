// The second work-array partition of the 32-bit builds of the 3D solver:
// the same slices as the 64-bit build, every size counted in 4-byte words
// and checked against the compiled-in in-core limits (no memory query).
#pragma once

#include <cstdint>
#include <string>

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

// The words of a run the in-core check reports and traces.
struct InCoreWords {
  std::int32_t NEQ = 0, MBAND = 0, NSYM = 0, IOPTDB = 0, NBAND = 0;
  std::int64_t NAD = 0, ITOTMB = 0;
};

// The check every 32-bit build makes once its totals are known (z.NLASTA,
// z.NLASTB, z.ITOTMA): the dimension report on the console, the trace
// blocks, the run code MASP = 1000 + 10 NSYM + IOPTDB with TITLE.DAT of the
// two titles, and the stop path (report to ERROR.TMP, status 1) when
// NLASTA > ITOTMA or NLASTB > ITOTMB; equality passes.
void in_core_check(runctl::TIMDBG& d, const std::string& title1, const std::string& title2, std::int32_t& masp,
                   const runctl::PartitionSizes& z, const InCoreWords& w);

// The dimension report (seven records) of ITOTMA, NLASTA, ITOTMB, NLASTB.
std::string dimension_report(std::int64_t itotma, std::int64_t nlasta, std::int64_t itotmb, std::int64_t nlastb);

// The totals alone (layout included), for the report and the tests.
void size_in_core(runctl::Gruv3D& s);

}  // namespace solver::build32
