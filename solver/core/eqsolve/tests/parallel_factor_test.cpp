// The factorisations and the solution on several threads: the factors and
// the solution must be the same bits whatever the thread count, on a profile tall enough to keep every thread
// busy, with ragged columns and a few that reach the first row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "solver/core/eqsolve/skyline.h"
#include "solver/core/eqsolve/thread_pool.h"
#include "solver/core/eqsolve/tests/test_support.h"

using namespace solver;

namespace {

constexpr int kN = 2600;

// tall: a few columns reach the first row (their blocks hand nothing on to
// the next block until they finish); without them every block does.
std::vector<int> ragged_tops(bool tall) {
  std::mt19937 rng(2026);
  std::uniform_int_distribution<int> h(0, 700);
  std::vector<int> t(kN);
  for (int j = 1; j <= kN; ++j) {
    int hh = h(rng);
    if (tall && j % 97 == 0) hh = j;    // tall columns, taken one by one
    if (j % 31 == 0) hh = 0;            // diagonal-only columns
    if (j % 500 < 40) hh = std::min(hh, 20);  // runs of short columns
    if (j > 1300 && j <= 1400) hh = 0;        // whole blocks with nothing above them, which still wait
                                              // for the blocks before (a thread must not wait there
                                              // while it holds an older block)
    t[j - 1] = std::max(1, j - hh);
  }
  return t;
}

// Profile matrix with a dominant diagonal, filled straight into the words
// (a dense copy of this size would be slow to build and to solve).
template <class T>
std::vector<T> fill(const EQNDAT& eq, bool unsymmetric) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<T> w(static_cast<std::size_t>(eq.NAD * (unsymmetric ? 2 : 1)));
  std::vector<double> rowsum(kN + 1, 0.0);
  for (int j = 1; j <= kN; ++j)
    for (int i = eqtest::top_of(eq, j); i < j; ++i) {
      const double up = u(rng), lo = unsymmetric ? u(rng) : up;
      w[eqtest::word(eq, i, j)] = static_cast<T>(up);
      if (unsymmetric) w[eq.NAD + eqtest::word(eq, i, j)] = static_cast<T>(lo);
      rowsum[i] += std::fabs(up) + std::fabs(lo);
      rowsum[j] += std::fabs(up) + std::fabs(lo);
    }
  for (int j = 1; j <= kN; ++j) w[eq.MAXA[j - 1] - 1] = static_cast<T>(rowsum[j] + 1.0);
  return w;
}

// y = A x on the unfactorised profile, in long double.
template <class T>
std::vector<long double> product(const EQNDAT& eq, const std::vector<T>& w, bool unsymmetric, const std::vector<T>& x) {
  std::vector<long double> y(kN, 0.0L);
  for (int j = 1; j <= kN; ++j)
    for (int i = eqtest::top_of(eq, j); i <= j; ++i) {
      const long double up = w[eqtest::word(eq, i, j)];
      const long double lo = (unsymmetric && i < j) ? w[eq.NAD + eqtest::word(eq, i, j)] : up;
      y[i - 1] += up * x[j - 1];
      if (i < j) y[j - 1] += lo * x[i - 1];
    }
  return y;
}

template <class T>
void check(bool unsymmetric, double residual_tol, bool tall = true) {
  const EQNDAT eq = eqtest::profile_from_tops(ragged_tops(tall));
  const std::vector<T> a0 = fill<T>(eq, unsymmetric);
  auto view = [&](std::vector<T>& w) {
    return Skyline<T>{w.data(), unsymmetric ? w.data() + eq.NAD : nullptr, eq.MAXA.data(), kN,
                      unsymmetric ? SkylineForm::unsymmetric : SkylineForm::symmetric};
  };
  std::vector<T> ref = a0;
  factorise(view(ref), 1);
  for (int threads : {2, 3, 7, kernel_threads()}) {
    std::vector<T> f = a0;
    factorise(view(f), threads);
    ASSERT_EQ(std::memcmp(f.data(), ref.data(), f.size() * sizeof(T)), 0)
        << (unsymmetric ? "non-symmetric" : "symmetric") << ", " << threads << " threads";
  }
  // The factors solve the system: relative residual at the precision's level.
  std::vector<T> b(kN), x(kN);
  for (int i = 0; i < kN; ++i) b[i] = static_cast<T>(1.0 + std::sin(0.3 * i));
  x = b;
  solve(Skyline<const T>(view(ref)), x.data(), 1);
  // The solution on row tiles (the profile holds more than 2^19 words) is
  // the same bits on any thread count.
  ASSERT_GE(eq.NAD, 1 << 19);
  for (int threads : {2, 3, 7, kernel_threads()}) {
    std::vector<T> y = b;
    solve(Skyline<const T>(view(ref)), y.data(), threads);
    ASSERT_EQ(std::memcmp(y.data(), x.data(), y.size() * sizeof(T)), 0)
        << (unsymmetric ? "non-symmetric" : "symmetric") << " solution, " << threads << " threads";
  }
  const auto ax = product(eq, a0, unsymmetric, x);
  long double num = 0, den = 0;
  for (int i = 0; i < kN; ++i) num += (ax[i] - b[i]) * (ax[i] - b[i]), den += static_cast<long double>(b[i]) * b[i];
  EXPECT_LT(static_cast<double>(std::sqrt(num / den)), residual_tol);
}

}  // namespace

TEST(ParallelFactorisation, FactorsAreTheSameBitsOnAnyThreadCount) {
  check<double>(false, 1e-13);  // residual bounds: a few hundred units of the last place
  check<float>(false, 2e-5);
  check<double>(true, 1e-13);
  check<float>(true, 2e-5);
  check<double>(false, 1e-13, false);
  check<float>(false, 2e-5, false);
}

TEST(ParallelFactorisation, PoolRunsEveryIndexOnceAndNestedCallsRunInline) {
  std::vector<int> hits(9, 0);
  std::vector<int> inner(9 * 3, 0);
  auto job = [&](int t) {
    ++hits[t];
    auto nested = [&](int u) { ++inner[t * 3 + u]; };
    parallel_run(3, nested);
  };
  for (int round = 0; round < 20; ++round) parallel_run(9, job);
  for (int h : hits) EXPECT_EQ(h, 20);
  for (int h : inner) EXPECT_EQ(h, 20);
}

TEST(SkylineView, IncompleteViewsAreRefused) {
  std::vector<double> w = {4.0, 1.0, 3.0};
  const std::vector<std::int64_t> maxa = {1, 3};
  EXPECT_THROW(factorise(Skyline<double>{w.data(), nullptr, maxa.data(), 2, SkylineForm::unsymmetric}),
               std::invalid_argument);
  EXPECT_THROW(factorise(Skyline<double>{w.data(), nullptr, nullptr, 2, SkylineForm::symmetric}), std::invalid_argument);
  double v[2] = {1.0, 1.0};
  EXPECT_THROW(solve(Skyline<const double>{nullptr, nullptr, maxa.data(), 2}, v), std::invalid_argument);
  // the diagonal form needs no addresses
  solve(Skyline<const double>{w.data(), nullptr, nullptr, 2, SkylineForm::diagonal}, v);
  EXPECT_EQ(v[0], 0.25);
  EXPECT_EQ(v[1], 1.0);
}
