// Card group 8: the activity cards in the deck and the pass decision.
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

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

// With generated truss rows the activity cards stay out of the deck and
// every generated truss inherits the activity of the truss it was cut from.
class InheritedActivity : public ActivityCards {
 protected:
  // Truss rows 1..N as read; generated rows after them, each with the
  // element number it was cut from (NELNO).
  void truss_rows(int ntruss, std::initializer_list<std::pair<int, int>> generated) {
    State& s = state();
    s.pass.ntruss = ntruss;
    for (int k = 1; k <= ntruss; ++k) s.pass.trtab.push_back({.nel = 100 + k});
    for (const auto& [nel, nelno] : generated) s.pass.trtab.push_back({.nel = nel, .nelno = nelno});
    s.pass.ntadd = static_cast<int>(generated.size());
  }
};

constexpr const char* kTT708Head =
    "*     Auto Generated Embedded Elements  \n*     NEL      NAC     NDAC             \n";

TEST_F(InheritedActivity, RangesAreWrittenOutAndTheFirstEntryPastTheBlocksIsInherited) {
  struct {
    const char* name;
    const char* cards;
    std::initializer_list<std::pair<int, int>> generated;
    const char* records;  // TT708.TMP after its two comment lines
  } cases[] = {
      // 13 to 15 take NAC and NDAC of the card for 12; the range card's own
      // values enter no entry.
      {"range", "4\n10 1 2\n11 3 4\n12 5 6\n-15 7 8\nNEXT\n",
       {{20, 14}, {21, 15}, {22, 11}, {23, 16}},
       "       20        5        6\n       21        5        6\n"
       "       22        3        4\n"},
      // A range card not above the previous number adds nothing.
      {"empty range", "2\n12 1 1\n-12 2 2\nNEXT\n", {{30, 12}}, "       30        1        1\n"},
      // The first NACTC + NACTB + NACTT entries are never inherited; of two
      // later entries for one element the first counts.
      {"blocks", "4 1 1\n7 1 1\n8 2 2\n7 3 3\n7 4 4\nNEXT\n", {{40, 7}, {41, 8}},
       "       40        3        3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state() = State{};
    state().reset_pass();
    truss_rows(3, c.generated);
    main_cards(c.cards);
    activity_cards(state());
    EXPECT_EQ(deck(), "");  // neither 8.1 nor 8.2 in the deck of this pass
    EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
    EXPECT_EQ(job_file("TT708.TMP"), kTT708Head + std::string(c.records));
    const std::string recs = c.records;
    EXPECT_EQ(state().pass.nactgen, static_cast<int>(std::count(recs.begin(), recs.end(), '\n')));
  }
}

TEST_F(InheritedActivity, WithoutGeneratedRowsTheCardsGoToTheDeck) {
  // Embedded trusses that were not cut: nothing to inherit.
  truss_rows(2, {});
  state().pass.generate_trusses = true;
  main_cards("1\n5 1 0\n");
  activity_cards(state());
  EXPECT_EQ(deck(), "    1     0     0     0\n     5      1      0\n");
  EXPECT_FALSE(std::filesystem::exists(job / "TT708.TMP"));
}

TEST_F(InheritedActivity, ValuesBeyondTheirFieldAreWrittenWider) {
  truss_rows(1, {{2, 1}});
  main_cards("1\n1 1234567 -99999\n");
  activity_cards(state());
  EXPECT_EQ(job_file("TT708.TMP"),
            kTT708Head + std::string("             2       1234567        -99999\n"));
}

TEST_F(InheritedActivity, ActivityListLongerThan99990Stops82) {
  truss_rows(1, {{2, 1}});
  main_cards("2\n1 1 0\n-99991 1 0\n");
  expect_error([] { activity_cards(state()); }, 82, "8.2",
               " NEL =      -99991 makes the activity list longer than 99990 ");
  // The full list is accepted.
  state().pass.nactgen = 0;
  main_cards("2\n1 1 0\n-99990 1 0\n");
  activity_cards(state());
  EXPECT_EQ(state().pass.nactgen, 1);
}

}  // namespace
}  // namespace checker3d::testing
