// Card group 8: the activity cards in the deck and the pass decision.
#include <string>

#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/input_error_check.h"

namespace checker3d::testing {
namespace {

using ActivityCards = CardGroupTest;

TEST_F(ActivityCards, DeckRecordsOfTheCountCardAndTheActivityCards) {
  struct {
    const char* cards;
    const char* deck;
  } cases[] = {
      // NACT 0: the count record with its three defaults, no card 8.2 read.
      {"0\nNEXT\n", "    0     0     0     0\n"},
      // Range cards (negative NEL) pass unchanged.
      {"3 1 1\n10 1 0\n-12 1 0\n5.9 2 -3\nNEXT\n",
       "    3     1     1     0\n    10      1      0\n   -12      1      0\n"
       "     5      2     -3\n"},
      {"2 0 0 2\n99990 7 8\n1 0 0\nNEXT\n",
       "    2     0     0     2\n 99990      7      8\n     1      0      0\n"},
      // A negative count reads no card 8.2.
      {"-1\nNEXT\n", "   -1     0     0     0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    main_cards(c.cards);
    activity_cards(state());
    EXPECT_EQ(deck(), c.deck);
    EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
  }
}

TEST_F(ActivityCards, ActivityCardWithTwoValuesIsAValueCountError) {
  main_cards("1\n10 1\n");
  EXPECT_EQ(stop_code([] { activity_cards(state()); }), 300);
}

// Generated trusses would need the rewrite of the user's files, which this
// version does not do: such a pass is refused, never half processed.
TEST_F(ActivityCards, PassWithGeneratedElementsIsRefused) {
  for (int generated : {0, 1, 2}) {
    SCOPED_TRACE(generated);
    state().generate_trusses = generated == 0;  // embedded trusses asked for
    state().ntadd = generated == 1 ? 4 : 0;     // truss rows generated
    state().nsprpass = generated == 2 ? 3 : 0;  // spring trusses of an earlier pass
    main_cards("0\n");
    expect_error([] { activity_cards(state()); }, 81, "8.1",
                 "  GENERATED TRUSS ELEMENTS ARE NOT AVAILABLE IN THIS VERSION");
  }
}

}  // namespace
}  // namespace checker3d::testing
