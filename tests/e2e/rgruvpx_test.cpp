// The PX input checker RgruvPX run as a process on the PX sample job and on
// variants of it: the hand-off files byte for byte, the end status, every
// stop code with its message lines, the product codes and the refusals that
// keep the checker, the pre-processor and the solver reading a deck alike.
#include <stdlib.h>

#include <sstream>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

// Each test starts from a complete copy of the PX sample job, changes one aspect of it through
// files, runs the checker as a child process and judges the exit status and the files left behind.
// Nothing passes between test and checker except those files, the typed input and the output, so
// inputs must be in place before check() is called. Runs meant to succeed end in
// expect_sample_deck(), and most runs meant to stop go through expect_stop(), which returns the
// message lines for the test to compare. The table at the end feeds RgruvpxErrors one edit and its
// expected stop at a time. The sample is both input and reference, so changing it can break the
// edit strings, line numbers and expected files used here.
const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "px";

std::string sample(const std::string& name) { return JobTest::read_file(kSample / name); }

// A sample file with text replaced (each `from` must occur).
std::string edited(const std::string& file, const std::vector<std::pair<std::string, std::string>>& edits) {
  std::string text = sample(file);
  // Edits are applied in order, each to the text left by the one before, and each replaces only
  // the first occurrence. A `from` that appears more than once therefore needs neighbouring text,
  // such as the comment line above the card, to select the right place.
  for (const auto& [from, to] : edits) {
    const auto at = text.find(from);
    // ADD_FAILURE records the failure without returning, so it can be used in a function that
    // returns a value. Without it, a changed sample would let a test run on unedited input and
    // fail later with a misleading result.
    if (at == std::string::npos) ADD_FAILURE() << "not in " << file << ": " << from;
    else text.replace(at, from.size(), to);
  }
  return text;
}

// The line ends are dropped and a final line end adds no empty entry: "a\n\nb\n" gives three
// lines, the second empty, and an empty text gives none. The counts taken from the end of
// MESSAGE.TMP depend on this.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string rtrim(std::string s) {
  // For a string of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0, so
  // everything is erased. A blank message line thus becomes "", as the ValueCount case expects.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class RgruvpxTest : public JobTest {
 protected:
  // The starting point is a job that passes as it stands: mode 0 with the header named in
  // TFNAME.TMP, product code 1 and unedited sample files. Tests overwrite or remove single pieces
  // afterwards, so a different outcome can be traced to that one change.
  void SetUp() override {
    JobTest::SetUp();
    for (const char* f : {"FRAME.INP", "FRAME.MES", "FRAME.MAN", "FRAME.POS"}) write_parent(f, sample(f));
    set_manual(0);
    write_kvdata("PROGRAM.DAT", "           1\n");
    write_tfname("..\\FRAME.INP");
  }
  RunResult check(const std::string& stdin_text = "") {
    // A missing program is reported here by name, next to the failures that the run itself then
    // causes.
    EXPECT_TRUE(built("RgruvPX"));
    return run("RgruvPX", stdin_text);
  }
  // Compares whole files, so a change of spacing or line ends fails too. DefaultXY.Pos is looked
  // for beside the user's files, the other four in the job folder. The checks are non-fatal, so
  // one run shows every file that differs.
  void expect_sample_deck() {
    EXPECT_EQ(read_job("MESSAGE.TMP"), sample("expected/MESSAGE.TMP"));
    EXPECT_EQ(read_job("KEYDIM.TMP"), sample("expected/KEYDIM.TMP"));
    EXPECT_EQ(read_job("PLOTI.DAT"), sample("expected/PLOTI.DAT"));
    EXPECT_EQ(read_job("DefaultXY.Tmp"), sample("expected/DefaultXY.Tmp"));
    EXPECT_EQ(read_parent("DefaultXY.Pos"), sample("expected/DefaultXY.Pos"));
  }
  // The end of an error: exit status, status 1, MESSAGE.INP holding the
  // last lines of MESSAGE.TMP, no KEYDIM.TMP or PLOTI.DAT of an earlier run.
  std::vector<std::string> expect_stop(const RunResult& r, int code) {
    // Stop codes such as 5321 are larger than a POSIX exit status can carry (0 to 255), so the
    // expected value goes through the platform's mapping and is not the raw code. The checks are
    // EXPECT and not ASSERT because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(r.exit_status, platform::exit_status_for(code)) << r.out << r.err;
    EXPECT_EQ(status("RGRUV.DAT"), 1);
    const std::vector<std::string> m = message_lines();
    const std::vector<std::string> deck = lines_of(read_job("MESSAGE.TMP"));
    EXPECT_GE(deck.size(), m.size());
    for (std::size_t k = 0; k < m.size() && k < deck.size(); ++k) {
      // Lines up entry k of MESSAGE.INP with the tail of the listing: with 10 listing lines and 4
      // message lines, k = 0 compares with index 6 and k = 3 with index 9. Message lines are
      // exactly 60 columns wide, hence the cut and the blank padding.
      std::string want = deck[deck.size() - m.size() + k].substr(0, 60);
      want.resize(60, ' ');
      EXPECT_EQ(m[k], want) << "line " << k;
    }
    // Only PLOTI.DAT is checked here. KEYDIM.TMP may rightly exist after a stop in the post file,
    // so a test that needs it gone must check that itself.
    EXPECT_FALSE(fs::exists(job / "PLOTI.DAT"));
    return m;
  }
};

