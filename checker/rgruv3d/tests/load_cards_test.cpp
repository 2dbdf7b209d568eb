// Card groups 9.1 to 9.4: the deck records of every card, the history
// tables in their time-list modes, the KEYDIM values and the list errors.
#include <algorithm>
#include <array>
#include <string>

#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/input_error_check.h"

namespace checker3d::testing {
namespace {

// Every node number a node card: the forces' nodes exist, all codes free.
void all_nodes_free() {
  auto& given = state().pass.node_given;
  std::fill(given.begin(), given.end(), true);
}

using LoadCards = CardGroupTest;

TEST_F(LoadCards, EveryCardOfTheFourGroups) {
  state().pass.ver = 6.0f;
  all_nodes_free();
  main_cards(
      "1\n"                             // 9.1.1
      "2 0.5 -1.25 100 1 0 1\n"         // 9.1.2 with switches 1 0 1
      "1 2 3 4 5 6\n"                   // 9.1.2.1
      "-1,-2,0,0.001,1e10,6.5\n"        // 9.1.2.3
      "1\n"                             // 9.1.3
      "12 3 1 -0.025\n"                 // 9.1.4
      "1 3 0 2.5\n"                     // 9.1.5.1: one history of 3 points
      "0.0 1.0\n2.0\n"                  // times over two lines
      "0.0 -0.01 0.02 99\n"             // values; the surplus 99 is not read
      "2\n5 1 1 100\n99990 2 2 -100\n"  // 9.2.1, 9.2.2
      "0 2\n"                           // 9.2.3.1: tables, two histories
      "7 1 0.25\n"                      // 9.2.3.2: ITLH 1, values 4 and 5 preset
      "0 .1 .2 .3 .4 .5 .6\n1 2 3 4 5 6 7\n-1 -2 -3 -4 -5 -6 -7\n"
      "1\n7 3 1 9.5\n"  // 9.3.1, 9.3.2
      "2 3\n"           // 9.3.3.1: function cards
      "1 1 2 3 4 5\n2 1.5 0 0 0\n3 -1 -2 -3 -4\n"
      "1\n8 2 1.5\n"  // 9.4.1, 9.4.2
      "NEXT\n");
  load_cards(state());
  EXPECT_EQ(deck(),
            "    1\n"
            "    2  0.50000E+00 -0.12500E+01  0.10000E+03     1     0     1\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
            "-0.10000E+01 -0.20000E+01  0.00000E+00  0.10000E-02  0.10000E+11  0.65000E+01\n"
            "    1\n"
            "   12     3     1 -0.25000E-01\n"
            "    1     3  0.00000E+00  0.25000E+01\n"
            " 0.0000000E+00  0.1000000E+01  0.2000000E+01\n"
            " 0.0000000E+00 -0.1000000E-01  0.2000000E-01\n"
            "    2\n"
            "    5     1     1  0.10000E+03\n"
            "99990     2     2 -0.10000E+03\n"
            "    0     2\n"
            "    7     1  0.25000E+00  0.00000E+00  0.10000E+01\n"
            " 0.0000000E+00  0.1000000E+00  0.2000000E+00  0.3000000E+00  0.4000000E+00\n"
            " 0.5000000E+00  0.6000000E+00\n"
            " 0.1000000E+01  0.2000000E+01  0.3000000E+01  0.4000000E+01  0.5000000E+01\n"
            " 0.6000000E+01  0.7000000E+01\n"
            "-0.1000000E+01 -0.2000000E+01 -0.3000000E+01 -0.4000000E+01 -0.5000000E+01\n"
            "-0.6000000E+01 -0.7000000E+01\n"
            "    1\n"
            "    7     3     1  0.95000E+01\n"
            "    2     3\n"
            "    1  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01\n"
            "    2  0.15000E+01  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
            "    3 -0.10000E+01 -0.20000E+01 -0.30000E+01 -0.40000E+01  0.00000E+00\n"
            "    1\n"
            "    8     2  0.15000E+01\n");
  EXPECT_EQ(keydim_values(state().pass.keydim.loads), (std::array<int, 5>{1, 2, 1, 1, 0}));
  EXPECT_EQ(keydim_values(state().pass.keydim.histories), (std::array<int, 5>{3, 7, 0, 0, 0}));
  EXPECT_EQ(state().pass.numvel, 1);
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");  // the group ends at its last card
}

// Input versions, zero and negative counts, the time-list modes.
struct Case {
  const char* name;
  float ver;
  const char* cards;
  const char* deck;
  std::array<int, 5> record4, record5;
};

const Case CASES[] = {
    {"OldVersionReadsNo913AndNegativeCountStillReadsHistories",
     4.9f,
     "0\n-1\n1 1\n4 1 2 3 4 5\n0\n0\n",
     "    0\n    0\n   -1\n    1     1\n"
     "    4  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01\n"
     "    0\n    0\n",
     {0, -1, 0, 0, 0},
     {0, 0, 0, 0, 0}},
    {"ZeroCountsEndEachGroupAtItsCount",
     6.0f,
     "0\n0\n0\n0\n0\n",
     "    0\n    0\n    0\n    0\n    0\n",
     {0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0}},
    {"ModeTwoGivesTimesWithEveryHistory",
     6.0f,
     "0\n0\n0\n1\n1 1 1 1\n0 2\n2 2 0.5\n0 1\n10 20\n2 3\n30 40\n0\n",
     "    0\n    0\n    0\n    1\n    1     1     1  0.10000E+01\n    0     2\n"
     "    2     2  0.50000E+00  0.00000E+00  0.10000E+01\n"
     " 0.0000000E+00  0.1000000E+01\n 0.1000000E+02  0.2000000E+02\n"
     " 0.2000000E+01  0.3000000E+01\n 0.3000000E+02  0.4000000E+02\n"
     "    0\n",
     {0, 0, 1, 0, 0},
     {0, 0, 2, 0, 0}},
    {"ModeThreeGivesNoTimes",
     6.0f,
     "0\n0\n1\n1 1 1 1\n0 2\n2 3 0.5 7 8\n10 20\n30 40\n0\n0\n",
     "    0\n    0\n    1\n    1     1     1  0.10000E+01\n    0     2\n"
     "    2     3  0.50000E+00  0.70000E+01  0.80000E+01\n"
     " 0.1000000E+02  0.2000000E+02\n 0.3000000E+02  0.4000000E+02\n"
     "    0\n    0\n",
     {0, 1, 0, 0, 0},
     {0, 2, 0, 0, 0}},
    // A list of no values still takes one record and writes an empty one,
    // as a free-format reader of the deck expects.
    {"EmptyListTakesOneRecord",
     6.0f,
     "0\n0\n1\n1 1 1 1\n0 1\n0 3 0\nSKIPPED\n0\n0\n",
     "    0\n    0\n    1\n    1     1     1  0.10000E+01\n    0     1\n"
     "    0     3  0.00000E+00  0.00000E+00  0.10000E+01\n\n    0\n    0\n",
     {0, 1, 0, 0, 0},
     {0, 0, 0, 0, 0}},
    // Unchecked values too wide for I5 take a wider field, so they neither
    // turn into asterisks nor run into their neighbour.
    {"ValueTooWideForItsFieldIsWrittenWider",
     6.0f,
     "0\n0\n0\n0\n1\n123456 -10000 1.5\n",
     "    0\n    0\n    0\n    0\n    1\n     123456      -10000  0.15000E+01\n",
     {0, 0, 0, 1, 0},
     {0, 0, 0, 0, 0}},
};

class LoadCases : public CardGroupTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LoadCases, DeckAndDimensions) {
  const Case& c = GetParam();
  state().pass.ver = c.ver;
  all_nodes_free();
  main_cards(c.cards);
  load_cards(state());
  EXPECT_EQ(deck(), c.deck);
  EXPECT_EQ(keydim_values(state().pass.keydim.loads), c.record4);
  EXPECT_EQ(keydim_values(state().pass.keydim.histories), c.record5);
}

INSTANTIATE_TEST_SUITE_P(Groups, LoadCases, ::testing::ValuesIn(CASES),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LoadCards, ListLongerThanTheValueBufferIsRefused) {
  state().pass.ver = 6.0f;
  all_nodes_free();
  main_cards("0\n0\n1\n1 1 1 1\n0 1\n50001 0 0\n");
  expect_error([] { load_cards(state()); }, 9232, "9.2.3.2",
               " NPTLH = 50001 : Maximum NPTLH is limited to 50000 ");
}

// A gravity ramp whose cycles the explicit scheme (analysis 4) would run,
// from the start or after a stage switch within the ramp, is refused at
// card 9.1.1: those cycles have no mass on the diagonal.
TEST_F(LoadCards, GravityRampInExplicitCyclesIsRefused) {
  const struct {
    int ntcsf, nswcl, ntcnew, nramp, from;  // from: the first explicit cycle refused, 0 accepted
  } cases[] = {
      {4, 0, 4, 5, 1}, {4, 0, 4, -3, 1}, {3, 2, 4, 5, 3}, {3, 4, 4, 5, 5},
      {3, 5, 4, 5, 0},  // explicit from cycle 6, after the ramp
      {4, 0, 4, 0, 0}, {2, 0, 2, 5, 0}, {3, 2, 3, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ntcsf << " " << c.nswcl << " " << c.ntcnew << " " << c.nramp);
    state() = State{};
    State& s = state();
    s.pass.ver = 6.0f;
    s.pass.ntcsf = c.ntcsf, s.pass.nswcl = c.nswcl, s.pass.ntcnew = c.ntcnew;
    main_cards(std::to_string(c.nramp) + (c.nramp != 0 ? "\n1 0 -9.81 0 0 0 0" : "") + "\n0\n0\n0\n0\nNEXT\n");
    if (c.from == 0) {
      load_cards(s);
      EXPECT_EQ(fio::read_record(U_DECK_IN).substr(0, 4), "NEXT");
    } else {
      expect_error_records([] { load_cards(state()); }, 911, "9.1.1",
                           {" NRAMP = " + std::to_string(c.nramp) + ": a gravity ramp has no mass in",
                            " the explicit scheme (analysis 4 from cycle " + std::to_string(c.from) + ")"});
    }
    fio::close_all();
  }
}

// A times list that ends at the end of the file, or one holding a word.
class BadList : public CardGroupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadList, IsAnInputError) {
  state().pass.ver = 6.0f;
  all_nodes_free();
  main_cards(std::string("0\n1\n1 1 1 1\n1 3 0 0\n") + GetParam());
  expect_error([] { load_cards(state()); }, 9151, "9.1.5.1",
               " LIST OF NPTLH = 3 VALUES IS INCOMPLETE OR NOT NUMERIC ");
}

