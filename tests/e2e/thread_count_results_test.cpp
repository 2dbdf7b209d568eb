// The 3D and 2D solvers' results do not depend on the thread count: every
// file a run leaves (DISPLT.DAT, CONTSS.DAT, CONTSSN.DAT, the histories, the
// messages), its exit status and its console are byte for byte the same
// under GRUV_THREADS 1, 2, 7 and all cores, on decks that exercise each
// element pass kind (solids, joints, thin layers, beams, trusses, shells,
// the mass, eigen and explicit passes, nonlinear materials, temperature
// loads) and on blocks large enough for every thread to take many elements;
// a run that stops in an element pass stops with the same message, naming
// the same first element. The checker and the pre-processor run once; each
// solver run starts from the same job folder.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSolverDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver";
const fs::path kPlaneDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "2d" / "decks" / "solver";

// A family's checker, pre-processor and solver.
struct Chain {
  const char* checker;
  const char* prep;
  const char* solver;
};
constexpr Chain k3D{"Rgruv3D", "Mepro3Di", "Gruv3Di"};
constexpr Chain k2D{"Rgruv2D", "Mepro2Di", "Gruv2Di"};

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
  std::vector<Tree> runs(const std::string& header, const std::vector<std::string>& settings,
                         const Chain& chain = k3D) {
    set_manual(0);
    write_tfname("..\\" + header);
    EXPECT_EQ(run(chain.checker).exit_status, 0) << header;
    EXPECT_EQ(run(chain.prep).exit_status, 0) << header;
    const Tree before = snapshot();
    std::vector<Tree> out;
    for (const std::string& n : settings) {
      restore(before);
      if (n.empty()) unsetenv("GRUV_THREADS");
      else setenv("GRUV_THREADS", n.c_str(), 1);
      const RunResult r = run(chain.solver);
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
  // The 2D block of bench/run/block-deck-2d (n x n plane-strain
  // quadrilaterals with 2 x 2 points) in the user's folder, with its options.
  void write_block_2d(int n, const std::string& options) {
    const fs::path script = fs::path(GRUV_SOURCE_DIR) / "bench" / "run" / "block-deck-2d";
    const std::string cmd = "python3 '" + script.string() + "' " + std::to_string(n) + " '" + parent.string() + "' " + options;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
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
    const int m = n + 1, numnp = m * m * m, nel = n * n * n;
    std::ostringstream mes;
    mes << "brick block on a fixed base\n   NUMNP   NCONT   NBEAM  NTRUSS\n"
        << "  " << numnp << "  " << nel << "  0  0\n"
        << "Node records: NODE ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ X Y Z\n-----\n";
    auto node = [&](int i, int j, int k) { return 1 + i + m * j + m * m * k; };
    for (int k = 0; k < m; ++k)
      for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
          const char* fix = k == 0 ? "1 1 1" : "0 0 0";
          mes << node(i, j, k) << "  " << fix << "  1 1 1  1 1 1  " << i << ".0 " << j << ".0 " << k << ".0\n";
        }
    mes << "Continuum elements: NEL I1 .. I8 MATC KS KF INTR INTS INTT TBJWL\n-----\n";
    int e = 0;
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
          mes << ++e << "  " << node(i, j, k) << ' ' << node(i, j + 1, k) << ' ' << node(i + 1, j + 1, k) << ' '
              << node(i + 1, j, k) << ' ' << node(i, j, k + 1) << ' ' << node(i, j + 1, k + 1) << ' '
              << node(i + 1, j + 1, k + 1) << ' ' << node(i + 1, j, k + 1) << "  " << (2 * k < n ? 1 : 2)
              << " 0 1  2 2 2  0.0\n";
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

TEST_F(ThreadCountResultsTest, PlaneSolverDecksGiveTheSameFilesOnAnyThreadCount) {
  for (const char* p : {k2D.checker, k2D.prep, k2D.solver}) E2E_REQUIRE_PROGRAM(p);
  // Every deck of the 2D solver folder but those that bind a plug-in.
  std::vector<fs::path> decks;
  for (const auto& e : fs::directory_iterator(kPlaneDecks))
    if (e.is_directory() && e.path().filename() != "user_model" && e.path().filename() != "user_block")
      decks.push_back(e.path());
  std::sort(decks.begin(), decks.end());
  ASSERT_GE(decks.size(), 20u);
  for (const fs::path& d : decks) {
    restore({});
    copy_deck(d);
    std::string header;
    for (const auto& e : fs::directory_iterator(parent))
      if (e.path().extension() == ".INP") header = e.path().filename().string();
    ASSERT_FALSE(header.empty()) << d;
    const std::vector<Tree> t = runs(header, kSettings, k2D);
    // Three decks are refused before the analysis; every other one runs to
    // its end.
    const std::string name = d.filename().string();
    if (name != "refused_set" && name != "joint" && name != "porosity") {
      EXPECT_EQ(t[0].at("(exit status)"), "0") << d << "\n" << t[0].at("(console)");
    }
    expect_same(t, kSettings, d.filename().string());
  }
}

TEST_F(ThreadCountResultsTest, PlaneNonlinearBlockGivesTheSameFilesOnAnyThreadCount) {
  for (const char* p : {k2D.checker, k2D.prep, k2D.solver}) E2E_REQUIRE_PROGRAM(p);
  // 40 x 40 elements, the upper half Mohr-Coulomb past its limits near the
  // loaded corner, 4 load steps: runs of hundreds of elements a thread.
  write_block_2d(40, "--plastic --steps 4");
  const std::vector<Tree> t = runs("BLOCK.INP", kSettings, k2D);
  ASSERT_EQ(t[0].at("(exit status)"), "0") << t[0].at("(console)");
  ASSERT_TRUE(t[0].count("CONTSS.DAT")) << "no stress print";
  // The Mohr-Coulomb half yields (safety factor 1.00 at some points).
  EXPECT_NE(t[0].at("CONTSS.DAT").find("    1.00\n"), std::string::npos);
  expect_same(t, kSettings, "2D block");
}

TEST_F(ThreadCountResultsTest, PlaneElementThatStopsTheRunNamesTheSameFirstElement) {
  for (const char* p : {k2D.checker, k2D.prep, k2D.solver}) E2E_REQUIRE_PROGRAM(p);
  // Elements 70 and 100 of 144 have a loaded side of zero length: their
  // stiffness passes both fail, on different threads or chunks.
  write_block_2d(12, "--zero-sides 70,100");
  const std::vector<Tree> t = runs("BLOCK.INP", kSettings, k2D);
  EXPECT_EQ(t[0].at("(exit status)"), "1");
  EXPECT_NE(t[0].at("(console)").find(" LOADED SIDE OF ZERO LENGTH IN ELEMENT =    70"), std::string::npos)
      << t[0].at("(console)");
  EXPECT_EQ(t[0].at("(console)").find("ELEMENT =   100"), std::string::npos);
  expect_same(t, kSettings, "stopped 2D block");
}

}  // namespace
}  // namespace e2e
