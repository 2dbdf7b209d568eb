/*
 * Reduces the mass-weighted shape of mode k against the rows already on file into a row that is
 * zero before column k and scaled to one there, so modes must be swept in ascending order from 1.
 */
#include "solver/core/eqsolve/sweep.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace solver {

namespace {
template <class T>
void sweep(std::int32_t k, const T* x, const T* b, T* c, T* q, std::int32_t n, RecordFile<T>& rows, T threshold) {
  const std::span<T> qs(q, static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) c[i] = b[i] * x[i];
  for (std::int32_t r = 1; r <= k - 1; ++r) {
    rows.read(r, qs);
    if (r < n) {
      // Row r changes only columns after r, so this multiplier is final. With unit masses, row (1,
      // 2) turns (3, 4) into 4 - 2*3 = -2, stored as (0, 1).
      const T cr = c[r - 1];
      for (std::int32_t m = r; m < n; ++m) c[m] -= q[m] * cr;
    }
  }
  const T p = c[k - 1];
  if (std::fabs(p) < threshold)
    throw SolverFailure(FailureKind::SweepPivot, k, 0, static_cast<double>(p), 0.0, sizeof(T) == 8);
  // The eliminated columns still hold their multipliers, so they are cleared here.
  std::fill_n(c, std::min(n, k - 1), T(0));
  const T rec = T(1) / p;
  for (std::int32_t i = k - 1; i < n; ++i) c[i] *= rec;
  rows.write(k, std::span<const T>(c, static_cast<std::size_t>(n)));
}
}  // namespace

void SWEEP(std::int32_t k, const float* x, const float* b, float* c, float* q, std::int32_t n,
           RecordFile<float>& rows) {
  sweep(k, x, b, c, q, n, rows, 1.0e-20f);
}
void DBSWEEP(std::int32_t k, const double* x, const double* b, double* c, double* q, std::int32_t n,
             RecordFile<double>& rows) {
  sweep(k, x, b, c, q, n, rows, 1.0e-40);
}

}  // namespace solver
