// The 3D solver's results do not depend on the thread count: every file a
// run leaves (DISPLT.DAT, CONTSS.DAT, CONTSSN.DAT, the histories, the
// messages) is byte for byte the same under GRUV_THREADS 1, 2, 7 and all
// cores, on decks that exercise each element pass kind (solids, joints,
// beams, trusses, shells, the mass, eigen and explicit passes, a nonlinear
// material, temperature loads) and on a block large enough for every thread
// to take many elements. The checker and the pre-processor run once; each
// solver run starts from the same job folder.
#include <string>
#include <vector>

#include "tests/e2e/setting_runs.h"

namespace e2e {
namespace {

const fs::path kSolverDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver";

using ThreadCountResultsTest = SettingRunsTest;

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

}  // namespace
}  // namespace e2e
