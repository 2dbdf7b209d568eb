/*
 * Brings a run to its end and writes its label and progress files. A fatal message either leaves
 * as an exception, when the calling thread has asked for that, or is written out and followed by
 * PROGRAMEND, which hands CLOSE_FILES to the shared core routine.
 */
#include "solver/px/runctl/end_of_run.h"

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"

namespace solver::px {

void CLOSE_FILES() {
  static constexpr int units[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 15, 40, 66};
  for (int u : units) fio::close(u);
}

void PROGRAMEND(int status_unit, int error_unit, int code) {
  runctl::PROGRAMEND(status_unit, error_unit, code, CLOSE_FILES);
}

void WRITE_LABEL(const GruvPX& s, int unit, int mode) {
  if (mode == 1) {
    fio::open(unit, "C:\\GRUV\\KV\\KVDATA\\TITLE.DAT", fio::Status::Replace);
    fio::fwrite(unit, "(A80)", s.titl.LINE1);
    fio::fwrite(unit, "(A80)", s.titl.LINE2);
    fio::lwrite(unit, s.titl.MASP);
    fio::close(unit);
    // Only the console value is shifted: MASP 24 goes to the file as 24 and shows as 2024.
    fio::fwrite(fio::CONSOLE, "(A70,/,A70,/,'  Masp = ',I4,/)", s.titl.LINE1.substr(0, 70), s.titl.LINE2.substr(0, 70),
                s.titl.MASP + 2000);
  } else if (mode == 2) {
    // The PX record: minutes first, one decimal from 100 minutes on.
    const PXTRCE& d = s.trce;
    // Replaced at each call, so the file holds the latest report alone.
    fio::open(unit, "C:\\GRUV\\KV\\KVDATA\\GRUVTIME.DAT", fio::Status::Replace);
    if (d.MINUTES >= 100.0f)
      fio::fwrite(unit, "(1X,F10.1,10X,I6,10X,F10.2)", d.MINUTES, d.STEP, d.PERCENT);
    else
      fio::fwrite(unit, "(1X,F10.2,10X,I6,10X,F10.2)", d.MINUTES, d.STEP, d.PERCENT);
    fio::close(unit);
  }
}

void CNTER(std::string& text) {
  text.resize(49, ' ');
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const auto last = text.find_last_not_of(' ');
  const std::string span = text.substr(first, last - first + 1);
  // An odd blank goes to the right: a span of 10 gets 19 blanks before it and 20 after.
  const std::size_t lead = (49 - span.size()) / 2;
  text.assign(lead, ' ');
  text += span;
  text.resize(49, ' ');
}

namespace {
// One flag per thread, so deferring on one leaves fatal on the others unchanged.
thread_local bool deferred = false;
}  // namespace

void defer_fatal(bool on) { deferred = on; }

void fatal(std::string_view text) {
  if (deferred) throw runctl::DeferredFatal{std::string(text), false};
  runctl::message_lines(text, false);
  PROGRAMEND(991, 992, 1);
  platform::stop(1);  // not reached: PROGRAMEND stops for a non-zero code
}

}  // namespace solver::px
