// ASMBL into the band in core and through STIFF.TMP, its refusals, and the
// extents of the array utilities.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <vector>

#include "solver/px/band/array_utils.h"
#include "solver/px/band/band_solver.h"
#include "solver/px/band/tests/band_fixture.h"

namespace {

using gruv::testing::TempJobTest;
using pxband::System;
namespace px = solver::px;

class Assembly : public TempJobTest, public ::testing::WithParamInterface<pxband::Form> {};

// Equations 7 and 5: the (7,5) term is skipped, (5,7) goes to BAND(5,3),
// the diagonals to word 1 of rows 5 and 7; MODE 1 also adds F, MODE 2 only
// the matrix, MODE 3 only the vector and leaves the storage untouched.
TEST_P(Assembly, UpperBandOfAnElementAndTheThreeModes) {
  const int neq = 8, mband = 4;
  System sys(neq, mband, GetParam());
  const std::int32_t lm[3] = {7, 0, 5};
  // S(3,3) column-major with leading dimension 3: S(i,j) = 10 i + j.
  const double k[9] = {11, 21, 31, 12, 22, 32, 13, 23, 33};
  const double f[3] = {1.5, 9.0, -2.5};
  std::vector<double> rhs(neq, 0.0);

  px::ASMBL(sys.s, rhs.data(), k, f, lm, 3, 1, 3, 3);
  std::vector<std::vector<double>> want(neq, std::vector<double>(mband, 0.0));
  want[6][0] = 11;  // (7,7)
  want[4][0] = 33;  // (5,5)
  want[4][2] = 31;  // (5,7) = S(3,1): BAND(5,3)
  for (int n = 1; n <= neq; ++n) EXPECT_EQ(sys.row(n), want[n - 1]) << n;
  EXPECT_EQ(rhs, (std::vector<double>{0, 0, 0, 0, -2.5, 0, 1.5, 0}));

  px::ASMBL(sys.s, rhs.data(), k, f, lm, 3, 2, 3, 3);
  want[6][0] += 11, want[4][0] += 33, want[4][2] += 31;
  for (int n = 1; n <= neq; ++n) EXPECT_EQ(sys.row(n), want[n - 1]) << n;
  EXPECT_EQ(rhs[6], 1.5);

  const bool file = GetParam() != pxband::Form::InCore;
  const auto stored = [&] {
    px::flush_band(sys.s);
    fio::flush(pxband::STIFF_UNIT);
    return read("STIFF.TMP");
  };
  const std::string before = file ? stored() : "";
  px::ASMBL(sys.s, rhs.data(), k, f, lm, 3, 3, 3, 3);
  for (int n = 1; n <= neq; ++n) EXPECT_EQ(sys.row(n), want[n - 1]) << n;
  if (file) {
    EXPECT_EQ(stored(), before);
  }
  EXPECT_EQ(rhs[6], 3.0);
  EXPECT_EQ(rhs[4], -5.0);

  // An element without equations adds nothing.
  const std::int32_t fixed[3] = {0, -1, 0};
  px::ASMBL(sys.s, rhs.data(), k, f, fixed, 3, 1, 3, 3);
  for (int n = 1; n <= neq; ++n) EXPECT_EQ(sys.row(n), want[n - 1]) << n;
  EXPECT_EQ(rhs, (std::vector<double>{0, 0, 0, 0, -5.0, 0, 3.0, 0}));
}

// An element whose equations span more than MBAND, or reach past NEQ, is
// refused before anything is added; the message names the element. The
// vector alone (MODE 3) needs no band room.
TEST_P(Assembly, RefusesAnElementOutsideTheBand) {
  const int neq = 8, mband = 3;
  System sys(neq, mband, GetParam());
  const double k[4] = {1, 2, 2, 4}, f[2] = {1, 1};
  std::vector<double> rhs(neq, 0.0);
  const std::int32_t wide[2] = {6, 3};
  try {
    px::ASMBL(sys.s, rhs.data(), k, f, wide, 2, 1, 2, 2);
    FAIL() << "no refusal";
  } catch (const px::AssemblyOutsideBand& e) {
    EXPECT_EQ(e.first, 3);
    EXPECT_EQ(e.last, 6);
    EXPECT_EQ(px::outside_band_message(42, neq, mband, e),
              "0*** Error Element     42 couples equations        3 and        6 outside MBAND =      3");
  }
  for (int n = 1; n <= neq; ++n) EXPECT_EQ(sys.row(n), std::vector<double>(mband, 0.0)) << n;
  EXPECT_EQ(rhs, std::vector<double>(neq, 0.0));
  px::ASMBL(sys.s, rhs.data(), k, f, wide, 2, 3, 2, 2);
  EXPECT_EQ(rhs[2], 1.0);

  const std::int32_t past[2] = {8, 9};
  try {
    px::ASMBL(sys.s, rhs.data(), k, f, past, 2, 3, 2, 2);
    FAIL() << "no refusal";
  } catch (const px::AssemblyOutsideBand& e) {
    EXPECT_EQ(px::outside_band_message(7, neq, mband, e),
              "0*** Error Element      7 has equation        9 beyond NEQ =        8");
  }
}

INSTANTIATE_TEST_SUITE_P(InCoreAndOutOfCore, Assembly, pxband::all_forms(),
                         [](const auto& p) { return pxband::form_name(p.param); });

// STIFF.TMP's records with the rows that go through them counted.
class CountedRecords final : public px::BandFile {
 public:
  explicit CountedRecords(px::BandFile& f) : f_(f) {}
  void write(long rec, std::span<const double> data) override { ++written, f_.write(rec, data); }
  void read(long rec, std::span<double> data) override { ++read_rows_, f_.read(rec, data); }
  void read_rows(long first, std::int32_t mband, std::span<double> rows) override {
    read_rows_ += static_cast<long>(rows.size()) / mband, f_.read_rows(first, mband, rows);
  }
  void write_rows(long first, std::int32_t mband, std::span<const double> rows) override {
    written += static_cast<long>(rows.size()) / mband, f_.write_rows(first, mband, rows);
  }
  long read_rows_ = 0, written = 0;

