// Card group 5: the deck records of every card, the element kind and fluid
// tables, the model dimensions, the limits and the refused cards.
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/element_deck.h"

namespace checker3d::testing {
namespace {

// One model-1 material set in the new layout, and its deck records.
const std::string kSet = "1\nSOIL\n0.4 2 9.81\n0\n1 2 3 4 5\n1 0.01 10\n30000 0.25\n";
// Deck form of kSet, with the defaults filled in: "0.4 2 9.81" gains 0, 0 and 1, "1 2 3 4 5" gains
// 0, 1 and 0, and "1 0.01 10" gains three zeros. A change to kSet needs the same change here.
const std::string kSetDeck =
    "    1     0\nSOIL\n"
    " 0.40000E+00  0.20000E+01  0.98100E+01  0.00000E+00  0.00000E+00  0.10000E+01\n"
    "    0\n"
    " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.00000E+00  "
    "0.10000E+01  0.00000E+00\n"
    "    1  0.10000E-01  0.10000E+02  0.00000E+00  0.00000E+00  0.00000E+00\n"
    " 0.30000E+05  0.25000E+00\n";

using ElementCards = ElementDeckTest;

TEST_F(ElementCards, WholeGroupGoesToTheDeckAndMarksTheElements) {
  // The second card gives two of its three values, and the deck shows the third as 1. The count of
  // 3 also sets how many 5.6.2 and 5.6.4 cards follow their switches, one per element.
  main_cards("3\n1 2\n1\n" + kSet +
             "0\n"                        // 5.5.1
             "1\n1 2 3\n4 5 6\n-7 8 9\n"  // 5.6.1 and three 5.6.2
             "1\n0.5\n1.5\n2.5\n"         // 5.6.3 and three 5.6.4
             "1\n1 2 3 4 5 6 7 8\n"       // 5.7.1 with one value, one 5.7.2.1
             "NEXT\n");
  state().pass.mesh_ncont = 3;
  // After two heading lines, each record holds NEL, eight corner nodes, one more integer, KS, KF,
  // three integers and a real. KS and KF decide the table entries checked below.
  mesh_cards("CONTINUUM ELEMENTS\nNEL I1 ...\n"
             "1 1 2 3 4 5 6 7 8 1 6 0 2 2 2 0.5\n"
             "-17 9 10 11 12 13 14 15 16 2 15 -1 3 3 3 -1.5\n"
             "99990 1 2 3 4 5 6 7 8 1 0 1 2 2 2 0\n");
  State& s = state();
  continuum_element_cards(s);

  EXPECT_EQ(deck(),
            "    3\n    1     2     1\n    1\n" + kSetDeck +
                "      1     1     2     3     4     5     6     7     8     1     6     0     2  "
                "   2     2  0.50000E+00\n"
                "    -17     9    10    11    12    13    14    15    16     2    15    -1     3  "
                "   3     3 -0.15000E+01\n"
                "  99990     1     2     3     4     5     6     7     8     1     0     1     2  "
                "   2     2  0.00000E+00\n"
                "    0\n    1\n" +
                R({1, 2, 3}) + R({4, 5, 6}) + R({-7, 8, 9}) +
                "    1\n"
                " 0.5000000E+00\n 0.1500000E+01\n 0.2500000E+01\n"
                "    1     0\n" +
                R({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(next_card().substr(0, 4), "NEXT");

  EXPECT_EQ(s.pass.elkind[1], 4);      // KS 6: joint
  EXPECT_EQ(s.pass.elkind[17], 5);     // KS 15, negative NEL marks |NEL|
  EXPECT_EQ(s.pass.elkind[99990], 1);  // KS 0: plain continuum
  EXPECT_EQ(s.pass.elkf[1], 0);
  // KF -1 is accepted here with KS 15, while a plain continuum element (KS 0) may have only 0 or
  // 1.
  EXPECT_EQ(s.pass.elkf[17], -1);
  EXPECT_EQ(s.pass.elkf[99990], 1);
  EXPECT_EQ(s.pass.ncont, 3);
  EXPECT_EQ(s.pass.n531, 1);
  // Taken from the third value of the material card "0.4 2 9.81".
  EXPECT_FLOAT_EQ(s.pass.grav, 9.81f);
  EXPECT_EQ(s.pass.keydim.mesh.ncont, 3);
  EXPECT_EQ(s.pass.keydim.sides.ieval, 1);  // 5.6.3 switch
  EXPECT_EQ(s.pass.keydim.sides.numest, 1);  // NUMEST
}

TEST_F(ElementCards, NoContinuumElementsReadsOnlyCard51) {
  main_cards("0\nNEXT\n");  // no mesh unit is open: reading it would fail
  continuum_element_cards(state());
  EXPECT_EQ(deck(), "    0\n");
  EXPECT_EQ(next_card().substr(0, 4), "NEXT");
}

TEST_F(ElementCards, NegativeCountReadsTheCardsButNoElementRecord) {
  // Both switches, 5.6.1 and 5.6.3, are 1, yet no 5.6.2 or 5.6.4 card follows because a negative
  // count means no elements. If the group read one anyway, it would swallow the 0 of card 5.7.1 or
  // NEXT.
  main_cards("-2\n1 2 3\n1\n" + kSet + "0\n1\n1\n0\nNEXT\n");
  state().pass.mesh_ncont = -2;
  mesh_cards("HEAD 1\nHEAD 2\nMESH NEXT\n");
  State& s = state();
  continuum_element_cards(s);
  EXPECT_EQ(deck(), "   -2\n    1     2     3\n    1\n" + kSetDeck + "    0\n    1\n    1\n    0     0\n");
  EXPECT_EQ(next_card().substr(0, 4), "NEXT");
  // The two heading lines of the mesh file are consumed even without element records, which leaves
  // the unit at the next group.
  EXPECT_EQ(fio::read_record(U_TMESH).substr(0, 9), "MESH NEXT");
  EXPECT_EQ(s.pass.keydim.mesh.ncont, -2);
}

TEST_F(ElementCards, LimitPassesAt99990) {
  main_cards("99990\n");  // the deck then ends early
  state().pass.mesh_ncont = 99990;
  // The end of the input is reached only if the limit check lets 99990 pass and the group asks for
  // its second card.
  EXPECT_THROW(continuum_element_cards(state()), fio::EndOfFile);
  EXPECT_EQ(deck(), "99990\n");
}

TEST_F(ElementCards, LimitStopsAt99991) {
  main_cards("99991\n");
  state().pass.mesh_ncont = 99991;
  expect_stop([] { continuum_element_cards(state()); }, 100,
              {BANNER, "  Max number of continuum elements is limited to 99990"});
  // The count record is written before the check, so the deck shows the refused value ahead of the
  // banner and the message.
  EXPECT_EQ(deck(), "99991\n" + BANNER + "\n  Max number of continuum elements is limited to 99990\n");
}

TEST_F(ElementCards, SkewBoundaryIsRefused) {
  // The 2 stands on card 5.5.1, where the other tests have 0. Since the element records come
  // before that card, the mesh file must supply a valid element for the test to reach it.
  main_cards("1\n1 2\n1\n" + kSet + "2\n");
  state().pass.mesh_ncont = 1;
  mesh_cards("H\nH\n1 1 2 3 4 5 6 7 8 1 0 0 2 2 2 0\n");
  expect_stop([] { continuum_element_cards(state()); }, 552,
              {BANNER, "  ERROR IN CARD GROUP 5.5.2 ", "  Skew boundary is not supported "});
}

struct BadRecord {
  const char* record;
  const char* detail;
};
// Shows the record text as the parameter in GoogleTest output instead of the raw bytes of the
// struct.
void PrintTo(const BadRecord& c, std::ostream* os) { *os << c.record; }


class ElementRecordRefused : public ElementDeckTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(ElementRecordRefused, StopsWith54AfterTheRecord) {
  // The main deck ends after the material set. If a bad record were accepted, the next card read
  // would hit the end of the input and the expected stop 54 would not occur.
  main_cards("1\n1 2\n1\n" + kSet);
  state().pass.mesh_ncont = 1;
  mesh_cards(std::string("H\nH\n") + GetParam().record + "\n");
  expect_stop([] { continuum_element_cards(state()); }, 54,
              {BANNER, "  ERROR IN CARD GROUP 5.4 ", GetParam().detail});
}

// The limits apply to the absolute number, so -100000 fails as 100000, but the message keeps the
// sign. KF 128 fails the range check; KF 2 fits the range and fails on its meaning. An empty
// corner 4 alone is refused. With corner 8 empty too, the shape would pass as a wedge, so there
// the message names corner 5. In the last record node 3 is used for both corner 3 and corner 7.
INSTANTIATE_TEST_SUITE_P(
    Table, ElementRecordRefused,
    ::testing::Values(
        BadRecord{"0 1 2 3 4 5 6 7 8 1 0 0 2 2 2 0", " NEL =           0 is outside 1 to 99990 "},
        BadRecord{"99991 1 2 3 4 5 6 7 8 1 0 0 2 2 2 0",
                  " NEL =       99991 is outside 1 to 99990 "},
        BadRecord{"-100000 1 2 3 4 5 6 7 8 1 0 0 2 2 2 0",
                  " NEL =     -100000 is outside 1 to 99990 "},
        BadRecord{"5 1 2 3 4 5 6 7 8 1 0 128 2 2 2 0", " KF =         128 does not fit -128 to 127 "},
        // Values no element routine gives a meaning.
        BadRecord{"5 1 2 3 4 5 6 7 8 1 7 0 2 2 2 0", " ELEMENT      5: KS =           7 has no element routine "},
        BadRecord{"5 1 2 3 4 5 6 7 8 1 17 0 2 2 2 0", " ELEMENT      5: KS =          17 has no element routine "},
        BadRecord{"5 1 2 3 4 5 6 7 8 1 0 2 2 2 2 0", " ELEMENT      5: KF =           2 must be 0 or 1 "},
        BadRecord{"5 1 2 3 0 5 6 7 8 1 0 0 2 2 2 0", " ELEMENT      5: corner node 4 is           0"},
        BadRecord{"5 1 2 3 0 0 6 7 0 1 0 0 2 2 2 0", " ELEMENT      5: corner node 5 is           0"},
        BadRecord{"5 1 2 3 4 5 6 3 8 1 0 1 2 2 2 0", " ELEMENT      5: corners 3 and 7 lie at one point "}));

// A flat element (slots 5 to 8 empty) is a shell whatever its kind; a
// wedge and a tetrahedron leave their empty corners 0; a joint's faces may
// share points.
TEST_F(ElementCards, ShapesWithEmptyCornersAndJointFacesPass) {
  // The four zeros at the end are cards 5.5.1, 5.6.1, 5.6.3 and 5.7.1, which turn off the optional
  // cards and let the group run to its end.
  main_cards("4\n1 2\n1\n" + kSet + "0\n0\n0\n0\n");
  state().pass.mesh_ncont = 4;
  // In order: a flat element with KS 8, a wedge with corners 4 and 8 empty, a tetrahedron with
  // only corners 1, 2, 3 and 5, and a KS 5 joint whose two faces use the same nodes 1 to 4. Shared
  // nodes like these are refused for a KS 0 element.
  mesh_cards("H\nH\n1 1 2 3 4 0 0 0 0 1 8 1 2 2 2 0\n2 1 2 3 0 5 6 7 0 1 0 1 2 2 2 0\n"
             "3 1 2 3 0 5 0 0 0 1 0 1 2 2 2 0\n4 1 2 3 4 1 2 3 4 1 5 0 2 2 2 0\n");
  continuum_element_cards(state());
  // KS 5 gives table kind 4, the same joint kind as KS 6.
  EXPECT_EQ(state().pass.elkind[4], 4);
}

TEST_F(ElementCards, WideValuesGetSeparatedFields) {
  // A node number of six digits would fill its I5 field with asterisks.
  main_cards("1\n1 2\n1\n" + kSet + "0\n0\n0\n0\n");
  state().pass.mesh_ncont = 1;
  mesh_cards("H\nH\n5 123456 2 3 4 5 6 7 8 1 0 0 2 2 2 0\n");
  continuum_element_cards(state());
  const std::string d = deck();
  // One wide value changes the layout of the whole record: all fifteen integers get 11 columns and
  // a separating blank, also those that would fit the narrow fields.
  EXPECT_NE(d.find(fio::iwrite("(1X,I11,1X,14(I11,1X),(E12.5,1X))",
                               std::vector<int>{5, 123456, 2, 3, 4, 5, 6, 7, 8, 1, 0, 0, 2, 2, 2},
                               0.0f)),
            std::string::npos);
  // Fortran-style output marks an overflowing field with asterisks, so none may appear anywhere in
  // the deck.
  EXPECT_EQ(d.find('*'), std::string::npos);
}

}  // namespace
}  // namespace checker3d::testing
