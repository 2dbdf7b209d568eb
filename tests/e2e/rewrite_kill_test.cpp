// The checkers that rewrite the user's mesh and main files, and the tunnel
// section generator that replaces its PX input set, killed with SIGKILL at
// many moments of their run: at a table of delays across the
// whole run, and right after every rename, fsync and journal unlink of the
// replacement itself (the test library kill_at_call preloaded into the
// program, since that window is too short to hit by time). After
// each kill the next run's start (platform::recover_replacements, run here
// in the job folder as every program runs it first) finds the user's files
// all as given or all as generated and nothing else in the user's folder;
// a rerun then ends with status 0 and the generated files.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

struct Deck {
  const char* name;
  const char* program;
  const char* folder;  // under samples/
  std::vector<std::string> files;
  std::vector<std::string> rewritten;
  int product_code;    // PROGRAM.DAT; 0: none written
  const char* header;  // TFNAME.TMP, or none
  std::vector<std::string> made;  // files the checker makes in the user's folder
  const char* status = "RGRUV.DAT";
  bool earlier_set = false;  // the rewritten files are an earlier run's set, not in the sample
};

const Deck kDecks[] = {
    {"px_tunnel", "RgruvPX", "px/decks/tunnel_big", {"BIG.MES", "BIG.MAN", "BIG.POS", "Spring.inp", "LUMO.INP"},
     {"BIG.MES", "BIG.MAN"}, 7, nullptr, {}},
    {"solid_embedded", "Rgruv3D", "3d/decks/embedded", {"TWO.INP", "TWO.MES", "TWO.MAN", "TWO.POS"},
     {"TWO.MES", "TWO.MAN"}, 0, "..\\TWO.INP", {"DefaultXY.Pos"}},
    {"plane_embedded", "Rgruv2D", "2d/decks/embedded", {"SLOPE.INP", "SLOPE.MAN", "SLOPE.MES", "SLOPE.POS"},
     {"SLOPE.MES", "SLOPE.MAN"}, 0, "..\\SLOPE.INP", {"DefaultXY.Pos"}},
    // The tunnel section generator replaces the PX input set of an earlier run.
    {"tunnel_set", "LumoPre", "tunnel", {"HORSESHOE.LUM", "LUMO.INP", "LUMO.Mes", "LUMO.Man", "LUMO.Pos"},
     {"LUMO.INP", "LUMO.Mes", "LUMO.Man", "LUMO.Pos"}, 0, "..\\HORSESHOE.LUM", {}, "LUMO.DAT", true},
};

void PrintTo(const Deck& d, std::ostream* os) { *os << d.name; }

// An environment setting for the programs this test runs, put back as it
// was when the scope ends.
class Setting {
 public:
  Setting(const char* name, const std::string& value) : name_(name) {
    const char* was = std::getenv(name);
    had_ = was != nullptr;
    if (had_) was_ = was;
    ::setenv(name, value.c_str(), 1);
  }
  ~Setting() {
    if (had_) ::setenv(name_, was_.c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  std::string was_;
};

class RewriteKill : public JobTest, public ::testing::WithParamInterface<Deck> {
 protected:
  std::map<std::string, std::string> given, generated;

  void start() {
    const Deck& d = GetParam();
    for (const std::string& f : d.files) {
      const bool earlier = d.earlier_set && std::count(d.rewritten.begin(), d.rewritten.end(), f) > 0;
      given[f] = earlier ? "an earlier run's " + f + "\n" : read_file(fs::path(GRUV_SOURCE_DIR) / "samples" / d.folder / f);
      write_parent(f, given[f]);
    }
    for (const std::string& f : d.made) fs::remove(parent / f);
    for (const auto& e : fs::directory_iterator(job)) fs::remove_all(e.path());
    set_manual(0);
    if (d.product_code != 0) write_kvdata("PROGRAM.DAT", std::to_string(d.product_code) + "\n");
    if (d.header != nullptr) write_tfname(d.header);
    fs::remove(kvdata / d.status);
  }

  // The user's folder holds the deck's files and nothing else (the job
  // folder aside); the rewritten ones all as given or all as generated.
  void expect_whole_set(const std::string& when) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(parent))
      if (e.path() != job) names.insert(e.path().filename().string());
    const Deck& d = GetParam();
    for (const std::string& f : d.made) names.erase(f);
    EXPECT_EQ(names, std::set<std::string>(d.files.begin(), d.files.end())) << when;
    int as_given = 0, as_generated = 0;
    for (const std::string& f : d.rewritten) {
      const std::string now = read_parent(f);
      as_given += now == given[f];
      as_generated += now == generated[f];
    }
    const int n = static_cast<int>(d.rewritten.size());
    EXPECT_TRUE(as_given == n || as_generated == n) << when << ": " << as_given << " of " << n << " as given, "
                                                    << as_generated << " as generated";
  }

