// Card group 5: the model cards of every MODELNO and both model-5 branches,
// copies, the continuum record and the tractions, byte for byte.
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/tests/deck_fixture.h"

namespace checkerpx::testing {
namespace {

class ContinuumCardsTest : public DeckTest {
 protected:
  void SetUp() override {
    DeckTest::SetUp();
    for (int n = 1; n <= 3; ++n) state().pass.nodes.insert(n);
    state().pass.mesh_ncont = 1;
  }
};

TEST_F(ContinuumCardsTest, EveryModelAndCopy) {
  main_cards(
      "1\n"
      "2 0 1\n"
      "1 9.81\n"
      "7\n"
      "1 1\n1.0E5 0.3 0.5\n"
      "2 2 9.81\n1 0.2 3\n4\n"
      "3 3 0 0\n1 0.2 3\n1 2 3 4 5 6\n"
      "4 4\n1 0.2 3\n1 2 3 4 5 6 7\n"
      "5 5\n0 1 2 3\n"
      "6 5\n1.5 1 2 3\n1 2\n1 2 3 4 5 6 7 8\n"
      "7 6 0 2\n"
      "0\n");
  mesh_cards(" C\n C\n 9 1 2 3 0 0 0 0 0 7 0.5 -1.0\n");
  continuum_cards(state());
  // Expected bytes laid out by hand from the record FORMATs: the model-5
  // set with first value 0 has one card, with 1.5 (integer part 1) three;
  // set 7 copies set 2 and has no cards, whatever its MODELNO.
  EXPECT_EQ(deck(),
            "    1\n"
            "    2     0     1\n"
            "    1  0.98100E+01\n"
            "    7\n"
            "    1     1  0.00000E+00     0\n"
            " 0.10000E+06  0.30000E+00  0.50000E+00\n"
            "    2     2  0.98100E+01     0\n"
            " 0.10000E+01  0.20000E+00  0.30000E+01\n"
            " 0.40000E+01\n"
            "    3     3  0.00000E+00     0\n"
            " 0.10000E+01  0.20000E+00  0.30000E+01\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
            "    4     4  0.00000E+00     0\n"
            " 0.10000E+01  0.20000E+00  0.30000E+01\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  0.70000E+01\n"
            "    5     5  0.00000E+00     0\n"
            " 0.00000E+00  0.10000E+01  0.20000E+01  0.30000E+01\n"
            "    6     5  0.00000E+00     0\n"
            " 0.15000E+01  0.10000E+01  0.20000E+01  0.30000E+01\n"
            " 0.10000E+01  0.20000E+01\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  0.70000E+01  "
            "0.80000E+01\n"
            "    7     6  0.00000E+00     2\n"
            "      9     1     2     3     0     0     0     0     0     7  0.50000E+00 -0.10000E+01\n"
            "    0     0\n");
  EXPECT_EQ(state().pass.kind(9), 4);  // negative density
  EXPECT_EQ(state().pass.keydim.activity.numest, 0);
}

TEST_F(ContinuumCardsTest, ModelFiveBelowOneReadsOneCard) {
  // 0.5 has integer part 0: the pre-processor reads no further card, and
  // neither does the checker.
  main_cards("1\n2 0 1\n1\n1\n1 5\n0.5 1 2 3\n");
  mesh_cards(" C\n C\n 9 1 2 3 0 0 0 0 0 1 0.5 1.0\n");
  write(job / "TT55.TMP", "1\n2 0 1\n1\n1\n1 5\n0.5 1 2 3\n1\n4 1 1 1 -1 -1 0\n");
  fio::close(U_DECK_IN);
  fio::open(U_DECK_IN, "TT55.TMP", fio::Status::Old);
  continuum_cards(state());
  const std::string d = deck();
  EXPECT_NE(d.find(" 0.50000E+00  0.10000E+01  0.20000E+01  0.30000E+01\n      9"), std::string::npos) << d;
  EXPECT_NE(d.find("    1     0\n 0.40000E+01  0.10000E+01  0.10000E+01  0.10000E+01 -0.10000E+01 -0.10000E+01  "
                   "0.00000E+00\n"),
            std::string::npos)
      << d;
  EXPECT_EQ(state().pass.keydim.activity.numest, 1);
}

}  // namespace
}  // namespace checkerpx::testing
