// Work-array partition: slice starts and the size groups, worked out by hand
// from the tables of the partition.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/core/continuum/element_stiffness.h"
#include "solver/core/eqsolve/array_utils.h"
#include "solver/core/runctl/partition.h"

using namespace solver::runctl;

namespace {

Gruv3D model() {
  Gruv3D s;
  s.run.NUMNP = 10, s.run.NUMEL = 3, s.run.NCONT = 2, s.run.NEQ = 20;
  s.run.NPTEL = 30, s.run.NSTBAS = 8;
  s.eq.NPTMAX = 9, s.eq.NAD = 100;
  s.step.NSTEP = 10;
  return s;
}

TEST(SecondPartition, SinglePrecisionSymmetricModel) {
  Gruv3D s = model();
  layout_second_partition(s);
  const PartitionSizes& z = s.sizes;
  EXPECT_EQ(s.run.NELSTW, 510);  // 30 x (8 + 9)
  EXPECT_EQ(z.N_IB4, 732);
  EXPECT_EQ(z.N_IB8, 20);
  EXPECT_EQ(z.N_RB4, 3060);
  EXPECT_EQ(z.N_R4B, 100);
  EXPECT_EQ(z.N_R8B, 0);
  EXPECT_EQ(s.ptr.VEC[7], 101);   // five vectors
  EXPECT_EQ(s.ptr.DVEC[7], 1);
  EXPECT_EQ(s.ptr.LDEND, 1);      // no boundary data
  EXPECT_EQ(s.ptr.INIA, 41);      // after the two equation vectors
  EXPECT_EQ(s.ptr.ELSW, 55);      // after 6 x 2 + 2 initial element words
  EXPECT_EQ(s.ptr.WREND, 565);
  EXPECT_EQ(z.N_TOTA, 1 + 565 + 101 + 1);
  // 2 N_IB8 + N_IB4 + N_RB4 + N_R4B, and the analysis's own UIOLD (NEQ).
  EXPECT_EQ(z.N_TOTB, 40 + 732 + 3060 + 100 + 20);
  EXPECT_EQ(z.N_TOT, z.N_TOTA + z.N_TOTB);
  EXPECT_EQ(z.N_R4D + z.N_R8D, 0);
}

// Without point slots in the states (NPTMAX 1) the passes' nine slots of
// each continuum element: the eight point slots in two copies after ELSTAT,
// counted in N_RB4, and the work copy in the passes' layout.
TEST(SecondPartition, PointSlotsBesideTheStates) {
  Gruv3D s = model();
  s.eq.NPTMAX = 1, s.run.NPTREC = 9;
  layout_second_partition(s);
  EXPECT_EQ(s.run.NELSTW, 270);  // 30 x (8 + 1)
  EXPECT_EQ(s.sizes.N_RB4, 2 * 270 * 3 + 2 * 240 * 2);
  EXPECT_EQ(s.ptr.ELPTS, 2 * 270 * 3 + 1);
  EXPECT_EQ(s.ptr.WREND - s.ptr.ELSW, 510);
}

// With the incompatible modes' two slots (NSTBAS 10) and 8-slot bricks each
// continuum element keeps its mode block beside the states as well, after
// its point slots; the passes' copy holds it after the extra slots, and a
// gather and scatter give every word back where it was.
TEST(SecondPartition, ModeBlocksBesideTheStates) {
  Gruv3D s = model();
  s.eq.NPTMAX = 1, s.run.NPTREC = 9, s.run.NSTBAS = 10;
  layout_second_partition(s);
  const int M = solver::continuum::MODE_WORDS;
  EXPECT_EQ(s.run.NELSTW, 330);  // 30 x (10 + 1)
  EXPECT_EQ(s.sizes.N_RB4, 2 * 330 * 3 + 2 * (240 + M) * 2);
  EXPECT_EQ(s.ptr.WREND - s.ptr.ELSW, 30 * 19 + M);
  const PointRecords pr = point_records(s);
  EXPECT_TRUE(pr.kept());
  std::vector<float> file(330), side(240 + M), run(static_cast<std::size_t>(pr.run_words()));
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<float>(i);
  for (std::size_t i = 0; i < side.size(); ++i) side[i] = static_cast<float>(1000 + i);
  pr.gather(file.data(), side.data(), run.data());
  EXPECT_EQ(run[30], 1000.0f);                     // the first point slot
  EXPECT_EQ(run[30 * 9], 30.0f);                   // the first corner slot
  EXPECT_EQ(run[30 * 19], 1240.0f);                // the mode block
  std::vector<float> file2(330), side2(240 + M);
  pr.scatter(run.data(), file2.data(), side2.data());
  EXPECT_EQ(file2, file);
  EXPECT_EQ(side2, side);
  // 20-slot bricks carry no modes.
  s.run.IMIDND = 1;
  EXPECT_EQ(point_records(s).NTAIL, 0);
}

TEST(SecondPartition, DiagonalStorageHasNoSixthVectorAndBandOne) {
  Gruv3D s = model();
  s.run.NSYM = 2, s.step.ITMAX = 1234, s.run.MBAND = 17, s.run.IANAL = 5;
  layout_second_partition(s);
  EXPECT_EQ(s.run.MBAND, 1);
  EXPECT_EQ(s.sizes.N_R4B, 40);
  EXPECT_EQ(s.ptr.K2, 21);
  EXPECT_EQ(s.ptr.VEC[7], 101);
  EXPECT_EQ(s.sizes.N_R4D, 0);  // no eigen vectors with NSYM 2
}

TEST(SecondPartition, DoublePrecisionNonSymmetricWithEverySlot) {
  Gruv3D s = model();
  s.run.IOPTDB = 1, s.run.NSYM = 1, s.step.ITMAX = 1234, s.run.IRENUM = 1, s.run.IANAL = 5;
  s.ndchg.COUNT = 1, s.ndchg.STEP = 10;
  s.load.CNF = {2, 1, 4, 0, 0, 0, 0, 1};
  s.run.NODVIS = 3;
  layout_second_partition(s);
  EXPECT_EQ(s.ptr.VEC[7], 1);
  EXPECT_EQ(s.ptr.DVEC[5], 101);
  EXPECT_EQ(s.ptr.DVEC[6], 121);
  EXPECT_EQ(s.ptr.DVEC[7], 141);  // seven vectors
  EXPECT_EQ(s.sizes.N_R8B, 200);
  EXPECT_EQ(s.ptr.DK2, 101);
  EXPECT_EQ(s.ptr.EREC, 11);
  EXPECT_EQ(s.sizes.N_IB4, 742);
  EXPECT_EQ(s.ptr.DEIG[2], 41);
  EXPECT_EQ(s.sizes.N_R8D, 60);
  EXPECT_EQ(s.ptr.LDEND, 1 + 6 + 3);  // three words per force, the boundary words
  EXPECT_EQ(s.ptr.CNFT2 - s.ptr.CNFT1, 8);  // (NUMLH + 1) x NUMSP
  EXPECT_EQ(s.sizes.N_TOTB, 40 + 742 + 3060 + 0 + 400 + 40);
  s.run.RUNNO = 2;
  layout_second_partition(s);
  EXPECT_EQ(s.sizes.N_R8D, 0);
}

TEST(SecondPartition, StageSwitchSizesTheFormsOfTheRunAndItsStage) {
  // NEQ 20, NAD 100: the matrix for the larger of the two forms, the
  // averaging vector (ITMAX 1234) where either is a profile, and the band
  // kept when the stage leaves the diagonal form.
  struct Case {
    std::int32_t nsym, stage;  // the stage's NSYM (-1: no stage)
    std::int64_t words;
    bool averaging;
    std::int32_t mband;
  } cases[] = {{0, -1, 100, true, 17}, {0, 1, 200, true, 17}, {1, 0, 200, true, 17}, {0, 2, 100, true, 17},
               {2, -1, 40, false, 1},  {2, 0, 100, true, 17},  {2, 1, 200, true, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nsym) + " " + std::to_string(c.stage));
    Gruv3D s = model();
    s.run.NSYM = c.nsym, s.run.MBAND = 17, s.step.ITMAX = 1234;
    if (c.stage >= 0) s.stage.NSWCL = 5, s.stage.NSYNEW = c.stage;
    layout_second_partition(s);
    EXPECT_EQ(s.sizes.N_R4B, c.words);
    EXPECT_EQ(s.ptr.VEC[6] - s.ptr.VEC[5], c.averaging ? 20 : 0);
    EXPECT_EQ(s.run.MBAND, c.mband);
  }
}

