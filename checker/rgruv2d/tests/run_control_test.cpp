// Card groups 1 to 3 and card 4.1: records of the checked deck, the values
// kept for later groups, the double read and the refusals.
#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

class RunControlTest : public DeckTest {
 protected:
  // The cards have to start with the version card, since the reader takes the version from there;
  // the fixtures of later groups set such values in the state instead.
  std::string run(const std::string& cards) {
    main_cards2(cards);
    run_control_cards(state());
    return deck();
  }
};

TEST_F(RunControlTest, EveryCardOfGroupsOneToThree) {
  // 100-column title, cut to 80 columns.
  std::string title;
  for (int i = 0; i < 10; ++i) title += "ABCDEFGHI ";
  // The 3 in the third place of card 3.1 asks for three blocks, one for each ITYPE: 0 is followed
  // by one value, 1 by two, and 2 by a count and a list. The list of 12 is spread over cards of 5,
  // 6 and 1 values, one of them with a comma, and is written ten to a record. The five values of
  // card 3.2 are filled up with zeros to nine.
  const std::string cards =
      "6.6\n"
      "1 2 1\n"
      "   \n" + title + "\n"
      "-5 1 0 3\n"
      "10 0.5 3 2 1 0.25 1 1 2.0\n"
      "4\n"
      "0.0 0\n"
      "0.1\n"
      "1.0 1\n"
      "0.2 5.0\n"
      "2.0 2\n"
      "12\n"
      "1 2 3 4 5\n"
      "6 7 8 9 10, 11\n"
      "12\n"
      "1\n"
      "0.5 1.5\n"
      "2\n"
      "1 2 3\n"
      "4 5 6\n"
      "0.25 0.5 0.1 0.2 0.3\n"
      "3\n"
      "3 1.5\n"
      "1 2 3 4 5 6 7 0.8 9\n"
      "27\n";
  // The version card has no record in the deck. The -5 of card 2.1 is written as 6, the value also
  // kept in ianal. Its fourth value, 3, is written unchanged, so version 6.6 itself already counts
  // as new enough.
  const std::string expected =
      "    1     2     1     0\n"
      " \n" + title.substr(0, 80) + "\n"
      "    6     1     0     3     0     0     0\n"
      "       10 0.50000E+00    3    2    1 0.25000E+00    1    1  0.20000E+01\n"
      "    4\n"
      " 0.00000E+00     0\n"
      " 0.10000E+00\n"
      " 0.10000E+01     1\n"
      " 0.20000E+00  0.50000E+01\n"
      " 0.20000E+01     2\n"
      "   12\n"
      " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  0.70000E+01  "
      "0.80000E+01  0.90000E+01  0.10000E+02\n"
      " 0.11000E+02  0.12000E+02\n"
      "    1\n"
      " 0.50000E+00  0.15000E+01\n"
      "    2\n"
      " 0.10000E+01  0.20000E+01  0.30000E+01\n"
      " 0.40000E+01  0.50000E+01  0.60000E+01\n"
      " 0.25000E+00  0.50000E+00  0.10000E+00  0.20000E+00  0.30000E+00  0.00000E+00  0.00000E+00  "
      "0.00000E+00     0\n"
      "    3\n"
      "    3  0.15000E+01\n"
      " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  0.70000E+01  "
      "0.80000E+00     9\n"
      "   27\n";
  EXPECT_EQ(run(cards), expected);
  const PassState& p = state().pass;
  EXPECT_EQ(p.idpnod, 1);
  EXPECT_EQ(p.ianal, 6);
  EXPECT_EQ(p.ianmax, 6);
  // Switches (1, 0) on card 2.1 give 1; the next test has (1, 1) giving 3.
  EXPECT_EQ(state().run.koptc, 1);
  EXPECT_EQ(p.numnp, 27);
  // This counts the cards read, not the records written: the 26 lines of input include the version
  // card and the list on three cards, while the deck has only 24 records.
  EXPECT_EQ(p.nrec41, 26);  // the records through card 4.1
  EXPECT_EQ(p.keydim.precision, (records::KeyDim2D::Precision{1, 3}));
  EXPECT_EQ(p.keydim.mesh.numnp, 27);
  // The work file must not be left in the job folder once the cards are done.
  EXPECT_FALSE(std::filesystem::exists(job / "TT33.TMP"));
}

