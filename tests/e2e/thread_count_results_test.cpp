// The 3D solver's results do not depend on the thread count: every file a
// run leaves (DISPLT.DAT, CONTSS.DAT, CONTSSN.DAT, the histories, the
// messages) is byte for byte the same under GRUV_THREADS 1, 2, 7 and all
// cores, on decks that exercise each element pass kind (solids, joints,
// beams, trusses, shells, the mass, eigen and explicit passes, a nonlinear
// material, temperature loads) and on a block large enough for every thread
// to take many elements. The checker and the pre-processor run once; each
// solver run starts from the same job folder.
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/frame_block.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSolverDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver";

using Tree = std::map<std::string, std::string>;  // relative path -> bytes

class ThreadCountResultsTest : public JobTest {
 protected:
  Tree snapshot() const {
    Tree t;
    for (const auto& e : fs::recursive_directory_iterator(parent))
      if (e.is_regular_file()) t[fs::relative(e.path(), parent).generic_string()] = read_file(e.path());
    return t;
  }
  void restore(const Tree& t) {
    for (const auto& e : fs::directory_iterator(parent)) fs::remove_all(e.path());
    for (const auto& [name, bytes] : t) write_file(parent / name, bytes);
  }
  // The deck's checker and pre-processor, then the solver once per thread
  // setting ("" leaves GRUV_THREADS unset: every core); the files after each
  // solver run.
  std::vector<Tree> runs(const std::string& header, const std::vector<std::string>& settings) {
    set_manual(0);
    write_tfname("..\\" + header);
    EXPECT_EQ(run("Rgruv3D").exit_status, 0) << header;
    EXPECT_EQ(run("Mepro3Di").exit_status, 0) << header;
    const Tree before = snapshot();
    std::vector<Tree> out;
    for (const std::string& n : settings) {
      restore(before);
      if (n.empty()) unsetenv("GRUV_THREADS");
      else setenv("GRUV_THREADS", n.c_str(), 1);
      const RunResult r = run("Gruv3Di");
      unsetenv("GRUV_THREADS");
      out.push_back(snapshot());
      out.back()["(exit status)"] = std::to_string(r.exit_status);
      out.back()["(console)"] = without_clock(r.out);
    }
    return out;
  }
  // The console lines but the progress lines' elapsed wall time.
  static std::string without_clock(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string l; std::getline(in, l);)
      if (l.find("ELAPSED TIME") == std::string::npos) out.append(l).append("\n");
    return out;
  }
  void expect_same(const std::vector<Tree>& t, const std::vector<std::string>& settings, const std::string& what) {
    for (std::size_t k = 1; k < t.size(); ++k) {
      EXPECT_EQ(t[k].size(), t[0].size()) << what << " GRUV_THREADS=" << settings[k];
      for (const auto& [name, bytes] : t[0]) {
        const auto it = t[k].find(name);
        ASSERT_NE(it, t[k].end()) << what << ": " << name << " missing with GRUV_THREADS=" << settings[k];
        EXPECT_TRUE(it->second == bytes) << what << ": " << name << " differs with GRUV_THREADS=" << settings[k];
      }
    }
  }
  void copy_deck(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".md" || ext == ".py") continue;
      write_parent(e.path().filename().string(), read_file(e.path()));
    }
  }
  // An n x n x n block of unit bricks on a fixed base: the lower half linear
  // elastic, the upper half the nonlinear engineering model, under gravity
  // and a load on the top corner (the sample job's main file, resized).
  void write_block(int n) {
    const int numnp = (n + 1) * (n + 1) * (n + 1), nel = n * n * n;
    std::ostringstream mes;
    mes << "brick block on a fixed base\n   NUMNP   NCONT   NBEAM  NTRUSS\n"
        << "  " << numnp << "  " << nel << "  0  0\n"
        << "Node records: NODE ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ X Y Z\n-----\n";
    grid_nodes(mes, n, [](int k) { return k == 0 ? "1 1 1  1 1 1  1 1 1" : "0 0 0  1 1 1  1 1 1"; });
    mes << "Continuum elements: NEL I1 .. I8 MATC KS KF INTR INTS INTT TBJWL\n-----\n";
    bricks(mes, n, true);
    write_parent("BLOCK.MES", mes.str());
    const fs::path sample = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d";
    std::string man = read_file(sample / "BLOCK.MAN");
    auto swap = [&](const std::string& from, const std::string& to) {
      const auto at = man.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      man.replace(at, from.size(), to);
    };
    swap("NUMNP\n27\n", "NUMNP\n" + std::to_string(numnp) + "\n");
    swap("NCONT\n8\n", "NCONT\n" + std::to_string(nel) + "\n");
    swap("\n27 3 1 -10.0\n", std::string("\n").append(std::to_string(numnp)).append(" 3 1 -10.0\n"));
    write_parent("BLOCK.MAN", man);
    for (const char* f : {"BLOCK.INP", "BLOCK.POS"}) write_parent(f, read_file(sample / f));
  }
};