INSTANTIATE_TEST_SUITE_P(Lists, BadList, ::testing::Values("0 1 2\n", "0 1 x\n"));

// A force needs a freedom of its node: a node of the node cards, a direction
// 1 to 12 and, for directions 4 to 12, a free code (or one a boundary-code
// record frees later); on a held one the load would be lost.
TEST_F(LoadCards, AForceOnAFreedomTheNodeLacksIsRefused) {
  State& s = state();
  s.pass.ver = 6.0f;
  s.pass.node_given[5] = s.pass.node_given[6] = true;
  s.pass.node_codes[5].fill(1);
  s.pass.node_codes[5][0] = s.pass.node_codes[5][1] = s.pass.node_codes[5][2] = 0;  // translations only
  s.pass.node_codes[6] = s.pass.node_codes[5];
  s.pass.freed_later = {{6, 6}};  // IRX of node 6
  const struct {
    const char* record;
    const char* detail;
  } cases[] = {
      {"5 7 1 1.0", " NODE      5 IDOF  7: no such freedom, the force is lost "},
      {"5 13 1 1.0", " IDOF =          13 must be 1 to 12 "},
      {"8 1 1 1.0", " NODE =           8 is no node of the node cards "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    main_cards(std::string("0\n0\n2\n6 7 1 1.0\n") + c.record + "\n");
    expect_error([] { load_cards(state()); }, 922, "9.2.2", c.detail);
  }
}

}  // namespace
}  // namespace checker3d::testing