 private:
  px::BandFile& f_;
};

// Elements whose two equations lie ever further apart on both sides of the
// middle (a folded numbering), the last ones wider than the window: the
// window moves only as far as it must and the elements it cannot hold add
// record by record, so the rows through STIFF.TMP stay within twice NEQ
// (moving the whole window for each element took almost five times), and
// the band is the in-core one.
TEST_F(TempJobTest, WindowFollowsSpreadingElementsWithFewTransfers) {
  const int neq = 400, mband = 400;
  System in_core(neq, mband, false);
  System sys(neq, mband, true, 40 * mband + 64);
  CountedRecords counted(*sys.stiff);
  sys.s.STIFF = &counted;
  for (int j = 1; j <= neq / 2; ++j) {
    const std::int32_t lm[2] = {neq / 2 + 1 - j, neq / 2 + j};
    const double k[4] = {2.0 + j, -1.0 / j, -1.0 / j, 3.0 + j}, f[2] = {1.0, -1.0};
    px::ASMBL(in_core.s, nullptr, k, f, lm, 2, 2, 2, 2);
    px::ASMBL(sys.s, nullptr, k, f, lm, 2, 2, 2, 2);
  }
  px::flush_band(sys.s);
  EXPECT_LE(counted.read_rows_ + counted.written, 2 * neq);
  for (int n = 1; n <= neq; ++n) EXPECT_EQ(sys.row(n), in_core.row(n)) << n;
}

// The utilities reach exactly N (or N x M) words; counts of 0 or less do
// nothing.
TEST(ArrayUtilities, ExtentsAndEmptyCounts) {
  std::vector<double> d(8, 7.0);
  px::DBZERO(d.data(), 3, 2);
  EXPECT_EQ(d, (std::vector<double>{0, 0, 0, 0, 0, 0, 7, 7}));
  px::DZERO(d.data() + 6, 0);
  px::DBZERO(d.data() + 6, 2, -1);
  px::DBCOPY(d.data() + 6, d.data(), -3);
  EXPECT_EQ(d[6], 7.0);
  px::DZERO(d.data() + 6, 1);
  EXPECT_EQ(d[6], 0.0);
  EXPECT_EQ(d[7], 7.0);
  px::DBCOPY(d.data(), d.data() + 7, 1);
  EXPECT_EQ(d[0], 7.0);
  std::vector<float> s(5, 3.0f);
  px::BZERO(s.data(), 2, 2);
  EXPECT_EQ(s, (std::vector<float>{0, 0, 0, 0, 3}));
}

// ELSTF adds W B^T D B into S(9, N): for B = [[1, 0, 2], [0, 1, 1]] and the
// non-symmetric D = [[2, 1], [3, 4]] (by columns 2, 3, 1, 4) the terms
// (j, i), j >= i, of B^T D B are formed and mirrored; W = 0 leaves S as it
// was.
TEST(ArrayUtilities, ElstfAddsTheMirroredTerms) {
  const double B[] = {1, 0, 0, 1, 2, 1};
  const double D[] = {2, 3, 1, 4};
  std::vector<double> S(27, 1.0);
  px::ELSTF(3, B, D, S.data(), 0.5f);
  // B^T D B by rows: [2 1 5], [3 4 10], [7 6 20]; its lower triangle mirrored.
  const double mirrored[3][3] = {{2, 3, 7}, {3, 4, 6}, {7, 6, 20}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(S[static_cast<std::size_t>(9 * j + i)], 1.0 + 0.5 * mirrored[i][j]) << i << j;
  EXPECT_EQ(S[3], 1.0);  // rows past N are not touched
  const std::vector<double> before = S;
  px::ELSTF(3, B, D, S.data(), 0.0f);
  EXPECT_EQ(S, before);
}

}  // namespace
