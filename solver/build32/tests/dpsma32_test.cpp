// The in-core check of the 32-bit builds: the totals, equality passing and
// one word more stopping with the dimension report.
#include <gtest/gtest.h>

#include "runtime/fio/fio.h"
#include "solver/build32/dpsma32.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"
#include "tests/support/temp_job.h"

using namespace solver;

namespace {

class InCoreCheck : public gruv::testing::TempJobTest {
 protected:
  runctl::Gruv3D s;
  std::FILE* console = nullptr;
  void SetUp() override {
    TempJobTest::SetUp();
    console = std::tmpfile();
    fio::set_console_streams(console, stdin);
    fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
    s.run.NUMNP = 10, s.run.NUMEL = 3, s.run.NCONT = 2, s.run.NEQ = 20;
    s.run.NPTEL = 30, s.run.NSTBAS = 8;
    s.eq.NPTMAX = 9, s.eq.NAD = 100;
  }
  void TearDown() override {
    fio::set_console_streams(stdout, stdin);
    std::fclose(console);
    TempJobTest::TearDown();
  }
};

std::string report(long a, long b, long c, long d) {
  return fio::iwrite(
      "(/,'   INFORMATION ABOUT PROGRAM ARRAY DIMENSION  ',/,'   PROGRAM DIMENSION ( TOTMA ) ------------  = ',I10,/,"
      "'   REQUIRED DIMENSION ---------------------  = ',I10,/,'   INFORMATION ABOUT STIFFNESS MATRIX DIMENSION ',/,"
      "'   PROGRAM DIMENSION ( TOTMB ) ------------  = ',I10,/,'   REQUIRED DIMENSION ---------------------  = ',I10)",
      a, b, c, d);
}

TEST_F(InCoreCheck, TotalsCountEverySizeWordAtLeastOnce) {
  build32::size_in_core(s);
  // N_IB4 732, 2 N_IB8 40, N_RB4 3060, N_R4B 100, 2 N_R8B 2 (0 counts 1),
  // N_R4D 1, 2 N_R8D 2, and the UIOLD vector of 20 words.
  EXPECT_EQ(s.sizes.NLASTB, 732 + 40 + 3060 + 100 + 2 + 1 + 2 + 20);
  EXPECT_EQ(s.sizes.NLASTA, 565);
}

TEST_F(InCoreCheck, LimitReachedExactlyPassesOneWordMoreStops) {
  build32::size_in_core(s);
  const std::int64_t need = s.sizes.NLASTB;
  s.eq.ITOTMB = need;
  EXPECT_EQ(stop_code([&] { build32::DPSMA(s); }), -1);
  EXPECT_EQ(s.STIFF.size(), 100u);
  EXPECT_EQ(s.eq.MASP, 1000);
  runctl::Gruv3D t = s;
  t.eq.ITOTMB = need - 1;
  EXPECT_EQ(stop_code([&] { build32::DPSMA(t); }), 1);
  const std::string msg = read(job / "MESSAGE.INP");
  EXPECT_NE(msg.find("   REQUIRED DIMENSION ---------------------  =       " + std::to_string(need)), std::string::npos)
      << msg;
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
  // TITLE.DAT has the run code and no memory figures.
  EXPECT_EQ(read(kvdata / "TITLE.DAT"), t.run.TITLE1 + "\n" + t.run.TITLE2 + "\n" + fio::liwrite(1000) + "\n");
}

// The first partition against its 9,400,000 words (it grows by two words
// an equation): the largest equation count whose layout fits runs, one
// equation more stops with the report naming what it needs.
TEST_F(InCoreCheck, FirstPartitionPastItsLimitStops) {
  auto nlasta = [&](std::int32_t neq) {
    runctl::Gruv3D t = s;
    t.run.NEQ = neq;
    build32::size_in_core(t);
    return t.sizes.NLASTA;
  };
  std::int32_t lo = 10, hi = 20000000;
  ASSERT_LE(nlasta(lo), 9400000);
  ASSERT_GT(nlasta(hi), 9400000);
  while (hi - lo > 1) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    (nlasta(mid) <= 9400000 ? lo : hi) = mid;
  }
  s.eq.ITOTMB = build32::ITOTMB_X;
  runctl::Gruv3D fits = s;
  fits.run.NEQ = lo;
  EXPECT_EQ(stop_code([&] { build32::DPSMA(fits); }), -1);
  runctl::Gruv3D over = s;
  over.run.NEQ = hi;
  EXPECT_EQ(stop_code([&] { build32::DPSMA(over); }), 1);
  const std::string msg = read(job / "MESSAGE.INP");
  EXPECT_NE(msg.find("   PROGRAM DIMENSION ( TOTMA ) ------------  =    9400000"), std::string::npos) << msg;
  EXPECT_NE(msg.find(fio::iwrite("('   REQUIRED DIMENSION ---------------------  = ',I10)", nlasta(hi))),
            std::string::npos)
      << msg;
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
}

TEST_F(InCoreCheck, ReportOnTheConsole) {
  s.eq.ITOTMB = build32::ITOTMB_X;
  build32::DPSMA(s);
  std::fflush(console);
  std::rewind(console);
  char buf[2048] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, console);
  const std::string out(buf, n);
  EXPECT_EQ(out.rfind(report(9400000, 565, 30000000, s.sizes.NLASTB) + "\n", 0), 0u) << out;
}

TEST_F(InCoreCheck, OneLineTraceBlockFollowsTheFirstBlock) {
  // Level 1 on the console: the last line of the first block, then the
  // one-line block of the second total and its limit, sizes in the width of
  // 4-byte integers.
  s.eq.ITOTMB = build32::ITOTMB_X;
  s.dbg.DBGLEV = 1, s.dbg.DBGFIL = 0;
  s.dbg.LINE = runctl::trace_record(" AN EARLIER LINE");
  build32::DPSMA(s);
  std::fflush(console);
  std::rewind(console);
  std::string out(16384, '\0');
  out.resize(std::fread(out.data(), 1, out.size(), console));
  const std::string want = runctl::trace_record("  N_R8D  =            1  N_TOT  =         3957") + "\n" +
                           runctl::trace_record("  NLASTB =         3957  ITOTMB =     30000000") + "\n";
  EXPECT_NE(out.find(want), std::string::npos) << out;
  EXPECT_EQ(out.find("AN EARLIER LINE"), std::string::npos) << out;
}

}  // namespace
