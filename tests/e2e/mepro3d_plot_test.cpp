// PLOT-2D requests of the 3D pre-processor: ..\Plot2d.dat block by block for
// one request of each kind on the frame deck, the closing block and
// PLT3DI.DAT, the request errors, and a mesh request carried from the
// user's post file through the checker.
#include <sstream>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

// Both paths hang off the source tree, so the tests read the checked-in sample decks whatever
// directory they are started from.
const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d";
const fs::path kDecks = kSample / "decks" / "prep";

// Splits at newlines and drops them, so a final newline adds no empty last entry. Empty text gives
// an empty vector, on which back() must not be called; the callers that take the last line rely on
// the file having content.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// The frame deck with its card group 11 (the closing record) replaced by
// `requests` and the closing record.
std::string frame_with_requests(const std::string& requests) {
  // Assumes that the deck ends with exactly two one-line records: the closing record of group 11,
  // then group 12. A deck with more lines after the requests would lose the wrong records here.
  auto lines = lines_of(JobTest::read_file(kDecks / "frame" / "MESSAGE.TMP"));
  // Copied before the resize below, which destroys the last element.
  const std::string group12 = lines.back();
  // Drops the old closing record together with the group 12 line just saved. Both come back in the
  // return statement, after the inserted requests.
  lines.resize(lines.size() - 2);
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  // `requests` must be empty or end in a newline, otherwise its last record would run into the
  // closing record. The leading 0 stands where a request has its kind number, and so ends the
  // list.
  return out + requests + "    0     1     2\n" + group12 + "\n";
}

// Works on its own copy and sets the length exactly: shorter text is filled with blanks, longer
// text is cut. pad("PLTD1", 132) is the five letters and 127 blanks, the width at which the
// template lines appear in the plot file.
std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// Lines of one block frame: banner, the copied opening template (one line
// "PLTD1" in these tests) ...
std::string banner(int n) {
  // The middle line is 1 + 27 + 9 + 3 + 29 + 1 = 70 characters, as wide as the rule. With their
  // newlines the three lines take 3 x 71 = 213 characters, which is why the closing block is
  // written as banner(n).substr(0, 213): that cuts off the template line. A change of any width
  // here must be carried over to that number.
  const std::string rule(70, '*');
  const std::string no = std::to_string(n);
  // The plot number is right-aligned in three columns. It must stay below 1000, since 3 -
  // no.size() is unsigned and would wrap for four digits.
  return rule + "\n*" + std::string(27, ' ') + "PLOT NO: " + std::string(3 - no.size(), ' ') + no +
         std::string(29, ' ') + "*\n" + rule + "\n" + pad("PLTD1", 132) + "\n";
}
// ... and its end: the closing frame record, the copied closing template and 0.
const std::string kFrameEnd = "    6\n      0.00      0.00      7.00      7.00\n" + pad("PLTD2", 132) + "\n    0\n";
// Scale record shared by the expected blocks other than the contour plot, which ends its range at
// 6.00. The error test also searches for the start of its second line as the sign that a block was
// begun.
const std::string kScale = "    5\n       .00       .20          \n";

// Puts the same two one-line templates in place for each test, so that the expected blocks can be
// spelled out in full. Tests on the frame deck go through prep(); the post file test runs the
// programs itself.
class Mepro3dPlotTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    set_manual(0);
    // The first line is the number of template lines that follow. Only the text below it turns up
    // in the plot blocks, so a longer template would need a new count here as well as new text in
    // banner() or kFrameEnd.
    write_kvdata("PLTD1.TXT", "1\nPLTD1\n");
    write_kvdata("PLTD2.TXT", "1\nPLTD2\n");
  }
  // Runs the pre-processor on the given deck and returns the result unchecked, because some
  // callers expect a failure.
  RunResult prep(const std::string& message) {
    write_job("MESSAGE.TMP", message);
    // KEYDIM.TMP is the frame's own whatever the requests are, so `message` must keep the frame's
    // mesh and may differ only in card group 11.
    write_job("KEYDIM.TMP", read_file(kDecks / "frame" / "KEYDIM.TMP"));
    // A fatal ASSERT is not possible in a function that returns a value, so a missing program is
    // recorded as a failure and the run is still tried.
    EXPECT_TRUE(built("Mepro3Di"));
    return run("Mepro3Di");
  }
};

