// The 2D input checker Rgruv2D run as a process on a small job: the pass
// over the main file, the deck byte for byte, the input-error ends with
// MESSAGE.INP and RGRUV.DAT, the comment-free copies and the checkpoint
// trace.
#include <sstream>

#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

// The node records leave out the two values headed in parentheses. Node 2, "2 0 1 1 1 1 1.0 0.0",
// holds N, five flags, X and Y, and kDeck expects IEX and IEY to come out as 1 1. The comment
// between nodes 1 and 2 must not end the block or count as a record.
const char* kMesh =
    "* mesh of a single quadrilateral\n"
    "One quadrilateral\n"
    "   NUMNP   NCONT   NBEAM  NTRUSS\n"
    "       4       1       0       0\n"
    "Node records\n"
    "N ISX ISY IFX IFY IRZ (IEX IEY) X Y\n"
    "1 1 1 1 1 1 0.0 0.0\n"
    "* a comment inside the node block\n"
    "2 0 1 1 1 1 1.0 0.0\n"
    "3 0 0 1 1 1 1.0 1.0\n"
    "4 1 0 1 1 1 0.0 1.0\n"
    "Element records\n"
    "NEL N1 .. N8 MATC KS KF INTR INTS TBJWL\n"
    "1 1 2 3 4 0 0 0 0 1 0 1 2 2 0.0\n";

// Groups 1 to 7 of the main file (one set of model 1 without its 5.3.2.0
// card, no beams, no trusses, two activity cards, a force with its history, no transmitting boundary, two
// output times).
const char* kMain =
    "6.6\n"
    "1 1\n"
    "Single quadrilateral\n"
    "\n"
    "1 0 0 0\n"
    "2 0.5\n"
    "0\n"
    "4\n"
    "0 0\n"
    "0 0\n"
    "0\n"
    "1\n"
    "0 1\n"
    "1\n"
    "Soil\n"
    "0 18.0 9.81\n"
    "0\n"
    "1 2 3 4 5\n"
    "1 0 0\n"
    "1000 0.3\n"
    "0\n"
    "0\n"
    "0\n"
    "0\n"
    "0\n"
    "0\n"
    "2 0 0 0\n"
    "1 0 99999\n"
    "-5 0 99999\n"
    "0\n"
    "0\n"
    "1\n"
    "2 1 1 10.0\n"
    "0 1\n"
    "3 1 0\n"
    "0 1 2\n"
    "0 1 1\n"
    "0\n"
    "0\n"
    "0\n"
    "0\n"
    "0\n"
    "0\n"
    "0\n"
    "2\n"
    "0.5 1.0\n";

// The deck merges two files: the node records stand among the main file's cards, and the element
// record follows the material cards. The version card 6.6, the mesh headings and the comments do
// not appear. Short cards come out at full length with defaults filled in, so "2 0.5" becomes 2,
// 0.5, 0, 1, 0, 0.0, 0, 0, 1.0, and the blank title becomes a line with one space. A changed
// default or column width has to be changed here too.
const char* kDeck =
    "    1     1     0     0\n"
    "Single quadrilateral\n"
    " \n"
    "    1     0     0     0     0     0     0\n"
    "        2 0.50000E+00    0    1    0 0.00000E+00    0    0  0.10000E+01\n"
    "    0\n"
    "    4\n"
    " 0.00000E+00  0.00000E+00\n"
    "    1     1     1     1     1     1     1     1  0.0000000E+00  0.0000000E+00\n"
    "    2     0     1     1     1     1     1     1  0.1000000E+01  0.0000000E+00\n"
    "    3     0     0     1     1     1     1     1  0.1000000E+01  0.1000000E+01\n"
    "    4     1     0     1     1     1     1     1  0.0000000E+00  0.1000000E+01\n"
    "    0     0     0\n"
    "    0\n"
    "    1\n"
    "    0     1     0\n"
    "    1\n"
    "    1     0\n"
    "Soil\n"
    " 0.00000E+00  0.18000E+02  0.98100E+01  0.00000E+00  0.00000E+00  0.10000E+01\n"
    "    0\n"
    " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.00000E+00  0.10000E+01  "
    "0.00000E+00\n"
    "    1  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
    " 0.10000E+04  0.30000E+00\n"
    "      1     1     2     3     4     0     0     0     0     1     0     1     2     2  0.00000E+00\n"
    "    0\n"
    "    0\n"
    "    0\n"
    "    0     0\n"
    "    0\n"
    "    0\n"
    "    2     0     0     0\n"
    "     1      0  99999\n"
    "    -5      0  99999\n"
    "    0\n"
    "    0\n"
    "    1\n"
    "    2     1     1  0.10000E+02\n"
    "    0     1\n"
    "    3     1  0.00000E+00  0.00000E+00  0.10000E+01\n"
    " 0.0000000E+00  0.1000000E+01  0.2000000E+01\n"
    " 0.0000000E+00  0.1000000E+01  0.1000000E+01\n"
    "    0\n"
    "    0\n"
    "    0     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
    "    0     0\n"
    "    0\n"
    "    0\n"
    "    0\n"
    "    2\n"
    " 0.5000000E+00  0.1000000E+01\n";

