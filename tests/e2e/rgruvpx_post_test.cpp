// RgruvPX on post files: the post deck of samples/px/decks/post with a
// request of every kind of groups 11 and 12, run through tools/run-job,
// and stops in the post groups with their messages and status.
#include <stdlib.h>

#include <sstream>

#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "px";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class RgruvpxPost : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    for (const char* f : {"FRAME.INP", "FRAME.MES", "FRAME.MAN", "FRAME.POS"}) write_parent(f, read_file(kSample / f));
    set_manual(0);
    write_kvdata("PROGRAM.DAT", "           1\n");
    write_tfname("..\\FRAME.INP");
  }
};

// The sample's model with the post deck of every request kind, laid out as
// in the repository (the deck's folder two levels below the model's files).
TEST_F(RgruvpxPost, EveryRequestKindEndToEnd) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  const fs::path tree = parent / "px";
  fs::create_directories(tree / "decks" / "post");
  for (const char* f : {"FRAME.MES", "FRAME.MAN"}) fs::copy_file(kSample / f, tree / f);
  for (const char* f : {"FRAME.INP", "FRAME.POS"})
    fs::copy_file(kSample / "decks" / "post" / f, tree / "decks" / "post" / f);
  setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
  const RunResult r =
      run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"px", (tree / "decks" / "post").string()});
  // The chain reaches the PX solver, whose status is run-job's (1 while
  // the PX element routines are not built).
  EXPECT_NE(r.out.find("== GruvPXx"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 0) << r.out << r.err;
  EXPECT_EQ(r.exit_status, status("GRUVMS.DAT")) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  const fs::path out = tree / "decks" / "post" / "job";
  for (const char* f : {"MESSAGE.TMP", "PLOTI.DAT"})
    EXPECT_EQ(read_file(out / f), read_file(kSample / "decks" / "post" / "expected" / f)) << f;
  EXPECT_EQ(read_file(out / "KEYDIM.TMP"), read_file(kSample / "expected" / "KEYDIM.TMP"));
}

// Stops in the post groups: the rejected card's record, then the block;
// MESSAGE.INP holds the block's lines; status 1; KEYDIM.TMP already written.
TEST_F(RgruvpxPost, StopsInThePostGroups) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  const std::string b = " ************* ERROR IN THE USER INPUT **************";
  const struct {
    const char* post;
    int code;
    std::vector<std::string> tail;
  } cases[] = {
      {"    7\nT\n\n1\n1.0\n11\n",
       1184,
       {"  -11", b, "  ERROR IN CARD GROUP 11.8.4 ", "  NUMNEL should be greater than 0 and less than 11 "}},
      {"    0\n    1\n0\n1\n9\n", 300,
       {"    9", b, " Card Group No: 12.2.3     ", " Element:     9 is not listed in Card Group 10.5", ""}},
      {"    0\n    9\n3\n", 300,
       {" 0.30000E+01", b, " Card Group No: 12.10.1    ", " Step:      3 is not listed in Card Group 10.7", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.post);
    write_parent("FRAME.POS", c.post);
    const RunResult r = run("RgruvPX");
    EXPECT_EQ(r.exit_status, platform::exit_status_for(c.code)) << r.out << r.err;
    EXPECT_EQ(status("RGRUV.DAT"), 1);
    EXPECT_EQ(read_job("KEYDIM.TMP"), read_file(kSample / "expected" / "KEYDIM.TMP"));
    const std::vector<std::string> deck = lines_of(read_job("MESSAGE.TMP"));
    ASSERT_GE(deck.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(deck.end() - static_cast<long>(c.tail.size()), deck.end()), c.tail);
    const std::vector<std::string> m = message_lines();
    const std::size_t handed = c.code == 300 ? 4 : 3;
    ASSERT_EQ(m.size(), handed);
    for (std::size_t k = 0; k < handed; ++k) {
      std::string want = deck[deck.size() - handed + k].substr(0, 60);
      want.resize(60, ' ');
      EXPECT_EQ(m[k], want);
    }
    EXPECT_FALSE(fs::exists(job / "PLOTI.DAT"));
  }
}

// A post file that is ..\DefaultXY.Pos itself is never overwritten by the
// default file: the run stops before writing it, the user's file intact.
TEST_F(RgruvpxPost, UsersDefaultXYPosIsKept) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  const std::string post = read_file(kSample / "FRAME.POS");
  write_parent("DefaultXY.Pos", post);
  std::string header = read_file(kSample / "FRAME.INP");
  header.replace(header.find("FRAME.POS"), 9, "DefaultXY.Pos");
  write_parent("FRAME.INP", header);
  const RunResult r = run("RgruvPX");
  EXPECT_EQ(r.exit_status, platform::exit_status_for(1190)) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  EXPECT_EQ(read_parent("DefaultXY.Pos"), post);
  EXPECT_FALSE(fs::exists(job / "DefaultXY.Tmp"));
}

}  // namespace
}  // namespace e2e
