/*
 * Turns the system's memory status into seven text figures, writes them to Memory.Dat and reads
 * the same file back, so that d.MEMORY holds the values as rounded in the text. GV_DWW makes the
 * text and memory_figure inverts it. When MemoryCheck.inp gives a nonzero number, trial
 * allocations look for the limit of what can be had, and the required size is scaled against that
 * limit to decide whether the run goes on or stops. Both outcomes set the run code before
 * WRITE_LABEL is called.
 */
#include "solver/core/runctl/memory_check.h"

#include <cfloat>
#include <cstdlib>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"

namespace solver::runctl {

namespace {

// Strips trailing blanks only, which undoes the padding of pad30; leading blanks stay.
std::string trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Fixes the length at 30 both ways: shorter text gains blanks, longer text is cut.
std::string pad30(std::string s) {
  s.resize(30, ' ');
  return s;
}

bool default_trial(std::int64_t words) {
  // Zero words count as a success without touching the heap; the downward search in
  // GET_MEMORY_INFO needs this to end.
  if (words <= 0) return true;
  platform::MemoryStatus ms{};
  // Dividing the available bytes by 4 compares words with words and avoids multiplying the
  // request. With 8589934592 bytes available the limit is 2147483648 words. If the status call
  // fails, malloc alone decides.
  if (platform::memory_status(ms) && static_cast<std::uint64_t>(words) > ms.avail_page_file / 4) return false;
  void* p = std::malloc(static_cast<std::size_t>(words) * 4);
  if (p == nullptr) return false;
  std::free(p);
  return true;
}

constexpr const char* LABELS[7] = {" Memory In Use (%) ",
                                   " Total Physical Memory (GB) ",
                                   " Available Physical Memory (GB) ",
                                   " Total Pageable Memory (GB) ",
                                   " Available Pageable Memory (GB) ",
                                   " Total Virtual Memory (GB) ",
                                   " Available Virtual Memory (GB) "};

}  // namespace

std::string GV_DWW(std::int64_t bytes) {
  // Tested first, because -1 would otherwise pass the test below and come out as a byte count.
  if (bytes == -1) return pad30("(unrepresentable)");
  if (bytes < 1024) return pad30(fio::iwrite("(I0,1A)", bytes, " bytes"));
  if (bytes < 1048576) return pad30(fio::iwrite("(I0,1A)", bytes / 1024, "KB"));
  // The integer division drops the part below 1 MiB before the float division: 1610612736 bytes
  // give 1536, then 1.50.
  const float gib = static_cast<float>(bytes / 1048576) / 1024.0f;
  std::string t = fio::iwrite("(F20.2)", gib);
  // F20.2 right-aligns the number, so the leading blanks are cut before the text is padded on the
  // right.
  const auto first = t.find_first_not_of(' ');
  return pad30(first == std::string::npos ? std::string() : t.substr(first));
}

std::string GV_LIX(std::int64_t value) { return GV_DWW(value); }

float memory_figure(const std::string& text) {
  const std::string t = trim(text);
  auto number = [&](std::string_view s) {
    double v = 0;
    fio::liread(s, v);
    return v;
  };
  // The units are tested before the plain number, since the GiB text carries none. "512KB" becomes
  // 512 / 1048576 = 0.00048828125, and the percentage of memory in use, also without a unit,
  // passes through unchanged.
  if (t.size() > 6 && t.ends_with(" bytes")) return static_cast<float>(number(t.substr(0, t.size() - 6)) / 1073741824.0);
  if (t.size() > 2 && t.ends_with("KB")) return static_cast<float>(number(t.substr(0, t.size() - 2)) / 1048576.0);
  if (t.find_first_not_of(' ') == std::string::npos) return 0.0f;
  return static_cast<float>(number(t));
}

void GET_MEMORY_INFO(Gruv3D& s, std::int64_t n_tot, int nsym, int ioptdb, const TrialAllocation& trial,
                     const platform::MemoryStatus* status) {
  GET_MEMORY_INFO(s.dbg, s.run.TITLE1, s.run.TITLE2, s.eq.MASP, n_tot, nsym, ioptdb, trial, status);
}

void GET_MEMORY_INFO(TIMDBG& d, const std::string& title1, const std::string& title2, std::int32_t& masp_out,
                     std::int64_t n_tot, int nsym, int ioptdb, const TrialAllocation& trial_in,
                     const platform::MemoryStatus* status) {
  // An empty function object selects default_trial, so callers may leave the argument out.
  const TrialAllocation trial = trial_in ? trial_in : TrialAllocation(default_trial);
  // Stays 0 when the file does not exist, and then the probe below is skipped.
  int mchk = 0;
  if (fio::exists("C:\\GRUV\\KV\\KVDATA\\MemoryCheck.inp")) {
    fio::open(800, "C:\\GRUV\\KV\\KVDATA\\MemoryCheck.inp", fio::Status::Old);
    fio::lread(800, mchk);
    fio::close(800);
  }
  platform::MemoryStatus ms{};
  int err = 0;
  if (status != nullptr) {
    ms = *status;
  } else if (!platform::memory_status(ms, &err)) {
    const std::string line = fio::liwrite("GlobalMemoryStatusEx call failed, Error Code = ", err);
    fatal(line, false);
  }
  // The order must match LABELS, because the file, the trace and d.MEMORY pair the two by index.
  const std::string text[7] = {fio::iwrite("(I0)", static_cast<std::int32_t>(ms.memory_load)),
                               trim(GV_DWW(static_cast<std::int64_t>(ms.total_phys))),
                               trim(GV_DWW(static_cast<std::int64_t>(ms.avail_phys))),
                               trim(GV_DWW(static_cast<std::int64_t>(ms.total_page_file))),
                               trim(GV_DWW(static_cast<std::int64_t>(ms.avail_page_file))),
                               trim(GV_DWW(static_cast<std::int64_t>(ms.total_virtual))),
                               trim(GV_DWW(static_cast<std::int64_t>(ms.avail_virtual)))};
  fio::open(678, "C:\\GRUV\\KV\\KVDATA\\Memory.Dat", fio::Status::Unknown);
  for (int i = 0; i < 7; ++i) {
    fio::lwrite(678, LABELS[i]);
    fio::fwrite(678, "(1A)", text[i]);
  }
  fio::close(678);
  if (d.DBGLEV > 0) {
    ADDTIME(d);
    for (int i = 0; i < 4; ++i) {
      trace_put(d, 2 * i + 1, LABELS[i]);
      // trace_put counts slots from 1 and BUF from 0, so index 2 * i + 1 is the slot right after
      // the label: for i = 0 the label is in slot 1 and its figure in slot 2.
      d.BUF[static_cast<std::size_t>(2 * i + 1)] = trace_record(text[i]);
    }
    DEB_GL(d, 8);
    for (int i = 0; i < 3; ++i) {
      trace_put(d, 2 * i + 1, LABELS[4 + i]);
      d.BUF[static_cast<std::size_t>(2 * i + 1)] = trace_record(text[4 + i]);
    }
    DEB_GL(d, 6);
  }
  // The seven figures as the front end reads them back.
  fio::open(678, "C:\\GRUV\\KV\\KVDATA\\Memory.Dat", fio::Status::Old);
  fio::rewind(678);
  std::array<float, 7> fig{};
  for (int i = 0; i < 7; ++i) {
    std::string first(1, ' ');
    // Each figure takes two records. This read passes over the label, and the next takes the
    // value.
    fio::fread(678, "(A1)", first);
    fig[static_cast<std::size_t>(i)] = memory_figure(fio::read_record(678));
  }
  fio::close(678);
  // Shifted by one, since MEMORY[0] is kept for the requirement set further down.
  for (int i = 0; i < 7; ++i) d.MEMORY[static_cast<std::size_t>(i + 1)] = fig[static_cast<std::size_t>(i)];
  d.MEMORY_KNOWN = true;
  // Available physical and available pageable memory, both in GiB.
  const float g_aram = fig[2], g_adm = fig[4];

  // Units of 10^9 words, not GiB: 2500000000 words give 2.5.
  const float r_toti = static_cast<float>(n_tot) / 1.0e9f;
  fio::fwrite(fio::CONSOLE, "(/,' INI. N_TOT   =',I13,/,' INI. R_TOTi  =',E13.6,/)", n_tot, r_toti);
  // Without the probe the hundreds digit of the code stays 0 and the run is not stopped here: nsym
  // 1 and ioptdb 1 give 1011.
  if (mchk == 0) {
    d.MEMORY[0] = r_toti;
    masp_out = 1000 + 10 * nsym + ioptdb;
    d.RUNCODE = masp_out;
    WRITE_LABEL(d, title1, title2, 678, 1);
    return;
  }
  const std::int32_t ierri = trial(n_tot) ? 0 : 1;
  float r_adm = r_toti;
  fio::fwrite(fio::CONSOLE,
              "(' AFT. IERRi   =',I13,/,' AFT. G_ADM   =',E13.6,/,' AFT. N_TOT   =',I13,/,' AFT. R_TOT   =',E13.6,/,"
              "' AFT. G_ARAM  =',E13.6,/,' AFT. G_ADM   =',E13.6,/,' AFT. R_ADM   =',E13.6,/)",
              ierri, g_adm, n_tot, r_toti, g_aram, g_adm, r_adm);
  // Back from units of 10^9 to words; zero or less becomes 0 words rather than a negative count.
  auto words_of = [](float r) -> std::int64_t { return r > 0 ? static_cast<std::int64_t>(1.0e9 * static_cast<double>(r)) : 0; };
  std::int32_t ierrt = 0;
  std::int64_t n_adm = 0;
  if (ierri != 0) {
    // Steps down by 50 million words until a trial succeeds. It ends at the latest when r_adm
    // reaches zero or less, provided the trial accepts 0 words, so a caller's own trial must do so
    // too.
    do {
      r_adm -= 0.05f;
      n_adm = words_of(r_adm);
      ierrt = trial(n_adm) ? 0 : 1;
    } while (ierrt != 0);
    fio::fwrite(fio::CONSOLE, "(' WPM. IERRt   =',I13,/,' WPM. R_ADM   =',E13.6,/,' WPM. N_ADM   =',I13,/)", ierrt,
                r_adm, n_adm);
  } else {
    // Steps up until a trial is refused, so r_adm ends on the first size that failed. A trial that
    // accepts every size would keep this loop running.
    do {
      r_adm += 0.05f;
      n_adm = words_of(r_adm);
      ierrt = trial(n_adm) ? 0 : 1;
    } while (ierrt == 0);
    fio::fwrite(fio::CONSOLE, "(' APM. IERRt   =',I13,/,' APM. R_ADM   =',E13.6,/,' APM. N_ADM   =',I13,/)", ierrt,
                r_adm, n_adm);
  }
  // Nothing allocatable at all: the model cannot fit.
  const float g_tot = r_adm > 0 ? r_toti / r_adm * g_adm : FLT_MAX;
  fio::fwrite(fio::CONSOLE,
              "(' END. IERRi   =',I13,/,' END. R_TOTi  =',E13.6,/,' END. R_ADM   =',E13.6,/,' END. G_ADM   =',E13.6,/,"
              "' END. G_TOT   =',E13.6,/)",
              ierri, r_toti, r_adm, g_adm, g_tot);
  int issm = 0;
  // The limit r_adm is taken to correspond to g_adm GiB. With r_toti 2.5, r_adm 2.0 and g_adm 8,
  // g_tot is 10 and the state is 5. A g_tot of 7 with 6 GiB of physical memory available gives 1,
  // and 4 gives 0.
  if (g_tot > g_adm)
    issm = 5;
  else if (g_adm > g_aram && !(g_tot < g_aram))
    issm = 1;
  const int masp = 1000 + 100 * issm + 10 * nsym + ioptdb;
  masp_out = masp;
  d.MEMORY[0] = g_tot;
  // Only the run code gets the extra 5000; masp_out does not. State 5 with nsym 1 and ioptdb 0
  // gives 1510 and 6510.
  d.RUNCODE = issm == 5 ? masp + 5000 : masp;
  WRITE_LABEL(d, title1, title2, 678, 1);
  if (d.DBGLEV > 0) {
    trace_put(d, 1, " Currently Required  Memory (GB) ");
    trace_put(d, 2, g_tot);
    trace_put(d, 3, "  ");
    trace_put(d, 4, " ISSM = ", issm);
    trace_put(d, 5, " MASP = ", masp);
    trace_put(d, 6, "  ");
    DEB_GL(d, 6);
  }
  if (issm == 5) {
    if (d.DBGLEV > 0) {
      trace_put(d, 1, " NOT ENOUGH RAM / VIRTUAL MEMORY ");
      trace_put(d, 2, " PROGRAM IS STOPPED ");
      DEB_GL(d, 2);
    }
    // open_run_files normally has this unit open already, and opening it again is avoided.
    if (!fio::is_open(MESSAGE_UNIT)) fio::open(MESSAGE_UNIT, "ERROR.TMP", fio::Status::Unknown);
    fio::lwrite(MESSAGE_UNIT, " Currently Required  Memory (GB) ");
    fio::lwrite(MESSAGE_UNIT, g_tot);
    fio::lwrite(MESSAGE_UNIT, " ISSM = ", issm);
    fio::lwrite(MESSAGE_UNIT, " MASP = ", masp);
    fio::lwrite(MESSAGE_UNIT, " NOT ENOUGH RAM / VIRTUAL MEMORY ");
    fio::lwrite(MESSAGE_UNIT, " PROGRAM IS STOPED ");
    fio::flush(MESSAGE_UNIT);
    PROGRAMEND(STATUS_UNIT, MESSAGE_UNIT, 1);
  }
}

}  // namespace solver::runctl
