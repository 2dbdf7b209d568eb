// Card group 8: without generated trusses the count record and the activity
// records as read (range records keep their sign); with generated segments
// the activity each inherits from the truss it was cut from; the refusals.
#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

using ActivityCardsTest = DeckTest;

TEST_F(ActivityCardsTest, CountAndActivityRecords) {
  struct {
    const char* cards;
    const char* deck;
  } cases[] = {
      {"0\nNEXT\n", "    0     0     0     0\n"},
      {"3 1 1\n10 1 0\n-12 1 0\n5.9 2 -3\nNEXT\n",
       "    3     1     1     0\n    10      1      0\n   -12      1      0\n     5      2     -3\n"},
      {"1 0 0 2\n99990 7 8\nNEXT\n", "    1     0     0     2\n 99990      7      8\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    fio::close_all();
    main_cards(c.cards);
    activity_cards(state());
    EXPECT_EQ(deck(), c.deck);
    EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
  }
}

// Segments inherit from the element-number records only (after the one
// keyed record), expanded as the pre-processor expands them: "5 0 0" then
// "-8 2 3" give elements 5 to 8, 6 to 8 with the range record's 2 and 3;
// the first entry of an element counts; a segment whose source has no
// entry gets no record.
TEST_F(ActivityCardsTest, SegmentsInheritTheActivityOfTheirSource) {
  planemesh::TrussTable& t = state().pass.trusses;
  t.ntruss = 1;
  t.nemb = 3;
  t.rows = {{1, 1, 2, 1}, {20, 2, 3, 1, 1, 0, 0, 7}, {21, 3, 4, 1, 1, 0, 0, 5}, {22, 4, 5, 1, 1, 0, 0, 9}};
  main_cards("5 1 0 0\n7 4 4\n5 0 0\n-8 2 3\n7 9 9\n6 1 1\nNEXT\n");
  activity_cards(state());
  EXPECT_EQ(deck(), "");  // the deck of this pass is not the final one
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
  EXPECT_EQ(state().pass.genact, 2);
  EXPECT_EQ(read(job / "TT708.TMP"),
            "*     Auto Generated Embedded Elements  \n*     NEL      NAC     NDAC             \n"
            "       20        2        3\n       21        0        0\n");
}

TEST_F(ActivityCardsTest, Refusals) {
  main_cards("-1\n");
  expect_error([] { activity_cards(state()); }, 81, "8.1", {" N81 =          -1 is less than 0 "});
  fio::close_all();
  main_cards("1\n-99991 1 0\n");
  expect_error([] { activity_cards(state()); }, 82, "8.2", {" NEL =      -99991 is outside 1 to 99990 "});
  fio::close_all();
  main_cards("1\n10 1\n");
  EXPECT_EQ(stop_code([] { activity_cards(state()); }), 300);
}

}  // namespace
}  // namespace checker2d::testing
