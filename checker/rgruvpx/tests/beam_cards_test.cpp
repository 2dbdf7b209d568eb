// Card group 6: the records of the four section forms byte for byte, with
// their defaults and replacements.
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/tests/deck_fixture.h"

namespace checkerpx::testing {
namespace {

// Runs beam_cards on a small mesh of one beam and compares the deck text it leaves.
class BeamCardsTest : public DeckTest {
 protected:
  void SetUp() override {
    DeckTest::SetUp();
    // The mesh record in run() joins nodes 1 and 2, so both must count as read.
    for (int n = 1; n <= 2; ++n) state().pass.nodes.insert(n);
    state().pass.mesh_nbeam = 1;
  }
  // Supplies the group 6 cards under test and a mesh section of two heading lines and one beam
  // record, then returns the whole deck.
  std::string run(const std::string& cards) {
    main_cards(cards);
    mesh_cards(" B\n B\n 3 1 2 1\n");
    beam_cards(state());
    return deck();
  }
};

// The mesh record "3 1 2 1" as the deck shows it, with its missing fifth value written as 0. It
// closes the expected deck of each form.
constexpr const char* kBeamRecord = "      3     1     2     1     0\n";

// The eight material values span two cards but make one record. On the section card 25 becomes 20,
// the real 0.0 becomes 1.0 and the missing tenth value becomes 1.0E30. Type 16 then takes two more
// cards, of six and four values.
TEST_F(BeamCardsTest, FormZeroWithTheTwoCardType16AndFullMaterialCards) {
  state().pass.nmage = 1;  // eight, three and three material values
  EXPECT_EQ(run("1\n1 0 0 9 9 9\n1 0.2 3 4\n5 6 7 8\n1 0.2 3\n1 0.2 3\n1\n1 0 1 16 25 0 2.0 0.0 5.0\n1 2 3 4 5 6\n1 2 3 4\n"),
            "    1\n"
            "    1     0     0\n"
            " 0.10000E+01  0.20000E+00  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  0.70000E+01  "
            "0.80000E+01\n"
            " 0.10000E+01  0.20000E+00  0.30000E+01\n"
            " 0.10000E+01  0.20000E+00  0.30000E+01\n"
            "    1\n"
            "    1     0     1    16    20     0  0.20000E+01  0.10000E+01  0.50000E+01  0.10000E+31\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01\n" +
                std::string(kBeamRecord));
}

// The section's last 0 becomes 1.0 and its two missing values 1.0E30. Its three parts have 10 + 5
// + 5 = 20 layers, and the bar count 2 is followed by two bar cards. Material index 0 is accepted
// for the middle part.
TEST_F(BeamCardsTest, FormOneLayeredSections) {
  EXPECT_EQ(run("1\n1 0 1\n1\n1 3\n1 0.2\n1 2 3 4 5 6\n1\n1 0 0 1 2 0\n1 10 0.3 1\n0 5 0.1 1\n1 5 0.3 1\n2\n3\n"
                "0.1 1\n0.2 2\n"),
            "    1\n"
            "    1     0     1\n"
            "    1\n"
            "    1     3     0\n"
            " 0.10000E+01  0.20000E+00\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
            "    1\n"
            "    1     0     0  0.10000E+01  0.20000E+01  0.10000E+01  0.10000E+31  0.10000E+31\n"
            "    1    10  0.30000E+00  0.10000E+01\n"
            "    0     5  0.10000E+00  0.10000E+01\n"
            "    1     5  0.30000E+00  0.10000E+01\n"
            "    2\n"
            "    3\n"
            " 0.10000E+00  0.10000E+01\n"
            " 0.20000E+00  0.20000E+01\n" +
                std::string(kBeamRecord));
}

TEST_F(BeamCardsTest, FormTwo) {
  // Form 2: the real 0 becomes 1.0, then kind 3 makes it -1.0; card 6.5.1.3
  // with three values writes seven.
  EXPECT_EQ(run("1\n1 0 2\n1\n1 0 3 1 0 0.0\n1 2 3\n"),
            "    1\n"
            "    1     0     2\n"
            "    1\n"
            "    1     0     3     1     0 -0.10000E+01\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n" +
                std::string(kBeamRecord));
}

// Defaults differ by place: the first "1 2" fills up to eight values with 0, 0 and then four times
// 1.0, the second to three values with a 0. On the section card the final 0 becomes 1.0 and the
// two missing places 1.0E30.
TEST_F(BeamCardsTest, FormThree) {
  EXPECT_EQ(run("1\n1 0 3\n1\n1 2\n1 2\n1 0 0 7 1 0\n1 2 3 4 5\n6 7 8 9 10\n"),
            "    1\n"
            "    1     0     3\n"
            "    1\n"
            " 0.10000E+01  0.20000E+01  0.00000E+00  0.00000E+00  0.10000E+01  0.10000E+01  0.10000E+01  "
            "0.10000E+01\n"
            " 0.10000E+01  0.20000E+01  0.00000E+00\n"
            "    1     0     0     7  0.10000E+01  0.10000E+01  0.10000E+31  0.10000E+31\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01\n"
            " 0.60000E+01  0.70000E+01  0.80000E+01  0.90000E+01  0.10000E+02\n" +
                std::string(kBeamRecord));
}

// Cards up to and including the section card, with material set 1 as the only set. A test appends
// the part cards and then the bar count.
const std::string kLayeredHead = "1\n1 0 1\n1\n1 1\n1 0.2\n1\n1 0 0 1 2 0\n";

// The refused card is written to the deck first, so the error block follows its record. The stop
// code is the card number without its dots.
TEST_F(BeamCardsTest, FormOneModelFourStops64121) {
  EXPECT_EQ(stop_code([&] { run("1\n1 0 1\n1\n1 4\n"); }), 64121);
  EXPECT_NE(deck().find("    1     4     0\n *********** ERROR IN THE USER INPUT ************\n"
                        "  ERROR IN CARD GROUP 6.4.1.2.1 \n MODELNO =     4 IS NOT AVAILABLE \n"),
            std::string::npos)
      << deck();
}

// A part's material index names a set of card 6.4.1.2.1; a section holds at
// most five bars.
TEST_F(BeamCardsTest, MaterialIndexAndBarCountAreChecked) {
  // Only set 1 exists here, so index 2 stops the run at the first part card and no further cards
  // are needed.
  EXPECT_EQ(stop_code([&] { run(kLayeredHead + "2 10 0.3 1\n"); }), 64222);
  EXPECT_NE(deck().find(" Material index =           2 names no set of card 6.4.1.2.1 \n"), std::string::npos);
}

// The parts add up to 20 layers, which is allowed, so the stop can come only from the bar count.
TEST_F(BeamCardsTest, SixBarsStop) {
  EXPECT_EQ(stop_code([&] { run(kLayeredHead + "1 10 0.3 1\n0 5 0.1 1\n1 5 0.3 1\n6\n"); }), 64223);
  EXPECT_NE(deck().find(" Number of bars =           6 is above 5 \n"), std::string::npos);
}

// 10 + 5 + 5 = 20 is the highest total accepted; stop_code gives -1 when the run does not stop.
TEST_F(BeamCardsTest, TwentyLayersPass) {
  EXPECT_EQ(stop_code([&] { run(kLayeredHead + "1 10 0.3 1\n1 5 0.1 1\n1 5 0.3 1\n0\n"); }), -1);
}

// 10 + 10 + 1 = 21 is one layer too many. The code 64222 is also that of a wrong material index,
// so the message text must be checked to tell the two apart.
TEST_F(BeamCardsTest, TwentyOneLayersStop) {
  EXPECT_EQ(stop_code([&] { run(kLayeredHead + "1 10 0.3 1\n1 10 0.1 1\n1 1 0.3 1\n0\n"); }), 64222);
  EXPECT_NE(deck().find("  ERROR IN CARD GROUP 6.4.2.2.2 \n  TOTAL NUMBER OF LAYERS EXCEEDS 20 \n"), std::string::npos);
}

}  // namespace
}  // namespace checkerpx::testing
