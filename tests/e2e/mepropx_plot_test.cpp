// PLOT-2D requests of MeproPXi: ..\Plot2d.dat frame by frame and PLT3DI.DAT
// for the sample model with a request of every kind, the closing frame, and
// the request errors with their lines and status 1.
#include <sstream>

#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "px";
const fs::path kPost = kSample / "decks" / "post" / "expected";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string joined(const std::vector<std::string>& v, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t i = from; i < to; ++i) s += v[i] + "\n";
  return s;
}

// The sample's checked deck with `requests` as its group 11 (before the
// closing NPTYPE 0, record 66) and no x-y plot requests.
std::string deck_with(const std::string& requests) {
  const std::vector<std::string> base = lines_of(JobTest::read_file(kSample / "expected" / "MESSAGE.TMP"));
  return joined(base, 0, 65) + requests + "    0\n    0\n";
}

// Group 11 of the every-kind post deck: records 66 to 144.
std::string every_kind() {
  const std::vector<std::string> post = lines_of(JobTest::read_file(kPost / "MESSAGE.TMP"));
  return joined(post, 65, 144);
}

class MeproPxPlotTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    write_kvdata("PROGRAM.DAT", "           1\n");
    set_manual(0);
  }
  RunResult prep(const std::string& requests) {
    write_job("MESSAGE.TMP", deck_with(requests));
    write_job("KEYDIM.TMP", read_file(kSample / "expected" / "KEYDIM.TMP"));
    EXPECT_TRUE(built("MeproPXi"));
    return run("MeproPXi");
  }
  std::string plot2d() const { return read_file(parent / "Plot2d.dat"); }
  static std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // An input error: exit status, status 1 and the handed-over lines.
  std::vector<std::string> expect_stop(const RunResult& r, int code) {
    EXPECT_EQ(r.exit_status, platform::exit_status_for(code)) << r.out << r.err;
    EXPECT_EQ(status("MEPRO.DAT"), 1);
    std::vector<std::string> m;
    for (const std::string& l : message_lines()) m.push_back(trimmed(l));
    return m;
  }
};

const std::string kRule(70, '*');
std::string closing(int n) {
  char no[8];
  std::snprintf(no, sizeof no, "%3d", n);
  return kRule + "\n*" + std::string(27, ' ') + "PLOT NO: " + no + std::string(29, ' ') + "*\n" + kRule + "\n" +
         "       0       0      0.0      0.0      0.0      0.0\n" + "    0    1        0.        0.    1    2\n";
}

// The every-kind deck: nine frames (NOTE.md of the deck tells how they were
// checked), the closing frame numbered 10 and PLT3DI.DAT.
TEST_F(MeproPxPlotTest, EveryKindGivesTheExpectedPlotFile) {
  const RunResult r = prep(every_kind());
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const std::string got = plot2d();
  EXPECT_EQ(got, read_file(kPost / "Plot2d.dat"));
  EXPECT_EQ(got.substr(got.size() - closing(10).size()), closing(10));
  EXPECT_EQ(read_job("PLT3DI.DAT"), read_file(kPost / "PLT3DI.DAT"));
}

TEST_F(MeproPxPlotTest, NoRequestWritesOnlyTheClosingFrame) {
  ASSERT_EQ(prep("").exit_status, 0);
  EXPECT_EQ(plot2d(), closing(1));
  EXPECT_EQ(read_job("PLT3DI.DAT"), "    2     6     2     2     1     2     1     1     1     4     3     2\n");
}

// A principal stress request of one step that CKSTEP drops writes no frame.
TEST_F(MeproPxPlotTest, DroppedStepsWriteNoFrame) {
  ASSERT_EQ(prep("    2\nPS\n    1\n    1  0.00000E+00\n 0.55000E+01\n    0     0     0     0     0\n    0\n").exit_status, 0);
  EXPECT_EQ(plot2d(), closing(1));
}

