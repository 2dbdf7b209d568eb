// The 3D pre-processor Mepro3Di run as a process: on the checker's output for
// the 3D sample job, and on prepared decks of its own (beams, trusses, loads,
// histories, base acceleration, activity and output lists). The solver input
// GV3DIP.DAT is compared byte for byte with files checked by hand, read back
// record by record as the solver reads it, and the input-error ends are
// checked with their stop codes, messages and status files.
#include <array>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d";
const fs::path kDecks = kSample / "decks" / "prep";

std::string deck(const std::string& name) { return JobTest::read_file(kDecks / name); }

// The deck with whole records replaced: {record number (1-based), new text}.
std::string edit_records(const std::string& text, const std::vector<std::pair<int, std::string>>& edits) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  for (const auto& [n, t] : edits) lines.at(static_cast<std::size_t>(n - 1)) = t;
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class Mepro3dTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    set_manual(0);
  }
  void frame_deck(const std::string& message = deck("frame/MESSAGE.TMP")) {
    write_job("MESSAGE.TMP", message);
    write_job("KEYDIM.TMP", deck("frame/KEYDIM.TMP"));
  }
  RunResult prep() {
    EXPECT_TRUE(built("Mepro3Di"));
    return run("Mepro3Di");
  }
};

TEST_F(Mepro3dTest, SampleJobThroughCheckerAndPreProcessor) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  for (const char* f : {"BLOCK.INP", "BLOCK.MES", "BLOCK.MAN", "BLOCK.POS"})
    write_parent(f, read_file(kSample / f));
  write_tfname("..\\BLOCK.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(read_job("GV3DIP.DAT"), deck("block/GV3DIP.DAT"));
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  // Largest node-number difference + 1 before and after the search.
  EXPECT_EQ(status("MEPRO_L1.DAT"), 14);
  EXPECT_EQ(status("MEPRO_L2.DAT"), 14);
  EXPECT_EQ(read_job("MidNode.dat"), "           0\n");
  EXPECT_EQ(read_job("NewBcode.Tmp"), "           0\n");
  EXPECT_EQ(read_job("TimeList.Dat"), "    2\n  0.10000E+01\n  0.20000E+01\n");
  EXPECT_EQ(read_job("PLT3DI.DAT"), "    5    27     8     0     0     2     0     0     1     1     2     2\n");
  EXPECT_FALSE(fs::exists(job / "ACDAC.DAT"));
}

TEST_F(Mepro3dTest, FrameDeckGivesTheExpectedSolverInputAndSideFiles) {
  frame_deck();
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(read_job("GV3DIP.DAT"), deck("frame/GV3DIP.DAT"));
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  EXPECT_EQ(status("MEPRO_L1.DAT"), 11);
  EXPECT_EQ(status("MEPRO_L2.DAT"), 9);
  EXPECT_EQ(read_job("ACDAC.DAT"),
            "      Element Activity Data \n      NEL      NAC     NDAC \n"
            "        1        2        0\n        2        2        0\n        4        3        0\n"
            "        0        0        0\n");
  EXPECT_EQ(read_job("ELSUR.DAT"),
            "   Element Surface Traction   \n   NEL KP KH KD     a0           a1           a2           a3 \n"
            "     2  1  0  0   0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01\n");
  EXPECT_EQ(read_job("TimeList.Dat"), "    3\n  0.10000E+00\n  0.50000E+00\n  0.50000E+00\n");
  EXPECT_EQ(read_job("ELTYPE.DAT"), " 1\n 1\n 2\n 3\n-3\n");
  // NewBcode.Tmp: the node count, then every node with its codes before the change.
  const auto bcode = lines_of(read_job("NewBcode.Tmp"));
  ASSERT_EQ(bcode.size(), 13u);
  EXPECT_EQ(bcode[0], "   12");
  EXPECT_EQ(bcode[10], "    10  0  0  0  1  1  1  1  1  1  1  1  1");
  // The base accelerations at node 2 became specified velocities.
  EXPECT_NE(read_job("LACC.dat").find("    2      1      1   0.10000E+01"), std::string::npos);
  // PLTXYI.DAT: records 1 to 9, then the rest of the deck.
  const auto xy = lines_of(read_job("PLTXYI.DAT"));
  ASSERT_EQ(xy.size(), 10u);
  EXPECT_EQ(xy[1], "    2    12     1     2     0     2");
  EXPECT_EQ(xy[9], "    0" + std::string(121, ' '));
}