TEST_F(RgruvpxTest, SampleJobGivesTheExpectedHandOffFiles) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  write_kvdata("RGRUV.DAT", " 1\n");  // a stale failure must become 0
  const RunResult r = check();
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  expect_sample_deck();
  // MESSAGE.INP carries the lines of an error, so its presence after a normal end would look like
  // a stop.
  EXPECT_FALSE(fs::exists(job / "MESSAGE.INP"));
  EXPECT_FALSE(fs::exists(job / "TT33.TMP"));
  // Nothing was generated: the user's files are as they were.
  for (const char* f : {"FRAME.MES", "FRAME.MAN", "FRAME.POS"}) EXPECT_EQ(read_parent(f), sample(f));
}

// tools/run-job plays the front end: the checker runs, the programs of the
// family not built yet are named.
TEST_F(RgruvpxTest, RunJobChecksTheSample) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  // The final 1 replaces any value inherited from the calling shell, so the script is pointed at
  // the build under test. The variable stays set for the rest of this test process.
  setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
  const RunResult r = run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"px", parent.string()});
  // The chain reaches the PX solver, whose status is run-job's (1 while
  // the PX element routines are not built).
  EXPECT_NE(r.out.find("== GruvPXx"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 0) << r.out << r.err;
  EXPECT_EQ(r.exit_status, status("GRUVMS.DAT")) << r.out << r.err;
  // The exit status of run-job follows the solver, so the checker's own result has to be read from
  // its status file.
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  for (const char* f : {"MESSAGE.TMP", "KEYDIM.TMP", "PLOTI.DAT", "DefaultXY.Tmp"})
    EXPECT_EQ(read_file(parent / "job" / f), sample(std::string("expected/") + f)) << f;
  EXPECT_EQ(read_file(parent / "DefaultXY.Pos"), sample("expected/DefaultXY.Pos"));
}

TEST_F(RgruvpxTest, CommentLinesDoNotChangeTheDeck) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  for (const char* file : {"FRAME.MAN", "FRAME.MES"}) {
    // `bare` loses every comment line of the sample, while `interleaved` gets one before and one
    // after each card, including a lone asterisk. Both must give the same deck byte for byte, so
    // comments may neither reach MESSAGE.TMP nor be counted as cards.
    std::string bare, interleaved;
    for (const std::string& l : lines_of(sample(file))) {
      if (l.starts_with("*")) continue;
      bare += l + "\n";
      interleaved += "* a comment line\n" + l + "\n*\n";
    }
    for (const std::string& text : {bare, interleaved}) {
      write_parent(file, text);
      EXPECT_EQ(check().exit_status, 0) << file;
      expect_sample_deck();
    }
    // Puts the original back before the next file is varied, so each run has only one altered
    // file.
    write_parent(file, sample(file));
  }
}

