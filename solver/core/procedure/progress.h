// The progress report of the analysis (SOLVE and MODESOL): the console
// line, its trace line and GRUVTIME.DAT at the ten-percent marks (IPROG
// -11) or every NSTEP/10 cycles, and the driver's trace lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "solver/core/runctl/blocks.h"
#include "solver/core/runctl/trace.h"

namespace solver::procedure {

// The report state of a run: cycle counter, report interval max(1,
// NSTEP/10), next percentage of IPROG -11.
struct Progress {
  std::int32_t KPROG = 0, NPROG = 1, IPCT = 10;
  explicit Progress(std::int32_t NSTEP) : NPROG(NSTEP / 10 > 1 ? NSTEP / 10 : 1) {}
};

// The report of cycle NCL (from cycle 2 on, not with IPROG 1) of a run of
// NSTEP cycles with the console word IPROG (IBATCH).
void progress_report(runctl::TIMDBG& d, std::int32_t IPROG, std::int32_t NSTEP, Progress& pr, std::int32_t NCL);

// A trace line (when tracing is on): the text as it stands, or the values
// by an internal list-directed write.
void trace_line(runctl::TIMDBG& d, const std::string& text);
template <class... A>
void trace(runctl::TIMDBG& d, const A&... a) {
  if (d.DBGLEV == 0) return;
  runctl::trace_put(d, 0, a...);
  runctl::DEB_GL(d, 1);
}

// The start of cycle NCL: tracing switched off once the trace-stop cycle is
// passed (level 1), the cycle's trace line.
void cycle_trace(runctl::TIMDBG& d, std::int32_t NCL);

// The output times of the displacement print. `due` is output::print_due at
// TIME; an output time that TIME has passed with no print in its window
// (none printed within 0.9999 to 1.0001 of it) ends the run, as does, in
// `finish` after the last step (LAST its time), one still ahead: a run never
// ends as a success with an output time it did not print.
struct OutputTimes {
  std::int32_t IPR = 1;
  float printed = 0;  // the time of the last print
  bool any = false;   // a print was made
  bool due(std::span<const float> TIMLST, float TIME);
  void finish(std::span<const float> TIMLST, float LAST) const;
};

}  // namespace solver::procedure
