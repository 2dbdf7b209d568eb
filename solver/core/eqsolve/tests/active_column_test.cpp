#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <vector>

#include "solver/core/eqsolve/active_column.h"
#include "solver/core/eqsolve/simd.h"
#include "solver/core/eqsolve/tests/test_support.h"

using namespace solver;
using eqtest::Dense;

namespace {

std::vector<long double> rhs(int n) {
  std::vector<long double> b(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) b[i] = 1.0 + std::sin(0.7 * i) + 0.1 * i;
  return b;
}

template <class T>
double relative_error(const std::vector<T>& x, const std::vector<long double>& ref) {
  long double num = 0, den = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    num += (x[i] - ref[i]) * (x[i] - ref[i]);
    den += ref[i] * ref[i];
  }
  return static_cast<double>(std::sqrt(num / den));
}

// The plain column-by-column method, word for word as the algorithm is
// stated, to check the blocked factorisation against.
template <class T>
void plain_ldlt(std::vector<T>& a, const EQNDAT& eq, int n) {
  for (int j = 1; j <= n; ++j) {
    const int tj = eqtest::top_of(eq, j);
    for (int i = tj + 1; i < j; ++i) {
      const int ti = eqtest::top_of(eq, i);
      T s = 0;
      for (int k = std::max(ti, tj); k < i; ++k) s += a[eqtest::word(eq, k, j)] * a[eqtest::word(eq, k, i)];
      a[eqtest::word(eq, i, j)] -= s;
    }
    for (int i = tj; i < j; ++i) {
      const T p = a[eq.MAXA[i - 1] - 1];
      if (p != 0) {
        const T c = a[eqtest::word(eq, i, j)];
        a[eqtest::word(eq, i, j)] = c / p;
        a[eq.MAXA[j - 1] - 1] -= c * a[eqtest::word(eq, i, j)];
      }
    }
  }
}

struct Case {
  int n, maxh;
  unsigned seed;
};
const Case kCases[] = {{1, 0, 1}, {7, 3, 2}, {150, 40, 3}, {400, 130, 4}, {260, 259, 5}};

}  // namespace

TEST(ActiveColumn, SymmetricSolveMatchesDenseInBothPrecisions) {
  for (const Case& c : kCases) {
    const EQNDAT eq = eqtest::profile_from_tops(eqtest::random_tops(c.n, c.maxh, c.seed));
    const Dense a = eqtest::random_profile_matrix(eq, c.n, c.seed, false);
    const auto b = rhs(c.n);
    const auto ref = eqtest::dense_solve(a, b);

    auto da = eqtest::to_profile<double>(a, eq);
    std::vector<double> db(b.begin(), b.end()), dx(static_cast<std::size_t>(c.n));
    DBMATTRI(da.data(), eq.MAXA.data(), c.n, eq.NAD, 0);
    DBMATSOL(da.data(), db.data(), dx.data(), eq.MAXA.data(), c.n, eq.NAD, 0);
    EXPECT_LT(relative_error(dx, ref), 1e-13) << c.n;
    EXPECT_EQ(db, std::vector<double>(b.begin(), b.end()));  // R is kept

    auto sa = eqtest::to_profile<float>(a, eq);
    std::vector<float> sb(b.begin(), b.end()), sx(static_cast<std::size_t>(c.n));
    MATTRI(sa.data(), eq.MAXA.data(), c.n, eq.NAD, 0);
    MATSOL(sa.data(), sb.data(), sx.data(), eq.MAXA.data(), c.n, eq.NAD, 0);
    EXPECT_LT(relative_error(sx, ref), 2e-5) << c.n;
  }
}

TEST(ActiveColumn, BlockedFactorsAgreeWithPlainMethod) {
  for (const Case& c : kCases) {
    const EQNDAT eq = eqtest::profile_from_tops(eqtest::random_tops(c.n, c.maxh, c.seed + 10));
    const Dense a = eqtest::random_profile_matrix(eq, c.n, c.seed + 10, false);
    auto blocked = eqtest::to_profile<double>(a, eq);
    auto plain = blocked;
    DBACT(blocked.data(), nullptr, c.n, eq.MAXA.data(), -1, 0);
    plain_ldlt(plain, eq, c.n);
    for (std::size_t k = 0; k < plain.size(); ++k) ASSERT_NEAR(blocked[k], plain[k], 1e-12 * (1 + std::fabs(plain[k])));
  }
}