// The level-1 checkpoints of the run in their order, to the end of the listing.
TEST_F(RgruvpxTest, DebugListingTracesTheRunToItsEnd) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  // This settings file switches the listing on, so it has to exist before the run starts.
  write_kvdata("DEBUG/Rgruv_PX.dat", "1 100.0\n");
  ASSERT_EQ(check().exit_status, 0);
  // The expected listing is built with the same runtime formatting. F4.0 right-justifies the
  // number in four columns and keeps the point, so checkpoint 1 ends in "  1." and checkpoint 19
  // in " 19.".
  std::string want = " Start Debugging ... \n";
  // 27 for the user's closing card 12.1, the seven default requests and
  // the default file's closing card.
  for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 25, 27, 27, 27,
                27, 27, 27, 27, 27, 27, 28})
    want += fio::iwrite("(' Pass ',F4.0)", static_cast<float>(k)) + "\n";
  // The whole listing is compared, so a checkpoint that is added, lost or moved fails the test.
  // Number 27 occurs nine times, 1 + 7 + 1 for the closing card, the default requests and the
  // default file's closing card; one more default request would need one more 27.
  EXPECT_EQ(read_job("Rgruv_PX.deb"), want + " Pass  End \n");
}

TEST_F(RgruvpxTest, ModeOneTakesTheTypedNameFromTheParentFolder) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  set_manual(1);
  // SetUp wrote this file. With it gone, the name can only come from the typed input, which is
  // given without the "..\" that TFNAME.TMP would hold.
  fs::remove(job / "TFNAME.TMP");
  const RunResult r = check("FRAME.INP\n");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" Type input  file name : "), std::string::npos);
  expect_sample_deck();
}

// Product code 7 takes ..\LUMO.INP and code 8 ..\LUMOPLUS.INP, without
// MANUAL.DAT or TFNAME.TMP, and neither has the node limit.
TEST_F(RgruvpxTest, TunnelProductsTakeTheirHeaderAndSkipTheLimits) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  std::string nodes;
  // The sample has nodes 1 to 6, so numbers 7 to 99991 bring the total to 99,991, one above the
  // limit of 99,990.
  for (int n = 7; n <= 99991; ++n) nodes += std::to_string(n) + " 0 0 0 0.0 0.0\n";
  const std::string mesh = edited("FRAME.MES", {{"    6    2    2    1\n", "99991 2 2 1\n"},
                                                 {"    6    0    0    0    2.0    1.0\n",
                                                  "    6    0    0    0    2.0    1.0\n" + nodes}});
  write_parent("FRAME.MES", mesh);
  // The main file must state the same node count as the mesh file. A disagreement stops the run
  // with code 41, as StaleHandOffFilesAreRemovedAtStart shows, before the limit could be tested.
  write_parent("FRAME.MAN", edited("FRAME.MAN", {{"* NUMNP\n    6\n", "* NUMNP\n99991\n"}}));
  fs::remove(job / "TFNAME.TMP");
  fs::remove(kvdata / "MANUAL.DAT");
  for (const char* header : {"LUMO.INP", "LUMOPLUS.INP"}) {
    // Makes sure that the LUMO header is absent when code 8 is tried, so that run has to use its
    // own header. Removing a file that does not exist is no error.
    fs::remove(parent / "LUMO.INP");
    fs::copy_file(parent / "FRAME.INP", parent / header);
    // The fifth character tells the names apart: '.' in LUMO.INP selects code 7, and 'P' in
    // LUMOPLUS.INP selects code 8.
    write_kvdata("PROGRAM.DAT", header[4] == '.' ? "7\n" : "8\n");
    const RunResult r = check();
    EXPECT_EQ(r.exit_status, 0) << header << r.out << r.err;
    // The second line holds four integers, each 12 columns wide: the 99,991 nodes, then the
    // sample's 2 continuum, 2 beam and 1 truss elements.
    EXPECT_EQ(lines_of(read_job("KEYDIM.TMP"))[1], "       99991           2           2           1");
    fs::remove(parent / header);
  }
  // Product code 1: 99,991 nodes stop with code 100, 99,990 pass.
  set_manual(0);
  // Restores what was removed for the tunnel products, since product code 1 finds its header
  // through this file. The oversized mesh and main files stay in place for the next run.
  write_tfname("..\\FRAME.INP");
  write_kvdata("PROGRAM.DAT", "1\n");
  const std::vector<std::string> m = expect_stop(check(), 100);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(rtrim(m[1]), "  MAX. NUMBER OF NODES IS LIMITED TO 99990");
  const auto last = mesh.rfind("99991 0 0 0 0.0 0.0\n");
  std::string mesh90 = mesh;
  // erase with a position alone cuts to the end of the string, so this drops node 99991 and also
  // the element cards behind it. They are added back from the sample, starting at " CONTINUUM",
  // when the file is written.
  mesh90.erase(last);
  // The 12 is the length of the count line "99991 2 2 1" with its line end. The count must fall
  // together with the removed node so that header, node list and NUMNP agree on 99,990.
  mesh90.replace(mesh90.find("99991 2 2 1\n"), 12, "99990 2 2 1\n");
  write_parent("FRAME.MES", mesh90 + sample("FRAME.MES").substr(sample("FRAME.MES").find(" CONTINUUM")));
  write_parent("FRAME.MAN", edited("FRAME.MAN", {{"* NUMNP\n    6\n", "* NUMNP\n99990\n"}}));
  EXPECT_EQ(check().exit_status, 0);
  EXPECT_EQ(status("RGRUV.DAT"), 0);
}

