// Card group 6: deck records of every card, the section defaults, the beam
// entries of the element kind table, the element total and bad records.
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/element_deck.h"

namespace checker3d::testing {
namespace {

using BeamCards = ElementDeckTest;

TEST_F(BeamCards, WholeGroupGoesToTheDeckAndMarksTheBeams) {
  // Two sections follow. The first card, "3", leaves all other values to their defaults, which are
  // 1.0 for the fourth and fifth and 0 for the rest. In the second section the explicit 0.0 for V5
  // is also replaced by 1.0.
  main_cards("2\n7\n2\n"
             "3\n1 2 3 4 5 6\n"                  // 6.4.1 with one value, 6.4.2 with six
             "1 2 3 4 0.0 2.5 7\n1 2 3 4 5 6 7 8\n"  // V5 given as 0
             "NEXT\n");
  state().pass.mesh_nbeam = 2;
  // The first two lines are headings: they are read past and do not reach the deck.
  mesh_cards("BEAM ELEMENTS\nNEL I J K MSEC\n"
             "4 1 2 3 1\n"
             "-5 2 3 4 2\n");
  State& s = state();
  s.pass.ncont = 3;
  beam_cards(s);
  EXPECT_EQ(deck(), "    2\n    7\n    2\n"
                    "    3  0.00000E+00  0.00000E+00  0.00000E+00  0.10000E+01  0.10000E+01  "
                    "0.00000E+00\n" +
                        R({1, 2, 3, 4, 5, 6, 0, 0}) +
                        "    1  0.20000E+01  0.30000E+01  0.40000E+01  0.10000E+01  0.25000E+01  "
                        "0.70000E+01\n" +
                        R({1, 2, 3, 4, 5, 6, 7, 8}) +
                        "      4     1     2     3     1\n"
                        "     -5     2     3     4     2\n");
  EXPECT_EQ(next_card().substr(0, 4), "NEXT");
  EXPECT_EQ(s.pass.elkind[4], 2);
  // The record has NEL -5; the sign stays in the deck, but the table is marked at 5.
  EXPECT_EQ(s.pass.elkind[5], 2);
  // Element 3 is in no beam record, so its entry must remain 1, the kind of a plain continuum
  // element.
  EXPECT_EQ(s.pass.elkind[3], 1);
  EXPECT_EQ(s.pass.nbeam, 2);
  EXPECT_EQ(s.pass.n63, 2);
  EXPECT_EQ(s.pass.keydim.mesh.nbeam, 2);
}

TEST_F(BeamCards, NoBeamsReadsOnlyCard61) {
  main_cards("0\nNEXT\n");  // no mesh unit is open: reading it would fail
  beam_cards(state());
  EXPECT_EQ(deck(), "    0\n");
  EXPECT_EQ(next_card().substr(0, 4), "NEXT");
}

TEST_F(BeamCards, NegativeCountReadsSectionsAndHeadingsButNoRecord) {
  main_cards("-1\n0\n1\n3\n1 2 3 4 5 6\nNEXT\n");
  state().pass.mesh_nbeam = -1;
  // With a negative count the two headings are still consumed, so the next read on the mesh unit
  // must give MESH NEXT.
  mesh_cards("H1\nH2\nMESH NEXT\n");
  beam_cards(state());
  EXPECT_EQ(deck(), "   -1\n    0\n    1\n" + IR(3, {0, 0, 0, 1, 1, 0}) + R({1, 2, 3, 4, 5, 6, 0, 0}));
  EXPECT_EQ(next_card().substr(0, 4), "NEXT");
  EXPECT_EQ(fio::read_record(U_TMESH).substr(0, 9), "MESH NEXT");
}

TEST_F(BeamCards, TotalOf99990PassesTheLimit) {
  main_cards("49990\n");  // the deck then ends early
  state().pass.ncont = 50000;
  state().pass.mesh_nbeam = 49990;
  // 50000 + 49990 = 99990 is allowed. Running into the end of the input proves that the group went
  // on to the next card instead of stopping with 61.
  EXPECT_THROW(beam_cards(state()), fio::EndOfFile);
}

struct TotalCase {
  int ncont;
  const char* nbeam;
};
// GoogleTest finds this function through the namespace of the type and uses it to show the
// parameter as a sum, such as 50000 + 49991.
void PrintTo(const TotalCase& c, std::ostream* os) { *os << c.ncont << " + " << c.nbeam; }


class BeamTotalRefused : public ElementDeckTest, public ::testing::WithParamInterface<TotalCase> {};

// 50000 + 49991 and 0 + 99991 both exceed the limit by one. In the third case a plain sum would be
// -10 + 99991 = 99981 and pass, so the stop shows that a negative continuum count enters as 0.
TEST_P(BeamTotalRefused, Stops61AfterThe61Record) {
  main_cards(std::string(GetParam().nbeam) + "\n");
  state().pass.ncont = GetParam().ncont;
  const std::string msg = "  Max. total number of elements is limited to 99990 ";
  expect_stop([] { beam_cards(state()); }, 61, {BANNER, msg});
  EXPECT_EQ(deck(), fio::iwrite("(I5)", std::stoi(GetParam().nbeam)) + "\n" + BANNER + "\n" + msg + "\n");
}

// A negative continuum count reads no element and gives beams no extra room.
INSTANTIATE_TEST_SUITE_P(Table, BeamTotalRefused,
                         ::testing::Values(TotalCase{50000, "49991"}, TotalCase{0, "99991"},
                                           TotalCase{-10, "99991"}));

TEST_F(BeamCards, ElementNumberOutsideTheTableIsRefused) {
  // Zero sections, so no section cards are needed before the element record is reached.
  main_cards("1\n0\n0\n");
  state().pass.mesh_nbeam = 1;
  mesh_cards("H\nH\n0 1 2 3 1\n");
  expect_stop([] { beam_cards(state()); }, 65,
              {BANNER, "  ERROR IN CARD GROUP 6.5 ", " NEL =           0 is outside 1 to 99990 "});
  EXPECT_NE(deck().find("      0     1     2     3     1\n"), std::string::npos);  // record first
}

}  // namespace
}  // namespace checker3d::testing
