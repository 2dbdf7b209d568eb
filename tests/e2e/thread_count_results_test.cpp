// The 3D, 2D and PX solvers' results do not depend on the thread count: every
// file a run leaves (DISPLT.DAT, CONTSS.DAT, CONTSSN.DAT, the histories, the
// messages), its exit status and its console are byte for byte the same
// under GRUV_THREADS 1, 2, 7 and all cores, on decks that exercise each
// element pass kind (solids, joints, thin layers, beams, trusses, shells,
// the mass, eigen and explicit passes, nonlinear materials, temperature
// loads), on blocks large enough for every thread to take many elements and
// on blocks of sand and Cam-clay sets whose points start from states that
// differ with depth; a run that stops in an element pass stops with the
// same message, naming the same first element. The checker and the
// pre-processor run once; each solver run starts from the same job folder.
#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/frame_block.h"
#include "tests/e2e/setting_runs.h"

namespace e2e {
namespace {

const fs::path kSolverDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver";
const fs::path kPlaneDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "2d" / "decks" / "solver";
const fs::path kPxDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "px" / "decks" / "solver";

class ThreadCountResultsTest : public SettingRunsTest {
 protected:
  // The 2D block of bench/run/block-deck-2d (n x n plane-strain
  // quadrilaterals with 2 x 2 points) in the user's folder, with its options.
  void write_block_2d(int n, const std::string& options) {
    const fs::path script = fs::path(GRUV_SOURCE_DIR) / "bench" / "run" / "block-deck-2d";
    const std::string cmd = "python3 '" + script.string() + "' " + std::to_string(n) + " '" + parent.string() + "' " + options;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // SAND.INP, the 2D job of sand_block (frame_block.h): n x n plane-strain
  // unit quadrilaterals (2 x 2 points) numbered by columns (y fastest), the
  // base element of each column Cam-clay (set 1), those above it the
  // column's own sand set (sets 2 to n + 1, Dr 0.55 on in steps of 0.01),
  // geostatic initial stresses (K0 0.45 to 0.53), gravity in one ramp
  // cycle (grain density factor 1), then a load on the top nodes of the
  // left third.
  void write_sand_block_2d(int n) {
    const int m = n + 1, numnp = m * m, nel = n * n;
    auto node = [m](int i, int j) { return 1 + i + m * j; };
    std::ostringstream mes;
    mes << "Sand columns on Cam-clay\n   NUMNP   NCONT   NBEAM  NTRUSS\n  " << numnp << "  " << nel << "  0  0\n"
        << "Node records\nN ISX ISY IFX IFY IRZ X Y\n";
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i)
        mes << node(i, j) << ' ' << (j == 0 || i == 0 || i == n) << ' ' << (j == 0) << " 1 1 1 " << i << ".0 " << j
            << ".0\n";
    mes << "Element records\nNEL N1 .. N8 MATC KS KF INTR INTS TBJWL\n";
    std::ostringstream ini;  // cards 5.6.2: SXX SYY SZZ SXY, tension positive
    ini << std::fixed << std::setprecision(4);
    int e = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // Corners anticlockwise from the top right.
        mes << ++e << ' ' << node(i + 1, j + 1) << ' ' << node(i, j + 1) << ' ' << node(i, j) << ' ' << node(i + 1, j)
            << " 0 0 0 0 " << (j == 0 ? 1 : 2 + i) << " 0 1 2 2 0.0\n";
        const double syy = -18.0 * (n - j - 0.5), k0 = 0.45 + 0.02 * ((i + 3 * j) % 5);
        ini << k0 * syy << ' ' << syy << ' ' << k0 * syy << " 0.0\n";
      }
    write_parent("SAND.MES", mes.str());
    std::ostringstream man;
    man << "6.6\n1 1 1\nSand columns on Cam-clay\nInitial states vary with depth\n1 1 0 0\n10 0.1\n0\n" << numnp
        << "\n0 1000.0\n0 0\n0\n" << nel << "\n1 0\n" << 1 + n << '\n'
        << "Clay base\n0.0 16.0 9.81\n0\n0 0 1.0 0 1\n9 0 0\n200.0 1.0 0.3 0.4605 0.0921 1.2 0.0\n0\n0\n";
    man << std::fixed << std::setprecision(3);
    for (int s = 0; s < n; ++s)
      man << "Sand column " << s + 1 << "\n0.0 18.0 9.81\n0\n0 0 1.0 0 1\n21 0 0\n" << 0.55 + 0.01 * s
          << " 500 0.4 100 1 0 0\n";
    man << "0\n1\n" << ini.str() << "0\n0 0\n0\n0\n0 0 0 0\n1\n1 0.0 -1.0\n0\n";
    const int h = m / 3 + 1;
    man << h << '\n';
    for (int i = 0; i < h; ++i) man << node(i, n) << " 2 1 -40.0\n";
    man << "0 1\n3 1 0\n0.0 0.1 1.0\n0.0 0.0 1.0\n0\n0\n0\n0\n1\n2\n1 " << nel << "\n2\n" << node(0, n) << ' '
        << node(n, n) << "\n2\n0.5 1.0\n";
    write_parent("SAND.MAN", man.str());
    write_parent("SAND.INP", "MESH FILE NAME\nSAND.MES\nMAIN FILE NAME\nSAND.MAN\nPOST FILE NAME\nSAND.POS\n");
    write_parent("SAND.POS", "0\n0\n");
  }
  // The PX block of bench/run/px-block-deck (nx x ny quadrilaterals with
  // incompatible modes) in the user's folder, with its options.
  void write_block_px(int nx, int ny, const std::string& options) {
    const fs::path script = fs::path(GRUV_SOURCE_DIR) / "bench" / "run" / "px-block-deck";
    const std::string cmd = "python3 '" + script.string() + "' " + std::to_string(nx) + " " + std::to_string(ny) +
                            " '" + parent.string() + "' " + options;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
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
      {"wave", "WAVE.INP"},            // a transmitting base (the centre matrix of modes bricks)
      {"shell_plate", "PLATE.INP"},    // shells
      {"eigen", "BAR.INP"},            // the eigen pass
      {"thermal", "BAR.INP"},          // temperature loads
  };
  for (const Deck& d : decks) {
    restore({});
    copy_deck(kSolverDecks / d.folder);
    const std::vector<Tree> t = runs("3d", d.header, "GRUV_THREADS", kSettings);
    EXPECT_EQ(t[0].at("(exit status)"), "0") << d.folder << "\n" << t[0].at("(console)");
    // Every solution of the sample decks keeps its digits: no precision warning.
    EXPECT_EQ(t[0].at("(console)").find("SIGNIFICANT DIGITS"), std::string::npos) << d.folder;
    expect_same(t, "GRUV_THREADS", kSettings, d.folder);
  }
}

TEST_F(ThreadCountResultsTest, NonlinearBlockGivesTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  write_block(8, true);
  const std::vector<Tree> t = runs("3d", "BLOCK.INP", "GRUV_THREADS", kSettings);
  ASSERT_EQ(t[0].at("(exit status)"), "0") << t[0].at("(console)");
  ASSERT_TRUE(t[0].count("CONTSS.DAT")) << "no stress print";
  expect_same(t, "GRUV_THREADS", kSettings, "block");
}

// The element pass that sets up the points of modified Cam-clay and sand
// sets keeps element order: the sand model takes the ZMAX and ADO of its
// set from the first point it sets up and writes them into the set's
// column, which the later points read. Set up on the threads, a sand set
// would take them from whichever of its points came first (each at its own
// depth), and the stresses and displacements would differ from their
// fourth digit on.
TEST_F(ThreadCountResultsTest, SandAndCamClaySetsGiveTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  sand_block(6, [&](const std::string& f, const std::string& t) { write_parent(f, t); });
  const std::vector<Tree> t = runs("3d", "SAND.INP", "GRUV_THREADS", kSettings);
  ASSERT_EQ(t[0].at("(exit status)"), "0") << t[0].at("(console)");
  EXPECT_EQ(t[0].at("(console)").find("SIGNIFICANT DIGITS"), std::string::npos) << t[0].at("(console)");
  for (const char* f : {"CONTSS.DAT", "DISPLT.DAT", "THSTR.DAT", "THDIS.DAT"}) ASSERT_TRUE(t[0].count(f)) << f;
  expect_same(t, "GRUV_THREADS", kSettings, "sand block");
}

TEST_F(ThreadCountResultsTest, PlaneSolverDecksGiveTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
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
    const std::vector<Tree> t = runs("2d", header, "GRUV_THREADS", kSettings);
    // Three decks are refused before the analysis; every other one runs to
    // its end.
    const std::string name = d.filename().string();
    if (name != "refused_set" && name != "joint" && name != "porosity") {
      EXPECT_EQ(t[0].at("(exit status)"), "0") << d << "\n" << t[0].at("(console)");
    }
    expect_same(t, "GRUV_THREADS", kSettings, d.filename().string());
  }
}