// One request of each kind (UNIT.DAT of the data folder: KN, m, sec). The
// card-10 output times of the frame are 0.5, 0.1, 0.5.
const char* const kRequests =
    // 1 mesh, IUNIT 3 with its label, IMODE 2, one element group
    "    1     1     2\n"
    "MESH OF THE FRAME\n"
    "    3\n"
    "    4\n"
    "MM X\n"
    "    2\n"
    "    1\n"
    "    1     2     1     2\n"
    // 2 principal stresses over -X / Z, IUNIT 4, IMESH 1, two nodes
    "    2    -1     3\n"
    "PRINCIPAL STRESSES\n"
    "    4\n"
    "    1  0.00000E+00\n"
    " 0.50000E+00\n"
    "    0     0     1     1     0\n"
    "    2\n"
    "      3      6\n"
    // 3 deformed shape: first time 0.0 keeps 0.7 unchecked; a kind-2 entry
    // before a kind-1 entry
    "    3     1     2\n"
    "DEFORMED FRAME\n"
    "    1\n"
    "    2  0.00000E+00\n"
    " 0.00000E+00  0.70000E+00\n"
    "    2     4\n"
    "    3\n"
    "    1     2     3\n"
    "    1     0\n"
    "    5     7     9    11    13\n"
    "    0     0\n"
    // 4 beam moments over X / -Z: the beam (along Y) is dropped from both
    // groups; three extra chains
    "    4     1    -3\n"
    "BEAM MOMENTS\n"
    "    2\n"
    "    1  0.00000E+00\n"
    " 0.50000E+00\n"
    "    5\n"
    "    2\n"
    "    1\n"
    "    1\n"
    "    3\n"
    "    0\n"
    "    3     3\n"
    "    5\n"
    "      7      8    -20     21    -30\n"
    // 5 truss stresses over Y / Z, IUNIT 4, NTTS 2, range 4 to 5
    "    5     2     3\n"
    "TRUSS STRESS\n"
    "    4\n"
    "    1  0.00000E+00\n"
    " 0.50000E+00\n"
    "    2\n"
    "    1\n"
    "    0\n"
    "    4     5\n"
    "    0\n"
    // 6 contours of the XX stress, IUNIT 4, IENL 1
    "    6     1     2\n"
    "STRESS XX\n"
    "    4\n"
    "    1  0.00000E+00\n"
    " 0.50000E+00\n"
    "    2\n"
    " 0.10000E+01     0     1     1  0.20000E+01 0.30000E+01\n"
    "    1\n"
    "    1     2     1     2\n"
    "    0\n"
    // 7 stress state of elements 1 and 2, as the checker writes it
    "    7     1     2\n"
    "ELEMENT STATES\n"
    "    3\n"
    "    3\n"
    "  M \n"
    "   13\n"
    " (StressUnit) \n"
    "    1  0.00000E+00\n"
    " 0.50000E+00\n"
    "   29\n"
    " 0.00000E+00     0     0     0  0.00000E+00 0.00000E+00\n"
    "   -2\n"
    "      1      2\n"
    "    0\n";

