// Card groups 1 to 3 and card 4.1: records of the checked deck, the values
// kept for later groups, the double read and the line of card 4.1.
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/group_expect.h"

namespace checker3d::testing {
namespace {

class RunControlTest : public GroupTest {
 protected:
  std::string run(const std::string& cards) {
    main_cards2(cards);
    run_control_cards(state());
    return deck();
  }
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(RunControlTest, EveryCardOfGroupsOneToThree) {
  const std::string long_title = repeat("ABCDEFG ", 12) + "ABCD";  // 100 columns
  const std::string cards =
      "6.6\n"
      "1 2\n"
      "   \n" +
      long_title +
      "\n"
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
      "2 1.5\n"
      "1 2 3 4 5 6 7 0.8 9\n"
      "27\n";
  const std::string expected =
      "    1     2     0     0\n"
      " \n" +
      long_title.substr(0, 80) +
      "\n"
      "    6     1     0     3     0     0     0\n"
      "       10 0.50000E+00    3    2    1 0.25000E+00    1    1  0.20000E+01\n"
      "    4\n"
      " 0.00000E+00     0\n"
      " 0.10000E+00\n"
      " 0.10000E+01     1\n"
      " 0.20000E+00  0.50000E+01\n"
      " 0.20000E+01     2\n"
      "   12\n"
      " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  "
      "0.70000E+01  0.80000E+01  0.90000E+01  0.10000E+02\n"
      " 0.11000E+02  0.12000E+02\n"
      "    1\n"
      " 0.50000E+00  0.15000E+01\n"
      "    2\n"
      " 0.10000E+01  0.20000E+01  0.30000E+01\n"
      " 0.40000E+01  0.50000E+01  0.60000E+01\n"
      " 0.25000E+00  0.50000E+00  0.10000E+00  0.20000E+00  0.30000E+00  0.00000E+00  "
      "0.00000E+00  0.00000E+00     0\n"
      "    3\n"
      "    2  0.15000E+01\n"
      " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  "
      "0.70000E+01  0.80000E+00     9\n"
      "   27\n";
  EXPECT_EQ(run(cards), expected);

  const State& s = state();
  EXPECT_FLOAT_EQ(s.pass.ver, 6.6f);
  EXPECT_EQ(s.pass.ntcsf, 6);
  EXPECT_EQ(s.pass.ntcnew, 2);
  EXPECT_EQ(s.pass.ntcmax, 6);  // the stage switch's type 2 is lower
  EXPECT_EQ(s.pass.card21_v2, 1);
  EXPECT_EQ(s.pass.numnp, 27);
  EXPECT_EQ(s.pass.keydim.precision.ioptdb, 0);
  EXPECT_EQ(s.pass.keydim.precision.iquad, 1);  // value 4 = 3, limited to 1
  EXPECT_EQ(s.pass.keydim.mesh.numnp, 27);
  EXPECT_EQ(s.pass.card41_line, 26);  // every record of the copy through card 4.1
  EXPECT_FALSE(fs::exists(job / "TT33.TMP"));
}

// Short cards with their defaults and the branches that read no card.
struct ShortDeck {
  const char* name;
  const char* cards;
  const char* expected;
  int ntcmax;
  int midside_keydim;
};
void PrintTo(const ShortDeck& c, std::ostream* os) { *os << c.name; }

class RunControlShortDecks : public RunControlTest,
                             public ::testing::WithParamInterface<ShortDeck> {};

TEST_P(RunControlShortDecks, WritesDefaultsAndSkipsCards) {
  const ShortDeck& d = GetParam();
  // A card after 4.1 that must stay unread.
  EXPECT_EQ(run(std::string(d.cards) + "99 99 99\n"), d.expected);
  EXPECT_EQ(state().pass.ntcmax, d.ntcmax);
  EXPECT_EQ(state().pass.keydim.precision.iquad, d.midside_keydim);
  EXPECT_EQ(fio::read_record(U_DECK_IN).substr(0, 8), "99 99 99");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunControlShortDecks,
    ::testing::Values(
        // Version below 6.6: value 4 of 2.1 is written as 0, KEYDIM keeps it
        // (limited to 1); card 3.1 with two values; NTCSF 4 reads no 3.3.1.
        ShortDeck{"Version659", "6.59\n1 2 1\nT1\nT2\n4 0 0 2\n1 0.1\n1 2 3 4 5\n5\n",
                  "    1     2     1     0\nT1\nT2\n    4     0     0     0     0     0     0\n"
                  "        1 0.10000E+00    0    1    0 0.00000E+00    0    0  0.10000E+01\n"
                  " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.00000E+00  "
                  "0.00000E+00  0.00000E+00     0\n"
                  "    5\n",
                  4, 1},
        // A stage switch count above 1 still reads 3.3.2-1 and 3.3.2-2 once;
        // the higher type becomes NTCMAX.
        ShortDeck{"StageSwitch", "6.6\n1 2\nT1\nT2\n1 0 0 0\n1 0.1\n3\n5 0.5\n1 2 3 4 5 6 7 0.8 9\n5\n",
                  "    1     2     0     0\nT1\nT2\n    1     0     0     0     0     0     0\n"
                  "        1 0.10000E+00    0    1    0 0.00000E+00    0    0  0.10000E+01\n"
                  "    3\n    5  0.50000E+00\n"
                  " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  "
                  "0.70000E+01  0.80000E+00     9\n"
                  "    5\n",
                  5, 0},
        // A list of no values still takes one record, as the pre-processor's
        // free-format read of the list does, and writes an empty record.
        ShortDeck{"EmptyList", "6.6\n1 2\nT1\nT2\n1 0 0 0\n1 0.1 1\n0\n0.5 2\n0\n\n0\n5\n",
                  "    1     2     0     0\nT1\nT2\n    1     0     0     0     0     0     0\n"
                  "        1 0.10000E+00    1    1    0 0.00000E+00    0    0  0.10000E+01\n"
                  "    0\n 0.50000E+00     2\n    0\n\n    0\n    5\n",
                  1, 0},
        // A negative real (value 6) would touch the integer before it: the
        // record gets separated wide fields instead, with the same values.
        ShortDeck{"FusedFieldsSeparated", "6.6\n1 2\nT1\nT2\n1 0 0 0\n10 0.5 0 1 0 -0.5\n0\n5\n",
                  "    1     2     0     0\nT1\nT2\n    1     0     0     0     0     0     0\n"
                  "         10  0.50000E+00           0           1           0 -0.50000E+00"
                  "           0           0  0.10000E+01\n"
                  "    0\n    5\n",
                  1, 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(RunControlTest, UnknownTimeStepTypeStops322) {
  main_cards2("6.6\n1 2\nT1\nT2\n1 0 0 0\n1 0.1 1\n0\n0.5 3\n");
  expect_input_error([] { run_control_cards(state()); }, 322, 3,
                     " ITYPE =     3 is not available ");
  EXPECT_EQ(deck_lines().end()[-2], "  ERROR IN CARD GROUP 3.2.2 ");
}

// Steps and integration parameters that have no meaning: no step, a step
// of 0 or below (of card 3.1 unless a table starting at 0 replaces it, of a
// table entry, of the stage), a run time past REAL, a step-by-step scheme
// that is not unconditionally stable, viscosity below 0, a damping ratio
// outside 0 to 1, an analysis type outside 1 to 6.
TEST_F(RunControlTest, StepsAndNewmarkValuesWithoutMeaningAreRefused) {
  const struct {
    const char* cards;
    int code;
    const char* detail;
  } cases[] = {
      {"1 0 0 0\n0 0.1\n", 31, " NSTEP =           0 must be 1 or more "},
      {"1 0 0 0\n10 0\n0\n", 31, " DT =  0.00000E+00 must be above 0 "},
      {"1 0 0 0\n10 -0.1 1\n0\n0.5 0\n0.1\n", 31, " DT = -0.10000E+00 must be above 0 "},
      {"1 0 0 0\n10 0.1 1\n0\n0.0 0\n0.0\n", 312, " DT =  0.00000E+00 must be above 0 "},
      {"1 0 0 0\n10 3.4e38\n", 31, " NSTEP x DT =  0.34000E+40 passes the range of REAL "},
      {"3 0 0 0\n10 0.1\n1 -0.25 0.5 0 0\n", 32, " BETA = -0.25000E+00 must be  0.25000E+00 or more "},
      {"3 0 0 0\n10 0.1\n1 0.25 0.5 0 0\n5\n2 0\n", 3321, " DT =  0.00000E+00 must be above 0 "},
      {"3 0 0 0\n10 0.1\n1 0.25 0.5 0 0\n5\n2 0.1\n1 0.25 -0.5 0 0 0 0 0 0\n", 3322,
       " GAMMA = -0.50000E+00 must be 0.5 or more (stability) "},
      // Newmark's scheme is unconditionally stable for GAMMA 0.5 or more and
      // BETA GAMMA / 2 or more; Wilson's factor is 1 or more, and with 1.4
      // the linear acceleration (BETA 1/6) is stable, with 1.2 it is not.
      {"3 0 0 0\n10 0.1\n1 0.25 0.1 0 0\n", 32, " GAMMA =  0.10000E+00 must be 0.5 or more (stability) "},
      {"3 0 0 0\n10 0.1\n0.7 0.25 0.5 0 0\n", 32, " THETA =  0.70000E+00 must be 1 or more (Wilson) "},
      {"3 0 0 0\n10 0.1\n1 0.25 0.6 0 0\n", 32, " BETA =  0.25000E+00 must be  0.30000E+00 or more "},
      {"3 0 0 0\n10 0.1\n1.2 0.1667 0.5 0 0\n", 32, " BETA =  0.16670E+00 must be  0.19137E+00 or more "},
      {"3 0 0 0\n10 0.1\n1 0.25 0.5 0 0\n5\n2 0.1\n0.7 0.25 0.5 0 0 0 0 0 0\n", 3322,
       " THETA =  0.70000E+00 must be 1 or more (Wilson) "},
      // Viscosity below 0 and damping ratios outside 0 to 1, in any type.
      {"5 0 0 0\n10 0.1\n1 0.25 0.5 0 -5\n", 32, " CVIS2 = -0.50000E+01 must not be below 0 "},
      {"3 0 0 0\n10 0.1\n1 0.25 0.5 -1 0\n", 32, " CVIS1 = -0.10000E+01 must not be below 0 "},
      {"3 0 0 0\n10 0.1\n1 0.25 0.5 0 0 1 3 5\n", 32, " RDAMP =  0.50000E+01 must lie in 0 to 1 "},
      {"3 0 0 0\n10 0.1\n1 0.25 0.5 0 0 1 3 -0.5\n", 32, " RDAMP = -0.50000E+00 must lie in 0 to 1 "},
      {"3 0 0 0\n10 0.1\n1 0.25 0.5 0 0 1 3 1e30\n", 32, " RDAMP =  0.10000E+31 must lie in 0 to 1 "},
      {"3 0 0 0\n10 0.1\n1 0.25 0.5 0 0\n5\n5 0.1\n1 0.25 0.5 0 0 0 0 2 0\n", 3322,
       " RDAMP =  0.20000E+01 must lie in 0 to 1 "},
      // Analysis types without a meaning, of card 2.1 and of the stage.
      {"9 0 0 0\n", 21, " NTCSF = 9 is outside 1 to 6 "},
      {"0 0 0 0\n", 21, " NTCSF = 0 is outside 1 to 6 "},
      {"-3 0 0 0\n", 21, " NTCSF = -3 is outside 1 to 6 "},
      {"1 0 0 0\n10 0.1\n5\n99 0.1\n", 3321, " NTCNEW = 99 is outside 1 to 6 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    main_cards2(std::string("6.6\n1 2\nT1\nT2\n") + c.cards + "0\n5\n");
    expect_input_error([] { run_control_cards(state()); }, c.code, 3, c.detail);
  }
  // An eigen analysis (type 6) runs no steps; a table starting at 0 gives
  // the first step, whatever card 3.1 holds.
  // The explicit type (4) has no Newmark step: its BETA and GAMMA pass;
  // Wilson's 1.4 with BETA 1/6 and Newmark's 0.6 with 0.3025 are stable.
  for (const char* ok : {"6 0 0 0\n0 0\n1 0.25 0.5 0 0\n0\n", "1 0 0 0\n10 0 1\n0\n0.0 0\n0.1\n0\n",
                         "4 0 0 0\n10 0.1\n1 0 0 0 0\n", "3 0 0 0\n10 0.1\n1.4 0.16667 0.5 0 0 1 3 1\n0\n",
                         "3 0 0 0\n10 0.1\n1 0.3025 0.6 0 0\n0\n"}) {
    main_cards2(std::string("6.6\n1 2\nT1\nT2\n") + ok + "5\n");
    run_control_cards(state());
  }
}

TEST_F(RunControlTest, ListBeyondTheValueBufferStops322) {
  main_cards2("6.6\n1 2\nT1\nT2\n1 0 0 0\n1 0.1 1\n0\n0.5 2\n50001\n1 2 3\n");
  ASSERT_EQ(stop_code([] { run_control_cards(state()); }), 322);
  const std::vector<std::string> lines = deck_lines();
  EXPECT_EQ(lines.end()[-4], "50001");
  EXPECT_EQ(lines.end()[-2], "  ERROR IN CARD GROUP 3.1.2-4 ");
  EXPECT_NE(lines.back().find("50000"), std::string::npos);
}

TEST_F(RunControlTest, WrongValueCountStops300) {
  main_cards2("6.6\n1 2 3 4 5\n");
  EXPECT_EQ(stop_code([] { run_control_cards(state()); }), 300);
  EXPECT_NE(deck().find("Card Group No: 1.1         requires     4 data entry"), std::string::npos);
}

}  // namespace
}  // namespace checker3d::testing