// Stage titles: a deformed shape under "$MODIFIEDLABL2$" whose list starts
// with 0 keeps every step; after the kind line comes the stage line of the
// step (none for 0, 2 and 5; list-directed, so with a leading blank), then
// the 65-character title rest.
TEST_F(MeproPxPlotTest, StageTitlesFollowTheStep) {
  const std::string rest = " Liner stage";
  const std::string req = "    3\n$MODIFIEDLABL2$" + rest + "\n    1\n    5  0.00000E+00\n 0. 2. 3. 4. 5.\n    0     0\n";
  ASSERT_EQ(prep(req).exit_status, 0);
  const std::vector<std::string> l = lines_of(plot2d());
  std::vector<std::string> got;
  for (std::size_t k = 0; k + 1 < l.size(); ++k)
    if (l[k] == "       .00       .20          ") {
      std::string t;
      for (std::size_t j = k + 2; j < l.size() && l[j] != "    6"; ++j) t += l[j] + "|";
      got.push_back(t);
    }
  std::string padded = rest;
  padded.resize(65, ' ');
  const std::vector<std::string> want = {
      padded + "|", padded + "|", "  AFTER EXCAVATION AND LINER INSTALLATION |" + padded + "|",
      "  AFTER APPLICATION OF LIVE LOAD |" + padded + "|", padded + "|"};
  EXPECT_EQ(got, want);
}

struct ErrorCase {
  const char* what;
  std::string requests;
  std::vector<std::string> lines;
};

TEST_F(MeproPxPlotTest, RequestErrorsStopWithTheirLines) {
  const std::string b = " ************ ERROR IN THE USER INPUT *************";
  const std::string head = "T\n    1\n    1  0.00000E+00\n 0.40000E+01\n";
  const ErrorCase cases[] = {
      {"NPTYPE", "    8\n", {b, "  NPTYPE =           8  IS NOT AVAILABLE"}},
      {"ITYPE", "    3\n" + head + "    4     0\n", {b, "  IPLOT =           4  IS NOT AVAILABLE"}},
      {"NBTS", "    4\n" + head + "   10\n    1\n    0\n    3     4\n    0\n", {b, "  NBTS =           10  IS NOT AVAILABLE"}},
      {"NTTS", "    5\n" + head + "    4\n    1\n    0\n    5     5\n    0\n", {b, "  NTTS =            4  IS NOT AVAILABLE"}},
      {"NCTS", "    6\n" + head + "    1\n 0.0 0 0 0 0.0 0.0\n    0\n    0\n",
       {b, "  NCTS =            1  IS NOT AVAILABLE", "  PLEASE CHECK CARD GROUP 11.7.5"}},
      {"beam chain with a truss", "    4\n" + head + "    1\n    1\n    0\n    3     5\n    0\n",
       {b, "  ERROR IN CARD GROUP 11.5", "  ELEMENT           5 IS NO BEAM OF THE MODEL"}},
      {"truss chain with a beam", "    5\n" + head + "    1\n    1\n    1\n    1\n    4\n    0\n",
       {b, "  ERROR IN CARD GROUP 11.6", "  ELEMENT           4 IS NO TRUSS OF THE MODEL"}},
      {"chain node", "    4\n" + head + "    1\n    1\n    0\n    3     4\n    2\n    1    -7\n",
       {b, "  ERROR IN CARD GROUP 11.5", "  NODE           7 IS NOT A NODE OF THE MODEL"}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(kvdata / "MEPRO.DAT");
    const std::vector<std::string> m = expect_stop(prep(c.requests), 100);
    EXPECT_EQ(m, c.lines);
  }
}

TEST_F(MeproPxPlotTest, MissingTemplateIsNamed) {
  fs::remove(kvdata / "PLTD1.TXT");
  const std::vector<std::string> m = expect_stop(prep("    1\nMESH\n    1\n    0\n    0\n"), 100);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NE(m[1].find("PLTD1.TXT IS MISSING"), std::string::npos) << m[1];
}

}  // namespace
}  // namespace e2e