TEST_F(Mepro3dTest, PlotRequestFileCopiesAtMost30000Lines) {
  // 30,022 lines before the deck's closing record: the first 30,000 of them
  // follow the nine records, and checkpoint 50 marks the limit before the
  // one that ends the step.
  std::string text = deck("frame/MESSAGE.TMP");
  text.erase(text.rfind("    0\n"));
  for (int i = 1; i <= 30022; ++i) text += "* LINE " + std::to_string(i) + "\n";
  text += "    0\n";
  for (const int extra : {0, 30022}) {
    SCOPED_TRACE(extra);
    frame_deck(extra == 0 ? deck("frame/MESSAGE.TMP") : text);
    write_kvdata("DEBUG/Mepro_3D.dat", "1 99.0\n");
    ASSERT_EQ(prep().exit_status, 0);
    const auto xy = lines_of(read_job("PLTXYI.DAT"));
    ASSERT_EQ(xy.size(), extra == 0 ? 10u : 30009u);
    if (extra != 0) EXPECT_EQ(xy.back(), "* LINE 30000" + std::string(114, ' '));
    const std::string pass50 = fio::iwrite("(' Pass ',F4.0)", 50.0f) + "\n";
    const std::string end = (extra == 0 ? pass50 : pass50 + pass50) + " Pass  End \n";
    const std::string listing = read_job("Mepro_3D.deb");
    ASSERT_GE(listing.size(), end.size() + 1);
    EXPECT_EQ(listing.substr(listing.size() - end.size() - 1), "\n" + end);
  }
}

// Tractions of the frame's two continuum elements (set 1): a record for the
// set, then element records 1, -2 (the range after 1) and 2. Expanded to
// five records, sorted by element with the earlier record first.
TEST_F(Mepro3dTest, TractionsPerSetAndElementRangeAreExpandedAndSorted) {
  frame_deck(edit_records(deck("frame/MESSAGE.TMP"),
                          {{46, "    4     1"},
                           {47, "    1  1  0  0  1.0 2.0 3.0 4.0\n    1  2  0  0  5.0 6.0 7.0 8.0\n"
                                "   -2  3  1  0  9.0 1.5 2.5 3.5\n    2  4  0  1  0.5 0.25 0.125 0.0"}}));
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(read_job("ELSUR.DAT"),
            "   Element Surface Traction   \n   NEL KP KH KD     a0           a1           a2           a3 \n"
            "     1  1  0  0   0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01\n"
            "     1  2  0  0   0.50000E+01  0.60000E+01  0.70000E+01  0.80000E+01\n"
            "     2  1  0  0   0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01\n"
            "     2  3  1  0   0.90000E+01  0.15000E+01  0.25000E+01  0.35000E+01\n"
            "     2  4  0  1   0.50000E+00  0.25000E+00  0.12500E+00  0.00000E+00\n");
}

// Activity by every key: set 1 (elements 1, 2), beam sections 0 to 1 and
// truss materials 0 to 1 as runs (no element has key 0), then elements 1
// and the run 2 to 3. The list keeps the record order; the truss key takes
// every row of the truss range that carries it, the placeholder 5 (MATT 1)
// as well.
TEST_F(Mepro3dTest, ActivityByBeamAndTrussKeysAndNegativeRuns) {
  frame_deck(edit_records(deck("frame/MESSAGE.TMP"),
                          {{63, "    7     1     2     2"},
                           {64, "    1     2     0\n    0     3     0\n   -1     3     0\n    0     4     5\n"
                                "   -1     4     5\n    1     6     0"},
                           {65, "   -3     7     8"}}));
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(read_job("ACDAC.DAT"),
            "      Element Activity Data \n      NEL      NAC     NDAC \n"
            "        1        2        0\n        2        2        0\n        3        3        0\n"
            "        4        4        5\n        5        4        5\n        1        6        0\n        2        7        8\n"
            "        3        7        8\n        0        0        0\n");
}

TEST_F(Mepro3dTest, OneAllocationOrTwoGiveTheSameFiles) {
  frame_deck();
  write_kvdata("Mepro/Mepro_3D.dat", "0 0 0\n");
  ASSERT_EQ(prep().exit_status, 0);
  const std::string two = read_job("GV3DIP.DAT");
  write_kvdata("Mepro/Mepro_3D.dat", "0 0 1\n");
  ASSERT_EQ(prep().exit_status, 0);
  EXPECT_EQ(read_job("GV3DIP.DAT"), two);
}

TEST_F(Mepro3dTest, RenumberingSwitchedOffKeepsTheUserNumbers) {
  frame_deck();
  write_kvdata("DEBUG/Mepro_3D.dat", "0 0 1\n");
  ASSERT_EQ(prep().exit_status, 0);
  const auto gv = lines_of(read_job("GV3DIP.DAT"));
  EXPECT_EQ(gv[4], "    1     1     2     3     2     5     0     1");  // IRENUM 0
  EXPECT_EQ(read_job("GV3DIP.DAT").find("GRUV_JNTE"), std::string::npos);
  std::size_t node = 0;
  while (gv[node] != "GRUV_NODE") ++node;
  EXPECT_EQ(gv[node + 1].substr(0, 6), "     1");
  EXPECT_EQ(gv[node + 1].substr(42), "  0.0000000E+00  0.0000000E+00  0.0000000E+00");  // node 1 at the origin
}