// Which cards of group 3 follow from IANAL, and what the version does to the
// fourth value of card 2.1.
TEST_F(RunControlTest, AnalysisCodeAndVersionSteerTheDeck) {
  // The short card "1 0.5" also shows the presets of card 3.1: the fourth value becomes 1, the
  // last 1.0 and the others 0.
  struct {
    const char* cards;
    const char* deck;
    int kopt3, koptc;
  } cases[] = {
      // IANAL 4: card 3.2, no group 3.3. Below 6.6 value 4 is written as 0,
      // KEYDIM.TMP gets the card's value.
      {"6.5\n1 1\nT\nT\n4 0 1 2\n1 0.5\n1 2 3 4 5\n9\n",
       "    1     1     0     0\nT\nT\n    4     0     1     0     0     0     0\n"
       "        1 0.50000E+00    0    1    0 0.00000E+00    0    0  0.10000E+01\n"
       " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.00000E+00  0.00000E+00  "
       "0.00000E+00     0\n"
       "    9\n",
       2, 2},
      // IANAL 2: group 3.3 without card 3.2; (1, 1) gives KOPTC 3.
      {"7\n1 1\nT\nT\n2 1 1 0 1 1 1\n1 0.5\n0\n9\n",
       "    1     1     0     0\nT\nT\n    2     1     1     0     1     1     1\n"
       "        1 0.50000E+00    0    1    0 0.00000E+00    0    0  0.10000E+01\n"
       "    0\n    9\n",
       0, 3},
      // A switch of 2 leaves KOPTC as the run had it.
      {"7\n1 1\nT\nT\n1 2 0 0\n1 0.5\n0\n9\n",
       "    1     1     0     0\nT\nT\n    1     2     0     0     0     0     0\n"
       "        1 0.50000E+00    0    1    0 0.00000E+00    0    0  0.10000E+01\n"
       "    0\n    9\n",
       0, 2},
  };
  // A starting value that the switches (1, 1) replace with 3 and a switch of 2 leaves alone. The
  // first case also ends at 2, so by itself it can't tell a computed value from a kept one.
  state().run.koptc = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    fio::close_all();
    // Clears the values of the pass but keeps those of the run. A whole new State would lose the
    // koptc set above, which the last case relies on.
    state().reset_pass();
    EXPECT_EQ(run(c.cards), c.deck);
    EXPECT_EQ(state().pass.keydim.precision.kopt3, c.kopt3);
    EXPECT_EQ(state().run.koptc, c.koptc);
    // The second case leaves 3 behind, and reset_pass doesn't touch it, so the starting value is
    // put back for the next case.
    state().run.koptc = 2;
  }
}

// Each text ends at the refused card, so a reader that checked later would run out of cards
// instead of giving the expected message. N313 and N315 are the seventh and eighth values of card
// 3.1, which is why zeros come before them.
TEST_F(RunControlTest, RefusedCards) {
  struct {
    const char* cards;
    int code;
    const char* id;
    const char* detail;
  } cases[] = {
      {"7\n1 1\nT\nT\n1 0 0 0\n1 0.5 1\n0\n0.1 3\n", 322, "3.2.2", " ITYPE =     3 is not available "},
      {"7\n1 1\nT\nT\n1 -1 0 0\n", 21, "2.1", " KOPT1 =          -1 is less than 0 "},
      {"7\n1 1\nT\nT\n1 0 -2 0\n", 21, "2.1", " KOPT2 =          -2 is less than 0 "},
      {"7\n1 1\nT\nT\n1 0 0 0\n1 0.5 -1\n", 31, "3.1", " NBLOCK =          -1 is less than 0 "},
      {"7\n1 1\nT\nT\n1 0 0 0\n1 0.5 0 1 0 0 -1\n", 31, "3.1", " N313 =          -1 is less than 0 "},
      {"7\n1 1\nT\nT\n1 0 0 0\n1 0.5 0 1 0 0 0 -3\n", 31, "3.1", " N315 =          -3 is less than 0 "},
      {"7\n1 1\nT\nT\n1 0 0 0\n1 0.5 1\n0\n0.1 2\n3\n1 2\n", 322, "3.1.2-4",
       " LIST OF N = 3 VALUES IS INCOMPLETE OR NOT NUMERIC "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    fio::close_all();
    // Unlike the test above, nothing has to carry over between cases, so the whole state is
    // replaced.
    state() = State{};
    main_cards2(c.cards);
    expect_error([] { run_control_cards(state()); }, c.code, c.id, {c.detail});
  }
}

TEST_F(RunControlTest, ValueCountOutsideTheCardsLimitsStops300) {
  // Card 2.1 has three values here, while four and seven are accepted above. The wrong number of
  // values stops the run with 300, not with the card's own code 21.
  main_cards2("7\n1 1\nT\nT\n1 0 0\n");
  EXPECT_EQ(stop_code([] { run_control_cards(state()); }), 300);
}

}  // namespace
}  // namespace checker2d::testing
