// Contour requests of MeproPXi on checked decks the checker cannot write:
// the sample's deck with hand-made group 11 records. The requests the
// checker writes run end to end in px_chain_test.cpp (samples/px/decks).
#include <sstream>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "px";

class MeproPxContourTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    write_kvdata("PROGRAM.DAT", "           1\n");
    set_manual(0);
  }
  // The sample's checked deck with `requests` as group 11 and no x-y
  // request; the frames MeproPXi writes for it, without the closing frame.
  std::string frames(const std::string& requests) {
    std::istringstream in(read_file(kSample / "expected" / "MESSAGE.TMP"));
    std::string deck, line;
    for (int k = 0; k < 65 && std::getline(in, line); ++k) deck += line + "\n";
    write_job("MESSAGE.TMP", deck + requests + "    0\n    0\n");
    write_job("KEYDIM.TMP", read_file(kSample / "expected" / "KEYDIM.TMP"));
    const RunResult r = run("MeproPXi");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string plot = read_parent("Plot2d.dat");
    const std::string rule(70, '*');
    const std::size_t last = plot.rfind(rule + "\n", plot.rfind(rule + "\n") - 1);  // the closing frame's header
    return last == std::string::npos ? plot : plot.substr(0, last);
  }
};

// The element stress-state records (the checker's kind-7 form) under
// NPTYPE 6 give the same frames as under NPTYPE 7.
TEST_F(MeproPxContourTest, KindsSixAndSevenShareTheFrame) {
  E2E_REQUIRE_PROGRAM("MeproPXi");
  const std::string body =
      "State\n    3\n    3\n  M \n   13\n (StressUnit) \n    1  0.00000E+00\n 0.40000E+01\n   29\n"
      " 0.00000E+00     0     0     0  0.00000E+00 0.00000E+00\n   -2\n      1      2\n    0\n";
  const std::string seven = frames("    7\n" + body);
  EXPECT_NE(seven.find("      2      2\n      1      2\n"), std::string::npos) << seven;
  EXPECT_EQ(frames("    6\n" + body), seven);
}

// The P-Q unit record for a unit choice outside 1 to 4 (after 4 became 3):
// 12 and "(StressUnit)" before the groups; the unit command has no text.
TEST_F(MeproPxContourTest, OtherUnitChoiceGivesTheStressUnitPlaceholder) {
  E2E_REQUIRE_PROGRAM("MeproPXi");
  const std::string f = frames(
      "    6\nPQ\n    5\n    1  0.00000E+00\n 0.40000E+01\n   29\n"
      " 0.00000E+00     0     0     0  0.00000E+00 0.00000E+00\n    0\n    0\n");
  EXPECT_NE(f.find("    2    5      4.00      0.00    1    2\n"), std::string::npos) << f;
  EXPECT_NE(f.find("      0.00    0    0    0      0.20      0.40\n   12\n(StressUnit)\n    0    0\n"),
            std::string::npos)
      << f;
  EXPECT_NE(f.find("    1\n    1    5      5.00      0.90\n    5\n      2.20      2.80\n"), std::string::npos) << f;
}

}  // namespace
}  // namespace e2e
