// A job folder or an output file that cannot be written: each of the three
// 3D programs ends with a message naming the file, status 1 in its status
// file and exit status 1, and what was there before (the user's files, the
// earlier programs' outputs) is left as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "column";
const char* const kPrograms[] = {"Rgruv3D", "Mepro3Di", "Gruv3Di"};
const char* const kStatus[] = {"RGRUV.DAT", "MEPRO.DAT", "GRUVMS.DAT"};
// The job files each program reads.
const std::vector<fs::path> kInputs[] = {{"TFNAME.TMP"}, {"MESSAGE.TMP", "KEYDIM.TMP"}, {"GV3DIP.DAT"}};

class UnwritableJobTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    set_manual(0);
    for (const char* f : {"COLUMN.INP", "COLUMN.MES", "COLUMN.MAN", "COLUMN.POS"})
      write_parent(f, read_file(kDeck / f));
    write_tfname("..\\COLUMN.INP");
  }
  // Runs the programs before program `k` (each must succeed).
  void run_before(int k) {
    for (int i = 0; i < k; ++i) {
      const RunResult r = run(kPrograms[i]);
      ASSERT_EQ(r.exit_status, 0) << kPrograms[i] << r.out << r.err;
    }
  }
  // Every file of the parent and job folders with its bytes.
  std::map<fs::path, std::string> snapshot() const {
    std::map<fs::path, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(parent))
      if (e.is_regular_file()) files[e.path()] = read_file(e.path());
    return files;
  }
  // Program k ended with a message naming `file`, status 1 and exit 1.
  void expect_refused(int k, const RunResult& r, const std::string& file) {
    SCOPED_TRACE(kPrograms[k]);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(status(kStatus[k]), 1);
    EXPECT_NE((r.out + r.err).find(file), std::string::npos) << r.out << r.err;
  }
};

// An output a program must create is taken by a folder of that name (this
// bites whoever runs the test, root included): the program stops at it.
TEST_F(UnwritableJobTest, OutputFileThatCannotBeCreated) {
  struct Case {
    int program;
    const char* output;  // relative to the job folder
  } cases[] = {
      {0, "KEYDIM.TMP"}, {0, "MESSAGE.TMP"}, {1, "GV3DIP.DAT"}, {1, "ELTYPE.DAT"},
      {2, "ERROR.TMP"},  {2, "F3.TMP"},           {2, "../DISPLT.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    E2E_REQUIRE_PROGRAM(kPrograms[c.program]);
    run_before(c.program);
    fs::remove_all(job / c.output);
    fs::create_directory(job / c.output);
    write_file(job / c.output / "KEEP", "kept\n");
    const auto before = snapshot();
    const RunResult r = run(kPrograms[c.program]);
    expect_refused(c.program, r, fs::path(c.output).filename().string());
    // The user's files, the program's inputs and the folder's contents are
    // as they were (its own outputs of this run may be rewritten).
    const auto after = snapshot();
    for (const auto& [path, bytes] : before) {
      const bool kept = path.parent_path() == parent || path.filename() == "KEEP" ||
                        std::find(kInputs[c.program].begin(), kInputs[c.program].end(), path.filename()) !=
                            kInputs[c.program].end();
      if (!kept) continue;
      const auto it = after.find(path);
      ASSERT_NE(it, after.end()) << path << " is gone";
      EXPECT_EQ(it->second, bytes) << path;
    }
    fs::remove_all(job / c.output);
  }
}

// A job folder without write permission: each program says it cannot
// create its first file there. Permissions do not bind root, so the test
// runs only for another user.
TEST_F(UnwritableJobTest, ReadOnlyJobFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  for (int k = 0; k < 3; ++k) {
    E2E_REQUIRE_PROGRAM(kPrograms[k]);
    ASSERT_EQ(chmod(job.c_str(), 0755), 0);
    run_before(k);
    const auto before = snapshot();
    ASSERT_EQ(chmod(job.c_str(), 0555), 0);
    const RunResult r = run(kPrograms[k]);
    ASSERT_EQ(chmod(job.c_str(), 0755), 0);
    expect_refused(k, r, "permission denied");
    // The user's files and the program's inputs are as they were.
    for (const auto& [path, bytes] : before) {
      const bool kept = path.parent_path() == parent ||
                        std::find(kInputs[k].begin(), kInputs[k].end(), path.filename()) != kInputs[k].end();
      if (!kept) continue;
      ASSERT_TRUE(fs::exists(path)) << path << " is gone";
      EXPECT_EQ(read_file(path), bytes) << path;
    }
  }
}

}  // namespace
}  // namespace e2e