TEST_F(ThreadCountResultsTest, PlaneNonlinearBlockGivesTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  // 40 x 40 elements, the upper half Mohr-Coulomb past its limits near the
  // loaded corner, 4 load steps: runs of hundreds of elements a thread.
  write_block_2d(40, "--plastic --steps 4");
  const std::vector<Tree> t = runs("2d", "BLOCK.INP", "GRUV_THREADS", kSettings);
  ASSERT_EQ(t[0].at("(exit status)"), "0") << t[0].at("(console)");
  ASSERT_TRUE(t[0].count("CONTSS.DAT")) << "no stress print";
  // The Mohr-Coulomb half yields (safety factor 1.00 at some points).
  EXPECT_NE(t[0].at("CONTSS.DAT").find("    1.00\n"), std::string::npos);
  expect_same(t, "GRUV_THREADS", kSettings, "2D block");
}

// The plane element loop keeps element order in the pass that sets up the
// sand and Cam-clay points as well.
TEST_F(ThreadCountResultsTest, PlaneSandAndCamClaySetsGiveTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  write_sand_block_2d(12);
  const std::vector<Tree> t = runs("2d", "SAND.INP", "GRUV_THREADS", kSettings);
  ASSERT_EQ(t[0].at("(exit status)"), "0") << t[0].at("(console)");
  for (const char* f : {"CONTSS.DAT", "DISPLT.DAT", "THSTR.DAT", "THDIS.DAT"}) ASSERT_TRUE(t[0].count(f)) << f;
  expect_same(t, "GRUV_THREADS", kSettings, "2D sand block");
}

