// The condensation of internal and released beam freedoms against dense
// algebra, its recovery, the reordering and the nine-freedom transform.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "solver/px/beam/beam_context.h"
#include "solver/px/beam/condensation.h"
#include "solver/px/beam/tests/beam_fixture.h"

namespace solver::px::testing {
namespace {

// A symmetric, diagonally dominant 9 x 9 matrix and a vector.
struct System {
  // Both are addressed by 1-based freedom numbers: at() maps (i, j) to the column-major slot (i -
  // 1) + 9 (j - 1), while F takes an explicit i - 1.
  std::array<double, 81> K{};
  std::array<double, 9> F{};
  explicit System(unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    // Each draw goes to (i, j) and (j, i), so the matrix is symmetric by construction.
    for (int j = 1; j <= 9; ++j)
      for (int i = 1; i <= j; ++i) at(K, i, j) = at(K, j, i) = d(g);
    // The other eight entries of a row add up to at most 8 in magnitude and the diagonal is at
    // least 9, so elimination meets no zero pivot whichever freedoms are condensed.
    for (int i = 1; i <= 9; ++i) at(K, i, i) += 10.0, F[static_cast<std::size_t>(i - 1)] = d(g);
  }
};

// Kr - Krc Kcc^-1 Kcr and Fr - Krc Kcc^-1 Fc for retained 1..kc-1.
void schur(const System& s, int kc, std::vector<double>& K, std::vector<double>& F) {
  std::vector<int> cond;
  for (int i = kc; i <= 9; ++i) cond.push_back(i);
  const int r = kc - 1;
  K.assign(static_cast<std::size_t>(r * r), 0.0);
  F.assign(static_cast<std::size_t>(r), 0.0);
  std::vector<double> fc;
  for (int i : cond) fc.push_back(s.F[static_cast<std::size_t>(i - 1)]);
  // xf is Kcc^-1 Fc in the order of cond, so xf[k] belongs to freedom cond[k] in the loop below.
  const std::vector<double> xf = solve(s.K, cond, fc);
  for (int i = 1; i <= r; ++i) {
    double f = s.F[static_cast<std::size_t>(i - 1)];
    for (std::size_t k = 0; k < cond.size(); ++k) f -= s.K[(i - 1) + 9 * (cond[k] - 1)] * xf[k];
    F[static_cast<std::size_t>(i - 1)] = f;
  }
  for (int j = 1; j <= r; ++j) {
    // One dense solve per retained column: x is Kcc^-1 times the condensed part of column j, which
    // the rows Krc then take off the retained entries.
    std::vector<double> col;
    for (int i : cond) col.push_back(s.K[(i - 1) + 9 * (j - 1)]);
    const std::vector<double> x = solve(s.K, cond, col);
    for (int i = 1; i <= r; ++i) {
      double v = s.K[(i - 1) + 9 * (j - 1)];
      for (std::size_t k = 0; k < cond.size(); ++k) v -= s.K[(i - 1) + 9 * (cond[k] - 1)] * x[k];
      // The result is packed with stride r, not 9. For kc = 5 it is 4 x 4, and entry (2, 3) sits
      // at 1 + 4 * 2 = 9.
      K[static_cast<std::size_t>((i - 1) + r * (j - 1))] = v;
    }
  }
}

TEST(BeamCondensation, StaticCondensationIsTheSchurComplement) {
  // kc is the first condensed freedom: 5 condenses five freedoms and keeps four, 7 condenses 7 to
  // 9, and 9 condenses the last alone.
  for (int kc : {5, 7, 9}) {
    System s(static_cast<unsigned>(kc));
    System c = s;
    STATC(c.K.data(), c.F.data(), kc, 9, 0);
    std::vector<double> K, F;
    schur(s, kc, K, F);
    const int r = kc - 1;
    // Only the retained block is compared; what STATC leaves in the rows and columns from kc on is
    // not part of this check.
    for (int i = 1; i <= r; ++i) {
      EXPECT_NEAR(c.F[static_cast<std::size_t>(i - 1)], F[static_cast<std::size_t>(i - 1)], 1e-6) << kc;
      for (int j = 1; j <= r; ++j)
        EXPECT_NEAR(at(c.K, i, j), K[static_cast<std::size_t>((i - 1) + r * (j - 1))], 1e-6) << kc;
    }
  }
}

TEST(BeamCondensation, ModeOtherThanZeroCondensesTheVectorOnly) {
  System s(3), c = s;
  // With kc = 9 a single freedom goes, so the unreduced K holds all the vector needs: F(i) -
  // K(i,9) F(9) / K(9,9). K must come back bit for bit.
  STATC(c.K.data(), c.F.data(), 9, 9, 2);
  EXPECT_EQ(c.K, s.K);
  std::vector<double> K, F;
  schur(s, 9, K, F);
  for (int i = 1; i <= 8; ++i) EXPECT_NEAR(c.F[static_cast<std::size_t>(i - 1)], F[static_cast<std::size_t>(i - 1)], 1e-6);
}

TEST(BeamCondensation, ZeroPivotsAreRefused) {
  System s(4);
  // A row exchange could still solve the block 7 to 9, but a zero on the diagonal is itself
  // refused.
  at(s.K, 9, 9) = 0.0;
  EXPECT_THROW(STATC(s.K.data(), s.F.data(), 7, 9, 0), ZeroPivot);
  // Columns start at A[0] and A[5]. Eliminating the first row leaves 4 - 2 * 2 / 1 = 0 as the
  // second pivot.
  float A[25] = {1, 2, 0, 0, 0, 2, 4};  // (5, 2): [[1, 2], [2, 4]]
  double B[2] = {1, 1};
  EXPECT_THROW(INVER(A, B, 2), ZeroPivot);
  // The element number is right-aligned in seven columns, here five blanks before 42.
  EXPECT_EQ(zero_pivot_message(42), " BEAM ELEMENT     42: ZERO PIVOT IN THE CONDENSATION");
}

TEST(BeamCondensation, SmallSolve) {
  float A[25] = {4, 1, 2, 0, 0, 1, 3, 1, 0, 0, 2, 1, 5};  // (5, 3) by columns
  double B[3] = {1, 2, 3};
  // INVER leaves the solution in B, overwriting the right-hand side.
  INVER(A, B, 3);
  // The same matrix is laid out again with stride 9, since solve() reads a 9 x 9 array and INVER a
  // stride of 5.
  const std::array<double, 81> K = [] {
    std::array<double, 81> k{};
    const double m[3][3] = {{4, 1, 2}, {1, 3, 1}, {2, 1, 5}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) k[static_cast<std::size_t>(i + 9 * j)] = m[i][j];
    return k;
  }();
  const std::vector<double> x = solve(K, {1, 2, 3}, {1, 2, 3});
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(B[i], x[static_cast<std::size_t>(i)], 1e-6);
}

// The recovery solves the condensed rows for the condensed increments,
// given the retained ones, for a hinge at node I (rotation 3 behind the
// retained freedoms) and for three internal freedoms.
TEST(BeamCondensation, RecoverySolvesTheKeptRows) {
  struct Case {
    std::int32_t krel, n, kc;
  };
  // The condensed counts n - kc + 1 are 1, 3 and 5; the last case, two released rotations and
  // three internal freedoms, fills all five rows of CR.
  for (const Case k : {Case{1, 6, 6}, Case{0, 9, 7}, Case{2, 9, 5}}) {
    System s(static_cast<unsigned>(k.n + k.kc));
    // The element's matrix in condensed order, as TRNHG gives it.
    std::array<double, 81> KS{};
    std::array<double, 9> FS{};
    TRNHG(1, k.n, k.krel, s.K.data(), KS.data(), s.F.data(), FS.data());
    // CR holds the condensed rows with stride 5 and CF their right-hand sides. Both are REAL,
    // hence the wider tolerance of the residual check.
    float CR[45] = {}, CF[5] = {};
    for (int i = k.kc, c = 1; i <= k.n; ++i, ++c) {
      CF[c - 1] = static_cast<float>(FS[static_cast<std::size_t>(i - 1)]);
      for (int j = 1; j <= k.n; ++j) CR[(c - 1) + 5 * (j - 1)] = static_cast<float>(at(KS, i, j));
    }
    // Increments are in element order. The entries of released rotations (0.3 at 3, and for krel 2
    // also -0.1 at 6) are starting values that the recovery must replace.
    double U[9] = {0.1, -0.2, 0.3, 0.05, 0.15, -0.1, 0, 0, 0};
    const double U0[6] = {U[0], U[1], U[2], U[3], U[4], U[5]};
    float UT[9] = {};
    EXTRC(CR, CF, U, UT, k.n, k.kc, k.krel);
    // Each condensed row of K (element order) times U equals its residual.
    const std::int32_t* Q = k.krel == 1 || k.krel == 2 ? IPRMR[static_cast<std::size_t>(k.krel - 1)].data() : nullptr;
    for (int i = k.kc; i <= k.n; ++i) {
      // Q turns a condensed position into the element freedom it came from; without a permutation
      // the two are the same.
      const int e = Q ? Q[i - 1] : i;
      double row = 0;
      for (int j = 1; j <= k.n; ++j) row += at(s.K, e, j) * U[j - 1];
      EXPECT_NEAR(row, s.F[static_cast<std::size_t>(e - 1)], 2e-5) << k.krel << " " << k.n;
    }
    for (int i = 1; i <= 6; ++i) {
      // IPRMB goes the other way, from element freedom to condensed position; a position below kc
      // is retained and must keep its increment exactly.
      const int pos = k.krel == 1 || k.krel == 2 ? IPRMB[static_cast<std::size_t>(k.krel - 1)][static_cast<std::size_t>(i - 1)] : i;
      if (pos < k.kc) {
        EXPECT_EQ(U[i - 1], U0[i - 1]) << "retained " << i;
      }
    }
    for (int i = 7; i <= k.n; ++i) EXPECT_FLOAT_EQ(UT[i - 1], static_cast<float>(U[i - 1]));
  }
}

TEST(BeamCondensation, RecoveryWithoutACondensedFreedomChangesNothing) {
  float CR[45] = {1}, CF[5] = {1};
  double U[9] = {1, 2, 3, 4, 5, 6, 0, 0, 0};
  float UT[9] = {};
  // kc = 7 lies beyond n = 6, so there is no row to recover; the nonzero CR and CF would expose a
  // stray update.
  EXTRC(CR, CF, U, UT, 6, 7, -2);
  EXPECT_EQ(U[2], 3.0);
  EXPECT_EQ(CF[0], 1.0f);
}

TEST(BeamCondensation, ReorderingRoundTripClearsTheReleasedRotations) {
  for (std::int32_t krel : {1, -1, 2}) {
    System s(11), back = s;
    std::array<double, 81> KW{};
    std::array<double, 9> FW{};
    TRNHG(1, 9, krel, s.K.data(), KW.data(), s.F.data(), FW.data());
    // IPRMB is indexed by krel - 1, so krel -1 has no row in it and must not reach the lookup.
    if (krel != -1) {  // rotation 3 stands behind the retained freedoms
      const int pos = IPRMB[static_cast<std::size_t>(krel - 1)][2];
      EXPECT_EQ(FW[static_cast<std::size_t>(pos - 1)], s.F[2]);
    }
    // The target starts at zero, so a released entry reads zero whether TRNHG writes it or leaves
    // it alone.
    back.K.fill(0.0), back.F.fill(0.0);
    TRNHG(2, 9, krel, back.K.data(), KW.data(), back.F.data(), FW.data());
    // krel 1 releases rotation 3, -1 rotation 6, and 2 both.
    auto cleared = [krel](int i) { return ((krel == 1 || krel == 2) && i == 3) || ((krel == -1 || krel == 2) && i == 6); };
    for (int i = 1; i <= 9; ++i) {
      EXPECT_EQ(back.F[static_cast<std::size_t>(i - 1)], cleared(i) ? 0.0 : s.F[static_cast<std::size_t>(i - 1)]);
      for (int j = 1; j <= 9; ++j) {
        // Clearing stays within freedoms 1 to 6: for krel 1 entry (3,6) becomes zero, but the
        // coupling (3,8) to an internal freedom survives.
        const bool gone = (cleared(i) && j <= 6) || (cleared(j) && i <= 6);
        EXPECT_EQ(at(back.K, i, j), gone ? 0.0 : at(s.K, i, j)) << krel << ": " << i << "," << j;
      }
    }
  }
}

// TRNSF is T^T K T and T^T F for rotations 3 = 3 + 8 and 6 = 6 + 9, with
// K(8,9) taking 2 K(3,9) in place of K(3,9) + K(6,8).
TEST(BeamCondensation, NineFreedomTransform) {
  System s(5);
  // The offset of 0.5 keeps K(6,8) apart from K(3,9); if they were equal, 2 K(3,9) and K(3,9) +
  // K(6,8) could not be told apart. Both halves are set to keep the symmetry.
  at(s.K, 6, 8) = at(s.K, 8, 6) = at(s.K, 3, 9) + 0.5;
  System t = s;
  TRNSF(t.K.data(), t.F.data(), 9, 1);
  std::array<double, 81> T{};
  for (int i = 1; i <= 9; ++i) at(T, i, i) = 1.0;
  at(T, 3, 8) = at(T, 6, 9) = 1.0;
  for (int i = 1; i <= 9; ++i) {
    double f = 0;
    for (int k = 1; k <= 9; ++k) f += at(T, k, i) * s.F[static_cast<std::size_t>(k - 1)];
    EXPECT_NEAR(t.F[static_cast<std::size_t>(i - 1)], f, 1e-12);
    for (int j = 1; j <= 9; ++j) {
      double v = 0;
      for (int a = 1; a <= 9; ++a)
        for (int b = 1; b <= 9; ++b) v += at(T, a, i) * at(s.K, a, b) * at(T, b, j);
      // The plain product at (8,9) is K(8,9) + K(3,6) + K(3,9) + K(6,8). Adding K(3,9) - K(6,8),
      // here -0.5, turns the last two terms into 2 K(3,9).
      if ((i == 8 && j == 9) || (i == 9 && j == 8)) v += at(s.K, 3, 9) - at(s.K, 6, 8);
      EXPECT_NEAR(at(t.K, i, j), v, 1e-12) << i << "," << j;
    }
  }
}

}  // namespace
}  // namespace solver::px::testing