// Input errors: the stop code, status 1 in all three status files, the
// message lines for the front end, and a GV3DIP.DAT holding only the block.
struct ErrorCase {
  const char* name;
  std::vector<std::pair<int, std::string>> edits;  // records of the frame deck
  int code;
  std::vector<std::string> message;  // MESSAGE.INP lines after the banner
};

TEST_F(Mepro3dTest, InputErrorsStopWithTheirCodeAndMessage) {
  const std::string banner = " ************* ERROR IN THE USER INPUT **************";
  const std::vector<ErrorCase> cases = {
      {"node limit", {{10, "99991"}}, 301, {"  MAX. NUMBER OF NODES IS LIMITED TO 99990"}},
      {"continuum limit", {{28, "99991"}}, 100, {"  MAX. CONTINUUM ELEMENTS ARE LIMITED TO 99990"}},
      {"beam number", {{53, "  99991     5    12     6     1"}}, 100, {"  MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990"}},
      {"truss number", {{62, " -99991     9    12     1     0     0     0"}}, 100,
       {"  MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990"}},
      {"skew boundary", {{40, "    1"}}, 100, {"  SKEW BOUNDARY IS NOT SUPPORTED "}},
      {"tractions", {{46, "    2     0"}, {47, "    1  1  0  0  1.0 2.0 3.0 4.0\n-3001  1  0  0  1.0 2.0 3.0 4.0"}},
       501,
       {"  ERROR IN CARD GROUP 5.7 ", " NUMEST =  3001 is above 3000 "}},
      {"node number", {{12, "99999  0  0  0  1  1  1  1  1  1  1  1  1 0. 0. 0."}}, 301,
       {"  ERROR IN CARD 4.3 ", "  NODE NUMBER       99999 IS OUTSIDE 1 TO       99990"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame_deck(edit_records(deck("frame/MESSAGE.TMP"), c.edits));
    const RunResult r = prep();
    EXPECT_EQ(r.exit_status, platform::exit_status_for(c.code)) << r.err;
    EXPECT_EQ(status("MEPRO.DAT"), 1);
    EXPECT_EQ(status("MEPRO_L1.DAT"), 1);
    EXPECT_EQ(status("MEPRO_L2.DAT"), 1);
    std::vector<std::string> expect = {banner};
    expect.insert(expect.end(), c.message.begin(), c.message.end());
    std::vector<std::string> got = message_lines();
    for (auto& l : got) l.erase(l.find_last_not_of(' ') + 1);
    for (auto& l : expect) l.erase(l.find_last_not_of(' ') + 1);
    EXPECT_EQ(got, expect);
    EXPECT_EQ(lines_of(read_job("GV3DIP.DAT")).size(), expect.size());
  }
}

// The solver's view of GV3DIP.DAT: every record read in the order the
// control records announce, with its value count, up to the end record.
class SolverView {
 public:
  explicit SolverView(const std::string& text) : lines_(lines_of(text)) {}
  std::vector<double> values(std::size_t n) {  // one list-directed read
    std::vector<double> v;
    while (v.size() < n) {
      std::istringstream in(next());
      for (double x; v.size() < n && in >> x;) v.push_back(x);
    }
    return v;
  }
  std::string text() { return next(); }
  int ivalue(std::size_t n, std::size_t k) { return static_cast<int>(values(n).at(k)); }
  bool at_end() const { return pos_ == lines_.size(); }
  std::size_t pos() const { return pos_; }
  const std::string& peek() const { return lines_.at(pos_); }

 private:
  std::string next() {
    if (pos_ >= lines_.size()) throw std::runtime_error("read past the end of GV3DIP.DAT");
    return lines_[pos_++];
  }
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
};

// Reads GV3DIP.DAT as the solver does, checking the record order and the
// value counts the control records announce, up to the end record.
void read_as_solver(const std::string& text) {
  SolverView s(text);
  s.values(4);
  s.text();
  s.text();
  const auto r4 = s.values(9);
  const auto r5 = s.values(8);
  const auto r6 = s.values(8);
  const auto r7 = s.values(6);
  s.values(5);
  const int nramp = static_cast<int>(r5[2]), nswcl = static_cast<int>(r5[5]), irenum = static_cast<int>(r5[6]);
  const int nact = static_cast<int>(r5[3]), ntruss = static_cast<int>(r5[4]), nodvis = static_cast<int>(r5[7]);
  const int nbeam = static_cast<int>(r6[0]), nbacc = static_cast<int>(r6[1]), numest = static_cast<int>(r6[5]);
  const int numnpu = static_cast<int>(r6[7]);
  const int ndisb = static_cast<int>(r7[0]), nconf = static_cast<int>(r7[1]), nvelb = static_cast<int>(r7[2]);
  const int inistr = static_cast<int>(r4[3]);
  if (nramp != 0) {
    const auto g = s.values(7);
    for (int k = 4; k < 7; ++k)
      if (g[static_cast<std::size_t>(k)] >= 1) s.values(6);
  }
  if (nswcl >= 1) s.values(4), s.values(9);
  s.values(9);  // record 11; no time-step or range tables in this deck
  const auto r15 = s.values(9);
  const int numnp = static_cast<int>(r15[0]), ncont = static_cast<int>(r15[1]), npair = static_cast<int>(r15[8]);
  std::vector<std::vector<double>> counts;
  if (ndisb >= 1) counts.push_back(s.values(5));
  if (nconf >= 1) counts.push_back(s.values(8));
  if (nvelb >= 1) counts.push_back(s.values(8));
  if (nbacc >= 1) counts.push_back(s.values(8));
  const int ntime = s.ivalue(1, 0);
  if (ntime >= 1) s.values(static_cast<std::size_t>(ntime));
  const auto r21 = s.values(3);
  if (r21[0] >= 1) s.values(static_cast<std::size_t>(r21[0]));
  if (r21[1] >= 1) s.values(static_cast<std::size_t>(r21[1]));
  s.values(9);
  EXPECT_EQ(s.text(), "GRUV_NODE");
  for (int n = 1; n <= numnp; ++n) EXPECT_EQ(s.ivalue(16, 0), n);
  const int nchg = s.ivalue(2, 0);
  for (int i = 0; i < nchg; ++i) s.values(13);
  for (int i = 0; i < npair; ++i) s.values(2);
  for (int i = 0; i < numest; ++i) s.values(8);
  if (ncont >= 1) {
    EXPECT_EQ(s.text(), "GRUV_ELEM");
  }
  for (int e = 1; e <= ncont; ++e) {
    EXPECT_EQ(std::abs(s.ivalue(19, 0)), e);
    if (numnpu < numnp) s.values(12);  // the element's mid-side nodes
  }
  for (int e = 1; e <= nbeam; ++e) {
    EXPECT_EQ(std::abs(s.ivalue(12, 0)), ncont + e);
    s.values(6);
  }
  if (ntruss >= 1) {
    EXPECT_EQ(s.text(), "GRUV_ELEM");
  }
  for (int e = 1; e <= ntruss; ++e) {
    const int nel = s.ivalue(6, 0);
    EXPECT_EQ(std::abs(nel), ncont + nbeam + e);
    s.values(6), s.values(5), s.values(6);
    if (nel >= 1) s.values(21), s.values(21);
  }
  for (int i = 0; i < nact; ++i) s.values(3);
  // Material blocks (their records are the material table's own tests).
  while (s.peek().rfind(" MATERIAL NO", 0) == 0 || s.peek().size() == 126) s.text();
  if (inistr == 1 || inistr == 2)
    for (int e = 0; e < ncont; ++e) s.values(3);
  if (inistr == 1 || inistr >= 3)
    for (int e = 0; e < ncont; ++e) s.values(1);
  if (irenum == 1) {
    EXPECT_EQ(s.text(), "GRUV_JNTE");
    s.values(static_cast<std::size_t>(numnp));
  }
  std::size_t c = 0;
  auto block = [&](int count, const char* title, std::size_t per, bool histories) {
    if (count < 1) return;
    EXPECT_EQ(s.text(), std::string(" ") + title);
    for (int i = 0; i < count; ++i) s.values(per);
    if (!histories) return;
    const auto& h = counts.at(c++);
    const int numlh = static_cast<int>(h[1]), numsp = static_cast<int>(h[2]);
    const int itlist = h.size() > 5 ? static_cast<int>(h[3]) : 1;
    for (int l = 1; l <= numlh; ++l) {
      if (h.size() == 5 || (itlist == 1 && l == 1) || itlist == 2) s.values(static_cast<std::size_t>(numsp));
      s.values(static_cast<std::size_t>(numsp));
      EXPECT_EQ(s.text().substr(0, 19), "  END OF LOAD NO : ");
    }
  };
  block(ndisb, " SPECIFIED DISPLACEMENT ", 4, true);
  block(nconf, " CONCENTRATED FORCE ", 4, true);
  block(nvelb, " SPECIFIED VELOCITY ", 4, true);
  block(static_cast<int>(r5[0]), " INITIAL VELOCITY ", 3, false);
  block(nbacc, " SPECIFIED BASE ACCELERATION ", 3, true);
  block(nodvis, " TRANSMITTING BOUNDARY ", 3, false);
  EXPECT_EQ(s.ivalue(1, 0), 0);
  EXPECT_TRUE(s.at_end()) << "records after the end record from line " << s.pos();
}

TEST_F(Mepro3dTest, SolverReadsTheFrameInputToItsLastRecord) {
  frame_deck();
  ASSERT_EQ(prep().exit_status, 0);
  read_as_solver(read_job("GV3DIP.DAT"));
}


// ------------------------------------------------------------ quadratic elements
// The frame deck's two bricks share the face 7-3-6-10 (card nodes 1 to 12).

// MidNode.dat of the frame deck with IQUAD = 1: the 12 edges of element 1,
// then the 8 edges of element 2 that are not on the shared face; codes 1
// only where both edge ends are restrained; the end nodes smaller first.
const char* const kFrameMidNodes =
    "   20\n"
    "    13  0  0  0  1  1  1  1  1  1  1  1  1  0.1000000E+01  0.0000000E+00  0.0000000E+00      1     7\n"
    "    14  0  0  0  1  1  1  1  1  1  1  1  1  0.2000000E+01  0.1000000E+01  0.0000000E+00      3     7\n"
    "    15  0  0  0  1  1  1  1  1  1  1  1  1  0.1000000E+01  0.2000000E+01  0.0000000E+00      3     8\n"
    "    16  1  1  1  1  1  1  1  1  1  1  1  1  0.0000000E+00  0.1000000E+01  0.0000000E+00      1     8\n"
    "    17  0  0  0  1  1  1  1  1  1  1  1  0  0.1000000E+01  0.0000000E+00  0.2000000E+01      4    10\n"
    "    18  0  0  0  1  1  1  1  1  1  1  1  1  0.2000000E+01  0.1000000E+01  0.2000000E+01      6    10\n"
    "    19  0  0  0  1  1  1  1  1  1  1  1  1  0.1000000E+01  0.2000000E+01  0.2000000E+01      6    11\n"
    "    20  0  0  0  1  1  1  1  1  1  1  1  0  0.0000000E+00  0.1000000E+01  0.2000000E+01      4    11\n"
    "    21  1  1  1  1  1  1  1  1  1  1  1  0  0.0000000E+00  0.0000000E+00  0.1000000E+01      1     4\n"
    "    22  0  0  0  1  1  1  1  1  1  1  1  1  0.2000000E+01  0.0000000E+00  0.1000000E+01      7    10\n"
    "    23  0  0  0  1  1  1  1  1  1  1  1  1  0.2000000E+01  0.2000000E+01  0.1000000E+01      3     6\n"
    "    24  0  0  0  1  1  1  1  1  1  1  1  1  0.0000000E+00  0.2000000E+01  0.1000000E+01      8    11\n"
    "    25  0  0  0  1  1  1  1  1  1  1  1  1  0.3000000E+01  0.0000000E+00  0.0000000E+00      2     7\n"
    "    26  0  0  0  1  1  1  1  1  1  1  1  1  0.4000000E+01  0.1000000E+01  0.0000000E+00      2     9\n"
    "    27  0  0  0  1  1  1  1  1  1  1  1  1  0.3000000E+01  0.2000000E+01  0.0000000E+00      3     9\n"
    "    28  0  0  0  1  1  1  1  1  1  1  1  1  0.3000000E+01  0.0000000E+00  0.2000000E+01      5    10\n"
    "    29  0  0  0  1  1  1  1  1  1  1  1  1  0.4000000E+01  0.1000000E+01  0.2000000E+01      5    12\n"
    "    30  0  0  0  1  1  1  1  1  1  1  1  1  0.3000000E+01  0.2000000E+01  0.2000000E+01      6    12\n"
    "    31  0  0  0  1  1  1  1  1  1  1  1  1  0.4000000E+01  0.0000000E+00  0.1000000E+01      2     5\n"
    "    32  0  0  0  1  1  1  1  1  1  1  1  1  0.4000000E+01  0.2000000E+01  0.1000000E+01      9    12\n"
    "    2\n"
    "      1     13     14     15     16     17     18     19     20     21\n"
    "     22     23     24\n"
    "      2     25     26     27     14     28     29     30     18     22\n"
    "     31     32     23\n";

const std::string kQuadCard = "    3     1     0     1     0     0     0";  // card 2.1, IQUAD 1

// Node records of GV3DIP.DAT (between GRUV_NODE and the change count),
// without their numbers: what they say whatever the numbering.
std::multiset<std::string> node_records(const std::string& gv) {
  const auto lines = lines_of(gv);
  std::size_t i = 0;
  while (lines.at(i) != "GRUV_NODE") ++i;
  std::multiset<std::string> out;
  for (++i; i < lines.size() && lines[i].size() > 42; ++i) out.insert(lines[i].substr(6));
  return out;
}

// Mid-side nodes of MidNode.dat as edge ends -> the rest of the record.
std::map<std::string, std::string> midside_by_edge(const std::string& midnode) {
  const auto lines = lines_of(midnode);
  std::map<std::string, std::string> out;
  const int n = std::stoi(lines.at(0));
  for (int k = 1; k <= n; ++k) {
    const std::string& l = lines.at(static_cast<std::size_t>(k));
    out[l.substr(l.size() - 12)] = l.substr(6, l.size() - 18);
  }
  return out;
}

TEST_F(Mepro3dTest, TwoBricksSharingAFaceGetTwentyMidSideNodes) {
  frame_deck(edit_records(deck("frame/MESSAGE.TMP"), {{4, kQuadCard}}));
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(read_job("MidNode.dat"), kFrameMidNodes);
  const std::string gv = read_job("GV3DIP.DAT");
  // Record 15: 12 + 20 nodes, 2 elements, 1 material set.
  EXPECT_NE(gv.find("\n   32     2     1     1    30   133"), std::string::npos);
  EXPECT_EQ(node_records(gv).size(), 32u);
  read_as_solver(gv);
  // The truss section of MidNode.dat is absent (no truss names a parent).
  EXPECT_EQ(lines_of(read_job("TAPE91.TMP")).size(), 4u);  // two elements, two lines each

  // Whatever the order of the cards or the way round the second brick lists
  // the shared face, the same 20 edges get one node each at their midpoints
  // with the same codes, and the solver input holds the same nodes.
  const auto edges = midside_by_edge(kFrameMidNodes);
  const auto nodes = node_records(gv);
  const std::vector<std::pair<const char*, std::vector<std::pair<int, std::string>>>> variants = {
      {"cards swapped",
       {{38, "      2     7     2     9     3    10     5    12     6     1     0     0     2     2     2  0.00000E+00"},
        {39, "      1     1     7     3     8     4    10     6    11     1     0     0     2     2     2  0.00000E+00"}}},
      {"second brick mirrored",
       {{39, "      2     7     3     9     2    10     6    12     5     1     0     0     2     2     2  0.00000E+00"}}},
  };
  for (const auto& [name, edits] : variants) {
    SCOPED_TRACE(name);
    auto all = edits;
    all.push_back({4, kQuadCard});
    frame_deck(edit_records(deck("frame/MESSAGE.TMP"), all));
    ASSERT_EQ(prep().exit_status, 0);
    EXPECT_EQ(midside_by_edge(read_job("MidNode.dat")), edges);
    EXPECT_EQ(node_records(read_job("GV3DIP.DAT")), nodes);
    read_as_solver(read_job("GV3DIP.DAT"));
  }
}

TEST_F(Mepro3dTest, QuadraticModesAndDoublePrecision) {
  struct Case {
    const char* name;
    std::string card1, card21;
    int nummp;
  };
  const std::vector<Case> cases = {
      {"IQUAD 5 as 1", "    0     0     0     0", "    3     1     0     5     0     0     0", 20},
      {"16-node bricks", "    0     0     0     0", "    3     1     0    16     0     0     0", 14},
      {"double precision", "    0     0     1     0", kQuadCard, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame_deck(edit_records(deck("frame/MESSAGE.TMP"), {{1, c.card1}, {4, c.card21}}));
    const RunResult r = prep();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const auto mid = lines_of(read_job("MidNode.dat"));
    EXPECT_EQ(std::stoi(mid.at(0)), c.nummp);
    if (c.nummp == 14) {
      // Element rows: slots 9 to 12 (the edges joining the faces) stay 0.
      EXPECT_EQ(mid.at(16), "      1     13     14     15     16     17     18     19     20      0");
      EXPECT_EQ(mid.at(17), "      0      0      0");
    }
    if (c.card1 != "    0     0     0     0") {
      EXPECT_EQ(mid.at(1), "    13  0  0  0  1  1  1  1  1  1  1  1  1  0.1000000000000E+01  0.0000000000000E+00"
                           "  0.0000000000000E+00      1     7");
    }
    read_as_solver(read_job("GV3DIP.DAT"));
  }
}

TEST_F(Mepro3dTest, ChangedCodesReachTheMidSideNodes) {
  // Card 4.4.2 restrains node 10 fully; every node is then written with its
  // codes, and mid-side node 17 (edge 4-10) takes the codes both ends share.
  frame_deck(edit_records(deck("frame/MESSAGE.TMP"), {{4, kQuadCard}}));
  ASSERT_EQ(prep().exit_status, 0);
  const auto bcode = lines_of(read_job("NewBcode.Tmp"));
  ASSERT_EQ(bcode.size(), 33u);
  EXPECT_EQ(bcode[0], "   32");
  EXPECT_EQ(bcode[10], "    10  1  1  1  1  1  1  1  1  1  1  1  1");
  EXPECT_EQ(bcode[17], "    17  1  1  1  1  1  1  1  1  1  1  1  0");
  const auto gv = lines_of(read_job("GV3DIP.DAT"));
  std::size_t i = 0;
  while (gv.at(i) != "GRUV_NODE") ++i;
  EXPECT_EQ(gv.at(i + 33), "   32     5");
  EXPECT_EQ(gv.at(i + 34).substr(0, 6), "     1");
  EXPECT_EQ(gv.at(i + 65).substr(0, 6), "    32");
}

TEST_F(Mepro3dTest, MidSideNodesPastFourTimesTheNodeCountStop1300) {
  // Tetrahedra over the 12 nodes of the frame whose edges number more than
  // 4 x 12: the node that would be the 49th stops the run.
  std::vector<std::array<int, 4>> tets;
  std::set<std::pair<int, int>> seen;
  for (int a = 1; a <= 12 && seen.size() < 49; ++a)
    for (int b = a + 1; b <= 12 && seen.size() < 49; ++b)
      for (int c = b + 1; c <= 12 && seen.size() < 49; ++c)
        for (int d = c + 1; d <= 12 && seen.size() < 49; ++d) {
          const int v[4] = {a, b, c, d};
          std::size_t before = seen.size();
          for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) seen.insert({v[i], v[j]});
          if (seen.size() > before) tets.push_back({a, b, c, d});
        }
  std::string cards;
  for (std::size_t e = 0; e < tets.size(); ++e) {
    const auto& t = tets[e];
    cards += std::to_string(e + 1) + " " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " " +
             std::to_string(t[2]) + " 0 " + std::to_string(t[3]) + " 0 0 0 1 0 0 2 2 2 0.0";
    if (e + 1 < tets.size()) cards += "\n";
  }
  frame_deck(edit_records(deck("frame/MESSAGE.TMP"),
                          {{4, kQuadCard}, {28, std::to_string(tets.size())}, {38, cards}, {39, ""}}));
  const RunResult r = prep();
  EXPECT_EQ(r.exit_status, platform::exit_status_for(1300));
  EXPECT_EQ(status("MEPRO.DAT"), 1);
  std::vector<std::string> got = message_lines();
  for (auto& l : got) l.erase(l.find_last_not_of(' ') + 1);
  EXPECT_EQ(got, (std::vector<std::string>{" ************* ERROR IN THE USER INPUT **************",
                                           "  ARRAY DIMENSION IS EXCEED FOR IQUAD = 1",
                                           "  TRY PROGRAM MODULE: 32 BIT DEBUG IN SETUP MENU",
                                           " NUMNP =     12     NUMMP =     49"}));
}

// ------------------------------------------------------------ thin joints
// Element 2 of the frame as a joint of kind 5 (first face 7 2 9 3 at z = 0,
// second face 10 5 12 6 straight above it) of a joint set with thickness
// 0.01; the scale factor 0.5 puts the second face at z = 0.5.
std::string thin_joint_deck(const std::string& card1, const std::string& second_face, const char* tjoint) {
  const std::string joint_set = std::string("    2     0\nJOINT SET\n") +
                                " 0.20000E+01  0.00000E+00  0.98100E+01  0.00000E+00  0.00000E+00  0.10000E+01\n"
                                "    0\n"
                                " 0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  "
                                "0.10000E+01  0.00000E+00\n"
                                "   11  0.10000E-01  0.10000E+02  0.00000E+00  0.00000E+00  0.00000E+00\n"
                                "    0\n"
                                " 0.10000E+05  0.10000E+05 " + tjoint + "  0.00000E+00";
  return edit_records(deck("frame/MESSAGE.TMP"),
                      {{1, card1},
                       {11, " 0.50000E+00  0.10130E+03"},
                       {30, "    2"},
                       {37, " 0.30000E+05  0.25000E+00\n" + joint_set},
                       {39, "      2     7     2     9     3" + second_face + "     2     5     0     2     2     2  0.00000E+00"}});
}

TEST_F(Mepro3dTest, ThinJointMovesItsSecondFaceToTheThickness) {
  // Factor 0.01 / 0.5 = 0.02: nodes 10, 5, 12, 6 move to z = 0.01, keeping
  // x and y; the first face and every other node stay.
  for (const char* card1 : {"    0     0     0     0", "    0     0     1     0"}) {
    SCOPED_TRACE(card1);
    frame_deck(thin_joint_deck(card1, "    10     5    12     6", "0.10000E-01"));
    const RunResult r = prep();
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const auto mesh = lines_of(read_job("MeshFile.Mes"));
    auto node = [&](int n) { return mesh.at(static_cast<std::size_t>(4 + n)).substr(67); };
    EXPECT_EQ(node(10), "  0.500000E+00  0.000000E+00  0.100000E-01");
    EXPECT_EQ(node(5), "  0.100000E+01  0.000000E+00  0.100000E-01");
    EXPECT_EQ(node(12), "  0.100000E+01  0.500000E+00  0.100000E-01");
    EXPECT_EQ(node(6), "  0.500000E+00  0.500000E+00  0.100000E-01");
    EXPECT_EQ(node(7), "  0.500000E+00  0.000000E+00  0.000000E+00");
    EXPECT_EQ(node(4), "  0.000000E+00  0.000000E+00  0.500000E+00");
    read_as_solver(read_job("GV3DIP.DAT"));
  }
  // A mesh-only run stops before the move: the mesh shows the card positions.
  frame_deck(thin_joint_deck("    2     0     0     0", "    10     5    12     6", "0.10000E-01"));
  ASSERT_EQ(prep().exit_status, 1);
  EXPECT_EQ(lines_of(read_job("PlotMesh.Mes")).at(14).substr(67), "  0.500000E+00  0.000000E+00  0.500000E+00");
  // No thickness (a set value of 0): nothing moves.
  frame_deck(thin_joint_deck("    0     0     0     0", "    10     5    12     6", "0.00000E+00"));
  ASSERT_EQ(prep().exit_status, 0);
  EXPECT_EQ(lines_of(read_job("MeshFile.Mes")).at(14).substr(67), "  0.500000E+00  0.000000E+00  0.500000E+00");
}

TEST_F(Mepro3dTest, ThinJointWithoutDistanceIsRefused) {
  // Second face on the first: no factor can give the thickness.
  frame_deck(thin_joint_deck("    0     0     0     0", "     7     2     9     3", "0.10000E-01"));
  const RunResult r = prep();
  EXPECT_EQ(r.exit_status, 100);
  EXPECT_EQ(status("MEPRO.DAT"), 1);
  const auto m = message_lines();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[1].substr(0, 20), "  ERROR IN CARD 5.4 ");
  EXPECT_EQ(m[2].substr(0, 44), "  THIN JOINT           2 HAS ZERO THICKNESS ");
}

// ------------------------------------------------------------ mesh files
const char* const kFrameMesh =
    "TWO BRICKS WITH A BEAM AND TRUSSES                          \n"
    "  NUMNP   NCONT   NBEAM   NTRUSS  \n"
    "    12       2       1       2\n"
    "  NODAL     BOUNDARY CONDITIONS     &            COORDINATES             \n"
    "    NODE  ISX  ISY  ISZ  IFX  IFY  IFZ  IRX  IRY  IRZ  IEX  IEY  IEZ      XC            YC            ZC     \n"
    "      1    1    1    1    1    1    1    1    1    1    1    1    1  0.000000E+00  0.000000E+00  0.000000E+00\n"
    "      2    0    0    0    1    1    1    1    1    1    1    1    1  0.400000E+01  0.000000E+00  0.000000E+00\n"
    "      3    0    0    0    1    1    1    1    1    1    1    1    1  0.200000E+01  0.200000E+01  0.000000E+00\n"
    "      4    1    1    1    1    1    1    1    1    1    1    1    0  0.000000E+00  0.000000E+00  0.200000E+01\n"
    "      5    0    0    0    1    1    1    1    1    1    1    1    1  0.400000E+01  0.000000E+00  0.200000E+01\n"
    "      6    0    0    0    1    1    1    1    1    1    1    1    1  0.200000E+01  0.200000E+01  0.200000E+01\n"
    "      7    0    0    0    1    1    1    1    1    1    1    1    1  0.200000E+01  0.000000E+00  0.000000E+00\n"
    "      8    1    1    1    1    1    1    1    1    1    1    1    1  0.000000E+00  0.200000E+01  0.000000E+00\n"
    "      9    0    0    0    1    1    1    1    1    1    1    1    1  0.400000E+01  0.200000E+01  0.000000E+00\n"
    "     10    0    0    0    1    1    1    1    1    1    1    1    1  0.200000E+01  0.000000E+00  0.200000E+01\n"
    "     11    0    0    0    1    1    1    1    1    1    1    1    1  0.000000E+00  0.200000E+01  0.200000E+01\n"
    "     12    0    0    0    1    1    1    1    1    1    1    1    1  0.400000E+01  0.200000E+01  0.200000E+01\n"
    "               ELEMENT INDEX \n"
    "    NEL     I1     I2     I3     I4     I5     I6     I7     I8  MATC KS KF INTR INTS INTT   TBJWL\n"
    "      1      1      7      3      8      4     10      6     11    1  0  0    2    2    2  0.0000E+00\n"
    "      2      7      2      9      3     10      5     12      6    1  0  0    2    2    2  0.0000E+00\n"
    "    BEAM ELEMENT INDEX  \n"
    "    NEL      I      J      K      MSEC  \n"
    "      3      5     12      6      1\n"
    "    TRUSS ELEMENT INDEX \n"
    "    NEL      I      J     MATT    NODEK \n"
    "      4      2      9      1      0\n"
    "     -5      0      0      0      0\n"
    "     0\n"
    "     0\n";

TEST_F(Mepro3dTest, MeshOnlyRunWritesPlotMeshAndEndsWithStatusTwo) {
  frame_deck(edit_records(deck("frame/MESSAGE.TMP"), {{1, "    2     0     0     0"}}));
  const RunResult r = prep();
  EXPECT_EQ(r.exit_status, 1) << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 2);
  EXPECT_EQ(read_job("PlotMesh.Mes"), kFrameMesh);
  EXPECT_FALSE(fs::exists(job / "MeshFile.Mes"));
  EXPECT_EQ(read_job("GV3DIP.DAT"), "");  // nothing of the solver input
  // A normal run writes the same mesh as MeshFile.Mes and goes on.
  frame_deck();
  ASSERT_EQ(prep().exit_status, 0);
  EXPECT_EQ(read_job("MeshFile.Mes"), kFrameMesh);
}

}  // namespace
}  // namespace e2e