TEST_F(ThreadCountResultsTest, PlaneElementThatStopsTheRunNamesTheSameFirstElement) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  // Elements 70 and 100 of 144 have a loaded side of zero length: their
  // stiffness passes both fail, on different threads or chunks.
  write_block_2d(12, "--zero-sides 70,100");
  const std::vector<Tree> t = runs("2d", "BLOCK.INP", "GRUV_THREADS", kSettings);
  EXPECT_EQ(t[0].at("(exit status)"), "1");
  EXPECT_NE(t[0].at("(console)").find(" LOADED SIDE OF ZERO LENGTH IN ELEMENT =    70"), std::string::npos)
      << t[0].at("(console)");
  EXPECT_EQ(t[0].at("(console)").find("ELEMENT =   100"), std::string::npos);
  expect_same(t, "GRUV_THREADS", kSettings, "stopped 2D block");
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
    const std::vector<Tree> t = runs("3d", "FRAME.INP", "GRUV_THREADS", kSettings);
    ASSERT_EQ(t[0].at("(exit status)"), "0") << what << "\n" << t[0].at("(console)");
    for (const char* f : {"BEAMSF.DAT", "TRUSS.DAT", "SHELSF.DAT", "THSTR.DAT", "THDIS.DAT", "DISPLT.DAT"}) {
      ASSERT_TRUE(t[0].count(f)) << what << ": no " << f;
      EXPECT_GT(t[0].at(f).size(), 1000u) << what << ": " << f;
    }
    expect_same(t, "GRUV_THREADS", kSettings, what);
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
  const std::vector<Tree> t = runs("3d", "FRAME.INP", "GRUV_THREADS", kSettings);
  const std::string stop =
      " ZERO PIVOT IN THE RELEASED-DISPLACEMENT SOLVE OF BEAM ELEMENT " + std::to_string(c.first_beam() + 7) + "\n";
  for (std::size_t k = 0; k < t.size(); ++k) {
    EXPECT_EQ(t[k].at("(exit status)"), "1") << kSettings[k];
    EXPECT_NE(t[k].at("(console)").find(stop), std::string::npos) << kSettings[k] << "\n" << t[k].at("(console)");
  }
  expect_same(t, "GRUV_THREADS", kSettings, "stopped frame");
}

