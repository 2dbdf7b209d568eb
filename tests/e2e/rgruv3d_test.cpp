// The 3D input checker Rgruv3D run as a process on the 3D sample job and on
// variants of it: the hand-off files byte for byte, the end status, the
// input-error ends and the two ways of naming the header file.
#include <functional>
#include <sstream>

#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d";

std::string sample(const std::string& name) { return JobTest::read_file(kSample / name); }

// The sample's main file with text replaced (each `from` must occur).
std::string main_with(std::initializer_list<std::pair<std::string, std::string>> edits) {
  std::string text = sample("BLOCK.MAN");
  for (const auto& [from, to] : edits) {
    const auto at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "not in the sample: " << from;
    else text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<std::string> keydim_records(const std::string& text) {
  std::vector<std::string> recs;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    std::istringstream vals(l);
    std::string norm, v;
    while (vals >> v) norm += (norm.empty() ? "" : " ") + v;
    recs.push_back(norm);
  }
  return recs;
}

class Rgruv3dTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    for (const char* f : {"BLOCK.INP", "BLOCK.MES", "BLOCK.MAN", "BLOCK.POS"})
      write_parent(f, sample(f));
    set_manual(0);
    write_tfname("..\\BLOCK.INP");
  }
  RunResult check(const std::string& stdin_text = "") {
    EXPECT_TRUE(built("Rgruv3D"));
    return run("Rgruv3D", stdin_text);
  }
  void expect_sample_deck() {
    EXPECT_EQ(read_job("MESSAGE.TMP"), sample("expected/MESSAGE.TMP"));
    EXPECT_EQ(read_job("KEYDIM.TMP"), sample("expected/KEYDIM.TMP"));
    EXPECT_EQ(read_job("PLOTI.DAT"), sample("expected/PLOTI.DAT"));
    // No PLOT-XY request in the post file: the default requests are written
    // to the user's folder and merged into the deck.
    EXPECT_EQ(read_parent("DefaultXY.Pos"), sample("expected/DefaultXY.Pos"));
  }
};

TEST_F(Rgruv3dTest, SampleJobGivesTheExpectedHandOffFiles) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  write_kvdata("RGRUV.DAT", " 1\n");  // a stale failure must become 0
  const RunResult r = check();
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  expect_sample_deck();
  EXPECT_FALSE(fs::exists(job / "MESSAGE.INP"));
  EXPECT_FALSE(fs::exists(job / "TT33.TMP"));
}

TEST_F(Rgruv3dTest, CommentsBetweenCardsDoNotChangeTheDeck) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  std::istringstream in(sample("BLOCK.MAN"));
  std::string bare, interleaved;
  for (std::string l; std::getline(in, l);) {
    if (l.starts_with("*")) continue;
    bare += l + "\n";
    interleaved += "* a comment line\n" + l + "\n*\n";
  }
  for (const std::string& text : {bare, interleaved}) {
    write_parent("BLOCK.MAN", text);
    EXPECT_EQ(check().exit_status, 0);
    expect_sample_deck();
  }
}

// The KEYDIM.TMP values that depend on the input version and on optional
// cards, and the card 2.1 record that keeps the mid-side switch as given.
TEST_F(Rgruv3dTest, KeydimFollowsTheVersionAndTheOptionalCards) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  const std::pair<std::string, std::string> midside3{"1 0 0 0\n* Card 3.1", "1 0 0 3\n* Card 3.1"};
  // Version 6.6: one card 4.5.2, one specified displacement, no force.
  write_parent("BLOCK.MAN",
               main_with({midside3,
                          {"* Card 4.5.1\n0\n", "* Card 4.5.1\n1\n5 6\n"},
                          {"0\n0\n* Card 9.2.1", "0\n1\n1 3 1 0.0\n1 2 0 0\n0 1\n0 0\n* Card 9.2.1"},
                          {"1\n27 3 1 -10.0\n* Card 9.2.3.1: table histories, one history\n0 1\n"
                           "* Card 9.2.3.2: NPTLH = 3, ITLH = 2 (times with every history)\n"
                           "3 2 0.0\n0.0 1.0 2.0\n0.0 1.0 1.0\n",
                           "0\n"}}));
  ASSERT_EQ(check().exit_status, 0);
  std::vector<std::string> k = keydim_records(read_job("KEYDIM.TMP"));
  ASSERT_EQ(k.size(), 7u);
  EXPECT_EQ(k[0], "0 1");  // value 4 of card 2.1 is 3, limited to 1
  EXPECT_EQ(k[2], "1 0 0");
  EXPECT_EQ(k[3], "1 0 0 0 0");  // no force: record 4 value 2 is 0
  EXPECT_EQ(k[4], "2 0 0 0");    // nor record 5 value 2
  EXPECT_NE(read_job("MESSAGE.TMP").find("\n    1     0     0     3     0     0     0\n"),
            std::string::npos);

  // Version 4.9: no cards 4.4.1 to 4.5.2 and 9.1.3 are read.
  write_parent("BLOCK.MAN", main_with({{"6.6\n", "4.9\n"},
                                       midside3,
                                       {"* Card 4.4.1: no boundary-code records\n0 0\n", ""},
                                       {"* Card 4.5.1\n0\n", ""},
                                       {"0\n0\n* Card 9.2.1", "0\n* Card 9.2.1"}}));
  ASSERT_EQ(check().exit_status, 0);
  k = keydim_records(read_job("KEYDIM.TMP"));
  ASSERT_EQ(k.size(), 7u);
  EXPECT_EQ(k[0], "0 1");
  EXPECT_EQ(k[2], "0 0 0");
  EXPECT_EQ(k[3], "0 1 0 0 0");
  EXPECT_NE(read_job("MESSAGE.TMP").find("\n    1     0     0     0     0     0     0\n"),
            std::string::npos);
}

