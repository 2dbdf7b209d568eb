/*
 * Checks the eigenvalue solver on small spring systems whose frequencies are known in closed form,
 * and its building blocks on matrices small enough to work by hand. The full solutions start from
 * Problem, which holds the stiffness in skyline form with column end addresses; the tests that
 * call the lower routines directly use diag_first, which lays each column out from its diagonal
 * upwards. Results come back in SubspaceWork, while SubspaceResult carries the state and the Sturm
 * counts. Failures are expected as SolverFailure, with the kind, and in places the index and
 * value, compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/core/eqsolve/subspace.h"
#include "solver/core/eqsolve/tests/test_support.h"

using namespace solver;
using eqtest::Dense;

namespace {

// Top row of each column when only neighbours couple: n = 4 gives 1, 1, 2, 3. The max keeps column
// 1 from starting at row 0.
std::vector<int> tridiagonal_tops(int n) {
  std::vector<int> t(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) t[j - 1] = std::max(1, j - 1);
  return t;
}

// Skyline storage, address copy and mass for one solution.
template <class T, class Idx>
struct Problem {
  int neq;
  std::vector<T> a, mass;
  std::vector<Idx> p;
  std::int64_t nad;
  Problem(const Dense& k, const std::vector<int>& tops, std::vector<T> m) : neq(k.n), mass(std::move(m)) {
    // MAXA holds the 1-based address of each column's diagonal, which is the column's last word.
    // Tops 1, 1, 2 have heights 1, 2, 2 and give 1, 3, 5, so NAD is 5.
    const EQNDAT eq = eqtest::profile_from_tops(tops);
    a = eqtest::to_profile<T>(k, eq);
    nad = eq.NAD;
    p.assign(eq.MAXA.begin(), eq.MAXA.end());
    // Makes p neq + 1 words long, the same length as the address array diag_first builds.
    p.push_back(0);
  }
};

// Diagonal-first storage of a dense matrix over the given tops.
template <class T, class Idx>
void diag_first(const Dense& k, const std::vector<int>& tops, std::vector<T>& a, std::vector<Idx>& p) {
  a.clear();
  p.clear();
  for (int j = 1; j <= k.n; ++j) {
    // Addresses are 1-based and point at the diagonal. Tops 1, 1, 2 store k11, k22, k12, k33, k23
    // with addresses 1, 2, 4 and the closing 6.
    p.push_back(static_cast<Idx>(a.size() + 1));
    for (int i = j; i >= tops[j - 1]; --i) a.push_back(static_cast<T>(k(i, j)));
  }
  // The closing address gives the last column a height too, as the difference of two neighbouring
  // addresses.
  p.push_back(static_cast<Idx>(a.size() + 1));
}

// Free-free bar of 2M elements (stiffness k, end masses m/2) held at its
// middle node: two identical halves, every eigenvalue twice,
// lambda_i = 4k/m sin^2((2i-1) pi / (4M)).
Dense held_bar(int m_el, double k, std::vector<double>& mass, std::vector<int>& tops) {
  const int nodes = 2 * m_el + 1, mid = m_el + 1;
  Dense full(nodes);
  for (int e = 1; e < nodes; ++e) {
    // Every element adds k to both of its nodes, so inner nodes end with 2k on the diagonal and
    // the two end nodes with k.
    full(e, e) += k, full(e + 1, e + 1) += k;
    full(e, e + 1) -= k, full(e + 1, e) -= k;
  }
  Dense a(nodes - 1);
  mass.clear();
  tops.clear();
  for (int i = 1, ri = 1; i <= nodes; ++i) {
    // Dropping the row and column of the middle node fixes it. Elements join only adjacent nodes,
    // so nothing couples the two halves afterwards. With m_el = 8 there are 17 nodes, node 9 is
    // held and 16 equations remain.
    if (i == mid) continue;
    for (int j = 1, rj = 1; j <= nodes; ++j) {
      if (j == mid) continue;
      a(ri, rj) = full(i, j);
      ++rj;
    }
    mass.push_back((i == 1 || i == nodes) ? 0.5 : 1.0);
    // The first equation of each half has no coupling above its diagonal, so its column is one
    // word high. For m_el = 8, node 10 becomes equation 9 with top 9.
    tops.push_back((ri == 1 || i == mid + 1) ? ri : ri - 1);
    ++ri;
  }
  return a;
}

}  // namespace

TEST(Subspace, SizesFollowTheModeCount) {
  struct Row {
    int nmode, neq, p, q;
  };
  // The rows expect nmode 0, or a count above neq, to mean all equations. q is twice p where neq
  // allows it: 3 modes give 6, but 12 modes give 20, not 24.
  for (const Row r : {Row{3, 20, 3, 6}, Row{12, 20, 12, 20}, Row{0, 5, 5, 5}, Row{9, 5, 5, 5}, Row{2, 5, 2, 4}}) {
    const SubspaceSize s = subspace_size(r.nmode, r.neq);
    EXPECT_EQ(s.p, r.p);
    EXPECT_EQ(s.q, r.q);
    // nt is the word count of a packed triangle of order q, for example 21 for q = 6.
    EXPECT_EQ(s.nt, r.q * (r.q + 1) / 2);
  }
}

TEST(Subspace, SpringChainFrequenciesAndSturmCountInBothPrecisions) {
  const int n = 20, nmode = 4;
  const double k = 1000.0, m = 2.0;
  const Dense kd = eqtest::chain_stiffness(n, k);
  {
    Problem<double, std::int64_t> pr(kd, tridiagonal_tops(n), std::vector<double>(n, m));
    SubspaceWork<double> work(nmode, n);
    MemoryTape<double> tape;
    const SubspaceResult r = SSDB_MAIN(pr.a.data(), pr.p.data(), pr.mass.data(), work.arrays(), n, pr.nad, nmode, tape);
    EXPECT_EQ(r.state, 1);
    for (int j = 1; j <= nmode; ++j) {
      // eigv holds the circular frequency, not lambda. For mode 1, lambda is 2000 sin^2(pi / 82),
      // about 2.93, and the frequency about 1.71.
      EXPECT_NEAR(work.eigv[j - 1], std::sqrt(eqtest::chain_lambda(n, k, m, j)), 1e-9 * work.eigv[j - 1]);
      double phimphi = 0;
      // Modes lie one after another in x, n words each, and are scaled so that the mass product of
      // a mode with itself is 1.
      for (int i = 0; i < n; ++i) phimphi += work.x[(j - 1) * n + i] * m * work.x[(j - 1) * n + i];
      EXPECT_NEAR(phimphi, 1.0, 1e-10);
      EXPECT_LT(work.d[j - 1], 1e-6);
    }
    ASSERT_TRUE(r.sturm_checked);
    int below = 0;
    // Counts over all 20 closed-form eigenvalues, not just the four computed, so the Sturm count
    // is confirmed independently of the solver's own expected_count.
    for (int j = 1; j <= n; ++j) below += eqtest::chain_lambda(n, k, m, j) < r.shift;
    EXPECT_EQ(r.sturm_count, below);
    EXPECT_EQ(r.sturm_count, r.expected_count);
    ASSERT_EQ(tape.records.size(), 1u);  // one record of NAD words, the unfactorised stiffness
    EXPECT_EQ(tape.records[0].size(), static_cast<std::size_t>(pr.nad));
    EXPECT_EQ(tape.records[0][0], k * 2);
  }
  {
    Problem<float, std::int32_t> pr(kd, tridiagonal_tops(n), std::vector<float>(n, static_cast<float>(m)));
    SubspaceWork<float> work(nmode, n);
    MemoryTape<float> tape;
    const SubspaceResult r = SSSN_MAIN(pr.a.data(), pr.p.data(), pr.mass.data(), work.arrays(), n, pr.nad, nmode, tape);
    for (int j = 1; j <= nmode; ++j)
      EXPECT_NEAR(work.eigv[j - 1], std::sqrt(eqtest::chain_lambda(n, k, m, j)), 2e-4 * work.eigv[j - 1]);
    // The single precision run may end without the Sturm check; the counts have to agree only if
    // it was made.
    if (r.sturm_checked) {
      EXPECT_EQ(r.sturm_count, r.expected_count);
    }
  }
}

TEST(Subspace, RepeatedFrequenciesOfHeldBar) {
  std::vector<double> mass;
  std::vector<int> tops;
  const int half = 8;
  const Dense kd = held_bar(half, 50.0, mass, tops);
  const int n = kd.n, nmode = 4;
  Problem<double, std::int64_t> pr(kd, tops, mass);
  SubspaceWork<double> work(nmode, n);
  MemoryTape<double> tape;
  const SubspaceResult r = SSDB_MAIN(pr.a.data(), pr.p.data(), pr.mass.data(), work.arrays(), n, pr.nad, nmode, tape);
  for (int j = 1; j <= nmode; ++j) {
    // Maps modes to distinct eigenvalues: 1 and 2 give i = 1, 3 and 4 give i = 2. For i = 1,
    // lambda is 200 sin^2(pi / 32), about 1.92, and must appear twice.
    const int i = (j + 1) / 2;
    const double s = std::sin((2.0 * i - 1.0) * M_PI / (4.0 * half));
    EXPECT_NEAR(work.eigv[j - 1], std::sqrt(4.0 * 50.0 * s * s), 1e-8) << j;
  }
  ASSERT_TRUE(r.sturm_checked);
  EXPECT_EQ(r.sturm_count, r.expected_count);
}

// A clustered spectrum: three pairs of unit masses on springs k = 100, 400,
// 900 to ground, each pair joined by a weak spring c = 0.01, so each pair
// splits into lambda = k (in phase) and k + 2c (out of phase), 2e-4 apart
// at the lowest pair.
TEST(Subspace, ClusteredPairsAreResolved) {
  const int n = 6, nmode = 4;
  const double c = 0.01, ks[3] = {100.0, 400.0, 900.0};
  Dense kd(n);
  for (int b = 0; b < 3; ++b) {
    // Pair b occupies equations 2b + 1 and 2b + 2, so b = 1 fills rows 3 and 4. The tridiagonal
    // profile still stores the couplings between pairs, as zeros.
    const int i = 2 * b + 1;
    kd(i, i) = kd(i + 1, i + 1) = ks[b] + c;
    kd(i, i + 1) = kd(i + 1, i) = -c;
  }
  const double lambda[4] = {100.0, 100.0 + 2 * c, 400.0, 400.0 + 2 * c};
  Problem<double, std::int64_t> pr(kd, tridiagonal_tops(n), std::vector<double>(n, 1.0));
  SubspaceWork<double> work(nmode, n);
  MemoryTape<double> tape;
  const SubspaceResult r = SSDB_MAIN(pr.a.data(), pr.p.data(), pr.mass.data(), work.arrays(), n, pr.nad, nmode, tape);
  EXPECT_EQ(r.state, 1);
  for (int j = 1; j <= nmode; ++j) {
    EXPECT_NEAR(work.eigv[j - 1], std::sqrt(lambda[j - 1]), 1e-10 * std::sqrt(lambda[j - 1])) << j;
    // In phase (odd j) or out of phase (even j) on its own pair, nothing on
    // the others.
    const double* x = &work.x[static_cast<std::size_t>(j - 1) * n];
    const int first = j <= 2 ? 0 : 2;
    // With unit masses, two equal components and a mass product of 1, each component is sqrt(0.5).
    // The sign of a mode is arbitrary, hence the fabs.
    EXPECT_NEAR(std::fabs(x[first]), std::sqrt(0.5), 1e-6) << j;
    // Comparing with x[first] instead of a fixed number keeps the check independent of the mode's
    // overall sign.
    EXPECT_NEAR(x[first + 1], (j % 2 == 1 ? 1.0 : -1.0) * x[first], 1e-6) << j;
    for (int i = 0; i < n; ++i)
      if (i != first && i != first + 1) EXPECT_NEAR(x[i], 0.0, 1e-6) << j << " " << i;
  }
  ASSERT_TRUE(r.sturm_checked);
  EXPECT_EQ(r.sturm_count, r.expected_count);
}

TEST(Subspace, TooFewMassesEndsBeforeFactorising) {
  const int n = 10;
  std::vector<double> m(n, 0.0);
  m[2] = m[5] = m[7] = 1.0;
  Problem<double, std::int64_t> pr(eqtest::chain_stiffness(n, 1.0), tridiagonal_tops(n), m);
  SubspaceWork<double> work(4, n);  // NC = 8 > 3 masses
  MemoryTape<double> tape;
  try {
    SSDB_MAIN(pr.a.data(), pr.p.data(), pr.mass.data(), work.arrays(), n, pr.nad, 4, tape);
    FAIL();
  } catch (const SolverFailure& f) {
    EXPECT_EQ(f.kind, FailureKind::NcTooLarge);
  }
  // The stiffness is on the tape by the time the failure is thrown; at(0) would itself throw if no
  // record had been written.
  EXPECT_EQ(tape.records.at(0), pr.a);  // the storage is still the unfactorised stiffness
}

TEST(Subspace, IterationLimitSkipsSturmCheck) {
  const int n = 20;
  std::vector<double> a;
  std::vector<std::int64_t> p;
  // SSDB_SSPACE is called without SSDB_MAIN here, so the test supplies the diagonal-first storage
  // itself.
  diag_first(eqtest::chain_stiffness(n, 1.0), tridiagonal_tops(n), a, p);
  const std::vector<double> m(n, 1.0);
  SubspaceWork<double> work(3, n);
  MemoryTape<double> tape;
  // Goes in as 1 to ask for the Sturm check and must come back as 0, because the iteration limit
  // of 1 is reached before convergence.
  std::int32_t ifss = 1;
  const SubspaceResult r = SSDB_SSPACE(a.data(), m.data(), p.data(), work.arrays(), n, static_cast<std::int64_t>(a.size()),
                                       3, 1e-6, work.size.q, 1, ifss, tape);
  // State 2 marks the unconverged end, against 1 for a converged one. A limit of 1 reports two
  // passes.
  EXPECT_EQ(r.state, 2);
  EXPECT_EQ(r.passes, 2);
  EXPECT_EQ(ifss, 0);
  EXPECT_FALSE(r.sturm_checked);
}

TEST(Subspace, JacobiSolvesReducedProblems) {
  {  // one equation: lambda = A/B, Q = 1 unscaled
    // Scaling to q B q = 1 would give 0.5 here, but a single equation keeps q at 1.
    double a = 6, b = 4, q = 0, ev = 0, d = 0;
    SSDB_JACOBI(&a, &b, &q, &ev, &d, 1, 1e-12, 12);
    EXPECT_EQ(ev, 1.5);
    EXPECT_EQ(q, 1.0);
  }
  {  // diagonal: Q = I / sqrt(B)
    // Matrices are passed as the upper triangle packed by rows, here 11, 12, 22. Both ratios, 2/4
    // and 8/16, are 0.5, and the vectors are scaled by 1/2 and 1/4.
    std::vector<double> a = {2, 0, 8}, b = {4, 0, 16}, q(4), ev(2), d(2);
    SSDB_JACOBI(a.data(), b.data(), q.data(), ev.data(), d.data(), 2, 1e-12, 12);
    EXPECT_EQ(ev, (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(q, (std::vector<double>{0.5, 0, 0, 0.25}));
  }
  {  // general 3x3 pair: A q = lambda B q and q^T B q = 1
    const double A[3][3] = {{4, 1, 0.5}, {1, 3, 0.2}, {0.5, 0.2, 2}}, B[3][3] = {{2, 0.3, 0}, {0.3, 1, 0.1}, {0, 0.1, 1.5}};
    std::vector<double> a, b;
    for (int i = 0; i < 3; ++i)
      for (int k = i; k < 3; ++k) a.push_back(A[i][k]), b.push_back(B[i][k]);
    std::vector<double> q(9), ev(3), d(3);
    SSDB_JACOBI(a.data(), b.data(), q.data(), ev.data(), d.data(), 3, 1e-12, 12);
    for (int c = 0; c < 3; ++c) {
      double qbq = 0;
      for (int i = 0; i < 3; ++i) {
        double aq = 0, bq = 0;
        // Vector c takes three consecutive words of q and belongs to ev[c], so the check needs no
        // particular order of the eigenvalues.
        for (int k = 0; k < 3; ++k) aq += A[i][k] * q[c * 3 + k], bq += B[i][k] * q[c * 3 + k];
        EXPECT_NEAR(aq, ev[c] * bq, 1e-10);
        qbq += q[c * 3 + i] * bq;
      }
      EXPECT_NEAR(qbq, 1.0, 1e-10);
    }
  }
  {  // not positive definite: the word of the diagonal term is named
    std::vector<double> a = {1, 0, -1}, b = {1, 0, 1}, q(4), ev(2), d(2);
    try {
      SSDB_JACOBI(a.data(), b.data(), q.data(), ev.data(), d.data(), 2, 1e-12, 12);
      FAIL();
    } catch (const SolverFailure& f) {
      EXPECT_EQ(f.kind, FailureKind::JacobiNotPositive);
      // The index is the 1-based word in the packed triangle, so the second diagonal term of a 2x2
      // matrix is word 3, not 2.
      EXPECT_EQ(f.index, 3);
      EXPECT_EQ(f.a, -1.0);
    }
  }
}

TEST(Subspace, ClusterShiftAndExpectedCount) {
  struct Row {
    double l2, e2;
    double shift_of;
    int count;
  };
  // The 1 % band comes from a float constant widened to double; a double 0.01 would differ by more
  // than EXPECT_DOUBLE_EQ allows.
  const double band = 1.0 + static_cast<double>(0.01f);
  // In the first row the second value is 5 % away and its error 1e-3 exceeds the 1e-6 tolerance,
  // so only 10 counts and the shift is about 10.1. In the second row 10.05 lies within the band of
  // 10 and has converged, so both count and the shift moves to about 10.15.
  for (const Row r : {Row{10.5, 1e-3, 10.0, 1}, Row{10.05, 1e-6, 10.05, 2}}) {
    const double ev[] = {10.0, r.l2}, eps[] = {1e-8, r.e2};
    double bup[2], blo[2], bupc[2], shift = 0;
    std::int32_t counts[2], nei = 0;
    SSDB_SCHECK(ev, eps, bup, blo, bupc, counts, 2, nei, 1e-6, shift);
    EXPECT_EQ(nei, r.count);
    EXPECT_DOUBLE_EQ(shift, r.shift_of * band);
  }
  // The only value has an error of 1, far above the tolerance, which leaves nothing converged to
  // place a shift above.
  const double ev[] = {1.0}, eps[] = {1.0};
  double bup[1], blo[1], bupc[1], shift = 0;
  std::int32_t counts[1], nei = 0;
  EXPECT_THROW(SSDB_SCHECK(ev, eps, bup, blo, bupc, counts, 1, nei, 1e-6, shift), SolverFailure);
}

TEST(Subspace, FactorisationChecksMultiplierAndPivot) {
  auto two = [](double d, double g, double x) {
    Dense k(2);
    k(1, 1) = d, k(1, 2) = k(2, 1) = g, k(2, 2) = x;
    return k;
  };
  std::vector<double> a;
  std::vector<std::int64_t> p;
  // The multiplier is g / d = 9.99e6, just under the limit that 1e7 reaches below. The large x
  // keeps the second pivot, x - g^2 / d, positive at about 9e14, so only the multiplier is tested.
  diag_first(two(1.0, 9.99e6, 1e15), {1, 1}, a, p);
  EXPECT_NO_THROW(SSDB_DECOMP(a.data(), p.data(), 2, 0));
  diag_first(two(1.0, 1e7, 1e15), {1, 1}, a, p);
  try {
    SSDB_DECOMP(a.data(), p.data(), 2, 1);  // also with non-positive pivots admitted
    FAIL();
  } catch (const SolverFailure& f) {
    EXPECT_EQ(f.kind, FailureKind::MultiplierGrowth);
    EXPECT_EQ(f.index, 2);
    EXPECT_EQ(f.a, 1e7);
  }
  // The second pivot is 0.5 - 1 * 1 / 1 = -0.5, which the last argument 0 does not admit.
  diag_first(two(1.0, 1.0, 0.5), {1, 1}, a, p);
  try {
    SSDB_DECOMP(a.data(), p.data(), 2, 0);
    FAIL();
  } catch (const SolverFailure& f) {
    EXPECT_EQ(f.kind, FailureKind::NonPositivePivot);
    EXPECT_EQ(f.index, 2);
    EXPECT_EQ(f.a, -0.5);
  }
  diag_first(two(2.0, 2.0, 2.0), {1, 1}, a, p);  // pivot exactly 0
  SSDB_DECOMP(a.data(), p.data(), 2, 1);
  EXPECT_EQ(a[0], 2.0);
  // The pivot 2 - 2 * 2 / 2 = 0 is replaced by a tiny negative number. a[1] is the second
  // diagonal, since columns start at their diagonal.
  EXPECT_EQ(a[1], static_cast<double>(-1.0e-16f));

  std::vector<float> one = {4.0f}, v = {2.0f};
  std::vector<std::int32_t> p1 = {1, 2};
  SSSN_DECOMP(one.data(), p1.data(), 1, 0);  // one equation: nothing factorised
  SSSN_REDBAK(one.data(), v.data(), p1.data(), 1);
  EXPECT_EQ(v[0], 0.5f);
}

TEST(Subspace, ProfileProductMatchesDense) {
  const int n = 30;
  const std::vector<int> tops = eqtest::random_tops(n, 9, 4);
  const EQNDAT eq = eqtest::profile_from_tops(tops);
  // Symmetric with a dominant diagonal, so the factorisation below can run with non-positive
  // pivots refused.
  const Dense k = eqtest::random_profile_matrix(eq, n, 4, false);
  std::vector<double> a;
  std::vector<std::int64_t> p;
  diag_first(k, tops, a, p);
  std::vector<double> v(n), t(n);
  for (int i = 0; i < n; ++i) v[i] = 1.0 + 0.1 * i;
  SSDB_MULTK(t.data(), a.data(), v.data(), p.data(), n);
  for (int i = 1; i <= n; ++i) {
    long double ref = 0;
    for (int j = 1; j <= n; ++j) ref += k(i, j) * v[j - 1];
    EXPECT_NEAR(t[i - 1], static_cast<double>(ref), 1e-12 * std::fabs(static_cast<double>(ref)));
  }
  // reduction with the factors solves the system
  std::vector<double> x = t;
  // Overwrites a with the factors, so the product has to be formed before this. x starts as K v
  // and must end as v.
  SSDB_DECOMP(a.data(), p.data(), n, 0);
  SSDB_REDBAK(a.data(), x.data(), p.data(), n);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], v[i], 1e-12);
}
