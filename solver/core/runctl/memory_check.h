// Memory check of the 64-bit solver before the second work-array partition
// is allocated: Memory.Dat, the optional allocation probe, the memory state
// ISSM, the run code MASP and TITLE.DAT; a model that does not fit ends the
// run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/platform/platform.h"
#include "solver/core/runctl/blocks.h"

namespace solver::runctl {

// GV_DWW: a byte count as text (30 characters): "(unrepresentable)" for
// -1, "n bytes" below 1024, "nKB" below 1 MiB, else GiB with two decimals.
std::string GV_DWW(std::int64_t bytes);
// GV_LIX: the same for the platform's large-integer record.
std::string GV_LIX(std::int64_t value);

// A figure of Memory.Dat read back as GiB: the GiB text as written, and the
// "bytes" and "KB" forms converted to GiB.
float memory_figure(const std::string& text);

// Trial allocation of n 4-byte words: true when it succeeds. The default
// allocates and frees at once, and refuses more than the available memory
// the system reports (allocation never fails under overcommit).
using TrialAllocation = std::function<bool(std::int64_t words)>;

// `status` replaces the system's memory status (tests). The run code goes to
// `masp` and TIMDBG::RUNCODE; TITLE.DAT carries the two run titles.
void GET_MEMORY_INFO(TIMDBG& d, const std::string& title1, const std::string& title2, std::int32_t& masp,
                     std::int64_t n_tot, int nsym, int ioptdb, const TrialAllocation& trial = {},
                     const platform::MemoryStatus* status = nullptr);
void GET_MEMORY_INFO(Gruv3D& s, std::int64_t n_tot, int nsym, int ioptdb, const TrialAllocation& trial = {},
                     const platform::MemoryStatus* status = nullptr);

}  // namespace solver::runctl
