// Card group 9.6: the two lists written after their counts, and the
// refusals (too many boundary lines, counts outside the lists).
#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

using TransmittingBoundaryTest = DeckTest;

// A count left off the card is taken as 0, as in the first case. NOSVIS is read from the same card
// but doesn't appear in the deck, whose count record holds only NTRN2 and NTRN3.
TEST_F(TransmittingBoundaryTest, ListsAfterTheirCounts) {
  struct {
    const char* cards;
    const char* deck;
    int ntrn2, ntrn3;
  } cases[] = {
      {"0\nNEXT\n", "    0     0\n", 0, 0},
      {"2 1\n1 2 0.5\n3 4 1.5\n7 2\nNEXT\n",
       "    2     1\n    1     2  0.50000E+00\n    3     4  0.15000E+01\n    7     2\n", 2, 1},
      // NOSVIS -1 reads no line card.
      {"0 1 -1\n7 3\nNEXT\n", "    0     1\n    7     3\n", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    fio::close_all();
    state() = State{};
    main_cards(c.cards);
    transmitting_boundary_cards(state());
    EXPECT_EQ(deck(), c.deck);
    // Shows that exactly as many list cards were read as the counts ask for: none, 2 + 1, and 0 +
    // 1.
    EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
    EXPECT_EQ(state().pass.keydim.transmitting, (records::KeyDim2D::Transmitting{c.ntrn2, c.ntrn3}));
  }
}

// The three values share one card and so one code. No list cards follow, so the counts must be
// refused before any list is read; 99990 is the largest allowed, and 99991 the first one refused.
TEST_F(TransmittingBoundaryTest, Refusals) {
  struct {
    const char* cards;
    const char* detail;
  } cases[] = {
      {"0 0 5\n", "  Maximum NOSVIS is limited to 4 "},
      {"-1\n", " NTRN2 =          -1 is outside 0 to 99990 "},
      {"0 99991\n", " NTRN3 =       99991 is outside 0 to 99990 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    fio::close_all();
    state() = State{};
    main_cards(c.cards);
    expect_error([] { transmitting_boundary_cards(state()); }, 961, "9.6.1", {c.detail});
  }
}

}  // namespace
}  // namespace checker2d::testing
