// The estimate of the digits a skyline solution keeps: one refinement step
// against the matrix as stored, checked against the true error of the same
// factors (the stored matrix solved in long double), on spring chains whose
// condition number is known in closed form, the pivots of a chain without
// support, and the warning's text.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <type_traits>
#include <numbers>
#include <string>
#include <vector>

#include "solver/core/eqsolve/skyline.h"
#include "solver/core/eqsolve/solution_digits.h"
#include "solver/core/eqsolve/tests/test_support.h"

using namespace solver;

namespace {

// A chain of n unit springs fixed at one end (equation 1 next to the
// support), with a second spring of stiffness `back` from each node to
// the one before it in the non-symmetric form: K(i,i) = 2 (1 at the free
// end), K(i,i+1) = -1, K(i+1,i) = -back. Symmetric (back 1), its
// eigenvalues are 4 sin^2((2k-1) pi / (4n+2)), so its condition number
// is about 1.6 n^2.
template <class T>
struct Chain {
  int n;
  solver::EQNDAT eq;
  std::vector<T> a;  // the profile (both profiles in the non-symmetric form)
  bool uns;
  Chain(int size, double back) : n(size), uns(back != 1.0) {
    std::vector<int> tops(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j) tops[static_cast<std::size_t>(j - 1)] = std::max(1, j - 1);
    eq = eqtest::profile_from_tops(tops);
    a.assign(static_cast<std::size_t>(eq.NAD * (uns ? 2 : 1)), T(0));
    for (int j = 1; j <= n; ++j) {
      a[static_cast<std::size_t>(eqtest::word(eq, j, j))] = j == n ? T(1) : T(2);
      if (uns) a[static_cast<std::size_t>(eq.NAD + eqtest::word(eq, j, j))] = a[static_cast<std::size_t>(eqtest::word(eq, j, j))];
      if (j > 1) {
        a[static_cast<std::size_t>(eqtest::word(eq, j - 1, j))] = T(-1);
        if (uns) a[static_cast<std::size_t>(eq.NAD + eqtest::word(eq, j - 1, j))] = static_cast<T>(-back);
      }
    }
  }
  Skyline<T> view() { return skyline_of(a.data(), eq.MAXA.data(), n, eq.NAD, uns ? 1 : 0); }
  // The exact solution of the stored tridiagonal matrix in long double.
  std::vector<long double> exact(const std::vector<T>& f) const {
    auto at = [&](int i, int j) -> long double {  // K(i, j), |i - j| <= 1
      if (i <= j) return a[static_cast<std::size_t>(eqtest::word(eq, i, j))];
      return uns ? a[static_cast<std::size_t>(eq.NAD + eqtest::word(eq, j, i))] : a[static_cast<std::size_t>(eqtest::word(eq, j, i))];
    };
    std::vector<long double> c(static_cast<std::size_t>(n)), d(static_cast<std::size_t>(n)), x(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
      const long double sub = i > 1 ? at(i, i - 1) : 0.0L;
      const long double den = at(i, i) - (i > 1 ? sub * c[static_cast<std::size_t>(i - 2)] : 0.0L);
      c[static_cast<std::size_t>(i - 1)] = i < n ? at(i, i + 1) / den : 0.0L;
      d[static_cast<std::size_t>(i - 1)] = (f[static_cast<std::size_t>(i - 1)] - (i > 1 ? sub * d[static_cast<std::size_t>(i - 2)] : 0.0L)) / den;
    }
    for (int i = n; i >= 1; --i)
      x[static_cast<std::size_t>(i - 1)] = d[static_cast<std::size_t>(i - 1)] - (i < n ? c[static_cast<std::size_t>(i - 1)] * x[static_cast<std::size_t>(i)] : 0.0L);
    return x;
  }
};

// The estimate for a unit load at the free end, the true relative error of
// the factors' solution (maximum norms) and the true error at the equation
// the estimate names, relative to the largest.
struct ChainRun {
  SolutionError est;
  double error = 0, at_named = 0;
};
template <class T>
ChainRun run_chain(int n, double back, int threads = 0) {
  Chain<T> c(n, back);
  std::vector<T> f(static_cast<std::size_t>(n), T(0));
  f.back() = T(1);
  const KeptMatrix<T> kept(Skyline<const T>(c.view()));
  const std::vector<long double> ref = c.exact(f);
  factorise(c.view(), threads);
  std::vector<T> u = f;
  solve(Skyline<const T>(c.view()), u.data(), threads);
  ChainRun r;
  r.est = solution_error(kept, Skyline<const T>(c.view()), f.data(), {}, threads);
  long double err = 0, size = 0;
  std::vector<long double> e(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < e.size(); ++i) {
    e[i] = std::fabs(u[i] - ref[i]);
    err = std::max(err, e[i]);
    size = std::max(size, std::fabs(ref[i]));
  }
  r.error = static_cast<double>(err / size);
  if (r.est.estimated() && err > 0) r.at_named = static_cast<double>(e[static_cast<std::size_t>(r.est.equation - 1)] / err);
  return r;
}

// The estimate is the true error to within 10 % while that is small, and to
// within a factor of 2 beyond (at the round-off where it is there), from a
// solution with all its digits to one with none, in both forms and both
// precisions; it stays below the classical bound (the condition number
// times the round-off), far below it where the digits go; the equation it
// names carries at least half the largest true error; and it warns exactly
// when fewer than two digits are left.
TEST(SolutionDigitsTest, EstimateFollowsTheTrueErrorOfTheChain) {
  struct Case {
    int n;
    double back;  // 1: symmetric
    bool warns;   // in single precision (never in double)
  };
  // Symmetric: eigenvalues 4 sin^2((2k-1) pi / (4n+2)), condition numbers
  // about 1.6 n^2 (160, 1.5e5, 1.5e7, 2.3e8).
  const Case cases[] = {{10, 1.0, false},  {300, 1.0, false},  {3000, 1.0, true},
                        {12000, 1.0, true}, {300, 0.9, false}, {3000, 0.999, false}};
  auto follows = [](const ChainRun& r, double roundoff, const Case& c) {
    EXPECT_TRUE(r.est.estimated());
    if (c.back == 1.0) {
      const double pi = std::numbers::pi, q = 4.0 * c.n + 2;
      const double kappa = std::pow(std::sin((2 * c.n - 1) * pi / q) / std::sin(pi / q), 2);
      EXPECT_LT(r.est.relative, kappa * roundoff);
    }
    if (r.error > 100 * roundoff) {
      // First order: close while the error is small, its size beyond.
      const double ratio = r.est.relative / r.error;
      if (r.error < 0.1) {
        EXPECT_NEAR(ratio, 1.0, 0.1);
      }
      EXPECT_GT(ratio, 0.5);
      EXPECT_LT(ratio, 2.0);
      EXPECT_GE(r.at_named, 0.5);
    } else {
      EXPECT_LT(r.est.relative, 100 * roundoff);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("n " + std::to_string(c.n) + " back " + std::to_string(c.back));
    const ChainRun f = run_chain<float>(c.n, c.back);
    follows(f, 0x1p-24, c);
    EXPECT_EQ(keeps_too_few_digits(f.est), c.warns);
    const ChainRun d = run_chain<double>(c.n, c.back);
    follows(d, 0x1p-53, c);
    EXPECT_FALSE(keeps_too_few_digits(d.est));
  }
}

// A diagonal matrix in the symmetric form is solved exactly (estimate 0); a
// zero load and the diagonal form have nothing to estimate.
TEST(SolutionDigitsTest, ExactAndEmptyCases) {
  const solver::EQNDAT eq = eqtest::profile_from_tops({1, 2, 3});
  std::vector<float> a = {4.0f, 0.5f, 8.0f};
  const KeptMatrix<float> kept(Skyline<const float>(skyline_of(a.data(), eq.MAXA.data(), 3, eq.NAD, 0)));
  factorise(skyline_of(a.data(), eq.MAXA.data(), 3, eq.NAD, 0));
  const Skyline<const float> fac = skyline_of(a.data(), eq.MAXA.data(), 3, eq.NAD, 0);
  const float f[3] = {1.0f, 3.0f, -2.0f}, zero[3] = {};
  const SolutionError e = solution_error(kept, fac, f);
  EXPECT_TRUE(e.estimated());
  EXPECT_EQ(e.relative, 0.0);
  EXPECT_FALSE(solution_error(kept, fac, zero).estimated());
  std::vector<float> d = {4.0f, 0.5f, 8.0f};
  const KeptMatrix<float> diag(Skyline<const float>(skyline_of(d.data(), eq.MAXA.data(), 3, eq.NAD, 2)));
  EXPECT_TRUE(diag.empty());
  EXPECT_FALSE(solution_error(diag, skyline_of(d.data(), eq.MAXA.data(), 3, eq.NAD, 2), f).estimated());
}

// A profile large enough for the solutions to run on row tiles gives the
// same estimate, bit for bit, at 1, 2 and 7 threads.
TEST(SolutionDigitsTest, SameEstimateAtEveryThreadCount) {
  const int n = 3000, band = 200;
  std::vector<int> tops(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) tops[static_cast<std::size_t>(j - 1)] = std::max(1, j - band);
  const solver::EQNDAT eq = eqtest::profile_from_tops(tops);
  ASSERT_GE(eq.NAD, std::int64_t{1} << 19);
  const std::vector<float> a0 = eqtest::to_profile<float>(eqtest::random_profile_matrix(eq, n, 7, false), eq);
  std::vector<float> f(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) f[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(0.3 * i));
  std::vector<SolutionError> seen;
  for (int threads : {1, 2, 7}) {
    std::vector<float> a = a0;
    const Skyline<float> k = skyline_of(a.data(), eq.MAXA.data(), n, eq.NAD, 0);
    const KeptMatrix<float> kept{Skyline<const float>(k)};
    factorise(k, threads);
    seen.push_back(solution_error(kept, k, f.data(), {}, threads));
  }
  ASSERT_TRUE(seen[0].estimated());
  for (const SolutionError& e : seen) {
    EXPECT_EQ(e.relative, seen[0].relative);
    EXPECT_EQ(e.equation, seen[0].equation);
  }
}

// Each kind of freedom is measured against its own largest word: a chain
// that keeps 1 digit beside a decoupled freedom whose solution is 300 times
// the chain's (and exact) keeps 4 taken together, 1 with the kinds apart;
// the chain left out (kind 0), the exact freedom keeps all its digits.
TEST(SolutionDigitsTest, KindsAreMeasuredApart) {
  const int n = 3000;
  std::vector<int> tops(static_cast<std::size_t>(n + 1));
  for (int j = 1; j <= n; ++j) tops[static_cast<std::size_t>(j - 1)] = std::max(1, j - 1);
  tops[static_cast<std::size_t>(n)] = n + 1;
  const solver::EQNDAT eq = eqtest::profile_from_tops(tops);
  std::vector<float> a(static_cast<std::size_t>(eq.NAD), 0.0f);
  for (int j = 1; j <= n; ++j) {
    a[static_cast<std::size_t>(eqtest::word(eq, j, j))] = j == n ? 1.0f : 2.0f;
    if (j > 1) a[static_cast<std::size_t>(eqtest::word(eq, j - 1, j))] = -1.0f;
  }
  a[static_cast<std::size_t>(eqtest::word(eq, n + 1, n + 1))] = 0x1p-20f;  // u = 2^20 under a unit load
  std::vector<float> f(static_cast<std::size_t>(n + 1), 0.0f);
  f[static_cast<std::size_t>(n - 1)] = 1.0f;
  f[static_cast<std::size_t>(n)] = 1.0f;
  const Skyline<float> k = skyline_of(a.data(), eq.MAXA.data(), n + 1, eq.NAD, 0);
  const KeptMatrix<float> kept{Skyline<const float>(k)};
  factorise(k);
  std::vector<std::uint8_t> apart(static_cast<std::size_t>(n + 1), 1), chain_out(static_cast<std::size_t>(n + 1), 0);
  apart.back() = 2;
  chain_out.back() = 2;
  const SolutionError together = solution_error(kept, k, f.data());
  const SolutionError kinds = solution_error(kept, k, f.data(), apart);
  const SolutionError out = solution_error(kept, k, f.data(), chain_out);
  EXPECT_FALSE(keeps_too_few_digits(together));
  // The chain's largest word is about n (to its own error).
  EXPECT_NEAR(together.relative * (0x1p20 / n), kinds.relative, 0.02 * kinds.relative);
  EXPECT_TRUE(keeps_too_few_digits(kinds));
  EXPECT_LE(kinds.equation, n);
  EXPECT_EQ(out.relative, 0.0);
}

// A sparse random matrix given by its lines (line j: the entries (i, K(i, j),
// K(j, i)) in increasing i, the diagonal among them), written as a skyline
// (i <= j) or a band (i >= j, MBAND wide), with zero words in the
// profile and, in the non-symmetric form, words that are zero in one
// profile only; the diagonal dominates.
struct SparseLines {
  struct Entry {
    std::int32_t i;
    double a, m;
  };
  std::vector<std::vector<Entry>> lines;
  SparseLines(int n, const std::vector<int>& reach, bool band, bool uns, unsigned seed) : lines(static_cast<std::size_t>(n)) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> v(-1.0, 1.0), p(0.0, 1.0);
    std::vector<double> weight(static_cast<std::size_t>(n), 1.0);
    for (int j = 1; j <= n; ++j) {
      const int far = reach[static_cast<std::size_t>(j - 1)];
      const int lo = band ? j : std::max(1, j - far), hi = band ? std::min(n, j + far) : j;
      for (int i = lo; i <= hi; ++i) {
        if (i == j) {
          lines[static_cast<std::size_t>(j - 1)].push_back({j, 0.0, 0.0});
          continue;
        }
        // The far end of a line always kept (it fixes the profile).
        const bool end = i == (band ? hi : lo);
        const double a = end || p(rng) < 0.15 ? v(rng) : 0.0;
        const double m = uns ? (end || p(rng) < 0.15 ? v(rng) : 0.0) : a;
        if (a == 0 && m == 0) continue;
        lines[static_cast<std::size_t>(j - 1)].push_back({i, a, m});
        weight[static_cast<std::size_t>(i - 1)] += std::fabs(a) + std::fabs(m);
        weight[static_cast<std::size_t>(j - 1)] += std::fabs(a) + std::fabs(m);
      }
    }
    for (int j = 1; j <= n; ++j)
      for (Entry& e : lines[static_cast<std::size_t>(j - 1)])
        if (e.i == j) e.a = e.m = weight[static_cast<std::size_t>(j - 1)];
  }
  // r = f - K u in one pass down the lines, summed in Wide (T's wider
  // precision), the zero words passed over.
  template <class T>
  std::vector<double> residual(const std::vector<T>& f, const std::vector<T>& u) const {
    using Wide = std::conditional_t<std::is_same_v<T, float>, double, long double>;
    std::vector<Wide> y(f.begin(), f.end());
    for (std::size_t j = 1; j <= lines.size(); ++j) {
      Wide s = 0;
      const Wide uj = u[j - 1];
      for (const Entry& e : lines[j - 1]) {
        const Wide a = static_cast<T>(e.a);
        if (static_cast<std::size_t>(e.i) == j) {
          s += a * uj;
          continue;
        }
        y[static_cast<std::size_t>(e.i - 1)] -= a * uj;
        s += static_cast<Wide>(static_cast<T>(e.m)) * static_cast<Wide>(u[static_cast<std::size_t>(e.i - 1)]);
      }
      y[j - 1] -= s;
    }
    return {y.begin(), y.end()};
  }
};

// The skyline of the lines of a SparseLines (with i <= j), tops from the
// first entries.
template <class T>
struct SparseSkyline {
  solver::EQNDAT eq;
  std::vector<T> a;
  bool uns;
  SparseSkyline(const SparseLines& m, bool unsymmetric) : uns(unsymmetric) {
    std::vector<int> tops;
    for (const auto& l : m.lines) tops.push_back(l.front().i);
    eq = eqtest::profile_from_tops(tops);
    a.assign(static_cast<std::size_t>(eq.NAD * (uns ? 2 : 1)), T(0));
    for (std::size_t j = 1; j <= m.lines.size(); ++j)
      for (const SparseLines::Entry& e : m.lines[j - 1]) {
        const std::size_t w = static_cast<std::size_t>(eqtest::word(eq, e.i, static_cast<int>(j)));
        a[w] = static_cast<T>(e.a);
        if (uns) a[static_cast<std::size_t>(eq.NAD) + w] = static_cast<T>(e.m);
      }
  }
  Skyline<T> view() {
    return skyline_of(a.data(), eq.MAXA.data(), static_cast<std::int32_t>(eq.MAXA.size()), eq.NAD, uns ? 1 : 0);
  }
};

// The copy and the residual run in blocks of lines on the threads: the
// residual of every form (skyline, symmetric and not, in both precisions;
// the band in memory and read row by row) is the bits of one pass down the
// lines, at 1, 2 and 7 threads, on matrices of several blocks whose lines
// reach across the blocks' bounds; a copy made in place of another (the
// band's, of more blocks, in its buffers) is the same.
TEST(SolutionDigitsTest, ResidualIsOnePassDownTheLinesAtEveryThreadCount) {
  auto same_bits = [](const std::vector<double>& want, const std::vector<double>& got) {
    ASSERT_EQ(want.size(), got.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < want.size(); ++i) differ += std::bit_cast<std::uint64_t>(want[i]) != std::bit_cast<std::uint64_t>(got[i]);
    EXPECT_EQ(differ, 0u);
  };
  auto vectors = [](int n, auto zero) {
    using T = decltype(zero);
    std::vector<T> f(static_cast<std::size_t>(n)), u(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      f[static_cast<std::size_t>(i)] = static_cast<T>(std::sin(0.7 * i));
      u[static_cast<std::size_t>(i)] = static_cast<T>(std::cos(0.3 * i) / (1 + i % 5));
    }
    return std::pair{f, u};
  };
  const int n = 9000;
  std::vector<int> ragged(static_cast<std::size_t>(n));
  std::mt19937 rng(11);
  for (int j = 1; j <= n; ++j) ragged[static_cast<std::size_t>(j - 1)] = j % 23 == 0 ? 0 : static_cast<int>(rng() % 700);
  ragged[static_cast<std::size_t>(n - 1)] = n;  // a last column of full height
  // The band: rows of MBAND words.
  const int mband = 800;
  const SparseLines mb(n, std::vector<int>(static_cast<std::size_t>(n), mband - 1), true, false, 7);
  std::vector<double> band(static_cast<std::size_t>(n) * mband, 0.0);
  for (std::size_t j = 1; j <= mb.lines.size(); ++j)
    for (const SparseLines::Entry& e : mb.lines[j - 1]) band[(j - 1) * mband + static_cast<std::size_t>(e.i) - j] = e.a;
  const auto [fb, ub] = vectors(n, 0.0);
  const std::vector<double> wantb = mb.residual(fb, ub);
  KeptMatrix<double> kept_band;
  for (int threads : {1, 2, 7}) {
    SCOPED_TRACE(threads);
    kept_band.assign_band(n, mband, band.data(), threads);
    std::vector<double> r(static_cast<std::size_t>(n));
    kept_band.residual(fb.data(), ub.data(), r.data(), threads);
    same_bits(wantb, r);
  }
  KeptMatrix<double> rows;
  std::int32_t next = 1;
  rows.assign_band(n, mband, [&](std::int32_t row) -> const double* {
    EXPECT_EQ(row, next++);  // in order, once each
    return band.data() + static_cast<std::size_t>(row - 1) * mband;
  });
  EXPECT_EQ(next, n + 1);
  std::vector<double> r(static_cast<std::size_t>(n));
  rows.residual(fb.data(), ub.data(), r.data(), 7);
  same_bits(wantb, r);
  // The skylines; in double precision in place of the band's copy (more
  // blocks, longer lines), in its buffers.
  auto skyline_case = [&](auto zero, const SparseLines& m, bool uns, KeptMatrix<decltype(zero)>& kept) {
    using T = decltype(zero);
    SCOPED_TRACE(std::string(sizeof(T) == 4 ? "float" : "double") + (uns ? " non-symmetric" : " symmetric"));
    SparseSkyline<T> k(m, uns);
    ASSERT_GT(k.eq.NAD, std::int64_t{2} << 20);
    const auto [f, u] = vectors(n, zero);
    const std::vector<double> want = m.residual(f, u);
    for (int threads : {1, 2, 7}) {
      SCOPED_TRACE(threads);
      kept.assign(Skyline<const T>(k.view()), threads);
      ASSERT_EQ(kept.equations(), n);
      std::vector<double> got(static_cast<std::size_t>(n));
      kept.residual(f.data(), u.data(), got.data(), threads);
      same_bits(want, got);
    }
  };
  const SparseLines sym(n, ragged, false, false, 3), uns(n, ragged, false, true, 5);
  KeptMatrix<float> single;
  skyline_case(0.0f, sym, false, single);
  skyline_case(0.0f, uns, true, single);
  skyline_case(0.0, sym, false, kept_band);
  skyline_case(0.0, uns, true, kept_band);
}

// A matrix of several blocks that keeps one digit in single precision (a
// chain of 3000 springs beside a sparse block) gives the same estimate,
// equation and warning at 1, 2 and 7 threads.
TEST(SolutionDigitsTest, SameEstimateAndWarningAtEveryThreadCount) {
  const int chain = 3000, block = 25000, n = chain + block;
  std::vector<int> reach(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) reach[static_cast<std::size_t>(j - 1)] = j <= block ? 60 + (j * 37) % 80 : 0;
  SparseLines m(n, reach, false, false, 13);
  for (int j = block + 1; j <= n; ++j) {  // the chain: K(j, j) = 2 (1 at its free end), K(j - 1, j) = -1
    auto& l = m.lines[static_cast<std::size_t>(j - 1)];
    l.clear();
    if (j > block + 1) l.push_back({j - 1, -1.0, -1.0});
    l.push_back({j, j == n ? 1.0 : 2.0, j == n ? 1.0 : 2.0});
  }
  SparseSkyline<float> k0(m, false);
  ASSERT_GT(k0.eq.NAD, std::int64_t{2} << 20);
  std::vector<float> f(static_cast<std::size_t>(n), 0.0f);
  for (int i = 0; i < block; ++i) f[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(0.3 * i));
  f.back() = 1.0f;
  std::vector<std::uint8_t> kinds(static_cast<std::size_t>(n), 1);
  std::fill(kinds.begin() + block, kinds.end(), std::uint8_t{2});
  std::vector<SolutionError> seen;
  std::vector<std::string> warnings;
  for (int threads : {1, 2, 7}) {
    SparseSkyline<float> k = k0;
    const KeptMatrix<float> kept(Skyline<const float>(k.view()), threads);
    factorise(k.view(), threads);
    seen.push_back(solution_error(kept, Skyline<const float>(k.view()), f.data(), kinds, threads));
    warnings.push_back(precision_warning("CYCLE", 1, seen.back(), {seen.back().equation, 1}, false));
  }
  ASSERT_TRUE(keeps_too_few_digits(seen[0]));
  EXPECT_GT(seen[0].equation, block);
  for (std::size_t t = 1; t < seen.size(); ++t) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(seen[t].relative), std::bit_cast<std::uint64_t>(seen[0].relative));
    EXPECT_EQ(seen[t].equation, seen[0].equation);
    EXPECT_EQ(warnings[t], warnings[0]);
  }
}