// Every deck of the PX solver folder (continuum, joints, beams of the four
// formulations, trusses embedded and with slip, removal, temperature loads)
// and the tunnel sample (a lining of beams in layered ground, product code
// 7) through GruvPXx.
TEST_F(ThreadCountResultsTest, PxSolverDecksGiveTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"RgruvPX", "MeproPXi", "GruvPXx"}) E2E_REQUIRE_PROGRAM(p);
  std::vector<fs::path> decks;
  for (const auto& e : fs::recursive_directory_iterator(kPxDecks))
    if (e.is_regular_file() && e.path().extension() == ".INP" && e.path().parent_path().filename() != "expected")
      decks.push_back(e.path());
  std::sort(decks.begin(), decks.end());
  ASSERT_GE(decks.size(), 20u);
  for (const fs::path& d : decks) {
    restore({});
    // The decks of a subfolder name the mesh and post files of the folder
    // above them (..\\..\\ in the job folder).
    if (d.parent_path().parent_path() != kPxDecks)
      for (const auto& e : fs::directory_iterator(d.parent_path().parent_path()))
        if (e.is_regular_file() && e.path().extension() != ".md")
          write_file(parent.parent_path() / e.path().filename(), read_file(e.path()));
    copy_deck(d.parent_path());
    const std::string what = fs::relative(d.parent_path(), kPxDecks).generic_string();
    const std::vector<Tree> t = runs("px", d.filename().string(), "GRUV_THREADS", kSettings);
    // Three decks stop in the solver: the bow-tie at its zero Jacobian, the
    // truss whose ends come together at its zero length, the joint without
    // a thickness at its input.
    const bool stops = what == "bowtie" || what == "zero_length" || what == "joint_thickness";
    EXPECT_EQ(t[0].at("(exit status)"), stops ? "1" : "0") << what << "\n" << t[0].at("(console)");
    expect_same(t, "GRUV_THREADS", kSettings, what);
  }
  restore({});
  copy_deck(fs::path(GRUV_SOURCE_DIR) / "samples" / "tunnel" / "expected");
  const std::string code = read_kvdata("PROGRAM.DAT");
  write_kvdata("PROGRAM.DAT", "           7\n");
  const std::vector<Tree> t = runs("px", "LUMO.INP", "GRUV_THREADS", kSettings);
  write_kvdata("PROGRAM.DAT", code);
  EXPECT_EQ(t[0].at("(exit status)"), "0") << t[0].at("(console)");
  ASSERT_TRUE(t[0].count("BEAMSF.DAT")) << "no beam print";
  expect_same(t, "GRUV_THREADS", kSettings, "tunnel");
}

TEST_F(ThreadCountResultsTest, PxNonlinearBlockGivesTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"RgruvPX", "MeproPXi", "GruvPXx"}) E2E_REQUIRE_PROGRAM(p);
  // 50 x 100 elements, the upper half Mohr-Coulomb past its limits under
  // the loaded corner, 3 load steps: runs of hundreds of elements a thread.
  // Replaying the band additions last to first within each run of elements
  // changes the state files (the solution is rounded to single precision
  // before it reaches the states: on smaller blocks the changed sums may
  // all round alike).
  write_block_px(50, 100, "--plastic --steps 3");
  const std::vector<Tree> t = runs("px", "BLOCK.INP", "GRUV_THREADS", kSettings);
  ASSERT_EQ(t[0].at("(exit status)"), "0") << t[0].at("(console)");
  ASSERT_TRUE(t[0].count("CONTSS.DAT")) << "no stress print";
  // Points of the Mohr-Coulomb half yield (flag 2).
  EXPECT_NE(t[0].at("CONTSS.DAT").find("        1    2.   "), std::string::npos);
  expect_same(t, "GRUV_THREADS", kSettings, "PX block");
}

TEST_F(ThreadCountResultsTest, PxElementThatStopsTheRunNamesTheSameFirstElement) {
  for (const char* p : {"RgruvPX", "MeproPXi", "GruvPXx"}) E2E_REQUIRE_PROGRAM(p);
  // Elements 70 and 100 of 144 are crossed: their first passes both meet a
  // zero Jacobian, on different threads.
  write_block_px(12, 12, "--crossed 70,100");
  const std::vector<Tree> t = runs("px", "BLOCK.INP", "GRUV_THREADS", kSettings);
  EXPECT_EQ(t[0].at("(exit status)"), "1");
  EXPECT_NE(t[0].at("(console)").find(" Zero Jacobian Determinant for Element (   70)"), std::string::npos)
      << t[0].at("(console)");
  EXPECT_EQ(t[0].at("(console)").find("(  100)"), std::string::npos);
  expect_same(t, "GRUV_THREADS", kSettings, "stopped PX block");
}

}  // namespace
}  // namespace e2e
