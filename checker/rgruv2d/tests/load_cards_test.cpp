// Card groups 9.1 to 9.5: the load records, the history lines five to a
// record, the time-line options, the earthquake record files, the velocity
// and acceleration clash and the refusals of forms the pre-processor reads
// apart.
#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

class LoadCardsTest : public DeckTest {
 protected:
  std::string run(const std::string& cards, float verno = 6.6f, float grav1 = 9.81f) {
    state().pass.verno = verno;
    state().pass.grav1 = grav1;
    // Nodes 1 to 10 of the node cards, every code free unless a case holds one.
    for (int n = 1; n <= 10; ++n) state().pass.node_given[static_cast<std::size_t>(n)] = true;
    main_cards(cards);
    load_cards(state());
    return deck();
  }
};

// Records of 9.1.1, 9.1.3 (or its 0 below version 5), 9.2.1, 9.3.1, 9.4.1, 9.5.1.
const char* kNoLoads = "    0\n    0\n    0\n    0\n    0\n    0     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n";

TEST_F(LoadCardsTest, NoLoadsAndTheOldVersion) {
  EXPECT_EQ(run("0\n0\n0\n0\n0\n0\nNEXT\n"), kNoLoads);
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
  fio::close_all();
  state() = State{};
  // Below version 5 card 9.1.3 is not read; its count is written as 0.
  EXPECT_EQ(run("0\n0\n0\n0\n0\nNEXT\n", 4.9f), kNoLoads);
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
}

TEST_F(LoadCardsTest, TimeLineOptionsAndHistoryLines) {
  struct {
    int itimop;
    int lines;  // history lines read for three histories
  } cases[] = {{0, 3}, {1, 4}, {2, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.itimop);
    fio::close_all();
    state() = State{};
    std::string cards = "0\n0\n1\n5 1 1 2.5\n0 3\n12 " + std::to_string(c.itimop) + " 0.5\n";
    for (int i = 0; i < c.lines; ++i) cards += "1 2 3 4 5 6 7 8 9 10 11 12\n";
    cards += "0\n0\n0\n";
    const std::string twelve =
        " 0.1000000E+01  0.2000000E+01  0.3000000E+01  0.4000000E+01  0.5000000E+01\n"
        " 0.6000000E+01  0.7000000E+01  0.8000000E+01  0.9000000E+01  0.1000000E+02\n"
        " 0.1100000E+02  0.1200000E+02\n";
    std::string want = "    0\n    0\n    1\n    5     1     1  0.25000E+01\n    0     3\n   12     " +
                       std::to_string(c.itimop) + "  0.50000E+00  0.00000E+00  0.10000E+01\n";
    for (int i = 0; i < c.lines; ++i) want += twelve;
    want += "    0\n    0\n    0     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n";
    EXPECT_EQ(run(cards), want);
    EXPECT_EQ(state().pass.keydim.histories.nptcnf, 12);
    EXPECT_EQ(state().pass.keydim.loads.ncnf, 1);
  }
}

TEST_F(LoadCardsTest, DisplacementsAndOneCardForms) {
  // Two lines per displacement history; a force group of LHTYPE 2 reads one
  // card per history; 9.5.1 value 4 is divided by GRAV1.
  EXPECT_EQ(run("0\n1\n3 2 1 0.1\n1 2 0 1\n0 1\n0 2\n1\n4 1 1 1\n2 2\n1 2 3 4 5\n1 2 3 4 5 6\n0\n0\n"
                "0 0 0 0.981\n"),
            "    0\n    1\n    3     2     1  0.10000E+00\n    1     2  0.00000E+00  0.10000E+01\n"
            " 0.0000000E+00  0.1000000E+01\n 0.0000000E+00  0.2000000E+01\n"
            "    1\n    4     1     1  0.10000E+01\n    2     2\n"
            "    1  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.00000E+00\n"
            "    1  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
            "    0\n    0\n    0     0  0.00000E+00  0.10000E+00  0.00000E+00  0.00000E+00\n");
  EXPECT_EQ(state().pass.keydim.loads.ndis, 1);
  EXPECT_EQ(state().pass.keydim.histories.nptdis, 2);
}

// With IACCFL 1 the lines come from the record files of the parent folder
// (run mode 0): Acc_Time_1.dat once with ITIMOP 1, Acc_History_n.dat per
// history, three heading lines skipped; the deck cannot tell the difference.
TEST_F(LoadCardsTest, EarthquakeRecordFiles) {
  write(parent / "Acc_Time_1.dat", "h\nh\nh\n0 0.1\n0.2\n");
  write(parent / "Acc_History_1.dat", "h\nh\nh\n1 2 3\n");
  write(parent / "Acc_History_2.dat", "h\nh\nh\n4 5 6 7\n");
  EXPECT_EQ(run("0\n0\n0\n0\n0\n1\n7 1 1 0.5\n0 2\n3 1 0 0 1 1\n"),
            std::string("    0\n    0\n    0\n    0\n    0\n") +
                "    1     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
                "    7     1     1  0.50000E+00\n    0     2\n"
                "    3     1  0.00000E+00  0.00000E+00  0.10000E+01\n"
                " 0.0000000E+00  0.1000000E+00  0.2000000E+00\n"
                " 0.1000000E+01  0.2000000E+01  0.3000000E+01\n"
                " 0.4000000E+01  0.5000000E+01  0.6000000E+01\n");
  EXPECT_EQ(state().pass.keydim.histories.nptacc, 3);
}