TEST(SolutionDigitsTest, DigitsAndTheWarningText) {
  struct Case {
    double relative;
    int digits;
  };
  for (const Case& c : {Case{0.0, 99}, Case{1e-7, 7}, Case{0.0099, 2}, Case{0.011, 1}, Case{0.5, 0}, Case{3.0, 0},
                        Case{HUGE_VAL, 0}, Case{NAN, 0}}) {
    EXPECT_EQ(digits_kept(c.relative), c.digits) << c.relative;
    EXPECT_EQ(keeps_too_few_digits({c.relative, 1}), c.digits < 2) << c.relative;
  }
  EXPECT_FALSE(keeps_too_few_digits({0.5, 0}));  // not estimated
  EXPECT_EQ(precision_warning("CYCLE", 12, {0.11234, 60012}, {20004, 3}, false),
            " WARNING: CYCLE       12 KEEPS ABOUT 0 SIGNIFICANT DIGITS\n"
            " ESTIMATED RELATIVE ERROR OF ITS SOLUTION 0.11234E+00\n"
            " LARGEST AT NODE    20004 FREEDOM  3 (EQUATION    60012)\n"
            " DOUBLE PRECISION (CARD 1.1, THIRD VALUE 1) KEEPS MORE");
  EXPECT_EQ(precision_warning("STEP", 1, {0.05, 7}, {}, true),
            " WARNING: STEP        1 KEEPS ABOUT 1 SIGNIFICANT DIGITS\n"
            " ESTIMATED RELATIVE ERROR OF ITS SOLUTION 0.50000E-01\n"
            " LARGEST AT EQUATION        7");
  for (const std::string& t : {precision_warning("CYCLE", 99999999, {HUGE_VAL, 99999999}, {99999999, 12}, false),
                               precision_warning("STEP", 99999, {HUGE_VAL, 99999999}, {99999, 5}, true)}) {
    std::size_t start = 0;
    for (std::size_t nl; (nl = t.find('\n', start)) != std::string::npos; start = nl + 1) EXPECT_LE(nl - start, 60u);
    EXPECT_LE(t.size() - start, 60u);
  }
}

