#include "solver/core/runctl/trace.h"

#include <chrono>
#include <filesystem>

#include "runtime/platform/platform.h"
#include "solver/core/runctl/fatal.h"

namespace solver::runctl {

namespace {

void ring_write(TIMDBG& d, int k) {
  const std::string name = ring_file_name(k, d.RINGDIR);
  std::error_code ec;
  std::filesystem::create_directories(platform::map_path(d.RINGDIR), ec);
  fio::open(RING_UNIT, name, fio::Status::Unknown);
  fio::fwrite(RING_UNIT, "(A126)", d.LINE);
  fio::close(RING_UNIT);
}

void ring_delete(const TIMDBG& d, int k) {
  const std::string name = ring_file_name(k, d.RINGDIR);
  std::error_code ec;
  std::filesystem::remove(platform::map_path(name), ec);
}

// Level-1 destination: the listing when DBGFIL is set (nowhere when it is
// not open), else the console.
void level1_write(const TIMDBG& d, std::string_view line, bool pad) {
  const int unit = d.DBGFIL != 0 ? LISTING_UNIT : fio::CONSOLE;
  if (unit == LISTING_UNIT && !fio::is_open(LISTING_UNIT)) return;
  if (pad)
    fio::fwrite(unit, "(A126)", trace_record(line));
  else
    fio::write_record(unit, line);
}

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string trace_record(std::string_view text) {
  std::string s(text.substr(0, std::min<std::size_t>(text.size(), 126)));
  s.resize(126, ' ');
  return s;
}

std::string ring_file_name(int k, std::string_view folder) {
  std::string name(folder);
  if (k <= 9) return name + fio::iwrite("('DBG_000',I1,'.OUT')", k);
  if (k <= 99) return name + fio::iwrite("('DBG_00',I2,'.OUT')", k);
  if (k <= 999) return name + fio::iwrite("('DBG_0',I3,'.OUT')", k);
  if (k <= 9999) return name + fio::iwrite("('DBG_',I4,'.OUT')", k);
  // Numbers of five digits and more keep every digit.
  return name + fio::iwrite("('DBG_',I0,'.OUT')", k);
}

void DBG_STATUS(TIMDBG& d) {
  int k = d.RING + 1;
  if (k > d.DBGEND) {
    k = d.DBGBEG;
    if (d.DBGBEG <= d.DBGEND)
      for (int j = d.DBGBEG; j <= d.DBGEND; ++j) ring_delete(d, j);
  }
  d.RING = k;
  ring_write(d, k);
}

void DBG_DELETE(TIMDBG& d) {
  for (int k = d.DBGBEG; k <= d.DBGEND; ++k) ring_delete(d, k);
}

void DEB_GL(TIMDBG& d, int n) {
  if (d.DBGLEV == 0) return;
  if (n == 1) d.BUF[0] = d.LINE;
  if (d.DBGLEV == 1) {
    for (int i = 0; i < n; ++i) level1_write(d, d.BUF[static_cast<std::size_t>(i)], true);
  } else if (d.DBGLEV == 2) {
    for (int i = 0; i < n; ++i) {
      d.LINE = d.BUF[static_cast<std::size_t>(i)];
      DBG_STATUS(d);
    }
  }
}

void unconverged_notice(TIMDBG& d, std::string_view step, std::int32_t n, std::string_view limit, double ratio) {
  const std::string text = fio::iwrite("(1X,A,1X,I8,' ENDS AT ',A,' WITHOUT CONVERGENCE: RATIO (DU/U) = ',E12.5)",
                                       std::string(step), n, std::string(limit), ratio);
  message_lines(text, false);
  if (d.DBGLEV == 0) return;
  d.LINE = trace_record(text);
  DEB_GL(d, 1);
}

void DEB_EL(TIMDBG& d, std::string_view text, float value, int ltext, int itype, int nel, ElementLine form) {
  if (d.DBGLEV == 0 || d.DBGNEL < 0 || (d.DBGNEL > 0 && nel != d.DBGNEL)) return;
  std::string line;
  if (d.DBGNEL == 0) {
    line = fio::liwrite(" NEL = ", nel);
  } else {
    const int w = std::max(ltext, 1);
    std::string t(text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(w))));
    t.resize(static_cast<std::size_t>(w), ' ');
    if (itype == 0)
      line = fio::iwrite(fio::with_width("(' NEL = ',I5,2X,A^)", w), nel, t);
    else if (itype == 1)
      line = fio::iwrite(fio::with_width("(' NEL = ',I5,2X,A^,2X,F8.0)", w), nel, t, value);
    else if (form == ElementLine::GruvPX)
      line = fio::iwrite(fio::with_width("(' NEL = ',I5,2X,A^,2X,ES12.5)", w), nel, t, value);
    else
      line = fio::iwrite(fio::with_width("(' NEL = ',I5,2X,A^,2X,E12.5)", w), nel, t, value);
  }
  if (d.DBGLEV == 1 || form == ElementLine::GruvPX) {
    level1_write(d, line, false);
  } else if (d.DBGLEV == 2) {
    d.LINE = trace_record(line);
    DBG_STATUS(d);
  }
}

