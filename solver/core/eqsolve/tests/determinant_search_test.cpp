#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/eqsolve/determinant_search.h"
#include "solver/core/eqsolve/tests/test_support.h"

using namespace solver;
using eqtest::Dense;

namespace {

// [[4,2],[2,3]] in diagonal-first order: words 4; 3, 2
const std::vector<double> k22 = {4, 3, 2};
const std::vector<std::int64_t> p22 = {1, 2, 4};

struct Recorder final : SecantEvents {
  std::vector<int> messages;
  std::vector<double> reported;
  void no_more_roots() override { messages.push_back(5); }
  void abandoned(std::int32_t, std::int32_t) override { messages.push_back(6); }
  void capacity() override { messages.push_back(7); }
  void report(const double* lambda, const double*, std::int32_t n) override { reported.assign(lambda, lambda + n); }
};

// Arrays of one determinant search on a skyline stiffness and lumped mass,
// with A and EVEC in one storage as the drivers call it.
struct Search {
  int neq, mband, ncap;
  std::int64_t nwk;
  std::vector<double> shared, asave, mass, xw, yw, vstore, eigval, errb;
  std::vector<std::int64_t> maxa;
  std::vector<std::int32_t> nite;
  MemoryTape<double> tape;
  Recorder events;
  Search(const Dense& k, const std::vector<int>& tops, std::vector<double> m, int nroot)
      : neq(k.n), mband(1), ncap(nroot + 5), mass(std::move(m)) {
    const EQNDAT eq = eqtest::profile_from_tops(tops);
    asave = eqtest::to_profile<double>(k, eq);
    nwk = eq.NAD;
    maxa = eq.MAXA;
    maxa.push_back(0);
    for (int j = 1; j <= neq; ++j) mband = std::max(mband, j - tops[j - 1] + 1);
    shared.assign(std::max<std::size_t>(asave.size(), static_cast<std::size_t>(neq) * ncap), 0.0);
    xw.assign(neq, 0), yw.assign(neq, 0), vstore.assign(static_cast<std::size_t>(neq) * 6, 0);
    eigval.assign(ncap + 1, 0), errb.assign(ncap, 0), nite.assign(ncap + 1, 0);
  }
  int run(int nroot) {
    std::int32_t nr = nroot;
    SECANT(shared.data(), shared.data(), mass.data(), xw.data(), maxa.data(), yw.data(), vstore.data(),
           eigval.data(), errb.data(), nite.data(), neq, mband, nwk, neq, nr, ncap, asave.data(), 1.0e16, tape,
           events);
    return nr;
  }
};

std::vector<int> tridiagonal_tops(int n) {
  std::vector<int> t(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) t[j - 1] = std::max(1, j - 1);
  return t;
}

FailureKind failure_of(Search& s, int nroot) {
  try {
    s.run(nroot);
  } catch (const SolverFailure& f) {
    return f.kind;
  }
  ADD_FAILURE() << "no failure";
  return FailureKind::SweepPivot;
}

}  // namespace

TEST(DeterminantSearch, ProductMeanAndSolveOnTwoByTwo) {
  std::vector<double> y(2);
  const double x[] = {1, 1};
  MLTPLY(y.data(), k22.data(), x, p22.data(), 2);
  EXPECT_EQ(y, (std::vector<double>{6, 5}));
  double pn = 0;
  PNORM(k22.data(), p22.data(), 2, pn);
  EXPECT_DOUBLE_EQ(pn, 3.5e-8);

  std::vector<double> a(3), v = {2, 1}, zero(5, 0.0);
  double rc = 0, det = 0;
  std::int32_t nsch = -1, isc = 1000;
  BANDET(a.data(), zero.data(), nullptr, p22.data(), 2, 2, 3, 2, rc, nsch, det, isc, 1, k22.data());
  EXPECT_EQ(nsch, 0);
  EXPECT_DOUBLE_EQ(det, 8.0);
  BANDET(a.data(), zero.data(), v.data(), p22.data(), 2, 2, 3, 2, rc, nsch, det, isc, 2, k22.data());
  EXPECT_DOUBLE_EQ(v[0], 0.5);
  EXPECT_NEAR(v[1], 0.0, 1e-15);
}

