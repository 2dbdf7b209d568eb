// The harness itself, and the card routines run as a process (the probe
// program cardcheck_probe reads a header file and a main file's cards).
#include <algorithm>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

TEST_F(JobTest, RunsInTheJobFolderWithItsOwnRoot) {
  RunResult r = run_command("/bin/sh", {"-c", "pwd; echo \"$GRUV_ROOT\"; cat; echo oops >&2; exit 3"}, "typed\n");
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.out, job.string() + "\n" + root.string() + "\ntyped\n");
  EXPECT_EQ(r.err, "oops\n");
  EXPECT_TRUE(fs::is_directory(kvdata));

  r = run_command("/bin/sleep", {"20"}, "", std::chrono::milliseconds(200));
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.signal, 9);

  // Large output on both streams does not block the child.
  r = run_command("/bin/sh", {"-c", "head -c 300000 /dev/zero; head -c 300000 /dev/zero >&2"});
  EXPECT_EQ(r.out.size(), 300000u);
  EXPECT_EQ(r.err.size(), 300000u);
}

class CardProbeTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    if (!built("cardcheck_probe")) GTEST_FAIL() << "cardcheck_probe is not built";
    set_manual(0);
    write_kvdata("RGRUV.DAT", " 0\n");  // a stale 0 of an earlier run
    write_tfname("..\\JOB.HDR");
  }
  void job_files(const std::string& main, bool crlf = false) {
    auto eol = [&](std::string s) {
      if (!crlf) return s;
      std::string out;
      for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
      return out;
    };
    write_parent("JOB.HDR", eol("* header\nMESH FILE NAME\nm.mes\nMAIN FILE NAME\n* c\nA.MAN\nPOST FILE NAME\nP.POS\n"));
    write_parent("M.MES", eol("TITLE\nNUMNP NCONT NBEAM NTRUSS\n8 1 0 0\n"));
    write_parent("A.MAN", eol(main));
    write_parent("P.POS", eol("0\n"));
  }
};

TEST_F(CardProbeTest, NormalEndAndCrLfInput) {
  const std::string main = "* run control\n1.5,2, 3\n*\n  7\n";
  job_files(main);
  RunResult r = run("cardcheck_probe");
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  const std::string deck = read_job("MESSAGE.TMP");
  EXPECT_EQ(deck,
            "    8     1     0     0\n"
            "    3  0.15000E+01  0.20000E+01  0.30000E+01\n"
            "    1  0.70000E+01  0.00000E+00  0.00000E+00\n");

  job_files(main, true);
  r = run("cardcheck_probe");
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(read_job("MESSAGE.TMP"), deck);
}

TEST_F(CardProbeTest, ValueCountErrorAsAProcess) {
  job_files("1 2\n1 2 3 4\n");
  RunResult r = run("cardcheck_probe");
  EXPECT_EQ(r.exit_status, 255);  // stop 300: beyond what an exit status holds
  EXPECT_NE(r.out.find("STOP 300"), std::string::npos);
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  const std::vector<std::string> lines = message_lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], " Card Group No: 1.1         requires     3 data entry       ");
  EXPECT_EQ(lines[1], " But user input contains     4 data                         ");
  EXPECT_EQ(lines[5], " 1 2 3 4" + std::string(52, ' '));
  const std::string inp = read_job("MESSAGE.INP");
  EXPECT_EQ(std::count(inp.begin(), inp.end(), '\n'), 9);

  // Run by hand (mode 1): the lines go to the console and the pause ends
  // with the input; MESSAGE.INP is left alone.
  set_manual(1);
  fs::remove(job / "MESSAGE.INP");
  r = run("cardcheck_probe");
  EXPECT_EQ(r.exit_status, 255);
  EXPECT_NE(r.out.find(" But user input contains     4 data "), std::string::npos);
  EXPECT_FALSE(fs::exists(job / "MESSAGE.INP"));
}

TEST_F(CardProbeTest, MissingFilesEndWithStatusOne) {
  job_files("1\n");
  write_tfname("..\\NOSUCH.HDR");
  RunResult r = run("cardcheck_probe");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("NOSUCH.HDR"), std::string::npos) << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 1);

  // A short header file: stop 1111 with its message lines, and no stale 0.
  write_tfname("..\\JOB.HDR");
  write_kvdata("RGRUV.DAT", " 0\n");
  write_parent("JOB.HDR", "MESH FILE NAME\nm.mes\nMAIN FILE NAME\n");
  r = run("cardcheck_probe");
  EXPECT_EQ(r.exit_status, 255);
  EXPECT_NE(r.out.find("STOP 1111"), std::string::npos);
  EXPECT_NE(read_job("MESSAGE.INP").find("JOB.HDR:"), std::string::npos);
  EXPECT_EQ(status("RGRUV.DAT"), 1);
}

}  // namespace
}  // namespace e2e
