/*
 * Prints the half bandwidth on the console unconditionally and, when DBGLEV is above 0, repeats it
 * as a trace block framed by blank records.
 */
#include "solver/core/input/skyline_profile.h"

#include "runtime/fio/fio.h"
#include "solver/core/runctl/trace.h"

namespace solver::input {

void report_bandwidth(runctl::TIMDBG& d, std::int32_t mband) {
  fio::fwrite(fio::CONSOLE, "(/,' EDATA:        ',/,' MBAND        =',I13)", mband);
  if (d.DBGLEV > 0) {
    d.BUF[0] = runctl::trace_record("");
    d.BUF[1] = runctl::trace_record(" EDATA:     ");
    d.BUF[2] = runctl::trace_record(fio::iwrite("(' MBAND     =',I13)", mband));
    d.BUF[3] = runctl::trace_record("");
    // The count must match the BUF records filled above.
    runctl::DEB_GL(d, 4);
  }
}

}  // namespace solver::input
