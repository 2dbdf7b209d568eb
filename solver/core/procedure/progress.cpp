#include "solver/core/procedure/progress.h"

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

void trace_line(runctl::TIMDBG& d, const std::string& text) {
  if (d.DBGLEV == 0) return;
  d.LINE = runctl::trace_record(text);
  runctl::DEB_GL(d, 1);
}

void cycle_trace(runctl::TIMDBG& d, std::int32_t NCL) {
  if (d.DBGLEV == 1 && NCL > d.DBGNCL) d.DBGLEV = 0;
  trace(d, " ====================== NCL = ", NCL, " ====================== ");
}

void unconverged_notice(runctl::TIMDBG& d, std::int32_t NCL, double ratio) {
  const std::string n = fio::iwrite("(' CYCLE ',I8,' ENDS AT ITMAX WITHOUT CONVERGENCE: RATIO (DU/U) = ',E12.5)", NCL, ratio);
  runctl::notice_lines(n);
  trace_line(d, n);
}

void progress_report(runctl::TIMDBG& d, std::int32_t IPROG, std::int32_t NSTEP, Progress& pr, std::int32_t NCL) {
  if (NCL < 2 || IPROG == 1) return;
  if (IPROG == -11) {
    if (NSTEP > 0 && NCL * 100 / NSTEP >= pr.IPCT) {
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
  if (!(NCL == 2 || NCL == NSTEP + 1)) {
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