TEST_F(RgruvpxTest, HeaderEndingEarlyStops1111WithItsMessage) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  // The header gives the mesh and main files but ends before the third name, that of the post
  // file.
  write_parent("FRAME.INP", "MESH FILE NAME\nFRAME.MES\nMAIN FILE NAME\nFRAME.MAN\n");
  const RunResult r = check();
  EXPECT_EQ(r.exit_status, platform::exit_status_for(1111));
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  const std::vector<std::string> m = message_lines();
  ASSERT_GE(m.size(), 2u);
  EXPECT_NE(m[1].find("FRAME.INP: the header file ends before the post"), std::string::npos) << m[1];
}

TEST_F(RgruvpxTest, OtherProductCodesEndWithAMessage) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  write_kvdata("PROGRAM.DAT", "3\n");
  const std::vector<std::string> m = expect_stop(check(), 1111);
  ASSERT_EQ(m.size(), 2u);
  // Code 1111 is also the stop for a header that ends early, so the text is what shows that the
  // product code was the reason.
  EXPECT_NE(m[1].find("PRODUCT CODE =           3"), std::string::npos);
}

TEST_F(RgruvpxTest, StaleHandOffFilesAreRemovedAtStart) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  write_job("KEYDIM.TMP", "earlier KEYDIM\n");
  write_job("PLOTI.DAT", "earlier PLOTI\n");
  // NUMNP of 7 against the 6 nodes of the mesh stops the run with code 41 before it writes a
  // KEYDIM.TMP of its own. If the file is still there afterwards, it is the earlier one.
  write_parent("FRAME.MAN", edited("FRAME.MAN", {{"* NUMNP\n    6\n", "* NUMNP\n    7\n"}}));
  expect_stop(check(), 41);
  EXPECT_FALSE(fs::exists(job / "KEYDIM.TMP"));
}

// A run that stops in the post file has written KEYDIM.TMP already.
struct ErrorDeck {
  const char* name;
  const char* file;  // the sample file edited
  std::string from, to;
  // The stop code before mapping; expect_stop() turns it into the exit status.
  int code;
  std::vector<std::string> lines;  // the handed-off lines, trailing blanks cut
};
// GoogleTest finds this overload through the parameter's namespace and prints the case name
// instead of a dump of the struct's bytes.
void PrintTo(const ErrorDeck& c, std::ostream* os) { *os << c.name; }

class RgruvpxErrors : public RgruvpxTest, public ::testing::WithParamInterface<ErrorDeck> {};