// Builds the whole file in request order. Seven requests give eight plot blocks, because the
// deformed shape is drawn once for each of its two times. From request 4 on the banner number is
// therefore one ahead of the request number, and the closing block is number 9. Adding a request
// or a time shifts all later banners.
std::string expected_plot_file() {
  std::string e;
  // 1 mesh
  e += banner(1) +
       "    2    3  0.00000E+00  0.00000E+00    1    2\n"
       "  FINITE ELEMENT MESH & ELEMENT NUMBER\n"
       "      2     12      5      1      1      1      5\n"
       "      0.30      1.20      0.00      0.00      4.20      5.30      0.00\n"
       "      0.00    0    0    0      0.20      0.40\n"
       "      1      2\n      1     -2\n      2     -2\n"
       "    1\n    1    3      5.00      0.00\n    4\nMM X\n" +
       kScale +
       "      \n"
       "  FINITE ELEMENT MESHES AND ELEMENT NUMBERS \n" +
       pad("MESH OF THE FRAME", 80) + "\n" + kFrameEnd;
  // 2 principal stresses
  e += banner(2) +
       "    2    3  0.50000E+00  0.00000E+00   -1    3\n"
       "  PRINCIPAL STRESS DISTRIBUTION \n"
       "      8     12      2      1      1      1      5\n"
       "      0.30      1.20      0.00      0.00      4.20      5.30      0.00\n"
       "      0.00    2    0    1      0.20      0.40\n"
       "    0    0\n"
       "      3      6\n"
       "    1\n    1    3      5.00      3.95\n    2\n m\n"
       "    1\n    3    3      5.00      2.55\n    7\nKPa    \n"
       "    3\n    2      5.00      5.40\n" +
       kScale +
       "  PRINCIPAL STRESS DISTRIBUTION \n"
       " At Time =  0.5000E+00 (sec)\n" +
       pad("PRINCIPAL STRESSES", 80) + "\n    9\n      5.05      1.50\n" + kFrameEnd;
  // 3 deformed shape, one block per time as read
  auto shape = [&](int n, const char* t12, const char* t11) {
    // The time comes in twice because the block prints it in two forms: with five decimals in the
    // header record (0.70000E+00) and with four in the title (0.7000E+00). The kind-1 entry is
    // listed before the kind-2 entry although the request gives them the other way round.
    return banner(n) + "    3    1  " + t12 + "  0.00000E+00    1    2\n" +
           "  DEFORMED SHAPE \n"
           "      0     12      5\n"
           "      0.70      1.70      0.00      0.00      3.20      4.80      0.00\n"
           "      0.00      1.00    0    1\n"
           "      1      0      0\n      5      7      8     11     13\n"
           "      3      1      4\n      3\n      1      2      3\n"
           "    0    0    0\n"
           "    1\n    1    1      5.00      3.80\n"
           "    1\n    2    1      5.00      2.20\n"
           "    3\n    1      5.00      5.40\n" +
           kScale + "  DEFORMED SHAPE \n At Time = " + t11 + "\n" + pad("DEFORMED FRAME", 80) + "\n" + kFrameEnd;
  };
  e += shape(3, "0.00000E+00", " 0.0000E+00") + shape(4, "0.70000E+00", " 0.7000E+00");
  // 4 beams: both groups keep no element and become one-node chains
  e += banner(5) +
       "    1    2  0.50000E+00  0.00000E+00    1   -3\n"
       "  SECTION FORCES  \n"
       "     -1     12      5\n"
       "      1.00      1.70      0.00      0.00      3.00      4.20      0.00\n"
       "      0.00      1.00    0    1\n"
       "    3    0    0\n      1\n     12\n"
       "    3    0    0\n      1\n     12\n"
       "    3    0    0\n      2\n      7      8\n"
       "    3    0    0\n      2\n     20     21\n"
       "    3    0    0\n      1\n     30\n"
       "    0    0    0\n"
       "    1\n    1    2      5.00      3.95\n" +
       kScale +
       "  BENDING MOMENT ABOUT MEMBER Y AXIS \n"
       " At Time =  0.5000E+00\n" +
       pad("BEAM MOMENTS", 80) +
       "\n    3\n    3      5.00      5.40\n"
       "    6\n      0.00      0.00      7.00      7.00\n"
       "    2\n      1      3      2      5      2\n"
       "      1\n      0\n"
       "      1\n      0\n"
       "    1\n    4    2      5.00      2.55\n"
       "    9\n      5.05      1.50\n" +
       pad("PLTD2", 132) + "\n    0\n";
  // 5 trusses: quantity 7, the range stays a range
  e += banner(6) +
       "   -1    3  0.50000E+00  0.00000E+00    2    3\n"
       "  SECTION FORCES  \n"
       "     -1     12      5\n"
       "      1.00      1.70      0.00      0.00      3.00      4.20      0.00\n"
       "      0.00      1.00    0    1\n"
       "    3    0    0\n      3\n      2      9     12\n"
       "    0    0    0\n"
       "    1\n    1    3      5.00      3.95\n    2\n m\n" +
       kScale +
       "  AXIAL STRESS \n"
       " At Time =  0.5000E+00 (sec)\n" +
       pad("TRUSS STRESS", 80) +
       "\n    3\n    2      5.00      5.40\n"
       "    6\n      0.00      0.00      7.00      7.00\n"
       "    2\n      2      0      2      7      1\n"
       "      0\n      4      5\n"
       "    1\n    7    3      5.00      2.55\n    7\nKPa    \n"
       "    9\n      5.05      1.50\n" +
       pad("PLTD2", 132) + "\n    0\n";
  // 6 contours
  e += banner(7) +
       "    2    3  0.50000E+00  0.00000E+00    1    2\n"
       "  CONTOURING CONTINUUM DATA    \n"
       "     12     12      2      1      1      1      5\n"
       "      0.30      1.10      0.00      0.00      4.20      5.50      0.00\n"
       "      0.00    0    0    0      0.20      0.40\n"
       "      1      2\n      1     -2\n      2     -2\n" +
       fio::liwrite(1.0f, 0, 1, 1, 2.0f, 3.0f) +
       "\n    1\n    1    3      5.00      0.90\n    2\n m\n"
       "    5\n      2.20      2.80\n    \n COMPRESSION\n (POSITIVE)\n"
       "    9\n      5.05      2.00\n"
       "    5\n       .00      6.00          \n"
       "Contours of Normal XX Stress (KPa)    \n"
       " At Time =  0.5000E+00 (sec)\n" +
       pad("STRESS XX", 80) + "\n" + kFrameEnd;
  // 7 stress state
  e += banner(8) +
       "    2    3  0.50000E+00  0.00000E+00    1    2\n"
       "  CONTOURING CONTINUUM DATA    \n"
       "     39     12      2      1      1      1      5\n"
       "      0.30      1.10      0.00      0.00      4.20      5.50      0.00\n"
       "      0.00    0    0    0      0.20      0.40\n"
       "   13\n (StressUnit)\n"
       "      2      2\n      1      2\n" +
       fio::liwrite(0.0f, 0, 0, 0, 0.0f, 0.0f) +
       "\n    1\n    1    3      5.00      0.90\n    3\n  M\n"
       "    5\n      2.20      2.80\n    \n COMPRESSION\n (POSITIVE)\n"
       "    9\n      5.05      2.00\n" +
       kScale +
       " Stress State on P-Q and Octahedral Plane \n"
       " At Time =  0.5000E+00\n" +
       pad("ELEMENT STATES", 80) + "\n" + kFrameEnd;
  // closing block
  e += banner(9).substr(0, 213) +
       "       0       0      0.0      0.0      0.0      0.0\n"
       "    0    1        0.        0.    1    2\n";
  return e;
}