// The post file holds the closing cards of groups 11 and 12 only.
const char* kPost = "    0\n    0\n";

// Each test starts from this complete, valid job and overwrites the one file it is about, so a
// failure points to that change.
class Rgruv2dTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    // Labels and file names alternate in the order mesh, main, post. The names carry no folder;
    // the files lie beside the header, one level above the job folder.
    write_parent("QUAD.INP", "MESH FILE NAME\nQUAD.MES\nMAIN FILE NAME\nQUAD.MAN\nPOST FILE NAME\nQUAD.POS\n");
    write_parent("QUAD.MES", kMesh);
    write_parent("QUAD.MAN", kMain);
    write_parent("QUAD.POS", "* no plot requests\n0\n0\n");
    set_manual(0);
    write_tfname("..\\QUAD.INP");
  }
  // Leaves the exit status unchecked, because the error tests expect a failure; a caller that
  // needs success has to test for it.
  RunResult check() { return run("Rgruv2D"); }
};

TEST_F(Rgruv2dTest, DeckKeydimAndPlotRequestSummary) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  write_kvdata("RGRUV.DAT", " 1\n");  // the status of an earlier run is replaced
  const RunResult r = check();
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  // The post file's cards close the deck, without the comment line that QUAD.POS starts with.
  EXPECT_EQ(read_job("MESSAGE.TMP"), std::string(kDeck) + kPost);
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  EXPECT_FALSE(fs::exists(job / "TT33.TMP"));
  // No output lists, no post request: no default file, both flags -1 0.
  EXPECT_FALSE(fs::exists(parent / "DefaultXY.Pos"));
  EXPECT_EQ(read_job("PLOTI.DAT"), "   -1     0    -1     0    -1     0     1     1\n");
  // The model dimensions are complete before the post file is read.
  EXPECT_EQ(read_job("KEYDIM.TMP"),
            "           0           0\n           4           1           0           0\n"
            "           0           0           0           0\n"
            "           0           1           0           0           0\n"
            "           0           3           0           0\n           0           0\n"
            "           0           0           2\n");
}

TEST_F(Rgruv2dTest, CommentsBetweenCardsDoNotChangeTheDeck) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  std::istringstream in(kMain);
  std::string interleaved = "* leading comment\n";
  // Puts a comment after every card, the last one and the blank title included. The blank line is
  // still a card: kDeck keeps a record for it.
  for (std::string l; std::getline(in, l);) interleaved += l + "\n*  comment after a card\n";
  write_parent("QUAD.MAN", interleaved);
  check();
  EXPECT_EQ(read_job("MESSAGE.TMP"), std::string(kDeck) + kPost);
}

TEST_F(Rgruv2dTest, NodeLimitStopsWith100AfterTheCountRecord) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  std::string main = kMain;
  // The newlines in the search text make it match the line that holds nothing but 4, not a 4
  // inside another card. 99991 is one above the limit.
  main.replace(main.find("\n4\n"), 3, "\n99991\n");
  write_parent("QUAD.MAN", main);
  const RunResult r = check();
  // Stop codes such as 1201 do not fit the 8 bits of a POSIX exit status, so the expected value
  // goes through the same mapping for every code.
  EXPECT_EQ(r.exit_status, platform::exit_status_for(100));
  const std::string deck = read_job("MESSAGE.TMP");
  // The count is written before it is checked, so the deck shows the refused 99991 and then the
  // error block. It fills all five columns, hence no leading blanks.
  EXPECT_NE(deck.find("    0\n99991\n ************* ERROR IN THE USER INPUT **************\n"
                      "  Max. number of nodes is limited to 99990\n"),
            std::string::npos)
      << deck;
  EXPECT_EQ(message_lines().size(), 2u);
  EXPECT_EQ(status("RGRUV.DAT"), 1);
}

