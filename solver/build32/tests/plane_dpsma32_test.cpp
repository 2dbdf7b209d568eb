// The in-core check of the 32-bit 2D builds: the static array's end index
// NLASTA over its node, element, vector and load slices, NLASTB over the
// second partition, equality passing and one word more stopping.
#include <gtest/gtest.h>

#include "runtime/fio/fio.h"
#include "solver/build32/dpsma32.h"
#include "solver/build32/plane_dpsma32.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"
#include "tests/support/temp_job.h"

using namespace solver;

namespace {

class PlaneInCore : public gruv::testing::ConsoleJobTest {
 protected:
  plane::Gruv2D s;
  void SetUp() override {
    ConsoleJobTest::SetUp();
    fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
    // The sample's counts: 8 nodes, 4 continuum elements and 2 line elements,
    // 8 equations, one force with one history of 3 points, IJNTE 1.
    s.run.NUMNP = 8, s.run.NUMEL = 6, s.run.NCONT = 4, s.run.NEQ = 8, s.run.NSTRES = 30, s.run.NXSTR = 4;
    s.run.IJNTE = 1;
    s.eq.NAD = 24;
    s.load.CNF.NUM = 1, s.load.CNF.NUMLH = 1, s.load.CNF.NUMSP = 3;
  }
};

TEST_F(PlaneInCore, TotalsOfTheSample) {
  build32::size_in_core(s);
  // Static array: 7 x 8 codes + 2 x 8 coordinates + 3 x 6 element words, then
  // 2 x 8 + 5 x 8 vectors, the force (6 + 3 + 1 + 6) and 5 x 4 initial words.
  EXPECT_EQ(s.sizes.NLASTA, 1 + 56 + 16 + 18 + 56 + 16 + 20);
  // 105 x 6 + 8, 2 x 8, 2 x 150 x 6, 24, and 1 + 2 + 1 + 2 for the empty words.
  EXPECT_EQ(s.sizes.NLASTB, 638 + 16 + 1800 + 24 + 2 + 1 + 2);
  // Without point records in the states (NINTP 1) the passes' 2 x 2 point
  // records of the four continuum elements, two halves of 4 x 30 words.
  s.run.NPTREC = 5;
  build32::size_in_core(s);
  EXPECT_EQ(s.sizes.NLASTB, 638 + 16 + 1800 + 960 + 24 + 2 + 1 + 2);
  s.run.NPTREC = 1;
  s.run.IOPTDB = 1;
  build32::size_in_core(s);
  // Double precision: X and Y with their twins and the vector set twice.
  EXPECT_EQ(s.sizes.NLASTA, 1 + 56 + 48 + 18 + 16 + 80 + 16 + 20);
}

TEST_F(PlaneInCore, LimitReachedExactlyPassesOneWordMoreStops) {
  build32::size_in_core(s);
  const std::int64_t need = s.sizes.NLASTB;
  s.eq.ITOTMB = need;
  EXPECT_EQ(stop_code([&] { build32::DPSMA(s); }), -1);
  EXPECT_EQ(s.STIFF.size(), 24u);
  EXPECT_EQ(s.eq.MASP, 1000);
  plane::Gruv2D t = s;
  t.STIFF.clear();
  t.eq.ITOTMB = need - 1;
  EXPECT_EQ(stop_code([&] { build32::DPSMA(t); }), 1);
  EXPECT_TRUE(t.STIFF.empty());  // nothing allocated before the check
  const std::string msg = read(job / "MESSAGE.INP");
  EXPECT_NE(msg.find("   REQUIRED DIMENSION ---------------------  =       " + std::to_string(need)), std::string::npos)
      << msg;
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
  EXPECT_EQ(read(kvdata / "TITLE.DAT"), t.run.TITLE1 + "\n" + t.run.TITLE2 + "\n" + fio::liwrite(1000) + "\n");
}

TEST_F(PlaneInCore, OneLineTraceBlockFollowsTheFirstBlock) {
  // The 2D builds share the trace blocks: the one-line block after the first.
  s.eq.ITOTMB = build32::ITOTMB_X;
  s.dbg.DBGLEV = 1, s.dbg.DBGFIL = 0;
  s.dbg.LINE = runctl::trace_record(" AN EARLIER LINE");
  build32::DPSMA(s);
  const std::string out = console_text();
  const std::string want = runctl::trace_record("  N_R8D  =            1  N_TOT  =         2483") + "\n" +
                           runctl::trace_record("  NLASTB =         2483  ITOTMB =     30000000") + "\n";
  EXPECT_NE(out.find(want), std::string::npos) << out;
  EXPECT_EQ(out.find("AN EARLIER LINE"), std::string::npos) << out;
}

TEST_F(PlaneInCore, StaticArrayPastItsCapacityStops) {
  // 600,000 nodes: their 5,400,000 words of node slices fit, the seven
  // equation vectors of 600,000 equations then do not.
  s.run.NUMNP = 600000, s.run.NEQ = 600000, s.run.NUMEL = 1, s.eq.NAD = 600000;
  s.eq.ITOTMB = build32::ITOTMB_L;
  build32::check_static_slices(s);
  EXPECT_EQ(stop_code([&] { build32::DPSMA(s); }), 1);
  EXPECT_GT(s.sizes.NLASTA, build32::ITOTMA);
  EXPECT_LT(s.sizes.NLASTB, s.eq.ITOTMB);
  EXPECT_NE(read(job / "MESSAGE.INP").find("PROGRAM DIMENSION ( TOTMA ) ------------  =    9400000"), std::string::npos);
  // 1,100,000 nodes: the node slices alone pass the array, refused before
  // the node reader fills them.
  fio::close_all();
  fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  s.run.NUMNP = 1100000;
  EXPECT_EQ(stop_code([&] { build32::check_static_slices(s); }), 1);
  EXPECT_NE(read(job / "MESSAGE.INP").find("THE NODE AND ELEMENT SLICES ALONE DO NOT FIT"), std::string::npos);
}

}  // namespace
