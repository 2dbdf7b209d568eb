// tools/run-job 2d on the 2D sample: the checker passes it with status 0,
// its four output files equal the expected ones byte for byte, the user's
// files stay as they were and the script names the programs not built yet.
#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

class Sample2dTest : public e2e::JobTest {
 protected:
  const fs::path sample = fs::path(GRUV_SOURCE_DIR) / "samples" / "2d";
  void copy_sample() {
    for (const auto& f : fs::directory_iterator(sample))
      if (f.is_regular_file() && f.path().extension() != ".md")
        write_parent(f.path().filename().string(), read_file(f.path()));
  }
  e2e::RunResult run_job() {
    setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
    return run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"2d", parent.string()});
  }
};

TEST_F(Sample2dTest, RunJobChecksTheSample) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  copy_sample();
  const e2e::RunResult r = run_job();
  EXPECT_EQ(status("RGRUV.DAT"), 0) << r.out << r.err;
  EXPECT_NE(r.out.find("== Rgruv2D"), std::string::npos) << r.out;
  // The chain goes on as far as its programs are built.
  if (!built("Mepro2Di")) {
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("not built yet: Mepro2Di Gruv2Di"), std::string::npos) << r.out;
  }
  for (const char* f : {"MESSAGE.TMP", "KEYDIM.TMP", "PLOTI.DAT"})
    EXPECT_EQ(read_file(parent / "job" / f), read_file(sample / "expected" / f)) << f;
  EXPECT_EQ(read_parent("DefaultXY.Pos"), read_file(sample / "expected" / "DefaultXY.Pos"));
  for (const char* f : {"SLOPE.INP", "SLOPE.MES", "SLOPE.MAN", "SLOPE.POS"})
    EXPECT_EQ(read_parent(f), read_file(sample / f)) << f;
}

// A stop while the default XY-plot file is written (here the file-size
// limit, which the 2D sample's 31,852-byte file passes and its other files
// do not) leaves the user's folder without a cut ..\DefaultXY.Pos: the one
// there stays as it was.
TEST_F(Sample2dTest, AFileSizeStopLeavesNoCutDefaultXyFile) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  for (const char* f : {"SLOPE.INP", "SLOPE.MES", "SLOPE.MAN", "SLOPE.POS"}) write_parent(f, read_file(sample / f));
  write_parent("DefaultXY.Pos", "an earlier default file\n");
  set_manual(0);
  write_tfname("..\\SLOPE.INP");
  const e2e::RunResult r =
      run_command("/bin/bash", {"-c", "ulimit -f 24; exec '" + program("Rgruv2D").string() + "'"});
  EXPECT_NE(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  EXPECT_EQ(read_parent("DefaultXY.Pos"), "an earlier default file\n");
  EXPECT_TRUE(fs::exists(job / "DefaultXY.New"));  // the stop came while the file was written
}

}  // namespace
