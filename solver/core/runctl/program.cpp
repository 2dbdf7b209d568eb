/*
 * Holds the steps around the analysis itself: removing old result files, checking the thread
 * setting, reading debug and tuning values, ending with a message, and closing down.
 * open_run_files fills TIMDBG and opens the message file and, if asked, the listing; program_end
 * relies on that state to report the time and close the units. Settings that make a run impossible
 * end it through fatal, while missing tuning files fall back to defaults.
 */
#include "solver/core/runctl/program.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>

#include "runtime/fio/fio.h"
#include "runtime/platform/paths.h"
#include "runtime/platform/platform.h"
#include "runtime/platform/threads.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"

namespace solver::runctl {

namespace {
constexpr const char* KV = "C:\\GRUV\\KV\\KVDATA\\";
}

void remove_earlier_results(std::initializer_list<const char*> names) {
  for (const char* f : names) {
    std::error_code ec;
    try {
      const std::filesystem::path p = platform::map_path(f);
      // symlink_status does not follow links, so links and directories are left alone. Errors go
      // into ec and are dropped, so one file that cannot be removed does not hold up the rest.
      if (std::filesystem::is_regular_file(std::filesystem::symlink_status(p, ec))) std::filesystem::remove(p, ec);
    } catch (const std::exception&) {
      // A name that does not map has no file to remove.
    }
  }
}

// Returns an empty string when the setting is accepted, otherwise the message to show. The thread
// count itself is discarded; the call is made for the exception it may throw.
std::string thread_setting_refusal() {
  try {
    platform::thread_count();
    return {};
  } catch (const platform::ThreadSettingError& e) {
    // The runtime's rule names the range in parentheses ("1 to 4096").
    const std::string why = e.what();
    const auto open = why.find('('), close = why.find(')');
    // "(1 to 4096)" yields "1 TO 4096" after the uppercase step; without parentheses the whole
    // message is used.
    std::string range = open != std::string::npos && close > open ? why.substr(open + 1, close - open - 1) : why;
    // The unsigned char parameter matters, as toupper is undefined for negative char values.
    std::transform(range.begin(), range.end(), range.begin(), [](unsigned char c) { return std::toupper(c); });
    const char* v = std::getenv("GRUV_THREADS");
    return std::string(" GRUV_THREADS = \"") + (v != nullptr ? v : "") + "\" IS REFUSED: NO RUN IS STARTED\n" +
           " THE THREADS ARE A WHOLE NUMBER, " + range;
  }
}

void read_tuning_files(float& calr, std::int32_t& caln, std::int32_t& ipsdir) {
  const std::string calib = std::string(KV) + "Calibration.dat";
  if (fio::exists(calib)) {
    fio::open(801, calib, fio::Status::Old);
    fio::lread(801, calr, caln);
    fio::close(801);
  } else {
    calr = 0.2f, caln = 25;
  }
  const std::string psd = std::string(KV) + "PStressDirection.dat";
  // Set before the read so that a missing file gives 0; values outside 0 to 3 also fall back to 0.
  ipsdir = 0;
  if (fio::exists(psd)) {
    fio::open(801, psd, fio::Status::Old);
    fio::lread(801, ipsdir);
    fio::close(801);
    if (ipsdir < 0 || ipsdir > 3) ipsdir = 0;
  }
}

void open_run_files(TIMDBG& d, const SolverFamily& f) {
  fio::open(MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  const std::string debug = f.debug_control;
  if (!fio::exists(debug))
    fatal(" THE DEBUG CONTROL FILE " + debug + " IS MISSING\n NO RUN IS STARTED", false);
  fio::open(678, debug, fio::Status::Old);
  fio::lread(678, d.DBGLEV, d.DBGNCL, d.DBGFIL, d.DBGCNV, d.DBGNEL, d.DBGEND, d.DBGBEG);
  fio::close(678);
  // A negative level means the same level with DBGDET on: -2 becomes 2 and DBGDET 1. This must
  // come before the tests below, which expect a level of zero or more.
  if (d.DBGLEV < 0) {
    d.DBGDET = 1;
    d.DBGLEV = static_cast<std::int16_t>(-d.DBGLEV);
  } else {
    d.DBGDET = 0;
  }
  if (d.DBGLEV > 0 && d.DBGFIL == 1) fio::open(LISTING_UNIT, f.listing, fio::Status::Replace);
  // Keeps program_end from treating a listing as open at level 0, where none was opened.
  if (d.DBGLEV == 0) d.DBGFIL = 0;
  // Repairs a reversed range: DBGBEG 50 with DBGEND 10 becomes 9, and never drops below 1.
  if (d.DBGLEV == 2 && d.DBGEND < d.DBGBEG) d.DBGBEG = std::max(d.DBGEND - 1, 1);
  d.RINGDIR = f.ring_folder;
  d.ELTIME = 0;
  d.RING = 0;
}

void rescale_rayleigh(DAMPNG& dp, STAGEC& sg) {
  // Starts from the stored AD and BD each time, so repeated calls do not compound the scaling. A
  // divisor of zero or less leaves the old values in place.
  if (dp.RDORG > 0) dp.ADAMP = dp.AD / dp.RDORG, dp.BDAMP = dp.BD / dp.RDORG;
  if (sg.RDNEW > 0) sg.ADSTG = dp.ADNEW / sg.RDNEW, sg.BDSTG = dp.BDNEW / sg.RDNEW;
}

void material_class_missing(int cls) {
  fatal(fio::iwrite("(' Material Model No = ',I5,' is not available')", cls), false);
}

void analysis_missing(const SolverFamily& f) {
  std::string text(1, ' ');
  text.append(f.input)
      .append(" HAS BEEN READ TO ITS END RECORD,\n BUT THIS PROGRAM HAS NO ANALYSIS PROCEDURE:\n"
              " THE ANALYSIS IS MISSING AND NO RESULT IS WRITTEN");
  fatal(text, false);
}

void program_end(TIMDBG& d, std::int32_t ibatch, int code) {
  if (ibatch == -11) {
    ADDTIME(d);
    fio::fwrite(fio::CONSOLE, "(1X,'*****  TOTAL ELAPSED TIME = ',F8.2,' (MIN) *****')", d.ELTIME);
    if (d.DBGFIL == 1 && fio::is_open(LISTING_UNIT)) {
      fio::fwrite(LISTING_UNIT, "(1X,'*****  TOTAL ELAPSED TIME = ',F8.2,' (MIN) *****')", d.ELTIME);
      fio::close(LISTING_UNIT);
    }
  }
  if (ibatch < 0) {
    // One beep per unit of the negative value, at most 100. Widening first avoids overflow when
    // the smallest 32-bit value is negated.
    const int n = static_cast<int>(std::min(-static_cast<long long>(ibatch), 100LL));
    for (int i = 0; i < n; ++i) platform::beep(100, 500);
  }
  if (d.DBGFIL == 1) fio::close(LISTING_UNIT);
  fio::lwrite(MESSAGE_UNIT, "Program is finished successfully");
  fio::flush(MESSAGE_UNIT);
  PROGRAMEND(STATUS_UNIT, MESSAGE_UNIT, code);
}

}  // namespace solver::runctl
