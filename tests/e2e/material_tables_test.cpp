// A set of model 10 or 12 whose table has no rows has no meaning for its
// model: both checkers refuse it at its count card, naming the user's file
// and line, before anything downstream reads the deck.
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSamples = fs::path(GRUV_SOURCE_DIR) / "samples";

// The 1-based line of the character at FROM.
int line_of(const std::string& text, std::size_t from) {
  int n = 1;
  for (std::size_t i = 0; i < from && i < text.size(); ++i) n += text[i] == '\n';
  return n;
}

using EmptyTableJob = JobTest;

TEST_F(EmptyTableJob, BothCheckersRefuseItAtTheCountCard) {
  struct Case {
    const char* program;
    fs::path folder;
    const char* header;
    const char* main;
    std::string from, to;  // the model cards replaced
    const char* card;
    const char* refused;  // the detail line; its card is the first (N1) or last (N2) "0" of TO
  } cases[] = {
      {"Rgruv3D", kSamples / "3d/decks/prep/materials", "MATS.INP", "MATS.MAN",
       "12 0.01 10\n1.0 0.5 0.6 0.7 1.0 0.8\n1\n1.0 2.0 3.0\n1\n4.0 5.0 6.0\n* Cards",
       "12 0.01 10\n1.0 0.5 0.6 0.7 1.0 0.8\n0\n0\n* Cards", "5.3.2.4.12", " N1 = 0 is outside 1 to 10"},
      {"Rgruv2D", kSamples / "2d", "SLOPE.INP", "SLOPE.MAN", "2 0 0\n5000 0.25\n30.0\n",
       "10 0 0\n1\n50 0 0.5 0.6\n2\n1 2 3\n4 5 6\n0\n", "5.3.2.4.10", " N2 = 0 is outside 1 to 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    E2E_REQUIRE_PROGRAM(c.program);
    for (const auto& f : fs::directory_iterator(c.folder))
      if (f.is_regular_file()) write_parent(f.path().filename().string(), read_file(f.path()));
    std::string man = read_parent(c.main);
    const std::size_t at = man.rfind(c.from);
    ASSERT_NE(at, std::string::npos);
    man.replace(at, c.from.size(), c.to);
    write_parent(c.main, man);
    const bool first = std::string(c.refused).find("N1") != std::string::npos;
    const int line = line_of(man, at + (first ? c.to.find("\n0\n") + 1 : c.to.rfind("\n0\n") + 1));
    set_manual(0);
    write_tfname(std::string("..\\") + c.header);
    const RunResult r = run(c.program);
    EXPECT_NE(r.exit_status, 0);
    EXPECT_EQ(status("RGRUV.DAT"), 1);
    std::string lines;
    for (const std::string& l : message_lines()) lines += l + "\n";
    EXPECT_NE(lines.find(std::string(" ERROR IN CARD GROUP ") + c.card), std::string::npos) << lines;
    EXPECT_NE(lines.find(c.refused), std::string::npos) << lines;
    EXPECT_NE(lines.find(std::string(c.main) + " line " + std::to_string(line)), std::string::npos) << lines;
  }
}

}  // namespace
}  // namespace e2e