// A wrong value count ends the run with the count block; its last seven
// lines (the "Card Group No" records and the card between dash lines) are
// handed on.
TEST_F(Rgruv2dTest, WrongValueCountHandsOnTheSevenLineBlock) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  std::string main = kMain;
  // Card 2.1 passes with four values, the deck filling up the other three with zeros, but not with
  // three, although the message speaks of 7.
  main.replace(main.find("1 0 0 0\n"), 8, "1 0 0\n");
  write_parent("QUAD.MAN", main);
  const RunResult r = check();
  EXPECT_EQ(r.exit_status, platform::exit_status_for(300));
  const std::vector<std::string> lines = message_lines();
  // Has to stop the test here, as the loop below indexes lines by the size of want.
  ASSERT_EQ(lines.size(), 7u);
  // The dash lines are as long as the card they enclose: five dashes for the five characters of "1
  // 0 0".
  const std::vector<std::string> want = {
      " Card Group No: 2.1         requires     7 data entry", " But user input contains     3 data",
      " Please check the following listing of input data", "", " -----", " 1 0 0", " -----"};
  for (std::size_t i = 0; i < want.size(); ++i) {
    std::string l = want[i];
    // Handed-on lines keep their trailing blanks up to 60 columns, so even the empty fourth line
    // is compared as 60 blanks.
    l.resize(60, ' ');
    EXPECT_EQ(lines[i], l) << i;
  }
  // The banner stands in the deck just before the block but is not among the seven lines handed
  // on.
  EXPECT_NE(read_job("MESSAGE.TMP").find(" ************* ERROR IN THE USER INPUT **************\n"
                                         " Card Group No: 2.1"),
            std::string::npos);
  EXPECT_EQ(status("RGRUV.DAT"), 1);
}

TEST_F(Rgruv2dTest, HelpAndVersionTouchNoFile) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  // A finished check leaves 0 or 1, so a surviving 7 proves that the status was not written. The
  // job itself is complete, so a run that ignored the option would also leave a deck.
  write_kvdata("RGRUV.DAT", " 7\n");
  for (const char* opt : {"--help", "--version"}) {
    const RunResult r = run_command(program("Rgruv2D"), {opt});
    EXPECT_EQ(r.exit_status, 0) << opt;
    EXPECT_NE(r.out.find("Rgruv2D"), std::string::npos) << opt;
  }
  EXPECT_EQ(status("RGRUV.DAT"), 7);
  EXPECT_FALSE(fs::exists(job / "MESSAGE.TMP"));
}

TEST_F(Rgruv2dTest, PostFileEndingBeforeItsClosingCardIsAnInputError) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  // This single card closes group 11; the one for group 12 is absent.
  write_parent("QUAD.POS", "0\n");
  const RunResult r = check();
  EXPECT_EQ(r.exit_status, platform::exit_status_for(1201));
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  const std::vector<std::string> lines = message_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(0, 50), "  THE POST FILE ENDS BEFORE ITS CLOSING CARD 12.1 ");
  EXPECT_EQ(lines[3].substr(0, 21), "  IN FILE ..\\QUAD.POS");
  EXPECT_FALSE(fs::exists(job / "PLOTI.DAT"));
}

// A value that is no number names the user's file, its line and the card.
TEST_F(Rgruv2dTest, BadValueNamesTheUsersLineAndCard) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  std::string main = std::string("* a comment line\n") + kMain;
  main.replace(main.find("1000 0.3\n"), 9, "1000 x\n");
  write_parent("QUAD.MAN", main);
  const RunResult r = check();
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  EXPECT_NE(r.err.find("QUAD.MAN line 21, card 5.3.2.4.1"), std::string::npos) << r.err;
}

// PLOT-2D requests without PLOT-XY or default requests: 1 1 -1 0.
TEST_F(Rgruv2dTest, PlotRequestSummaryWithPlot2dRequestsOnly) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  write_parent("QUAD.POS", "1\nMesh\n4\n0\n0\n0\n0\n");
  EXPECT_EQ(check().exit_status, 0);
  EXPECT_EQ(read_job("PLOTI.DAT"), "    1     1    -1     0    -1     0     1     1\n");
  const std::string deck = read_job("MESSAGE.TMP");
  // The post cards end the deck and take 41 characters: six records of 6 with their newlines and
  // "Mesh" with 5.
  EXPECT_EQ(deck.substr(deck.size() - 41), "    1\nMesh\n    4\n    0\n    0\n    0\n    0\n");
}

TEST_F(Rgruv2dTest, ShortHeaderStops1111) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  // Two of the six header lines: the mesh file is named, the main and post files are not.
  write_parent("QUAD.INP", "MESH FILE NAME\nQUAD.MES\n");
  const RunResult r = check();
  EXPECT_EQ(r.exit_status, platform::exit_status_for(1111));
  EXPECT_EQ(status("RGRUV.DAT"), 1);
}

TEST_F(Rgruv2dTest, TraceListsTheCheckpointsUpToItsLimit) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  // The second value is the last checkpoint to list: with 5 the trace ends after Pass 5, though
  // the run goes on.
  write_kvdata("DEBUG/Rgruv_2D.dat", "1 5\n");
  check();
  EXPECT_EQ(read_job("Rgruv_2D.deb"),
            " Start Debugging ... \n Pass   1.\n Pass   2.\n Pass   3.\n Pass   4.\n Pass   5.\n");
}

}  // namespace
}  // namespace e2e