struct ErrorDeck {
  const char* name;
  std::string from, to;
  int code;
  int lines;           // handed-off message lines
  std::string detail;  // the last of them, 60 columns
};
void PrintTo(const ErrorDeck& c, std::ostream* os) { *os << c.name; }

class Rgruv3dErrors : public Rgruv3dTest, public ::testing::WithParamInterface<ErrorDeck> {};

TEST_P(Rgruv3dErrors, LeaveTheirMessagesAndStatus) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  const ErrorDeck& e = GetParam();
  write_kvdata("RGRUV.DAT", " 0\n");
  write_job("KEYDIM.TMP", "earlier KEYDIM\n");
  write_job("PLOTI.DAT", "earlier PLOTI\n");
  write_parent("BLOCK.MAN", main_with({{e.from, e.to}}));
  const RunResult r = check();
  EXPECT_EQ(r.exit_status, platform::exit_status_for(e.code));
  EXPECT_NE((r.out + r.err).find(std::to_string(e.code)), std::string::npos) << r.out;
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  const std::vector<std::string> m = message_lines();
  ASSERT_EQ(static_cast<int>(m.size()), e.lines);
  std::string detail = e.detail;
  detail.resize(60, ' ');
  EXPECT_EQ(m.back(), detail);
  EXPECT_EQ(read_job("KEYDIM.TMP"), "earlier KEYDIM\n");
  EXPECT_EQ(read_job("PLOTI.DAT"), "earlier PLOTI\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rgruv3dErrors,
    ::testing::Values(
        ErrorDeck{"ValueCount", "0 0 0 0\n* Titles", "0 0 0 0 0\n* Titles", 300, 7,
                  " ---------"},
        ErrorDeck{"NodeLimit", "27\n* Card 4.2", "99991\n* Card 4.2", 100, 2,
                  "  Max. number of nodes is limited to 99990"},
        ErrorDeck{"TimeStepType", "20 0.1\n", "20 0.1 1\n0\n0.5 5\n", 322, 3,
                  " ITYPE =     5 is not available "}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Rgruv3dTest, ModeOneTakesTheTypedNameFromTheParentFolder) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  set_manual(1);
  fs::remove(job / "TFNAME.TMP");
  const RunResult r = check("BLOCK.INP\n");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" Type input  file name : "), std::string::npos);
  expect_sample_deck();
}

// The runtime's file error: a non-zero exit and status 1, never a stale 0.
TEST_F(Rgruv3dTest, FileErrorsEndWithStatusOne) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  const std::function<void()> cases[] = {
      [&] { write_tfname("BLOCK.INP"); },  // as it stands: not in the job folder
      [&] { fs::remove(parent / "BLOCK.MAN"); },
  };
  for (const auto& make_case : cases) {
    write_kvdata("RGRUV.DAT", " 0\n");
    make_case();
    EXPECT_NE(check().exit_status, 0);
    EXPECT_EQ(status("RGRUV.DAT"), 1);
  }
}

// A header cut after each of its lines (none to five of the six) stops
// with 1111, status 1 and the message in MESSAGE.INP naming the header file
// and the file name it lacks.
TEST_F(Rgruv3dTest, HeaderEndingEarlyStops1111WithItsMessage) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  const char* header[] = {"MESH FILE NAME", "BLOCK.MES", "MAIN FILE NAME", "BLOCK.MAN", "POST FILE NAME", "BLOCK.POS"};
  const char* lacks[] = {"mesh", "mesh", "main", "main", "post", "post"};
  for (int kept = 0; kept < 6; ++kept) {
    std::string text;
    for (int i = 0; i < kept; ++i) text += std::string(header[i]) + "\n";
    write_parent("BLOCK.INP", text);
    write_kvdata("RGRUV.DAT", " 0\n");
    fs::remove(job / "MESSAGE.INP");
    const RunResult r = check();
    EXPECT_EQ(r.exit_status, platform::exit_status_for(1111)) << kept;
    EXPECT_NE((r.out + r.err).find("1111"), std::string::npos) << kept;
    EXPECT_EQ(status("RGRUV.DAT"), 1) << kept;  // never a stale 0
    // The lines joined again where the hand-over broke them.
    std::string m;
    for (const std::string& l : message_lines()) m += l.substr(0, l.find_last_not_of(' ') + 1);
    EXPECT_EQ(m.rfind(" ************* ERROR IN THE USER INPUT ************** ", 0), 0u) << kept << m;
    EXPECT_NE(m.find("BLOCK.INP: the header file ends before the " + std::string(lacks[kept]) + " file"),
              std::string::npos)
        << kept << m;
  }
}

TEST_F(Rgruv3dTest, TraceListsTheCheckpointsInOrder) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  write_kvdata("DEBUG/Rgruv_3D.dat", "1 100\n");
  ASSERT_EQ(check().exit_status, 0);
  std::istringstream in(read_job("Rgruv_3D.deb"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines.front(), " Start Debugging ... ");
  EXPECT_EQ(lines[1], " Pass   1.");
  EXPECT_EQ(lines[2], " Pass   2.");
  EXPECT_EQ(lines.end()[-2], " Pass  43.");
  EXPECT_EQ(lines.back(), " Pass  End ");
  float last = 0;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const float pass = std::stof(lines[i].substr(6));
    EXPECT_GE(pass, last) << lines[i];
    last = pass;
  }
  expect_sample_deck();  // tracing does not change the deck
}

}  // namespace
}  // namespace e2e
