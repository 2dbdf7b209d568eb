#include "solver/core/procedure/progress.h"

#include "runtime/fio/fio.h"

namespace solver::procedure {

void trace_line(runctl::Gruv3D& s, const std::string& text) {
  if (s.dbg.DBGLEV == 0) return;
  s.dbg.LINE = runctl::trace_record(text);
  runctl::DEB_GL(s.dbg, 1);
}

void cycle_trace(runctl::Gruv3D& s, std::int32_t NCL) {
  runctl::TIMDBG& d = s.dbg;
  if (d.DBGLEV == 1 && NCL > d.DBGNCL) d.DBGLEV = 0;
  trace(s, " ====================== NCL = ", NCL, " ====================== ");
}

void progress_report(runctl::Gruv3D& s, Progress& pr, std::int32_t NCL) {
  const std::int32_t IPROG = s.run.IBATCH, NSTEP = s.step.NSTEP;
  if (NCL < 2 || IPROG == 1) return;
  runctl::TIMDBG& d = s.dbg;
  if (IPROG == -11) {
    if (NSTEP > 0 && NCL * 100 / NSTEP >= pr.IPCT) {
      runctl::ADDTIME(d);
      const char* f = "(1X,'FINISHED ',I3,'%  AT STEP # ',I8,'  : ELAPSED TIME = ',F8.2,' (MIN)')";
      fio::fwrite(fio::CONSOLE, f, pr.IPCT, NCL, d.ELTIME);
      trace_line(s, fio::iwrite(f, pr.IPCT, NCL, d.ELTIME));
      d.PERCENT = static_cast<float>(pr.IPCT), d.STEP = NCL, d.MINUTES = d.ELTIME;
      runctl::WRITE_LABEL(s, 678, 2);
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
    trace_line(s, fio::iwrite(f, pct, NCL - 1, d.ELTIME));
    d.PERCENT = pct, d.STEP = NCL - 1, d.MINUTES = d.ELTIME;
    runctl::WRITE_LABEL(s, 678, 2);
  }
}

}  // namespace solver::procedure
