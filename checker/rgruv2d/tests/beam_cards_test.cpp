// Card group 6: the section data of each beam kind, the beam records with
// the element-kind table, and the refusals with their three banners.
#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

// Feeds beam_cards() from text for both the main and the mesh file and compares the deck it
// writes, character by character.
class BeamCardsTest : public DeckTest {
 protected:
  std::string run(const std::string& cards, const std::string& mesh = "") {
    main_cards(cards);
    mesh_cards(mesh);
    beam_cards(state());
    return deck();
  }
  // The run stops with CODE, the deck ends with these lines and the last
  // three of them are handed on.
  void expect_stop(const std::string& cards, int code, const std::vector<std::string>& tail) {
    // One test runs several cases, so units are closed and the state is replaced to keep earlier
    // counts and element kinds out. Values set in state() before this call are lost.
    fio::close_all();
    state() = State{};
    EXPECT_EQ(stop_code([&] { run(cards); }), code);
    const std::vector<std::string> lines = deck_lines();
    // Checked first, since a shorter deck would put the start of the range below before begin().
    ASSERT_GE(lines.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(tail.size()), lines.end()), tail);
    EXPECT_EQ(std::stoi(read(kvdata / "RGRUV.DAT")), 1);
    // The 13 characters are the count as a list-directed integer, 12 columns wide, and the line
    // end.
    EXPECT_EQ(read(job / "MESSAGE.INP").substr(0, 13), fio::liwrite(3) + "\n");  // three lines handed on
  }
};

// With a count of 0 neither file is read further: NEXT and NOT READ are still the next records.
TEST_F(BeamCardsTest, NoBeamsReadsOnlyTheCount) {
  EXPECT_EQ(run("0\nNEXT\n", "NOT READ\n"), "    0\n");
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
  EXPECT_EQ(fio::read_record(U_TMESH), "NOT READ");
}

TEST_F(BeamCardsTest, SectionTableWithItsCorrectedValuesAndTheBeamRecords) {
  // Short form (KOPTC 0); NLAYR 25 becomes 20, S(9) 0 becomes 1.0, values
  // 10 to 12 take their presets; NSTYPE 1 has no shape card, 6 has three.
  const std::string cards =
      "2\n0 0 0 7 8 9\n1 0.2\n3 0.4\n5 0.1\n2\n"
      "1 0 0 1 25 0 1 2 0\n"
      "2 0 0 6 1 0 1 2 3 4 5 6\n7 8 9\n";
  // The two B records do not reach the deck. Beam 5 leaves out its fifth value, echoed as 0; -6
  // keeps its sign in the echo, but its kind is stored under 6.
  const std::string mesh = "B\nB\n5 1 2 1\n-6 2 3 1 4\n";
  EXPECT_EQ(run(cards, mesh),
            "    2\n"
            "    0     0     0\n"
            " 0.10000E+01  0.20000E+00\n 0.30000E+01  0.40000E+00\n 0.50000E+01  0.10000E+00\n"
            "    2\n"
            "    1     0     0     1    20     0  0.10000E+01  0.20000E+01  0.10000E+01  0.00000E+00  "
            "0.10000E+31  0.10000E+31\n"
            "    2     0     0     6     1     0  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  "
            "0.50000E+01  0.60000E+01\n"
            " 0.70000E+01  0.80000E+01  0.90000E+01\n"
            "      5     1     2     1     0\n"
            "     -6     2     3     1     4\n");
  // The table starts as ones, so a 2 shows that the beam records set the entry.
  EXPECT_EQ(state().pass.elkind[5], 2);
  EXPECT_EQ(state().pass.elkind[6], 2);
  EXPECT_EQ(state().pass.keydim.mesh.nbeam, 2);
}

// The third value, 3, is the type: the 7 keyed as seventh value is echoed as -1.0. Values left out
// at the end of a record are echoed as zeros.
TEST_F(BeamCardsTest, KindTwoSetsTheSeventhValueForTypeThree) {
  state().pass.ncont = 0;
  EXPECT_EQ(run("1\n0 0 2\n1\n1 2 3 4 5 6 7\n1 2 3\n", "B\nB\n1 1 2 1\n"),
            "    1\n    0     0     2\n    1\n"
            "    1     2     3     4     5  0.60000E+01 -0.10000E+01  0.00000E+00\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
            "      1     1     2     1     0\n");
}

// The banners differ in their number of stars, so each card must print its own. In the last case
// the layers add up to 10 + 10 + 1 = 21, over the limit of 20, and the third record is echoed
// before the stop.
TEST_F(BeamCardsTest, RefusalsWithTheirBanners) {
  const std::string b52 = " ************* ERROR IN THE USER INPUT **************";
  const std::string b50 = " ************* ERROR IN THE USER INPUT ************";
  const std::string b48 = " *********** ERROR IN THE USER INPUT ************";
  expect_stop("1\n0 0 4\n", 62, {b52, "  ERROR IN CARD GROUP 6.2 ", " NBLT =     4 is not available "});
  expect_stop("1\n0 0 0\n1 0.2\n3 0.4\n5 0.1\n1\n1 0 0 12 1 0 1 2 3\n", 6322,
              {b50, "  ERROR IN CARD GROUP 6.3.2.2.2 ", " NSTYPE =    12 is not available "});
  expect_stop("1\n0 0 1\n1\n1 4\n", 64121,
              {b48, "  ERROR IN CARD GROUP 6.4.1.2.1 ", " MODELNO =     4 is not available "});
  expect_stop("1\n0 0 1\n0\n1\n1 2 3 4 5 6 0\n1 10 0 0\n2 10 0 0\n3 1 0 0\n", 64222,
              {"    2    10  0.00000E+00  0.00000E+00", "    3     1  0.00000E+00  0.00000E+00", b48,
               "  ERROR IN CARD GROUP 6.4.2.2.2 ", "  TOTAL NUMBER OF LAYERS EXCEEDS 20 "});
}

// 99990 continuum elements and 1 beam make 99991. This calls stop_code directly because
// expect_stop would reset ncont.
TEST_F(BeamCardsTest, ElementTotalStops61) {
  state().pass.ncont = 99990;
  EXPECT_EQ(stop_code([&] { run("1\n"); }), 61);
  const std::vector<std::string> lines = deck_lines();
  EXPECT_EQ(lines.back(), "  Max. total number of elements is limited to 99990 ");
}

}  // namespace
}  // namespace checker2d::testing
