// The 2D continuum elements end to end: the decks of
// samples/2d/decks/solver through tools/run-job 2d (Rgruv2D, Mepro2Di,
// Gruv2Di). The decks that the element reader refuses end before the first
// cycle naming the element or the set, with MESSAGE.INP and GRUVMS.DAT 1.
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples/2d/decks/solver";

class PlaneElementDeckTest : public JobTest {
 protected:
  // The deck's files alone into the parent folder, then the chain.
  RunResult run_deck(const std::string& name) {
    for (const auto& e : fs::directory_iterator(parent))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(kDecks / name))
      if (e.is_regular_file() && e.path().extension() != ".md") write_parent(e.path().filename().string(), read_file(e.path()));
    setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
    return run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"2d", parent.string()});
  }
};

// Refused by the element reader: the message lines the front end shows, the
// whole line in ERROR.TMP, status 1.
TEST_F(PlaneElementDeckTest, RefusedBeforeTheFirstCycle) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const struct {
    const char* deck;
    std::vector<std::string> lines;
    const char* error_line;
  } cases[] = {
      {"joint",
       {" GV2DIP.DAT: THE CONTINUUM ELEMENT RECORDS", " ERROR IN ELEMENT        1",
        " JOINT ELEMENTS ARE NOT AVAILABLE IN THIS BUILD, ELEMENT ="},
       " JOINT ELEMENTS ARE NOT AVAILABLE IN THIS BUILD, ELEMENT =     1"},
      {"porosity",
       {" GV2DIP.DAT: THE MATERIAL BLOCKS", " ERROR IN MATERIAL SET     1",
        " POROSITY   0.0000E+00 MUST LIE BETWEEN 0 AND 1"},
       " POROSITY   0.0000E+00 MUST LIE BETWEEN 0 AND 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deck);
    const RunResult r = run_deck(c.deck);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_EQ(status("RGRUV.DAT"), 0);
    EXPECT_EQ(status("MEPRO.DAT"), 0);
    EXPECT_EQ(status("GRUVMS.DAT"), 1);
    std::vector<std::string> lines = message_lines();
    for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
    EXPECT_EQ(lines, c.lines);
    EXPECT_NE(read_job("ERROR.TMP").find(c.error_line), std::string::npos) << read_job("ERROR.TMP");
  }
}

}  // namespace
}  // namespace e2e