TEST_F(LoadCardsTest, Refusals) {
  struct {
    std::string cards;
    int code;
    const char* id;
    const char* detail;
  } cases[] = {
      {"0\n0\n-1\n", 921, "9.2.1", " NCNF =          -1 is less than 0 "},
      {"0\n-1\n", 913, "9.1.3", " NDIS =          -1 is less than 0 "},
      {"0\n0\n0\n-1\n", 931, "9.3.1", " NVEL =          -1 is less than 0 "},
      {"0\n0\n0\n0\n0\n-1\n", 951, "9.5.1", " NACC =          -1 is less than 0 "},
      {"0\n0\n0\n1\n1 1 1 1\n2 1\n", 93, "9.3.3.1",
       " LHTYPE =           2 NUMLH =           1 : only one history card (LHTYPE 1, NUMLH 1) is allowed "},
      {"0\n0\n0\n0\n0\n1\n1 1 1 1\n1 2\n", 95, "9.5.3.1",
       " LHTYPE =           1 NUMLH =           2 : only one history card (LHTYPE 1, NUMLH 1) is allowed "},
      {"0\n0\n0\n1\n1 1 1 1\n1 1\n1 2 3 4 5\n0\n1\n1 1 1 1\n", 951, "9.5.1",
       "  NOT ALLOWED TO SPECIFY BOTH VELOCITY & ACCELERATION"},
      {"0\n0\n0\n0\n0\n1\n1 1 1 1\n0 7\n3 0 0 0 1 1\n", 95, "9.5.3.1",
       " NUMLH =           7 : at most 6 earthquake records "},
      {"0\n0\n1\n1 1 1 1\n0 1\n3 0 0\n1 2\n", 92, "9.2.3.2",
       " LIST OF NPT = 3 VALUES IS INCOMPLETE OR NOT NUMERIC "},
      {"0\n0\n0\n0\n0\n1\n1 1 1 1\n0 1\n3 3 0.5\n", 95, "9.5.3.2", " ITIMOP =           3 is not 0, 1 or 2 "},
      {"0\n0\n1\n1 1 1 1\n0 1\n3 -1 0.5\n", 92, "9.2.3.2", " ITIMOP =          -1 is not 0, 1 or 2 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    fio::close_all();
    state() = State{};
    expect_error([&] { run(c.cards); }, c.code, c.id, {c.detail});
  }
  // A force on a held fluid freedom, on a node no node card gives, with
  // history times that do not rise; a traction whose history is past the
  // force histories.
  const struct {
    std::string cards;
    int code;
    const char* id;
    const char* detail;
  } later[] = {
      {"0\n0\n1\n5 3 1 2.5\n", 922, "9.2.2", " NODE      5 IDOF  3: no such freedom, the force is lost "},
      {"0\n0\n1\n11 1 1 2.5\n", 922, "9.2.2", " NODE =          11 is no node of the node cards "},
      {"0\n0\n1\n5 8 1 2.5\n", 922, "9.2.2", " IDOF =           8 must be 1 to 7 "},
      {"0\n0\n1\n5 1 1 2.5\n0 1\n3 1 0.5\n0 2 2\n", 92, "9.2.3.2",
       " TIME =  0.20000E+01 at point 3 is not above the one before "},
      {"0\n0\n1\n5 1 1 2.5\n0 1\n", 5721, "5.7.2.1", " KH =           2 is past the 1 force histories (9.2) "},
      {"0\n0\n0\n", 5721, "5.7.2.1", " KH =           2 is past the 0 force histories (9.2) "},
  };
  for (const auto& c : later) {
    SCOPED_TRACE(c.cards);
    fio::close_all();
    state() = State{};
    state().pass.node_codes[5][2] = 1;
    if (c.code == 5721) state().pass.traction_histories = {{2, ""}};
    expect_error([&] { run(c.cards); }, c.code, c.id, {c.detail});
  }
  // The same force on a fluid freedom that a boundary-code record frees.
  fio::close_all();
  state() = State{};
  state().pass.node_codes[5][2] = 1;
  state().pass.freed_later = {{5, 2}};
  EXPECT_NO_THROW(run("0\n0\n1\n5 3 1 2.5\n0 1\n2 1 0.5\n0 1\n0 1\n0\n0\n0\n"));

  // A gravity ramp with the explicit scheme (analysis 4): its cycles would
  // have no mass on the diagonal.
  fio::close_all();
  state() = State{};
  state().pass.ianal = 4;
  expect_error([&] { run("3\n"); }, 911, "9.1.1",
               {" NRAMP = 3: a gravity ramp has no mass in", " the explicit scheme (analysis 4 from cycle 1)"});
}

}  // namespace
}  // namespace checker2d::testing