TEST(DeterminantSearch, BandedFactorisationCountsAndMovesShift) {
  {  // diagonal matrix: the shifted diagonal, negative ones counted
    const std::vector<double> k = {1, 2, 3, 4}, m = {1, 1, 1, 1};
    const std::vector<std::int64_t> p = {1, 2, 3, 4, 5};
    std::vector<double> a(4);
    double rc = 2.5, det = 0;
    std::int32_t nsch = 0, isc = 1000;
    BANDET(a.data(), m.data(), nullptr, p.data(), 4, 1, 4, 4, rc, nsch, det, isc, 1, k.data());
    EXPECT_EQ(nsch, 2);
    EXPECT_EQ(a, (std::vector<double>{-1.5, -0.5, 0.5, 1.5}));
  }
  {  // a shift that makes the second pivot exactly 0 moves by 0.9999999999
    const std::vector<double> ks = {2, 2, 2}, m = {1, 1};  // [[2,2],[2,2]]
    std::vector<double> a(3);
    double rc = 0.0, det = 0;
    std::int32_t nsch = 0, isc = 1000;
    BANDET(a.data(), m.data(), nullptr, p22.data(), 2, 2, 3, 2, rc, nsch, det, isc, 1, ks.data());
    EXPECT_DOUBLE_EQ(rc, 0.9999999999);
    EXPECT_EQ(nsch, 1);
  }
  {  // determinant scale: two divisions by 2^166 set ISC = 2; four give one step of 2^166
    const double big = std::ldexp(1.0, 166);
    const std::vector<double> k2 = {big, big, big};
    const std::vector<std::int64_t> p3 = {1, 2, 3, 4};
    std::vector<double> a(3), zero(5, 0.0);
    double rc = 0, det = 0;
    std::int32_t nsch = 0, isc = 1000;
    BANDET(a.data(), zero.data(), nullptr, p3.data(), 3, 1, 3, 3, rc, nsch, det, isc, 1, k2.data());
    EXPECT_EQ(isc, 2);
    EXPECT_DOUBLE_EQ(det, big);
    const std::vector<double> k4 = {big, big, big, big, big};
    const std::vector<std::int64_t> p5 = {1, 2, 3, 4, 5, 6};
    std::vector<double> a5(5);
    BANDET(a5.data(), zero.data(), nullptr, p5.data(), 5, 1, 5, 5, rc, nsch, det, isc, 1, k4.data());
    EXPECT_DOUBLE_EQ(det, big * big);
  }
}

TEST(DeterminantSearch, OneEquation) {
  Dense k(1);
  k(1, 1) = 50.0;
  Search s(k, {1}, {2.0}, 1);
  EXPECT_EQ(s.run(1), 1);
  EXPECT_DOUBLE_EQ(s.eigval[0], 5.0);
  EXPECT_DOUBLE_EQ(s.shared[0], 1.0 / std::sqrt(2.0));
  EXPECT_EQ(s.errb[0], 0.0);
  EXPECT_TRUE(s.tape.records.empty());
  Search z(k, {1}, {0.0}, 1);
  EXPECT_EQ(failure_of(z, 1), FailureKind::SecantNoEigenvalues);
}

TEST(DeterminantSearch, SpringChainFrequencies) {
  const int n = 15, nroot = 5;
  const double k = 400.0, m = 1.5;
  Search s(eqtest::chain_stiffness(n, k), tridiagonal_tops(n), std::vector<double>(n, m), nroot);
  const int got = s.run(nroot);
  ASSERT_GE(got, nroot);
  for (int j = 1; j <= got; ++j) {
    EXPECT_NEAR(s.eigval[j - 1], std::sqrt(eqtest::chain_lambda(n, k, m, j)), 1e-9 * s.eigval[j - 1]) << j;
    EXPECT_LT(s.errb[j - 1], 1e-8);
    double phimphi = 0;
    for (int i = 0; i < n; ++i) phimphi += s.shared[(j - 1) * n + i] * m * s.shared[(j - 1) * n + i];
    EXPECT_NEAR(phimphi, 1.0, 1e-10);
  }
  // the report carries the eigenvalues, the return value their roots
  ASSERT_EQ(static_cast<int>(s.events.reported.size()), got);
  EXPECT_NEAR(s.events.reported[0], eqtest::chain_lambda(n, k, m, 1), 1e-9);
}

