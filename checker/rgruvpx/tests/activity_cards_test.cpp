// Card group 8: the deck records, and the activity records of trusses added
// by cutting (TT708.TMP): the general records expanded (the block cards
// skipped as cards), the first record of the source truss taken.
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/tests/deck_fixture.h"

namespace checkerpx::testing {
namespace {

using ActivityCardsTest = DeckTest;

TEST_F(ActivityCardsTest, RecordsOfAPassWithoutAddedTrusses) {
  main_cards("3\n1\n1 1 0 1\n-10 2 0 0\n12 3 4 2\n");
  activity_cards(state());
  EXPECT_EQ(deck(),
            "    3     0     0     0\n"
            "    1\n"
            "     1      1      0      1\n"
            "   -10      2      0      0\n"
            "    12      3      4      2\n");
  EXPECT_EQ(state().pass.keydim.activity.nfad, 3);
  EXPECT_EQ(state().pass.nactgen, 0);
}

TEST_F(ActivityCardsTest, NoActivityWritesTheFourValues) {
  main_cards("0\n");
  activity_cards(state());
  EXPECT_EQ(deck(), "    0     0     0     0\n");
}

TEST_F(ActivityCardsTest, AddedTrussesInheritTheirSourceRecords) {
  PassState& p = state().pass;
  p.ntruss = 2;
  p.trusses = {{7, 1, 2, 1}, {8, 2, 3, 1}};
  // Added trusses 20 (from 7), 21 (from 5, inside the range), 22 (from 8,
  // which has no general record: "8 9 9 9" is a beam-block card) and 23
  // (from 3: the block's range card -4 is skipped as one card, so 3 is
  // found in the general records only).
  p.trusses.push_back({20, 4, 2, 1, 1, 0, 0, 7});
  p.trusses.push_back({21, 5, 2, 1, 1, 0, 0, 5});
  p.trusses.push_back({22, 6, 3, 1, 1, 0, 0, 8});
  p.trusses.push_back({23, 6, 3, 1, 1, 0, 0, 3});
  p.ngen = 4;
  main_cards("7 0 3\n2\n8 9 9 9\n1 9 9 9\n-4 9 9 9\n1 1 0 1\n-6 2 0 3\n7 4 5 6\n7 8 8 8\n");
  activity_cards(state());
  EXPECT_EQ(deck(), "");  // nothing of group 8 in this pass
  EXPECT_EQ(p.nactgen, 3);
  EXPECT_EQ(read(job / "TT708.TMP"),
            "*     Auto Generated Embedded Elements  \n"
            "*     NEL      NAC     NDAC      MCH    \n"
            "       20        4        5        6\n"
            "       21        2        0        3\n"
            "       23        2        0        3\n");
}

// A range to 2,000,000,000 is matched, not expanded; a value that would not
// fit the six columns of TT708.TMP takes wider fields.
TEST_F(ActivityCardsTest, HugeRangeAndWideValuesOfAddedTrusses) {
  PassState& p = state().pass;
  p.ntruss = 1;
  p.trusses = {{7, 1, 2, 1}};
  p.trusses.push_back({20, 4, 2, 1, 1, 0, 0, 1999999999});
  p.trusses.push_back({21, 5, 2, 1, 1, 0, 0, 7});
  p.ngen = 2;
  main_cards("2\n1\n7 1234567 0 1\n-2000000000 2 0 3\n");
  activity_cards(state());
  EXPECT_EQ(p.nactgen, 2);
  EXPECT_EQ(read(job / "TT708.TMP"),
            "*     Auto Generated Embedded Elements  \n"
            "*     NEL      NAC     NDAC      MCH    \n"
            "       20        2        0        3\n"
            "            21       1234567             0             1\n");
}

}  // namespace
}  // namespace checkerpx::testing
