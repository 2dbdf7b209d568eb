// The 3D pre-processor Mepro3Di run as a process: on the checker's output for
// the 3D sample job, and on prepared decks of its own (beams, trusses, loads,
// histories, base acceleration, activity and output lists). The solver input
// GV3DIP.DAT is compared byte for byte with files checked by hand, read back
// record by record as the solver reads it, and the input-error ends are
// checked with their stop codes, messages and status files.
#include <sstream>
#include <string>
#include <vector>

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
      {"skew boundary", {{40, "    1"}}, 100, {"  SKEW BOUNDARY IS NOT SUPPORTED "}},
      {"tractions", {{46, "    2     0"}, {47, "    1  1  0  0  1.0 2.0 3.0 4.0\n-3001  1  0  0  1.0 2.0 3.0 4.0"}},
       501,
       {"  ERROR IN CARD GROUP 5.7 ", " NUMEST =  3001 is above 3000 "}},
      {"node number", {{12, "99999  0  0  0  1  1  1  1  1  1  1  1  1 0. 0. 0."}}, 301,
       {"  ERROR IN CARD 4.3 ", "  NODE NUMBER       99999 IS OUTSIDE 1 TO       99990"}},
      {"mid-side nodes", {{4, "    3     1     0     1     0     0     0"}}, 100,
       {"  ERROR IN CARD 2.1 ", "  QUADRATIC ELEMENTS (MID-SIDE NODES) ARE NOT AVAILABLE "}},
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

TEST_F(Mepro3dTest, SolverReadsTheFrameInputToItsLastRecord) {
  frame_deck();
  ASSERT_EQ(prep().exit_status, 0);
  SolverView s(read_job("GV3DIP.DAT"));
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
  for (int e = 1; e <= ncont; ++e) EXPECT_EQ(std::abs(s.ivalue(19, 0)), e);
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

}  // namespace
}  // namespace e2e