// A chain free at both ends (K(1,1) = 1: no spring to the ground) is a
// mechanism: its last pivot is the rounding residue of its diagonal and
// names its equation, unless that is of kind 0; the chain fixed at one end
// has none. The supports line replaces the advice on double precision, and
// a run says it once.
TEST(SolutionDigitsTest, PivotAtRoundingLevelMayLackSupports) {
  for (const bool fixed : {true, false}) {
    Chain<float> c(40, 1.0);
    for (float& w : c.a) w *= 0.1f;  // not a power of two: the residue is rounding, not exact
    if (!fixed) c.a[static_cast<std::size_t>(eqtest::word(c.eq, 1, 1))] = 0.1f;
    const KeptMatrix<float> kept(Skyline<const float>(c.view()));
    factorise(c.view());
    EXPECT_EQ(rounding_level_pivot(kept, Skyline<const float>(c.view())), fixed ? 0 : 40) << fixed;
    std::vector<std::uint8_t> kinds(40, 1);
    kinds[39] = 0;
    EXPECT_EQ(rounding_level_pivot(kept, Skyline<const float>(c.view()), kinds), 0) << fixed;
  }
  struct Case {
    SolutionError e;
    bool double_precision, lacks;
  };
  for (const Case& c : {Case{{1e-3, 5, 9}, true, true}, Case{{0.5, 5}, true, true}, Case{{0.05, 5}, true, false},
                        Case{{1e9, 5}, false, true}, Case{{1e7, 5}, false, false}, Case{{0.5, 0}, true, false}})
    EXPECT_EQ(may_lack_supports(c.e, c.double_precision), c.lacks) << c.e.relative;
  const ErrorPlace support{31, 1};
  EXPECT_EQ(precision_warning("CYCLE", 3, {0.5, 12, 9}, {20, 2}, false, &support),
            " WARNING: CYCLE        3 KEEPS ABOUT 0 SIGNIFICANT DIGITS\n"
            " ESTIMATED RELATIVE ERROR OF ITS SOLUTION 0.50000E+00\n"
            " LARGEST AT NODE       20 FREEDOM  2 (EQUATION       12)\n"
            " THE MODEL MAY LACK SUPPORTS AT NODE       31 FREEDOM  1");
  const ErrorPlace nowhere{};
  EXPECT_TRUE(precision_warning("STEP", 1, {0.5, 12, 9}, {}, true, &nowhere)
                  .ends_with("\n LARGEST AT EQUATION       12\n THE MODEL MAY LACK SUPPORTS AT EQUATION        9"));
  PrecisionWarnings w;
  const auto at = [](std::int32_t eq) { return ErrorPlace{eq + 100, 1}; };
  EXPECT_TRUE(w.due("CYCLE", 1, {1e-4, 3, 7}, true, at)
                  .ends_with("(EQUATION        3)\n THE MODEL MAY LACK SUPPORTS AT NODE      107 FREEDOM  1"));
  EXPECT_EQ(w.due("CYCLE", 2, {1e-4, 3, 7}, true, at), "");  // said once
  EXPECT_NE(w.due("CYCLE", 3, {0.05, 3, 7}, true, at), "");   // fewer digits than said
  EXPECT_EQ(w.due("CYCLE", 4, {0.05, 3}, true, at), "");
}

}  // namespace