TEST(ActiveColumn, CombinedCallEqualsFactoriseThenReduce) {
  const int n = 200;
  const EQNDAT eq = eqtest::profile_from_tops(eqtest::random_tops(n, 60, 9));
  const Dense a = eqtest::random_profile_matrix(eq, n, 9, false);
  const auto b = rhs(n);
  auto a1 = eqtest::to_profile<float>(a, eq), a2 = a1;
  std::vector<float> v1(b.begin(), b.end()), v2 = v1;
  ACT(a1.data(), v1.data(), n, eq.MAXA.data(), -1, -1);
  ACT(a2.data(), v2.data(), n, eq.MAXA.data(), 1, 0);  // any odd value is true
  ACT(a2.data(), v2.data(), n, eq.MAXA.data(), 0, 3);
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(v1, v2);
}

TEST(ActiveColumn, NonSymmetricSolveMatchesDense) {
  for (const Case& c : kCases) {
    const EQNDAT eq = eqtest::profile_from_tops(eqtest::random_tops(c.n, c.maxh, c.seed + 20));
    const Dense a = eqtest::random_profile_matrix(eq, c.n, c.seed + 20, true);
    const auto b = rhs(c.n);
    const auto ref = eqtest::dense_solve(a, b);
    auto da = eqtest::to_profile<double>(a, eq, true);
    std::vector<double> db(b.begin(), b.end()), dx(static_cast<std::size_t>(c.n));
    DBMATTRI(da.data(), eq.MAXA.data(), c.n, eq.NAD, 1);
    DBMATSOL(da.data(), db.data(), dx.data(), eq.MAXA.data(), c.n, eq.NAD, 1);
    EXPECT_LT(relative_error(dx, ref), 1e-13) << c.n;
    auto sa = eqtest::to_profile<float>(a, eq, true);
    std::vector<float> sb(b.begin(), b.end()), sx(static_cast<std::size_t>(c.n));
    MATTRI(sa.data(), eq.MAXA.data(), c.n, eq.NAD, 1);
    MATSOL(sa.data(), sb.data(), sx.data(), eq.MAXA.data(), c.n, eq.NAD, 1);
    EXPECT_LT(relative_error(sx, ref), 2e-5) << c.n;
  }
}

TEST(ActiveColumn, NonSymmetricKernelOnSymmetricDataAgreesWithSymmetricKernel) {
  const int n = 120;
  const EQNDAT eq = eqtest::profile_from_tops(eqtest::random_tops(n, 50, 31));
  const Dense a = eqtest::random_profile_matrix(eq, n, 31, false);
  const auto b = rhs(n);
  auto s = eqtest::to_profile<double>(a, eq), u = eqtest::to_profile<double>(a, eq, true);
  std::vector<double> vs(b.begin(), b.end()), vu = vs;
  DBACT(s.data(), vs.data(), n, eq.MAXA.data(), -1, -1);
  DBUACT(u.data(), u.data() + eq.NAD, vu.data(), n, eq.MAXA.data(), -1, -1);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(vs[i], vu[i], 1e-13 * (1 + std::fabs(vs[i])));
}

TEST(ActiveColumn, DiagonalFormsDivideEntryByEntry) {
  const std::vector<double> diag = {2.0, 4.0, 0.5};
  const std::vector<double> r = {1.0, 2.0, 3.0};
  std::vector<double> v(3);
  DBMATSOL(diag.data(), r.data(), v.data(), nullptr, 3, 3, 2);  // never reads MAXA
  EXPECT_EQ(v, (std::vector<double>{0.5, 0.5, 6.0}));
  // profile of height-1 columns: factorisation changes nothing
  const EQNDAT eq = eqtest::profile_from_tops({1, 2, 3});
  std::vector<double> a = diag;
  DBMATTRI(a.data(), eq.MAXA.data(), 3, eq.NAD, 0);
  EXPECT_EQ(a, diag);
  DBMATSOL(a.data(), r.data(), v.data(), eq.MAXA.data(), 3, eq.NAD, 0);
  EXPECT_EQ(v, (std::vector<double>{0.5, 0.5, 6.0}));
  DBMATSOL(a.data(), r.data(), v.data(), eq.MAXA.data(), 3, eq.NAD, 5);  // other NSYM: V = R
  EXPECT_EQ(v, r);
}

