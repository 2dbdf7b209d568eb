// The 3D, 2D and PX solvers' results do not depend on the thread count: every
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