  void rerun_generates(const std::string& when) {
    const RunResult r = run(GetParam().program);
    EXPECT_EQ(r.exit_status, 0) << when << r.out << r.err;
    EXPECT_EQ(status(GetParam().status), 0) << when;
    for (const std::string& f : GetParam().rewritten) EXPECT_EQ(read_parent(f), generated[f]) << when << " " << f;
    expect_whole_set(when + ", rerun");
  }

  // A run of the deck's program with tests/support/kill_at_call.c preloaded,
  // killed right after its `call`-th rename, fsync or journal unlink.
  RunResult run_killed_at(int call) {
    const Setting preload("LD_PRELOAD", GRUV_KILL_AT_CALL_LIB);
    const Setting at("KILL_AT_CALL", std::to_string(call));
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer runtime asks to come first among the libraries; the
    // preloaded one before it only passes calls on.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string before = asan == nullptr || *asan == '\0' ? "" : std::string(asan) + ":";
    const Setting order("ASAN_OPTIONS", before + "verify_asan_link_order=0");
#endif
    return run(GetParam().program);
  }

  void after_kill(const std::string& when) {
    platform::recover_replacements();
    expect_whole_set(when);
    EXPECT_FALSE(fs::exists(job / "REPLACE.JNL")) << when;
    rerun_generates(when);
  }
};

TEST_P(RewriteKill, AKillLeavesTheFilesWholeAndARerunCompletes) {
  const Deck& d = GetParam();
  E2E_REQUIRE_PROGRAM(d.program);
  start();
  const auto t0 = std::chrono::steady_clock::now();
  const RunResult clean = run(d.program);
  const auto took = std::chrono::steady_clock::now() - t0;
  ASSERT_EQ(clean.exit_status, 0) << clean.out << clean.err;
  for (const std::string& f : d.rewritten) {
    generated[f] = read_parent(f);
    ASSERT_NE(generated[f], given[f]) << f << " is not rewritten";
  }

  // After every step of the replacements of the run (the journal saying
  // PREPARE and flushed, each new text flushed, the journal saying COMMIT,
  // each rename, each folder flushed, the journal gone), until a run is no
  // longer killed.
  int call = 1;
  for (;; ++call) {
    start();
    const RunResult r = run_killed_at(call);
    if (r.signal != SIGKILL) {
      EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
      break;
    }
    after_kill("call " + std::to_string(call));
  }
  EXPECT_GE(call - 1, 3 + 2 * static_cast<int>(d.rewritten.size()));

  // A table of moments across the whole run (the clean run's time).
  const auto run_ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  for (const double part : {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2}) {
    start();
    const auto delay = std::chrono::milliseconds(static_cast<long>(part * static_cast<double>(run_ms)) + 1);
    (void)run(d.program, "", delay);
    after_kill("after " + std::to_string(delay.count()) + " ms");
  }
}

INSTANTIATE_TEST_SUITE_P(Checkers, RewriteKill, ::testing::ValuesIn(kDecks),
                         [](const ::testing::TestParamInfo<Deck>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace e2e