TEST_P(RgruvpxErrors, LeaveTheirMessagesAndStatus) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  const ErrorDeck& e = GetParam();
  // Leaves the status of an earlier successful run in place, so the checker must write the 1
  // itself for expect_stop() to pass.
  write_kvdata("RGRUV.DAT", " 0\n");
  write_parent(e.file, edited(e.file, {{e.from, e.to}}));
  const std::vector<std::string> m = expect_stop(check(), e.code);
  std::vector<std::string> got;
  for (const std::string& l : m) got.push_back(rtrim(l));
  // The whole list is compared, so an extra, missing or reordered message line fails as well as a
  // wrong text.
  EXPECT_EQ(got, e.lines);
}

// The three banners differ only in their number of asterisks. Lines are compared exactly, so each
// case has to name the banner that its own message prints.
const std::string B52 = " ************* ERROR IN THE USER INPUT **************";
const std::string B50 = " ************* ERROR IN THE USER INPUT ************";
const std::string B48 = " *********** ERROR IN THE USER INPUT ************";
// The line number refers to the edited file, so adding or dropping a card in the sample above that
// point means updating the cases that use it.
std::string at_main(int line) { return "  AT ../FRAME.MAN line " + std::to_string(line); }
std::string at_mesh(int line) { return "  AT ../FRAME.MES line " + std::to_string(line); }

