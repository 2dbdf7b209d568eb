// Card group 8 without generated trusses: the count record, the activity
// records as read (range records keep their sign) and the refusals.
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