void WRITE_LABEL(const Gruv3D& s, int unit, int mode) { WRITE_LABEL(s.dbg, s.run.TITLE1, s.run.TITLE2, unit, mode); }

void WRITE_LABEL(const TIMDBG& d, const std::string& title1, const std::string& title2, int unit, int mode) {
  if (mode == 1) {
    fio::open(unit, "C:\\GRUV\\KV\\KVDATA\\TITLE.DAT", fio::Status::Unknown);
    fio::fwrite(unit, "(A80)", title1);
    fio::fwrite(unit, "(A80)", title2);
    fio::lwrite(unit, d.RUNCODE);
    if (d.MEMORY_KNOWN)
      for (float v : d.MEMORY) fio::lwrite(unit, v);
    fio::close(unit);
    fio::fwrite(fio::CONSOLE, "(A70,/,A70,/,'  Masp = ',I4,/)", title1.substr(0, 70), title2.substr(0, 70),
                d.RUNCODE + 2000);
  } else if (mode == 2) {
    fio::open(unit, "C:\\GRUV\\KV\\KVDATA\\GRUVTIME.DAT", fio::Status::Unknown);
    if (d.PERCENT < 100.0f)
      fio::fwrite(unit, "(1X,F10.2,10X,I8,10X,F10.2)", d.PERCENT, d.STEP, d.MINUTES);
    else
      fio::fwrite(unit, "(1X,F10.1,10X,I8,10X,F10.2)", d.PERCENT, d.STEP, d.MINUTES);
    fio::close(unit);
  }
}

void ADDTIME_at(TIMDBG& d, std::int64_t now) {
  if (d.CLOCK0 >= 0) {
    const double seconds = static_cast<double>(now - d.CLOCK0) * 1e-9;
    d.ELTIME += static_cast<float>(seconds / 60.0);
  }
  d.CLOCK0 = now;
}

void ADDTIME(TIMDBG& d) { ADDTIME_at(d, now_ns()); }

void trace_step(TIMDBG& d, std::string_view text) {
  ADDTIME(d);
  trace_put(d, 0, text, d.ELTIME);
  DEB_GL(d, 1);
}

void run_banner(TIMDBG& d, const SolverFamily& f, int runno) {
  const std::string start = std::string(runno == 1 ? " STARTING FIRST  RUN " : " STARTING SECOND RUN ") + f.program;
  trace_put(d, 1, "  ");
  trace_put(d, 2, " ####################################################");
  trace_put(d, 3, start + ": ELTIME = ", d.ELTIME);
  trace_put(d, 4, " ####################################################");
  trace_put(d, 5, "  ");
  DEB_GL(d, 5);
}

void start_clock(TIMDBG& d) { d.CLOCK0 = now_ns(); }

}  // namespace solver::runctl
