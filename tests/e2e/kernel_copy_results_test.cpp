// The solvers' results do not depend on the kernel copy the processor runs:
// under GRUV_ISA avx512 and avx2 every file a run leaves is byte for byte
// the same, on the 2D truss chain's eigen run, the 3D eigen decks and an
// elastic block of 4 x 4 x 4 bricks. Every solver build refuses a GRUV_ISA
// that names no copy, or one the processor cannot run, before it starts.
#include <string>
#include <vector>

#include "runtime/platform/isa.h"
#include "tests/e2e/setting_runs.h"

namespace e2e {
namespace {

const fs::path kSamples = fs::path(GRUV_SOURCE_DIR) / "samples";

using KernelCopyResultsTest = SettingRunsTest;

const std::vector<std::string> kCopies = {"avx512", "avx2"};

#define E2E_REQUIRE_AVX512()                                                                             \
  do {                                                                                                   \
    if (platform::processor_isa() < platform::Isa::avx512)                                              \
      GTEST_SKIP() << "needs a processor with AVX-512 to run both fused copies (this one runs at most "  \
                   << platform::isa_name(platform::processor_isa()) << ")";                             \
  } while (0)

TEST_F(KernelCopyResultsTest, EigenDecksGiveTheSameFilesInTheAvx512AndAvx2Copies) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di", "Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  E2E_REQUIRE_AVX512();
  struct Deck {
    const char* family;
    const char* folder;  // under samples/
    const char* header;
    const char* mesh = nullptr;  // a mesh file the deck takes from another deck
  } const decks[] = {
      {"2d", "2d/decks/solver/chain", "CHAIN.INP"},        // subspace iteration, mode superposition
      {"3d", "3d/decks/solver/eigen", "BAR.INP"},          // the eigen pass
      {"3d", "3d/decks/solver/modal", "BAR.INP"},          // mode superposition
      {"3d", "3d/decks/solver/beam_modes", "BEAM.INP"},    // beams
      {"3d", "3d/decks/solver/truss_modes", "CHAIN.INP"},  // trusses
      {"3d", "3d/decks/solver/shell_plate_modes", "PLATE.INP", "3d/decks/solver/shell_plate/PLATE.MES"},  // shells
  };
  for (const Deck& d : decks) {
    restore({});
    copy_deck(kSamples / d.folder);
    if (d.mesh != nullptr) write_parent(fs::path(d.mesh).filename().string(), read_file(kSamples / d.mesh));
    const std::vector<Tree> t = runs(d.family, d.header, "GRUV_ISA", kCopies);
    EXPECT_EQ(t[0].at("(exit status)"), "0") << d.folder << "\n" << t[0].at("(console)");
    expect_same(t, "GRUV_ISA", kCopies, d.folder);
  }
}

TEST_F(KernelCopyResultsTest, ElasticBlockGivesTheSameFilesInTheAvx512AndAvx2Copies) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  E2E_REQUIRE_AVX512();
  write_block(4, false);
  const std::vector<Tree> t = runs("3d", "BLOCK.INP", "GRUV_ISA", kCopies);
  ASSERT_EQ(t[0].at("(exit status)"), "0") << t[0].at("(console)");
  ASSERT_TRUE(t[0].count("DISPLT.DAT")) << "no displacement print";
  expect_same(t, "GRUV_ISA", kCopies, "block");
}

// An unknown value, and a copy above the processor's best where there is
// one, end every solver build before it reads anything: the message on
// standard error, exit status 1 and status 1 in GRUVMS.DAT. The values it
// accepts (any case, blanks around) let it start.
TEST_F(KernelCopyResultsTest, EverySolverBuildRefusesACopyItCannotRun) {
  const platform::Isa best = platform::processor_isa();
  std::string allowed = "avx512, avx2 or base", where;
  if (best == platform::Isa::avx2) allowed = "avx2 or base", where = " on this processor";
  if (best == platform::Isa::base) allowed = "base", where = " on this processor";
  struct Value {
    std::string text;
    bool refused;
  };
  std::vector<Value> values = {{"sse4", true}, {"", true}, {"avx-512", true}, {"avx2 base", true}, {" Base ", false}};
  if (best < platform::Isa::avx512) values.push_back({"avx512", true});
  if (best >= platform::Isa::avx2) values.push_back({"AVX2", false});
  for (const char* p : {"Gruv3Di", "Gruv3Dx", "Gruv3Dw", "Gruv3DL", "Gruv2Di", "Gruv2Dx", "Gruv2Dw", "Gruv2DL",
                        "GruvPXx", "GruvPXL", "GruvPXw", "GruvPXt"}) {
    E2E_REQUIRE_PROGRAM(p);
    for (const Value& v : values) {
      write_kvdata("GRUVMS.DAT", "0\n");
      setenv("GRUV_ISA", v.text.c_str(), 1);
      const RunResult r = run(p);
      unsetenv("GRUV_ISA");
      const std::string what = std::string(p) + " GRUV_ISA=\"" + v.text + "\"";
      if (v.refused) {
        EXPECT_EQ(r.exit_status, 1) << what;
        EXPECT_EQ(r.err, "Error: GRUV_ISA must be " + allowed + where + ", not \"" + v.text + "\"\n") << what;
        EXPECT_EQ(status("GRUVMS.DAT"), 1) << what;
      } else {
        // it starts, and stops for its missing input
        EXPECT_EQ(r.err.find("GRUV_ISA"), std::string::npos) << what << "\n" << r.err;
      }
    }
  }
}

}  // namespace
}  // namespace e2e