// A zero pivot is not tested: the multipliers that depend on it stay
// unscaled, stay out of the diagonal update, and its component is not divided.
TEST(ActiveColumn, ZeroPivotLeavesDependentWordsUnscaled) {
  // [[1,1,0],[1,1,2],[0,2,5]]: d(2) = 1 - 1*1 = 0
  Dense a(3);
  a(1, 1) = 1, a(1, 2) = a(2, 1) = 1, a(2, 2) = 1, a(2, 3) = a(3, 2) = 2, a(3, 3) = 5;
  const EQNDAT eq = eqtest::profile_from_tops({1, 1, 2});
  auto s = eqtest::to_profile<double>(a, eq);
  std::vector<double> v = {1.0, 2.0, 3.0};
  DBACT(s.data(), v.data(), 3, eq.MAXA.data(), -1, -1);
  EXPECT_EQ(s[eq.MAXA[1] - 1], 0.0);               // d(2)
  EXPECT_EQ(s[eqtest::word(eq, 2, 3)], 2.0);       // l(3,2) unscaled
  EXPECT_EQ(s[eq.MAXA[2] - 1], 5.0);               // d(3) without the term of row 2
  // forward: v = (1, 1, 3-2*1 = 1); divide: (1, 1 undivided, 0.2); back: v2 -= 0.2*2, v1 -= v2*1
  EXPECT_DOUBLE_EQ(v[2], 0.2);
  EXPECT_DOUBLE_EQ(v[1], 0.6);
  EXPECT_DOUBLE_EQ(v[0], 0.4);
}

namespace {

// Profiles that exercise the blocked kernel's ragged paths: mostly short
// columns with a few reaching far up, groups of columns that start inside
// their own block, and sizes that are no multiple of the block or tile.
struct Ragged {
  const char* name;
  int n;
  int zero_pivot;  // equation with a zero pivot (0: none)
  std::vector<int> (*tops)(int n);
};
std::vector<int> few_tall(int n) {  // every 13th column reaches row 1
  std::vector<int> t(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) t[j - 1] = j % 13 == 0 ? 1 : std::max(1, j - j % 4);
  return t;
}
std::vector<int> stairs(int n) {  // heights 0..70 rising and falling, flat runs
  std::vector<int> t(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) t[j - 1] = (std::max(1, j - (j * 7) % 71) - 1) / 5 * 5 + 1;
  return t;
}
std::vector<int> full(int n) { return std::vector<int>(static_cast<std::size_t>(n), 1); }

template <class T>
void check_copies(const Ragged& c, double tol) {
  const EQNDAT eq = eqtest::profile_from_tops(c.tops(c.n));
  Dense m = eqtest::random_profile_matrix(eq, c.n, 77, false);
  if (c.zero_pivot > 0) {
    // No entries above it and a zero diagonal: d = 0 exactly.
    ASSERT_EQ(eqtest::top_of(eq, c.zero_pivot), c.zero_pivot);
    m(c.zero_pivot, c.zero_pivot) = 0;
  }
  auto plain = eqtest::to_profile<T>(m, eq);
  const auto a0 = plain;
  plain_ldlt(plain, eq, c.n);
  std::vector<T> copy[3];
  for (int isa = 0; isa < 3; ++isa) {
    copy[isa] = a0;
    factor_symmetric_with(copy[isa].data(), c.n, eq.MAXA.data(), isa);
    for (std::size_t k = 0; k < plain.size(); ++k)
      ASSERT_NEAR(copy[isa][k], plain[k], tol * (1 + std::fabs(plain[k]))) << c.name << " copy " << isa << " word " << k;
  }
  // The tile shape never changes the order of a sum.
  if (simd::best_isa() == simd::Isa::avx512) {
    EXPECT_EQ(copy[1], copy[2]) << c.name;
  }
  // The kernels' own choice is one of the copies.
  auto own = a0;
  if constexpr (std::is_same_v<T, double>) DBACT(own.data(), nullptr, c.n, eq.MAXA.data(), -1, 0);
  else ACT(own.data(), nullptr, c.n, eq.MAXA.data(), -1, 0);
  EXPECT_EQ(own, copy[static_cast<int>(simd::isa())]) << c.name;
}

}  // namespace

TEST(ActiveColumn, EveryKernelCopyAgreesWithPlainMethodOnRaggedProfiles) {
  const Ragged cases[] = {
      {"few tall, zero pivot", 131, 20, few_tall},
      {"stairs", 211, 0, stairs},
      // dense, sizes on and around the block widths (32 double, 48 single)
      {"dense 33", 33, 0, full},
      {"dense 48", 48, 0, full},
      {"dense 49", 49, 0, full},
      {"dense 103", 103, 0, full},
  };
  for (const Ragged& c : cases) {
    check_copies<double>(c, 1e-12);
    check_copies<float>(c, 1e-4);
  }
}
