// The factorisations of the eigen solvers (the subspace iteration's
// L D L^T and the determinant search's shifted factorisation) on several
// threads: the same bits and the same failures whatever the thread count,
// on a ragged profile in the solvers' diagonal-first column order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "solver/core/eqsolve/determinant_search.h"
#include "solver/core/eqsolve/subspace.h"
#include "solver/core/eqsolve/thread_pool.h"

using namespace solver;

namespace {

constexpr int kN = 2400;

// Diagonal-first profile: column j holds rows j, j-1, ..., top(j) from word
// P(j); a diagonally dominant symmetric matrix in it (every column sum of
// magnitudes below its diagonal), and a lumped mass.
struct Reversed {
  std::vector<std::int64_t> p;  // NEQ + 1 addresses, 1-based
  std::vector<double> a;
  std::vector<double> mass;
  std::int64_t hmax = 0;
};

Reversed ragged() {
  std::mt19937 rng(2027);
  std::uniform_int_distribution<int> hd(0, 500);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Reversed r;
  std::vector<int> h(kN + 1);
  r.p.push_back(1);
  for (int j = 1; j <= kN; ++j) {
    int hh = hd(rng);
    if (j % 89 == 0) hh = j - 1;       // tall columns
    if (j % 37 == 0) hh = 0;           // diagonal-only columns
    if (j % 400 < 30) hh = std::min(hh, 12);
    h[j] = std::min(hh, j - 1);
    r.hmax = std::max<std::int64_t>(r.hmax, h[j]);
    r.p.push_back(r.p.back() + h[j] + 1);
  }
  r.a.assign(static_cast<std::size_t>(r.p.back() - 1), 0.0);
  std::vector<double> rowsum(kN + 1, 0.0);
  for (int j = 1; j <= kN; ++j)
    for (int i = 1; i <= h[j]; ++i) {
      const double v = u(rng);
      r.a[r.p[j - 1] - 1 + i] = v;
      rowsum[j] += std::fabs(v);
      rowsum[j - i] += std::fabs(v);
    }
  for (int j = 1; j <= kN; ++j) r.a[r.p[j - 1] - 1] = rowsum[j] + 1.0;
  r.mass.resize(kN);
  for (int j = 0; j < kN; ++j) r.mass[j] = 1.0 + 0.5 * std::sin(0.1 * j);
  return r;
}

std::vector<int> thread_counts() { return {2, 3, 7, kernel_threads()}; }

template <class T, class Idx>
void decomp_same_bits(const Reversed& r) {
  const std::vector<Idx> p(r.p.begin(), r.p.end());
  const std::vector<T> a0(r.a.begin(), r.a.end());
  auto decomp = [&](std::vector<T>& a, std::int32_t ish, int threads) {
    if constexpr (std::is_same_v<T, double>) SSDB_DECOMP(a.data(), p.data(), kN, ish, threads);
    else SSSN_DECOMP(a.data(), p.data(), kN, ish, threads);
  };
  std::vector<T> ref = a0;
  decomp(ref, 0, 1);
  for (int threads : thread_counts()) {
    std::vector<T> f = a0;
    decomp(f, 0, threads);
    ASSERT_EQ(std::memcmp(f.data(), ref.data(), f.size() * sizeof(T)), 0) << sizeof(T) << " bytes, " << threads;
  }
  // L D L^T reproduces the matrix: (L D L^T)(n, n) = sum over the column's
  // multipliers of d l^2, plus d(n) (relative to the diagonal, at the
  // precision's level).
  double worst = 0;
  for (int n = 1; n <= kN; n += 7) {
    const std::int64_t kn = p[n - 1] - 1, h = p[n] - p[n - 1] - 1;
    long double s = ref[kn];
    for (std::int64_t i = 1; i <= h; ++i) s += static_cast<long double>(ref[kn + i]) * ref[kn + i] * ref[p[n - 1 - i] - 1];
    worst = std::max(worst, static_cast<double>(std::fabs(s - a0[kn]) / a0[kn]));
  }
  const double tol = std::is_same_v<T, double> ? 1e-13 : 2e-5;  // a few hundred units of the last place
  EXPECT_LT(worst, tol);
}

TEST(ParallelEigenFactorisation, SubspaceFactorsAreTheSameBitsOnAnyThreadCount) {
  const Reversed r = ragged();
  decomp_same_bits<double, std::int64_t>(r);
  decomp_same_bits<float, std::int32_t>(r);
}

TEST(ParallelEigenFactorisation, SubspaceFailureNamesTheSameColumnOnAnyThreadCount) {
  Reversed r = ragged();
  // K - shift M with a shift between eigenvalues: negative pivots, which the
  // positive-definite factorisation refuses at the first one.
  const double shift = 40.0;
  for (int n = 1; n <= kN; ++n) r.a[r.p[n - 1] - 1] -= shift * r.mass[n - 1];
  std::int64_t first = 0;
  double pivot = 0;
  try {
    std::vector<double> a = r.a;
    SSDB_DECOMP(a.data(), r.p.data(), kN, 0, 1);
    FAIL() << "no failure";
  } catch (const SolverFailure& f) {
    EXPECT_EQ(f.kind, FailureKind::NonPositivePivot);
    first = f.index;
    pivot = f.a;
  }
  ASSERT_GT(first, 1);
  for (int threads : thread_counts()) {
    std::vector<double> a = r.a;
    try {
      SSDB_DECOMP(a.data(), r.p.data(), kN, 0, threads);
      FAIL() << "no failure on " << threads << " threads";
    } catch (const SolverFailure& f) {
      EXPECT_EQ(f.kind, FailureKind::NonPositivePivot);
      EXPECT_EQ(f.index, first) << threads << " threads";
      EXPECT_EQ(f.a, pivot) << threads << " threads";
    }
  }
  // With non-positive pivots admitted the shifted factors (and so the Sturm
  // count) are the same bits too.
  std::vector<double> ref = r.a;
  SSDB_DECOMP(ref.data(), r.p.data(), kN, 1, 1);
  for (int threads : thread_counts()) {
    std::vector<double> a = r.a;
    SSDB_DECOMP(a.data(), r.p.data(), kN, 1, threads);
    ASSERT_EQ(std::memcmp(a.data(), ref.data(), a.size() * sizeof(double)), 0) << threads << " threads";
  }
}

TEST(ParallelEigenFactorisation, ShiftedFactorsCountAndDeterminantAreTheSameOnAnyThreadCount) {
  const Reversed r = ragged();
  const std::int64_t nwk = r.p.back() - 1;
  // The full band, and a band limit that cuts the tall columns (then the
  // factors are not those of the matrix, but still the same bits).
  for (std::int32_t mband : {static_cast<std::int32_t>(r.hmax + 1), 200}) {
    for (double shift : {0.0, 40.0}) {
      std::vector<double> ref(static_cast<std::size_t>(nwk));
      double rc_ref = shift, det_ref = 0;
      std::int32_t nsch_ref = 0, isc_ref = 1000;
      BANDET(ref.data(), r.mass.data(), nullptr, r.p.data(), kN, mband, nwk, kN, rc_ref, nsch_ref, det_ref, isc_ref,
             1, r.a.data(), 1);
      if (shift == 0.0) {
        EXPECT_EQ(nsch_ref, 0);
      } else if (mband > r.hmax) {
        EXPECT_GT(nsch_ref, 0);
      }
      for (int threads : thread_counts()) {
        std::vector<double> a(static_cast<std::size_t>(nwk));
        double rc = shift, det = 0;
        std::int32_t nsch = 0, isc = 1000;
        BANDET(a.data(), r.mass.data(), nullptr, r.p.data(), kN, mband, nwk, kN, rc, nsch, det, isc, 1, r.a.data(),
               threads);
        ASSERT_EQ(std::memcmp(a.data(), ref.data(), a.size() * sizeof(double)), 0)
            << "band " << mband << ", shift " << shift << ", " << threads << " threads";
        EXPECT_EQ(nsch, nsch_ref);
        EXPECT_EQ(det, det_ref);
        EXPECT_EQ(isc, isc_ref);
        EXPECT_EQ(rc, rc_ref);
      }
    }
  }
  // The factors solve (K - s M) x = y: residual at the precision's level.
  std::vector<double> a(static_cast<std::size_t>(nwk));
  double rc = 0, det = 0;
  std::int32_t nsch = 0, isc = 1000;
  BANDET(a.data(), r.mass.data(), nullptr, r.p.data(), kN, static_cast<std::int32_t>(r.hmax + 1), nwk, kN, rc, nsch,
         det, isc, 1, r.a.data());
  std::vector<double> y(kN), x(kN), ax(kN);
  for (int i = 0; i < kN; ++i) y[i] = std::cos(0.2 * i);
  x = y;
  BANDET(a.data(), r.mass.data(), x.data(), r.p.data(), kN, 1, nwk, kN, rc, nsch, det, isc, 2, r.a.data());
  MLTPLY(ax.data(), r.a.data(), x.data(), r.p.data(), kN);
  double num = 0, den = 0;
  for (int i = 0; i < kN; ++i) num += (ax[i] - y[i]) * (ax[i] - y[i]), den += y[i] * y[i];
  EXPECT_LT(std::sqrt(num / den), 1e-13);
}

TEST(ParallelEigenFactorisation, FailedAttemptMovesTheShiftAlikeOnAnyThreadCount) {
  // A growth of the multipliers in a column far down: K with one column
  // whose pivot nearly cancels, so that the column below it grows past 1.0E7
  // at shift 0 and the attempt is repeated at the moved shift.
  Reversed r = ragged();
  const int n0 = 1500;
  const std::int64_t d0 = r.p[n0 - 1] - 1;
  // make the pivot of n0 tiny: its reduced diagonal is the sum of d l^2 of
  // its column, found by a first factorisation
  {
    std::vector<double> a(r.a.size());
    double rc = 0, det = 0;
    std::int32_t nsch = 0, isc = 1000;
    BANDET(a.data(), r.mass.data(), nullptr, r.p.data(), kN, static_cast<std::int32_t>(r.hmax + 1),
           static_cast<std::int64_t>(r.a.size()), kN, rc, nsch, det, isc, 1, r.a.data(), 1);
    r.a[d0] -= a[d0] - 1e-12;  // the pivot becomes about 1e-12
  }
  const std::int64_t nwk = static_cast<std::int64_t>(r.a.size());
  const auto mband = static_cast<std::int32_t>(r.hmax + 1);
  std::vector<double> ref(r.a.size());
  double rc_ref = 0, det_ref = 0;
  std::int32_t nsch_ref = 0, isc_ref = 1000;
  BANDET(ref.data(), r.mass.data(), nullptr, r.p.data(), kN, mband, nwk, kN, rc_ref, nsch_ref, det_ref, isc_ref, 1,
         r.a.data(), 1);
  EXPECT_EQ(rc_ref, 0.9999999999);  // one failed attempt, then the moved shift
  for (int threads : thread_counts()) {
    std::vector<double> a(r.a.size());
    double rc = 0, det = 0;
    std::int32_t nsch = 0, isc = 1000;
    BANDET(a.data(), r.mass.data(), nullptr, r.p.data(), kN, mband, nwk, kN, rc, nsch, det, isc, 1, r.a.data(),
           threads);
    EXPECT_EQ(rc, rc_ref) << threads << " threads";
    EXPECT_EQ(nsch, nsch_ref);
    ASSERT_EQ(std::memcmp(a.data(), ref.data(), a.size() * sizeof(double)), 0) << threads << " threads";
  }
}

}  // namespace
