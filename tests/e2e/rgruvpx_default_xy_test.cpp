// RgruvPX on the PX sample with a unit title that begins with '*': the
// default XY-plot requests reach the checked deck whole, as with any other
// title. The expected files are the sample's, with the title changed where
// it stands (MESSAGE.TMP: its used length; ..\DefaultXY.Pos: 80 columns;
// DefaultXY.Tmp: 132 columns).
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "px";
const std::string kTitle = "Unit system: KN - m - sec - Joule - o C";

// TEXT with every FROM replaced by TO; COUNT the replacements made.
std::string replaced(std::string text, const std::string& from, const std::string& to, int* count) {
  *count = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
    ++*count;
  }
  return text;
}

class RgruvpxDefaultXy : public JobTest {};

TEST_F(RgruvpxDefaultXy, StarredUnitTitleKeepsEveryRequest) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  for (const char* f : {"FRAME.INP", "FRAME.MES", "FRAME.MAN", "FRAME.POS"}) write_parent(f, read_file(kSample / f));
  set_manual(0);
  write_kvdata("PROGRAM.DAT", "           1\n");
  write_tfname("..\\FRAME.INP");
  int n = 0;
  write_kvdata("UNIT.DAT", replaced(read_kvdata("UNIT.DAT"), "\n" + kTitle + "\n", "\n*" + kTitle + "\n", &n));
  ASSERT_EQ(n, 1);

  const RunResult r = run("RgruvPX");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  // The starred title is a card: one title record per default request.
  int titles = 0;
  const std::string deck = replaced(read_file(kSample / "expected" / "MESSAGE.TMP"), "\n" + kTitle + "\n",
                                    "\n*" + kTitle + "\n", &titles);
  EXPECT_GT(titles, 0);
  EXPECT_EQ(read_job("MESSAGE.TMP"), deck);
  // The padded files: the title one column longer within its padding.
  for (const auto& [path, name] :
       {std::pair{job / "DefaultXY.Tmp", "DefaultXY.Tmp"}, std::pair{parent / "DefaultXY.Pos", "DefaultXY.Pos"}}) {
    int k = 0;
    const std::string expected = replaced(read_file(kSample / "expected" / name), kTitle + " ", "*" + kTitle, &k);
    EXPECT_EQ(k, titles) << name;
    EXPECT_EQ(read_file(path), expected) << name;
  }
}

}  // namespace
}  // namespace e2e
