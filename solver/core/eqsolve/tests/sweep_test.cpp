/*
 * Checks the sweep that turns each mode into a reduced row: multiply by the diagonal B, eliminate
 * with the rows already recorded, then scale the pivot to 1. Calls must follow mode order, because
 * each row depends on the records of the earlier ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "solver/core/eqsolve/sweep.h"

using namespace solver;

TEST(Sweep, RowsReduceAgainstEarlierModes) {
  const int n = 3;
  const std::vector<double> b = {2, 1, 4};
  const std::vector<double> x1 = {1, 2, 1}, x2 = {1, -1, 0.5}, x3 = {0, 0, 1};
  std::vector<double> c(n), q(n);
  MemoryRecords<double> rows;
  DBSWEEP(1, x1.data(), b.data(), c.data(), q.data(), n, rows);
  // B x1 = (2, 2, 4) scaled by 1/2
  EXPECT_EQ(rows.records[0], (std::vector<double>{1, 1, 2}));
  DBSWEEP(2, x2.data(), b.data(), c.data(), q.data(), n, rows);
  // B x2 = (2, -1, 2); minus row 1 times 2: (0, -3, -2); scaled by -1/3
  EXPECT_EQ(rows.records[1][0], 0.0);
  EXPECT_DOUBLE_EQ(rows.records[1][1], 1.0);
  EXPECT_DOUBLE_EQ(rows.records[1][2], 2.0 / 3.0);
  // B x3 = (0, 0, 4) has nothing to eliminate in columns 1 and 2, so only the scaling by 1/4 acts.
  DBSWEEP(3, x3.data(), b.data(), c.data(), q.data(), n, rows);
  EXPECT_EQ(rows.records[2][0], 0.0);
  EXPECT_EQ(rows.records[2][1], 0.0);
  EXPECT_DOUBLE_EQ(rows.records[2][2], 1.0);
}

TEST(Sweep, SmallPivotEndsWithoutWritingTheRow) {
  const std::vector<float> b = {1, 1}, x1 = {1, 1}, x2 = {2, 2};
  std::vector<float> c(2), q(2);
  MemoryRecords<float> rows;
  SWEEP(1, x1.data(), b.data(), c.data(), q.data(), 2, rows);
  try {
    // (2, 2) minus twice row 1 leaves a pivot of 0, so the call throws and the record count stays
    // at 1.
    SWEEP(2, x2.data(), b.data(), c.data(), q.data(), 2, rows);  // a multiple of mode 1
    FAIL();
  } catch (const SolverFailure& f) {
    EXPECT_EQ(f.kind, FailureKind::SweepPivot);
    EXPECT_FALSE(f.double_precision);
  }
  EXPECT_EQ(rows.records.size(), 1u);
}