TEST(DeterminantSearch, RepeatedRootsOfTwoEqualChains) {
  // two uncoupled equal chains: every eigenvalue twice
  const int half = 6, n = 2 * half;
  Dense kd(n);
  const Dense c = eqtest::chain_stiffness(half, 10.0);
  std::vector<int> tops;
  for (int b = 0; b < 2; ++b)
    for (int i = 1; i <= half; ++i) {
      for (int j = 1; j <= half; ++j) kd(b * half + i, b * half + j) = c(i, j);
      tops.push_back(i == 1 ? b * half + 1 : b * half + i - 1);
    }
  Search s(kd, tops, std::vector<double>(n, 1.0), 4);
  const int got = s.run(4);
  ASSERT_GE(got, 4);
  for (int j = 1; j <= 4; ++j)
    EXPECT_NEAR(s.eigval[j - 1], std::sqrt(eqtest::chain_lambda(half, 10.0, 1.0, (j + 1) / 2)), 1e-8) << j;
  // the two vectors of a pair are mass-orthogonal
  double dot = 0;
  for (int i = 0; i < n; ++i) dot += s.shared[i] * s.shared[n + i];
  EXPECT_NEAR(dot, 0.0, 1e-8);
}

TEST(DeterminantSearch, FatalConditions) {
  {  // zero diagonal at equation 7
    Dense k = eqtest::chain_stiffness(9, 1.0);
    k(7, 7) = 0;
    Search s(k, tridiagonal_tops(9), std::vector<double>(9, 1.0), 2);
    try {
      s.run(2);
      FAIL();
    } catch (const SolverFailure& f) {
      EXPECT_EQ(f.kind, FailureKind::SecantDiagonal);
      EXPECT_EQ(f.index, 7);
      EXPECT_EQ(f.a, 0.0);
    }
  }
  {  // free-free bar: rigid-body mode
    const int n = 8;
    Dense k(n);
    for (int e = 1; e < n; ++e) k(e, e) += 1, k(e + 1, e + 1) += 1, k(e, e + 1) -= 1, k(e + 1, e) -= 1;
    Search s(k, tridiagonal_tops(n), std::vector<double>(n, 1.0), 2);
    EXPECT_EQ(failure_of(s, 2), FailureKind::SecantRigidBody);
  }
  {  // more modes than the model has: the roots found are reported, then the run ends
    const int n = 4;
    Search s(eqtest::chain_stiffness(n, 1.0), tridiagonal_tops(n), std::vector<double>(n, 1.0), 6);
    EXPECT_EQ(failure_of(s, 6), FailureKind::SecantTooFewRoots);
    EXPECT_LE(s.events.reported.size(), 4u);
    for (std::size_t j = 0; j < s.events.reported.size(); ++j)
      EXPECT_NEAR(s.events.reported[j], eqtest::chain_lambda(n, 1.0, 1.0, static_cast<int>(j) + 1), 1e-9);
  }
}


// K = H diag(lambda) H with the reflector H = I - 2 v v' / v'v, v_i = sin(i):
// a full stiffness whose eigenvalues are lambda.
Dense reflected(const std::vector<double>& lambda) {
  const int n = static_cast<int>(lambda.size());
  std::vector<double> v(static_cast<std::size_t>(n));
  double vv = 0;
  for (int i = 0; i < n; ++i) vv += (v[i] = std::sin(i + 1.0)) * v[i];
  auto h = [&](int i, int j) { return (i == j ? 1.0 : 0.0) - 2 * v[i] * v[j] / vv; };
  Dense k(n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double s = 0;
      for (int c = 0; c < n; ++c) s += h(i - 1, c) * lambda[c] * h(c, j - 1);
      k(i, j) = s;
    }
  return k;
}

// 24 equations whose two lowest frequencies lie close together below a
// cluster of the others. The lower bound of the first root gives a secant
// step below the tolerance only because the determinant at 0 is so much
// larger; the search steps off it and finds the roots, which are reported
// as the eigenvalues they are.
TEST(DeterminantSearch, ClusteredLowestRoots) {
  const int n = 24;
  std::vector<double> lambda = {3.00375733 * 3.00375733, 3.16442893 * 3.16442893};
  for (int c = 2; c < n; ++c) lambda.push_back(12.0 + 0.3 * c);
  const Dense k = reflected(lambda);
  for (int nroot : {1, 2, 3}) {
    SCOPED_TRACE(nroot);
    Search s(k, std::vector<int>(n, 1), std::vector<double>(n, 1.0), nroot);
    const int got = s.run(nroot);
    ASSERT_GE(got, nroot);
    for (int j = 1; j <= got; ++j) {
      EXPECT_NEAR(s.eigval[j - 1], std::sqrt(lambda[j - 1]), 1e-9 * s.eigval[j - 1]) << j;
      EXPECT_LT(s.errb[j - 1], 1e-7) << j;
    }
  }
}
