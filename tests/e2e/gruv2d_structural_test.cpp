// The 2D beam and truss decks of samples/2d/decks/solver through
// tools/run-job (Rgruv2D, Mepro2Di, Gruv2Di): the solver's element reader
// refuses what the beam and truss passes could not compute, naming the
// element in MESSAGE.INP and leaving GRUVMS.DAT 1.
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples/2d/decks/solver";

class Gruv2dStructuralTest : public JobTest {
 protected:
  // The user's files of a deck into the parent folder, each edit (a text
  // and its replacement) made in the main file.
  void use_deck(const std::string& deck, const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& e : fs::directory_iterator(parent))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(kDecks / deck)) {
      if (!e.is_regular_file()) continue;
      std::string text = read_file(e.path());
      if (e.path().extension() == ".MAN")
        for (const auto& [from, to] : edits) {
          const std::size_t at = text.find(from);
          ASSERT_NE(at, std::string::npos) << from;
          text.replace(at, from.size(), to);
        }
      write_parent(e.path().filename().string(), text);
    }
  }
  RunResult run_job() {
    setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
    return run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"2d", parent.string()});
  }
};

TEST_F(Gruv2dStructuralTest, ElementReaderRefusesWhatThePassesCannotCompute) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  struct Case {
    const char* deck;
    std::pair<std::string, std::string> edit;
    const char* element;
    const char* reason;
  };
  const Case cases[] = {
      // Card 6.2 value 1 of 0 makes the beams shells of revolution
      // (formulation 3), which a plane run cannot have.
      {"cantilever", {"\n3 0 0\n", "\n0 0 0\n"}, " GV2DIP.DAT: BEAM 1", " FORMULATION 3 NEEDS AN AXISYMMETRIC RUN"},
      {"strut", {"1.0E-3 0 0 2.0E8 0\n", "1.0E-3 0 0 2.0E8 -2.0E8\n"}, " GV2DIP.DAT: TRUSS 1",
       " PRESTRESS STRSI = -E LEAVES NO STRESS-FREE LENGTH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deck);
    use_deck(c.deck, {c.edit});
    const RunResult r = run_job();
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_EQ(status("RGRUV.DAT"), 0);
    EXPECT_EQ(status("MEPRO.DAT"), 0);
    EXPECT_EQ(status("GRUVMS.DAT"), 1);
    const std::vector<std::string> lines = message_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], (c.element + std::string(60, ' ')).substr(0, 60));
    EXPECT_EQ(lines[1], (c.reason + std::string(60, ' ')).substr(0, 60));
  }
}

}  // namespace
}  // namespace e2e