const std::vector<std::string> kSettings = {"1", "2", "7", ""};

struct Deck {
  const char* folder;
  const char* header;
};

TEST_F(ThreadCountResultsTest, SolverDecksGiveTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const Deck decks[] = {
      {"column", "COLUMN.INP"},        // solids, static
      {"vibration", "BRICK.INP"},      // the mass pass
      {"consolidation", "CONSOL.INP"}, // pore fluid
      {"sliding", "SLIDE.INP"},        // joints past their slip limit
      {"cantilever", "CANT.INP"},      // beams
      {"strut", "STRUT.INP"},          // trusses
      {"wave_truss", "TWAVE.INP"},     // trusses between runs of solids
      {"explicit_wave", "WAVE.INP"},   // central differences
      {"shell_plate", "PLATE.INP"},    // shells
      {"eigen", "BAR.INP"},            // the eigen pass
      {"thermal", "BAR.INP"},          // temperature loads
  };
  for (const Deck& d : decks) {
    restore({});
    copy_deck(kSolverDecks / d.folder);
    const std::vector<Tree> t = runs(d.header, kSettings);
    EXPECT_EQ(t[0].at("(exit status)"), "0") << d.folder << "\n" << t[0].at("(console)");
    // Every solution of the sample decks keeps its digits: no precision warning.
    EXPECT_EQ(t[0].at("(console)").find("SIGNIFICANT DIGITS"), std::string::npos) << d.folder;
    expect_same(t, kSettings, d.folder);
  }
}

TEST_F(ThreadCountResultsTest, NonlinearBlockGivesTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  write_block(8);
  const std::vector<Tree> t = runs("BLOCK.INP", kSettings);
  ASSERT_EQ(t[0].at("(exit status)"), "0") << t[0].at("(console)");
  ASSERT_TRUE(t[0].count("CONTSS.DAT")) << "no stress print";
  expect_same(t, kSettings, "block");
}

// Beams, trusses and shells among solids in one element loop, every result
// file (the beam, truss and shell prints, the element and node histories,
// DISPLT.DAT) the same on any thread count, static and dynamic (the mass
// terms of every kind). Replaying the additions in any other order than
// the elements' changes these files: with the logs of each chunk replayed
// last to first every result file of both runs differs.
TEST_F(ThreadCountResultsTest, FramedBlockGivesTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  for (const Frame kind : {Frame::Static, Frame::Dynamic}) {
    const char* what = kind == Frame::Static ? "static frame" : "dynamic frame";
    restore({});
    frame_block(8, kind, [&](const std::string& f, const std::string& t) { write_parent(f, t); });
    const std::vector<Tree> t = runs("FRAME.INP", kSettings);
    ASSERT_EQ(t[0].at("(exit status)"), "0") << what << "\n" << t[0].at("(console)");
    for (const char* f : {"BEAMSF.DAT", "TRUSS.DAT", "SHELSF.DAT", "THSTR.DAT", "THDIS.DAT", "DISPLT.DAT"}) {
      ASSERT_TRUE(t[0].count(f)) << what << ": no " << f;
      EXPECT_GT(t[0].at(f).size(), 1000u) << what << ": " << f;
    }
    expect_same(t, kSettings, what);
  }
}

// A beam that stops the run in an element pass on the threads stops it as
// on one thread: the same message naming the first such beam (a later one
// in the same chunk of elements fails too), the same exit status, console
// and files.
TEST_F(ThreadCountResultsTest, ABeamThatStopsTheRunStopsItAlikeOnAnyThreadCount) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const FrameCounts c =
      frame_block(8, Frame::Stop, [&](const std::string& f, const std::string& t) { write_parent(f, t); });
  const std::vector<Tree> t = runs("FRAME.INP", kSettings);
  const std::string stop =
      " ZERO PIVOT IN THE RELEASED-DISPLACEMENT SOLVE OF BEAM ELEMENT " + std::to_string(c.first_beam() + 7) + "\n";
  for (std::size_t k = 0; k < t.size(); ++k) {
    EXPECT_EQ(t[k].at("(exit status)"), "1") << kSettings[k];
    EXPECT_NE(t[k].at("(console)").find(stop), std::string::npos) << kSettings[k] << "\n" << t[k].at("(console)");
  }
  expect_same(t, kSettings, "stopped frame");
}

}  // namespace
}  // namespace e2e