// The limit cases go over by exactly one. With the sample's 2 continuum elements, 99989 beams make
// 99,991 against 99,990; with 2 continuum and 2 beam elements, 99987 trusses make the same total.
// BlocksAboveNfad gives 1 + 1 + 1 = 3 blocks against an NFAD of 2. Cases without an at_main or
// at_mesh line expect no such line, because the full list must match. The lambda makes the case
// name part of the test name, so names must be unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    StopCodes, RgruvpxErrors,
    ::testing::Values(
        ErrorDeck{"ValueCount", "FRAME.MAN", "* NTNC\n    2\n", "* NTNC\n    2 3\n", 300,
                  {" Card Group No: 5.3.1       requires     1 data entry", " But user input contains     2 data",
                   " Please check the following listing of input data", "", " -------", "     2 3", " -------"}},
        ErrorDeck{"ContinuumLimit", "FRAME.MAN", "* NCONT\n    2\n", "* NCONT\n99991\n", 100,
                  {B52, "  Max. continuum element is limited to 99990"}},
        ErrorDeck{"ContinuumAndBeamLimit", "FRAME.MAN", "* NBEAM\n    2\n", "* NBEAM\n99989\n", 61,
                  {B52, "  Max. total number of elements is limited to 99990"}},
        ErrorDeck{"TotalElementLimit", "FRAME.MAN", "* NTRUSS\n    1\n", "* NTRUSS\n99987\n", 100,
                  {B52, "  MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990"}},
        ErrorDeck{"ModelNumber", "FRAME.MAN", "    2      5        9.81     0\n", "    2      6        9.81     0\n",
                  5321, {B48, "  ERROR IN CARD GROUP 5.3.2.1", " MODELNO =     6 IS NOT AVAILABLE"}},
        ErrorDeck{"NoSuchBeamForm", "FRAME.MAN", "    3       0      0\n", "    3       0      4\n", 62,
                  {B52, "  ERROR IN CARD GROUP 6.2", " NBLT =     4 IS NOT AVAILABLE"}},
        ErrorDeck{"SectionType12", "FRAME.MAN", "0       2       25", "0       12      25", 6322,
                  {B50, "  ERROR IN CARD GROUP 6.3.2.2.2", " NSTYPE =    12 IS NOT AVAILABLE"}},
        ErrorDeck{"HistoryWithoutRows", "FRAME.MAN", "* NSTMCH\n    2\n", "* NSTMCH\n    0\n", 932,
                  {B52, "  ERROR IN CARD GROUP 9.3.2", "  NSTMCH is less than 1"}},
        ErrorDeck{"HistoryTooLong", "FRAME.MAN", "* NSTMCH\n    2\n", "* NSTMCH\n 10001\n", 932,
                  {B52, "  ERROR IN CARD GROUP 9.3.2", "  NSTMCH is greater than 10000"}},
        ErrorDeck{"NoLoadHistory", "FRAME.MAN", "    1      2\n* CARD 10.4", "    0      0\n* CARD 10.4", 103,
                  {B52, "  ERROR IN CARD GROUP 10.3", "  NUMLH is less than 1"}},
        ErrorDeck{"NoSuchPlot2D", "FRAME.POS", "* CARD 11.1\n    0\n", "* CARD 11.1\n    8\n", 1101,
                  {B52, "  ERROR IN CARD GROUP 11.1", " NPTYPE =     8 is not available"}},
        ErrorDeck{"NoSuchPlotXY", "FRAME.POS", "* CARD 12.1\n    0\n", "* CARD 12.1\n   13\n", 1201,
                  {B52, "  ERROR IN CARD GROUP 12.1", " IPTYPE =    13 is not available"}},
        // Mends: values the programs downstream would read apart.
        ErrorDeck{"NegativeNmage", "FRAME.MAN", "    0        4        1", "   -1        4        1", 311,
                  {B52, "  ERROR IN CARD GROUP 3.1.1", " NMAGE =          -1 is less than 0", at_main(9)}},
        ErrorDeck{"MidsideSwitch2", "FRAME.MAN", "1        0      0.0", "1        2      0.0", 311,
                  {B52, "  ERROR IN CARD GROUP 3.1.1", " IQUAD =           2 is not 0 or 1", at_main(9)}},
        ErrorDeck{"NegativeIrange", "FRAME.MAN", "    1        0\n* CARD 3.2.1", "   -1        0\n* CARD 3.2.1", 313,
                  {B52, "  ERROR IN CARD GROUP 3.1.3", " IRANGE =          -1 is less than 0", at_main(15)}},
        ErrorDeck{"NegativeNfad", "FRAME.MAN", "* NFAD  NFADC  NFADB  NFADT\n    2\n",
                  "* NFAD  NFADC  NFADB  NFADT\n   -1\n", 81,
                  {B52, "  ERROR IN CARD GROUP 8.1", " NFAD =          -1 is less than 0", at_main(89)}},
        ErrorDeck{"BlocksAboveNfad", "FRAME.MAN", "* NFAD  NFADC  NFADB  NFADT\n    2\n",
                  "* NFAD  NFADC  NFADB  NFADT\n    2 1 1 1\n", 81,
                  {B52, "  ERROR IN CARD GROUP 8.1", " NFADC + NFADB + NFADT =           3 is above NFAD",
                   at_main(89)}},
        ErrorDeck{"NegativeNload", "FRAME.MAN", "* NLOAD\n    1\n", "* NLOAD\n   -1\n", 101,
                  {B52, "  ERROR IN CARD GROUP 10.1", " NLOAD =          -1 is less than 0", at_main(114)}},
        ErrorDeck{"ModelFiveMinusOne", "FRAME.MAN", "    1.0    1.0E5  4.0E4  -0.1", "   -1      1.0E5  4.0E4  -0.1", 5322,
                  {B52, "  ERROR IN CARD GROUP 5.3.2.2-1", " First value = -0.10000E+01 is -1 or less",
                   at_main(43)}},
        ErrorDeck{"NegativeSlip", "FRAME.MAN", "    1      0   0\n", "    1      0  -1\n", 741,
                  {B52, "  ERROR IN CARD GROUP 7.4.1", " MS =          -1 is less than 0", at_main(83)}},
        ErrorDeck{"SetNumber51", "FRAME.MAN", "    1      1        9.81\n", "   51      1        9.81\n", 5321,
                  {B52, "  ERROR IN CARD GROUP 5.3.2.1", " MATNO =          51 is outside 1 to 50", at_main(37)}},
        ErrorDeck{"CopyOf51", "FRAME.MAN", "    2      5        9.81     0\n", "    2      5        9.81    51\n",
                  5321,
                  {B52, "  ERROR IN CARD GROUP 5.3.2.1", " Copy reference =          51 is outside 1 to 50",
                   at_main(41)}},
        ErrorDeck{"MeshCountDiffers", "FRAME.MAN", "* NTRUSS\n    1\n", "* NTRUSS\n    2\n", 71,
                  {B52, "  ERROR IN CARD GROUP 7.1", " NTRUSS =           2 but the mesh file has           1",
                   at_main(74)}},
        ErrorDeck{"MaterialSetMissing", "FRAME.MES", "    0    0    0    0    2    1.0   -2.0",
                  "    0    0    0    0    3    1.0   -2.0", 54,
                  {B52, "  ERROR IN CARD GROUP 5.4", " MATC =           3 names no material set of card 5.3.2.1",
                   at_mesh(18)}},
        ErrorDeck{"NodeTwice", "FRAME.MES", "    6    0    0    0    2.0    1.0\n", "    5    0    0    0    2.0    1.0\n",
                  42, {B52, "  ERROR IN CARD GROUP 4.2", " NODE =           5 is given twice", at_mesh(14)}},
        ErrorDeck{"NodeCodeOverByte", "FRAME.MES", "    2    0    1    1    1.0", "    2    0  200    1    1.0", 42,
                  {B52, "  ERROR IN CARD GROUP 4.2", " NODE =      2 : code         200 is not -128 to 127",
                   at_mesh(9)}},
        ErrorDeck{"NodeNumberAboveLimit", "FRAME.MES", "    3    1    1    1    2.0", "99991    1    1    1    2.0", 42,
                  {B52, "  ERROR IN CARD GROUP 4.2", " NODE =       99991 is outside 1 to 99990", at_mesh(10)}},
        ErrorDeck{"ElementNodeNotRead", "FRAME.MES", "    2    2    3    6    5", "    2    2    3    7    5", 54,
                  {B52, "  ERROR IN CARD GROUP 5.4", " I3 =           7 is no node of the mesh file", at_mesh(18)}},
        ErrorDeck{"ElementNumberTwice", "FRAME.MES", "    4    5    6    1    0\n", "    1    5    6    1    0\n", 65,
                  {B52, "  ERROR IN CARD GROUP 6.5", " NEL =           1 is given twice", at_mesh(22)}},
        ErrorDeck{"BeamSectionMissing", "FRAME.MES", "    3    4    5    1\n", "    3    4    5    2\n", 65,
                  {B52, "  ERROR IN CARD GROUP 6.5", " MSEC =           2 : sections are 1 to           1",
                   at_mesh(21)}},
        ErrorDeck{"TrussMaterialMissing", "FRAME.MES", "    5    1    6    1\n", "    5    1    6    2\n", 75,
                  {B52, "  ERROR IN CARD GROUP 7.5", " MATT =           2 names no truss material of card 7.4.1",
                   at_mesh(25)}},
        ErrorDeck{"HistoryNumberZero", "FRAME.MAN", "* MCHNO\n    1\n", "* MCHNO\n    0\n", 931,
                  {B52, "  ERROR IN CARD GROUP 9.3.1", " MCHNO =           0 is less than 1", at_main(105)}},
        ErrorDeck{"LoadHistoryMissing", "FRAME.MAN", "    5     2     1    -10.0", "    5     2     2    -10.0", 102,
                  {B52, "  ERROR IN CARD GROUP 10.2", " LHNO =           2 is outside 1 to NUMLH =           1"}},
        ErrorDeck{"RowAboveTheValueArray", "FRAME.MAN", "    1      2\n* CARD 10.4", " 5000      2\n* CARD 10.4", 103,
                  {B52, "  ERROR IN CARD GROUP 10.3", " NUMLH =        5000 : rows 10.4 hold at most 5000 values",
                   at_main(120)}},
        ErrorDeck{"OutputListAbove500", "FRAME.MAN", "* CARD 10.5.1 and the element list\n    2\n",
                  "* CARD 10.5.1 and the element list\n  501\n", 1051,
                  {B52, "  ERROR IN CARD GROUP 10.5.1", " NHPEL =         501 : Maximum NHPEL is limited to 500",
                   at_main(125)}}),
    [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace e2e
