// In-process runs of the PX solver in a temporary job folder: the start-up
// files, a GVPXIP.DAT, the console captured, and a stand-in analysis that
// notes what it is handed (the element routines are stand-ins too, so the
// run reaches SOLVE).
#pragma once

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"
#include "solver/px/runctl/records.h"
#include "solver/px/runctl/run.h"
#include "tests/support/temp_job.h"

namespace solver::px::testing {

namespace fs = std::filesystem;

// Line n (1-based) replaced (a replacement with line ends inserts lines);
// n negative: the text cut before line -n.
inline std::string with_line(const std::string& text, int n, const std::string& line) {
  std::istringstream in(text);
  std::string out, l;
  for (int k = 1; std::getline(in, l); ++k) {
    if (n < 0 && k >= -n) break;
    out += (k == n ? line : l) + "\n";
  }
  return out;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What the stand-in analysis saw.
struct Seen {
  bool called = false;
  std::int32_t NEQ = 0, MBAND = 0, NSOL = 0;
  std::size_t band_words = 0, rhs_words = 0;
  std::vector<std::int32_t> ID, ITYPE, NAC, NDAC, ICHAN, LOADI, NPTCH;
  std::vector<float> LOADV, LHTAB, LHSTEP, CURVE, X, Y;
};

struct Outcome {
  int stop = -1;  // the stop code, -1 for a normal end
  std::string console;
};

class PxJob : public gruv::testing::TempJobTest {
 protected:
  Seen seen;
  std::unique_ptr<GruvPX> last;

  void SetUp() override {
    TempJobTest::SetUp();
    debug_file("0 0 0 0 -1");
    write(kvdata / "PROGRAM.DAT", "           1\n");
  }
  void TearDown() override {
    last.reset();
    TempJobTest::TearDown();
  }

  void debug_file(const std::string& values) { write(kvdata / "DEBUG" / "Gruv_PX.dat", values + "\n"); }

  // The PX sample's solver input as MeproPXi writes it.
  static std::string sample() { return read(fs::path(GRUV_SOURCE_DIR) / "samples" / "px" / "expected" / "GVPXIP.DAT"); }

  static Sizes small() { return Sizes{100000, 100000, 20000}; }

  static ElementPasses stand_in_passes() {
    auto none = [](GruvPX&, ElementCall&) {};
    return ElementPasses{none, none, none, none};
  }

  // Runs the solver on `gvpxip` (written to the job folder first when not
  // empty); `analysis` false runs it without a load-step procedure.
  Outcome run_px(const std::string& gvpxip, Sizes sizes = small(), bool analysis = true,
                 const ElementPasses& passes = stand_in_passes()) {
    seen = Seen{};
    Analysis a;
    if (analysis)
      a.solve = [this](GruvPX& s, SolveSlices& z, const ElementPasses&) {
        seen.called = true;
        seen.NEQ = z.NEQ, seen.MBAND = z.MBAND, seen.NSOL = z.NSOL;
        seen.band_words = z.BAND.size(), seen.rhs_words = z.RHS.size();
        seen.ID.assign(z.ID.begin(), z.ID.end());
        seen.ITYPE.assign(z.ITYPE.begin(), z.ITYPE.end());
        seen.NAC.assign(z.NAC.begin(), z.NAC.end());
        seen.NDAC.assign(z.NDAC.begin(), z.NDAC.end());
        seen.ICHAN.assign(z.ICHAN.begin(), z.ICHAN.end());
        seen.LOADI.assign(z.LOADI.begin(), z.LOADI.end());
        seen.NPTCH.assign(z.NPTCH.begin(), z.NPTCH.end());
        seen.LOADV.assign(z.LOADV.begin(), z.LOADV.end());
        seen.LHTAB.assign(z.LHTAB.begin(), z.LHTAB.end());
        seen.LHSTEP.assign(z.LHSTEP.begin(), z.LHSTEP.end());
        seen.CURVE.assign(z.CURVE.begin(), z.CURVE.end());
        seen.X.assign(z.X.begin(), z.X.end());
        seen.Y.assign(z.Y.begin(), z.Y.end());
        (void)s;
      };
    return run_with(gvpxip, sizes, a, passes);
  }

  // Runs the solver on `gvpxip` (written first when not empty) with the
  // given load-step procedure and element passes.
  Outcome run_with(const std::string& gvpxip, Sizes sizes, const Analysis& a, const ElementPasses& passes) {
    if (!gvpxip.empty()) write(job / "GVPXIP.DAT", gvpxip);
    last = std::make_unique<GruvPX>();
    std::FILE* out = std::tmpfile();
    fio::set_console_streams(out, stdin);
    Outcome o;
    o.stop = stop_code([&] { run(*last, sizes, a, passes); });
    fio::close_all();
    fio::set_console_streams(stdout, stdin);
    std::rewind(out);
    for (int ch; (ch = std::fgetc(out)) != EOF;) o.console.push_back(static_cast<char>(ch));
    std::fclose(out);
    return o;
  }

  int status() const {
    std::string t = read(kvdata / "GRUVMS.DAT");
    return t.empty() ? -1 : std::stoi(t);
  }
  // Message lines as MESSAGE.INP holds them: broken between words into
  // 60-column lines (at most ten), each padded to its 60 columns.
  static std::vector<std::string> handed(const std::vector<std::string>& lines) {
    std::vector<std::string> out = handoff::fit_lines(lines, 10);
    for (std::string& l : out) l.resize(60, ' ');
    return out;
  }
  // The lines of MESSAGE.INP after its count.
  std::vector<std::string> messages() const {
    std::vector<std::string> lines;
    std::string t = read(job / "MESSAGE.INP"), l;
    for (char ch : t) {
      if (ch != '\n') {
        l.push_back(ch);
        continue;
      }
      lines.push_back(l);
      l.clear();
    }
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }

  // The element records of T9.TMP: kinds by element (1, 2, 3).
  template <class R>
  static R record_of(const std::vector<int>& kinds, int nel) {
    fio::open(50, "T9.TMP", fio::Status::Old, fio::Form::Unformatted);
    ELBUF c{};
    BEAMRC b{};
    TRUSRC t{};
    R want{};
    for (int e = 1; e <= nel; ++e) {
      const int k = kinds[static_cast<std::size_t>(e - 1)];
      if (k == 1) read_record(50, c);
      if (k == 2) read_record(50, b);
      if (k == 3) read_record(50, t);
      if (e == nel) {
        if constexpr (std::is_same_v<R, ELBUF>) want = c;
        if constexpr (std::is_same_v<R, BEAMRC>) want = b;
        if constexpr (std::is_same_v<R, TRUSRC>) want = t;
      }
    }
    fio::close(50);
    return want;
  }
};

}  // namespace solver::px::testing