TEST(SecondPartition, CodeChangeAfterTheLastStepAddsNoVector) {
  Gruv3D s = model();
  s.ndchg.COUNT = 4, s.ndchg.STEP = 11;
  layout_second_partition(s);
  EXPECT_EQ(s.ptr.VEC[7], 101);
}

TEST(FirstPartition, NoSkewRecordsPutXFirst) {
  Gruv3D s = model();
  s.run.NPROPL = 133, s.run.NMATD = 2;
  first_partition(s);
  EXPECT_EQ(s.ptr.X, 1);
  EXPECT_EQ(s.ptr.PROPS, 31);
  EXPECT_EQ(s.NODREA.size(), 266u + 30u + 1u);
  EXPECT_EQ(s.ptr.ELSTS, 127);
  EXPECT_EQ(s.NODINT.size(), 130u);
  EXPECT_EQ(s.NODDBL.size(), 1u);
}

}  // namespace

namespace {

TEST(RecordCopy, LoadsAndStoresWordsUnchangedInBits) {
  std::int32_t slot[3] = {1, 2, 3}, work[3] = {7, 8, 9};
  solver::WRID3(slot, 0, work, 0);
  solver::WRID3(slot, -2, work, 1);
  EXPECT_EQ(work[0], 7);
  EXPECT_EQ(slot[0], 1);
  solver::WRID3(slot, 3, work, 0);
  EXPECT_EQ(work[2], 3);
  float state[2] = {-0.0f, std::bit_cast<float>(0x7fc01234)}, buf[2] = {1, 1};
  solver::WREAD(state, 2, buf, 0);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(buf[0]), 0x80000000u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(buf[1]), 0x7fc01234u);
  buf[0] = 5.0f;
  solver::WREAD(state, 1, buf, 1);
  EXPECT_EQ(state[0], 5.0f);
}

}  // namespace

// A work array is all zeros whenever it is allocated, also where the
// storage it replaces held other words (the zeroed storage's words are
// the system's zero pages, never a reused capacity).
TEST(WorkArrayAllocation, EveryAllocationIsZeroed) {
  Gruv3D s;
  for (std::int64_t n : {std::int64_t{1} << 20, std::int64_t{1000}, std::int64_t{1} << 21, std::int64_t{0}}) {
    allocate(s.STIFF, n, "GLOBAL MATRIX");
    ASSERT_EQ(s.STIFF.size(), static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
    for (float v : s.STIFF) ASSERT_EQ(v, 0.0f) << n;
    std::fill(s.STIFF.begin(), s.STIFF.end(), 7.0f);
  }
}
