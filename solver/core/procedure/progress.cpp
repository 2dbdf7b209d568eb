/*
 * Reports how far a run has come, writes its trace lines, and ends it when an output time goes
 * unprinted. The report counters live in Progress and the output-time state in OutputTimes, so one
 * object of each must last the whole run. The output times are tested after each finished cycle by
 * due, then once by finish.
 */
#include "solver/core/procedure/progress.h"

#include <algorithm>

#include "runtime/fio/fio.h"
#include "solver/core/output/stress_print.h"
#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

void trace_line(runctl::TIMDBG& d, const std::string& text) {
  if (d.DBGLEV == 0) return;
  d.LINE = runctl::trace_record(text);
  runctl::DEB_GL(d, 1);
}

void cycle_trace(runctl::TIMDBG& d, std::int32_t NCL) {
  // The stop cycle itself is still traced, and a level of 2 or more ignores it.
  if (d.DBGLEV == 1 && NCL > d.DBGNCL) d.DBGLEV = 0;
  trace(d, " ====================== NCL = ", NCL, " ====================== ");
}

namespace {

// The print window of output time t holds the time of the last print.
bool met(float t, const OutputTimes& o) {
  // The min and max keep the window's bounds in order for a negative t as well.
  return o.any && o.printed >= std::min(0.9999f * t, 1.0001f * t) && o.printed <= std::max(0.9999f * t, 1.0001f * t);
}

}  // namespace

bool OutputTimes::due(std::span<const float> TIMLST, float TIME) {
  // With IPR going from 2 to 5 and a print due, entry 4 is the one being printed, so only 2 and 3
  // are tested as passed over.
  const std::int32_t before = IPR;
  const bool d = output::print_due(TIMLST, IPR, TIME);
  // print_due passes over the times whose window TIME has left.
  for (std::int32_t i = before; i < (d ? IPR - 1 : IPR); ++i) {
    const float t = TIMLST[static_cast<std::size_t>(i - 1)];
    if (!met(t, *this))
      runctl::fatal(fio::iwrite("(' OUTPUT TIME ',E12.5,' IS MET BY NO STEP:',/,' THE STEP TO TIME ',E12.5,"
                                "' PASSES IT')", t, TIME),
                    false);
  }
  // Set after the loop, so that the passed times are tested against the earlier print, not this
  // one.
  if (d) printed = TIME, any = true;
  return d;
}

void OutputTimes::finish(std::span<const float> TIMLST, float LAST) const {
  for (std::int32_t i = std::max(IPR, 1); i <= static_cast<std::int32_t>(TIMLST.size()); ++i) {
    const float t = TIMLST[static_cast<std::size_t>(i - 1)];
    if (!met(t, *this))
      runctl::fatal(fio::iwrite("(' OUTPUT TIME ',E12.5,' IS MET BY NO STEP:',/,' THE LAST STEP ENDS AT TIME ',E12.5)",
                                t, LAST),
                    false);
  }
}

void progress_report(runctl::TIMDBG& d, std::int32_t IPROG, std::int32_t NSTEP, Progress& pr, std::int32_t NCL) {
  if (NCL < 2 || IPROG == 1) return;
  if (IPROG == -11) {
    // Widened to 64 bits because NCL * 100 can overflow. With NSTEP 200, cycle 20 gives 10 and
    // reports the first mark.
    if (NSTEP > 0 && std::int64_t{NCL} * 100 / NSTEP >= pr.IPCT) {
      runctl::ADDTIME(d);
      const char* f = "(1X,'FINISHED ',I3,'%  AT STEP # ',I8,'  : ELAPSED TIME = ',F8.2,' (MIN)')";
      fio::fwrite(fio::CONSOLE, f, pr.IPCT, NCL, d.ELTIME);
      trace_line(d, fio::iwrite(f, pr.IPCT, NCL, d.ELTIME));
      d.PERCENT = static_cast<float>(pr.IPCT), d.STEP = NCL, d.MINUTES = d.ELTIME;
      runctl::WRITE_LABEL(d, std::string(), std::string(), 678, 2);
      pr.IPCT += 10;
    }
    return;
  }
  // Cycle 2 and the pass after the last step report without touching the counter. With NSTEP 100,
  // NPROG is 10 and the next report is cycle 12, showing 11 finished steps.
  if (!(NCL == 2 || NCL == std::int64_t{NSTEP} + 1)) {
    ++pr.KPROG;
    if (pr.KPROG < pr.NPROG) return;
    pr.KPROG = 0;
  }
  if (IPROG >= -10) {
    runctl::ADDTIME(d);
    const float pct = static_cast<float>(NCL - 1) * 100.0f / static_cast<float>(NSTEP);
    const char* f = "(1X,'FINISHED ',F7.2,'%  AT STEP # ',I8,'  : ELAPSED TIME = ',F8.2,' (MIN)')";
    fio::fwrite(fio::CONSOLE, f, pct, NCL - 1, d.ELTIME);
    trace_line(d, fio::iwrite(f, pct, NCL - 1, d.ELTIME));
    d.PERCENT = pct, d.STEP = NCL - 1, d.MINUTES = d.ELTIME;
    runctl::WRITE_LABEL(d, std::string(), std::string(), 678, 2);
  }
}

}  // namespace solver::procedure