TEST_F(Mepro3dPlotTest, OneRequestOfEachKindGivesItsBlocks) {
  const RunResult r = prep(frame_with_requests(kRequests));
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  // An exact comparison, so column widths and trailing blanks count as much as the numbers.
  EXPECT_EQ(read_parent("Plot2d.dat"), expected_plot_file());
  // Fields two to five are the frame's counts: 12 nodes, 2 continuum elements, 1 beam and 2
  // trusses.
  EXPECT_EQ(read_job("PLT3DI.DAT"), "    5    12     2     1     2     1     1     1     1     1     2     2\n");
  // The deck after group 11 still reaches PLTXYI.DAT.
  EXPECT_EQ(lines_of(read_job("PLTXYI.DAT")).back(), pad("    0", 126));
}

// An empty request list is valid input: the run ends normally, and the closing block takes plot
// number 1 because no plot came before it.
TEST_F(Mepro3dPlotTest, ClosingRecordOnlyGivesTheClosingBlock) {
  const RunResult r = prep(frame_with_requests(""));
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(read_parent("Plot2d.dat"), banner(1).substr(0, 213) +
                                           "       0       0      0.0      0.0      0.0      0.0\n"
                                           "    0    1        0.        0.    1    2\n");
}

TEST_F(Mepro3dPlotTest, RequestErrorsStopWithCode100AfterTheEarlierBlocks) {
  // A valid request placed before the faulty one in some cases, to show that a block finished
  // earlier stays in the file after the stop.
  const std::string mesh = "    1     1     2\nMESH\n    1\n    1\n    0\n";
  // The last two members have defaults, so a case names them only when it differs. `blocks` counts
  // banners and so includes the block of the failing request when `begun` is true: the NCTS case
  // has no mesh request before it and still expects 1.
  struct Case {
    const char* name;
    std::string requests;
    std::vector<std::string> message;  // MESSAGE.INP lines after the banner, trailing blanks cut
    int blocks;                        // plot blocks already in ..\Plot2d.dat
    bool begun = false;                // the failing request has begun its block
    const char* banner = " ************ ERROR IN THE USER INPUT *************";
  };
  // In a chain list a negative number starts a new chain, as in request 4 above, where 7 8 -20 21
  // -30 gives the chains 7 8, 20 21 and 30. The 332 negative entries alone therefore exceed the
  // limit of 331. Most of these numbers lie beyond the frame's 12 nodes, yet the chain limit is
  // the error expected.
  const std::string many_chains = [] {
    std::string s = "    4     1     2\nB\n    1\n    1  0.00000E+00\n 0.50000E+00\n    1\n    1\n    0\n    3     3\n  332\n";
    for (int i = 1; i <= 332; ++i) s += " -" + std::to_string(i);
    return s + "\n";
  }();
  // The cases differ in how far the request gets before the stop. The NCTS and NBTS errors come
  // after the banner has been written, the others before it. The time 0.7 fails because the output
  // times are 0.5, 0.1 and 0.5; the element range 4 to 9 fails because the frame has only five
  // elements.
  const std::vector<Case> cases = {
      {"kind 8", mesh + "    8     1     2\n", {"  NPTYPE =           8  IS NOT AVAILABLE"}, 1},
      {"kind -1", "   -1     1     2\n", {"  NPTYPE =          -1  IS NOT AVAILABLE"}, 0},
      {"IPLOT 3",
       mesh + "    3     1     2\nD\n    1\n    1  0.00000E+00\n 0.50000E+00\n    3     0\n",
       {"  IPLOT =           3  IS NOT AVAILABLE"}, 1},
      {"NCTS 30",
       "    6     1     2\nC\n    1\n    1  0.00000E+00\n 0.50000E+00\n   30\n"
       " 0.10000E+01     0     1     0  0.20000E+01 0.30000E+01\n    0\n    0\n",
       {"  NCTS =           30  IS NOT AVAILABLE", "  PLEASE CHECK CARD GROUP 11.7.5"}, 1, true},
      {"NBTS 10",
       "    4     1     2\nB\n    1\n    1  0.00000E+00\n 0.50000E+00\n   10\n    1\n    0\n    3     3\n    0\n",
       {"  NBTS =           10  IS NOT AVAILABLE"}, 1, true},
      {"no matching time",
       "    2     1     2\nS\n    1\n    1  0.00000E+00\n 0.70000E+00\n    0     0     0     0     0\n    0\n",
       {"  CHECK CARD NO 10    !!!", "  THERE IS NO MATCHING TIMES"}, 0, false,
       " ************* ERROR IN THE USER INPUT **************"},
      {"more than 331 chains", many_chains,
       {"  ERROR IN CARD GROUP 11.5", "  THE REQUEST HAS MORE THAN 331 NODE CHAINS"}, 0},
      {"element outside the mesh",
       "    5     1     2\nT\n    1\n    1  0.00000E+00\n 0.50000E+00\n    1\n    1\n    0\n    4     9\n    0\n",
       {"  ERROR IN CARD GROUP 11.6.7", "  ELEMENT NUMBER           9 IS OUTSIDE 1 TO           5"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one directory, so a plot file left by the previous case would spoil the
    // banner count. Removing a file that is not there is no error.
    fs::remove(parent / "Plot2d.dat");
    const RunResult r = prep(frame_with_requests(c.requests));
    EXPECT_EQ(r.exit_status, 100) << r.err;
    EXPECT_EQ(status("MEPRO.DAT"), 1);
    std::vector<std::string> got = message_lines();
    // For a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole line is erased as intended.
    for (auto& l : got) l.erase(l.find_last_not_of(' ') + 1);
    std::vector<std::string> expect = {c.banner};
    expect.insert(expect.end(), c.message.begin(), c.message.end());
    EXPECT_EQ(got, expect);
    // A request refused before any block may leave no plot file at all. That is treated like an
    // empty one, giving zero banners.
    const std::string plot = fs::exists(parent / "Plot2d.dat") ? read_parent("Plot2d.dat") : "";
    int banners = 0;
    // `at` is set to the match found and then moved one past it, so the next search cannot find
    // the same banner again.
    for (std::size_t at = 0; (at = plot.find("PLOT NO:", at)) != std::string::npos; ++at) ++banners;
    EXPECT_EQ(banners, c.blocks) << plot;
    // The search text needs blanks right after each 0.0, so the 0.00 values of the ordinary frame
    // records do not match it.
    EXPECT_EQ(plot.find("      0.0      0.0      0.0      0.0"), std::string::npos);  // no closing block
    if (c.begun) {
      // No begun case has a mesh request in front, so this scale record can only come from the
      // failing request's own block.
      EXPECT_NE(plot.find("       .00       .20"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(job / "PLT3DI.DAT"));
  }
}

// Follows one request through both programs: the checker turns the free-format post file into the
// deck, and the pre-processor plots from that deck.
TEST_F(Mepro3dPlotTest, MeshRequestOfThePostFileReachesThePlotFile) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  // The sample's own BLOCK.POS is left out on purpose, since the next statement writes one with a
  // single mesh request.
  for (const char* f : {"BLOCK.INP", "BLOCK.MES", "BLOCK.MAN"}) write_parent(f, read_file(kSample / f));
  write_parent("BLOCK.POS",
               "* Card 11.1: a mesh plot over X and Z\n1 1 3\nBLOCK MESH\n* Card 11.2.2\n1\n* Card 11.2.4\n-5\n"
               "* Card 11.2.5\n1\n* Card 11.2.6\n1 8 1 8\n* Card 11.1\n0\n* Card 12.1\n0\n");
  write_tfname("..\\BLOCK.INP");
  const RunResult c = run("Rgruv3D");
  ASSERT_EQ(c.exit_status, 0) << c.out << c.err;
  // Called directly and not through prep(), which would overwrite the checker's MESSAGE.TMP and
  // KEYDIM.TMP with the frame deck.
  const RunResult r = run("Mepro3Di");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  // The request's 1 8 1 8 becomes the range 1 to 8 followed by a line per element with -8, just as
  // 1 2 1 2 gives two lines with -2 in the frame's mesh block. The fixed six blanks fit one-digit
  // element numbers only.
  std::string selection = "      1      8\n";
  for (int e = 1; e <= 8; ++e) selection += "      " + std::to_string(e) + "     -8\n";
  // One request gives one plot block, so the closing block is number 2. The view over X and Z
  // shows as 1 and 3 at the end of the header record, and the code -5 reappears in the third
  // record before the sample's 27 nodes and 8 elements.
  EXPECT_EQ(read_parent("Plot2d.dat"),
            banner(1) +
                "    2    1  0.00000E+00  0.00000E+00    1    3\n"
                "  FINITE ELEMENT MESH & ELEMENT NUMBER\n"
                "     -5     27      8      1      1      1      5\n"
                "      0.30      1.20      0.00      0.00      4.20      5.30      0.00\n"
                "      0.00    0    0    0      0.20      0.40\n" +
                selection + "    1\n    1    1      5.00      0.00\n" + kScale +
                "  FINITE ELEMENT MESH \n  NODE AND MATERIAL NUMBERS \n" + pad("BLOCK MESH", 80) + "\n" + kFrameEnd +
                banner(2).substr(0, 213) +
                "       0       0      0.0      0.0      0.0      0.0\n"
                "    0    1        0.        0.    1    2\n");
}

}  // namespace
}  // namespace e2e
