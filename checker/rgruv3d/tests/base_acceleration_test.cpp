// Card group 9.5 (base accelerations, earthquake record files merged into
// the deck) and the count card 9.6.1 of the transmitting boundaries.
#include <array>
#include <string>

#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/input_error_check.h"

namespace checker3d::testing {
namespace {

using BaseAcceleration = CardGroupTest;

// Deck form of the cards "1" and "1 1 1 1", with which many tests here begin: the count card gives
// one value and the other five are written as zero, and the second card becomes three integers and
// a real.
const std::string ACC_HEAD =
    "    1     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
    "    1     1     1  0.10000E+01\n";

// GRAV divides value 4 of card 9.5.1 only when it is positive; NUMACC 0 ends
// the group (also with specified velocities).
TEST_F(BaseAcceleration, GravityScalesValueFourOfTheCountCard) {
  // Value 4 is 4.905 on each card: with GRAV 9.81 the deck gets 4.905 / 9.81 = 0.5, with 0 or
  // -9.81 it keeps 4.905.
  struct {
    float grav;
    const char* record;
  } cases[] = {
      {9.81f, "    0     1  0.25000E+01  0.50000E+00 -0.10000E+01  0.30000E+01\n"},
      {0.0f, "    0     1  0.25000E+01  0.49050E+01 -0.10000E+01  0.30000E+01\n"},
      {-9.81f, "    0     1  0.25000E+01  0.49050E+01 -0.10000E+01  0.30000E+01\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grav);
    state().pass.grav = c.grav;
    // Two specified velocities are no conflict as long as the count is 0; with a count of 2 the
    // same setting ends in error 951 (see the velocity test below).
    state().pass.numvel = 2;
    // Writes the input and opens both units again in every pass; the exact comparison below needs
    // a deck that starts over with each case.
    main_cards("0 1 2.5 4.905 -1 3\nNEXT\n");
    base_acceleration_cards(state());
    EXPECT_EQ(deck(), c.record);
    // Reading on from the input unit yields NEXT, so the group took the count card and nothing
    // behind it.
    EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
    EXPECT_EQ(state().pass.keydim.loads.nacc, 0);
  }
}

TEST_F(BaseAcceleration, FunctionCardsWithTheirPresetParameter) {
  // Function 5 is given four parameters and function 6 five; the fifth of function 5 is preset to
  // 0.0 in the deck record.
  main_cards("1\n1 1 1 1\n1 2\n5 1 2 3 4\n6 1 2 3 4 5\n");
  base_acceleration_cards(state());
  EXPECT_EQ(deck(), ACC_HEAD +
                        "    1     2\n"
                        "    5  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.00000E+00\n"
                        "    6  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01\n");
  EXPECT_EQ(state().pass.keydim.loads.nacc, 1);
  // macc takes the number of points of tabulated histories (2 and 3 in the table tests), so
  // function cards leave it at 0.
  EXPECT_EQ(state().pass.keydim.histories.macc, 0);
}

TEST_F(BaseAcceleration, VelocitiesAndAccelerationsTogetherStopAfterTheRecords) {
  state().pass.numvel = 2;
  main_cards("2\n1 1 1 1\n2 3 1 -0.5\n0 1\n");
  expect_error([] { base_acceleration_cards(state()); }, 951, "9.5.1",
               "  NOT ALLOWED TO SPECIFY BOTH VELOCITY & ACCELERATION");
  const std::string head =
      "    2     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
      "    1     1     1  0.10000E+01\n"
      "    2     3     1 -0.50000E+00\n";
  // Only the leading records are compared, so text that the error stop adds behind them does not
  // disturb the test.
  EXPECT_EQ(deck().substr(0, head.size()), head);
  EXPECT_EQ(fio::read_record(U_DECK_IN), "0 1");  // 9.5.3.1 was not read
}

TEST_F(BaseAcceleration, FiveValueTableCardTakesItsListsFromTheMainFile) {
  // The table card "2 1 0.5 0 1" stops before its sixth value, the file switch, so the two times
  // (0 1) and the two history values (5 6) come from the next main-file cards.
  main_cards("1\n1 1 1 1\n0 1\n2 1 0.5 0 1\n0 1\n5 6\n");
  base_acceleration_cards(state());
  EXPECT_EQ(deck(), ACC_HEAD +
                        "    0     1\n"
                        "    2     1  0.50000E+00  0.00000E+00  0.10000E+01\n"
                        " 0.0000000E+00  0.1000000E+01\n"
                        " 0.5000000E+01  0.6000000E+01\n");
  EXPECT_EQ(state().pass.keydim.histories.macc, 2);
}

// Earthquake record files: run mode 1 reads them from the job folder, any
// other mode from its parent; the other folder holds decoys that must not be
// read. Three header lines, numbers over several lines, surplus ignored.
class RecordFiles : public CardGroupTest, public ::testing::WithParamInterface<int> {
 protected:
  void put(const fs::path& dir, const std::string& name, const std::string& numbers) {
    write(dir / name, "header one\nheader two\nheader three\n" + numbers);
  }
  // The decoys hold three numbers, just as many as the test asks for. A read from the wrong folder
  // would therefore not fail as too short but put nines into the deck, where the comparison shows
  // them.
  void put_all(const fs::path& dir, bool decoy) {
    const std::string bad = "9 9 9\n";
    // Three points are wanted: 0 and 0.01 come from the first line, 0.02 from the second, and the
    // two sevens are the surplus.
    put(dir, "Acc_Time_1.dat", decoy ? bad : "0 0.01\n0.02 7 7\n");
    // The commas check that a record file may separate its numbers by them as well as by blanks.
    put(dir, "Acc_History_1.dat", decoy ? bad : "0.1, -0.2, 0.3\n");
    put(dir, "Acc_Time_2.dat", decoy ? bad : "1\n2\n3\n");
    put(dir, "Acc_History_2.dat", decoy ? bad : "4 5 6 8\n");
  }
};

// Runs once for each folder choice: value 0 expects the good files in the parent folder, value 1
// in the job folder.
TEST_P(RecordFiles, ModeTwoMergesTimeAndHistoryFilesInOrder) {
  const int mode = GetParam();
  state().run.run_mode = mode;
  put_all(mode == 1 ? job : parent, false);
  put_all(mode == 1 ? parent : job, true);
  // The sixth value, 1, selects the record files. It is not written to the deck, whose table
  // record ends after the fifth value; the lists follow as time 1, history 1, time 2, history 2.
  main_cards("1\n1 1 1 1\n0 2\n3 2 0.5 0 1 1\nNEXT\n");
  base_acceleration_cards(state());
  EXPECT_EQ(deck(), ACC_HEAD +
                        "    0     2\n"
                        "    3     2  0.50000E+00  0.00000E+00  0.10000E+01\n"
                        " 0.0000000E+00  0.1000000E-01  0.2000000E-01\n"
                        " 0.1000000E+00 -0.2000000E+00  0.3000000E+00\n"
                        " 0.1000000E+01  0.2000000E+01  0.3000000E+01\n"
                        " 0.4000000E+01  0.5000000E+01  0.6000000E+01\n");
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
  // The three points per history count here, not the two histories or the six values read.
  EXPECT_EQ(state().pass.keydim.histories.macc, 3);
}

INSTANTIATE_TEST_SUITE_P(RunModes, RecordFiles, ::testing::Values(0, 1));

TEST_F(BaseAcceleration, ModeThreeOpensNoTimeFile) {
  // Only the history file exists, so an attempt to open Acc_Time_1.dat would fail. It lies in the
  // parent folder because the run mode keeps its preset value, which is not 1.
  write(parent / "Acc_History_1.dat", "a\nb\nc\n1 2\n");
  main_cards("1\n1 1 1 1\n0 1\n2 3 0.5 0 1 1\n");
  base_acceleration_cards(state());
  EXPECT_EQ(deck(), ACC_HEAD +
                        "    0     1\n"
                        "    2     3  0.50000E+00  0.00000E+00  0.10000E+01\n"
                        " 0.1000000E+01  0.2000000E+01\n");
}

TEST_F(BaseAcceleration, ShortRecordFileIsAnInputErrorNamingTheFile) {
  // Two numbers after the three header lines, while the table card asks for three points.
  write(parent / "Acc_History_1.dat", "a\nb\nc\n1 2\n");
  main_cards("1\n1 1 1 1\n0 1\n3 3 0.5 0 1 1\n");
  expect_error_records([] { base_acceleration_cards(state()); }, 9532, "9.5.3.2",
                       {" LIST OF NPTLH = 3 VALUES IS INCOMPLETE OR NOT NUMERIC ",
                        "  IN FILE ..\\Acc_History_1.dat"});
}

// Switch values without a meaning and histories without a file name.
TEST_F(BaseAcceleration, TableCardRefusals) {
  // The last case passes the switch check (1 is a valid IACCF) and fails on the number of
  // histories, 7 against 6. The limit belongs to the record files; the next test passes seven
  // histories with IACCF 0.
  struct {
    const char* cards;
    const char* detail;
  } cases[] = {
      {"0 1\n2 1 0 0 1 2\n", " IACCF =     2 is not available "},
      {"0 1\n2 1 0 0 1 -1\n", " IACCF =    -1 is not available "},
      {"0 7\n2 1 0 0 1 1\n", " NUMLH =     7 : Maximum NUMLH is limited to 6 for IACCF = 1 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    main_cards(std::string("1\n1 1 1 1\n") + c.cards);
    expect_error([] { base_acceleration_cards(state()); }, 9532, "9.5.3.2", c.detail);
  }
}

TEST_F(BaseAcceleration, SevenHistoriesFromTheMainFileAreAccepted) {
  main_cards("1\n1 1 1 1\n0 7\n1 3 0 0 1 0\n1\n2\n3\n4\n5\n6\n7\n");
  base_acceleration_cards(state());
  // The last 15 characters are one value of 14 columns and the line end, so this checks that the
  // seventh list arrived last.
  EXPECT_EQ(deck().substr(deck().size() - 15), " 0.7000000E+01\n");
}

// Card 9.6.1 without transmitting boundaries (the boundaries themselves are
// tested in transmitting_boundary_test.cpp).
using TransmittingBoundary = CardGroupTest;

TEST_F(TransmittingBoundary, NoBoundaryGivesTheZeroCountRecord) {
  for (const char* card : {"0\n", "0 0 -1\n"}) {
    SCOPED_TRACE(card);
    // Starts from nonzero counts so that the zeros checked below must come from the routine and
    // not from a fresh state; this matters in both passes.
    state().pass.keydim.transmitting = {7, 7};
    main_cards(card);
    transmitting_boundary_cards(state());
    EXPECT_EQ(deck(), "    0     0\n");
    EXPECT_EQ(state().pass.keydim.transmitting.nodvis, 0);
    EXPECT_EQ(state().pass.keydim.transmitting.nvisel, 0);
  }
}

TEST_F(TransmittingBoundary, BoundaryRequestsAreRefused) {
  // NOSVIS is the third value of the card. It is checked even though both counts are 0: -1 passes
  // in the test above, 7 exceeds the limit of 6.
  struct {
    const char* card;
    const char* detail;
  } cases[] = {
      {"0 0 7\n", "  Maximum NOSVIS is limited to 6 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    main_cards(c.card);
    expect_error([] { transmitting_boundary_cards(state()); }, 961, "9.6.1", c.detail);
    EXPECT_EQ(state().pass.keydim.transmitting.nodvis, 0);
  }
}

}  // namespace
}  // namespace checker3d::testing
