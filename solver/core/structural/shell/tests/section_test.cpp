/*
 * Checks the shell section kernels against closed forms, hand-worked numbers and dense reference
 * algebra. Matrices are stored by columns. For the condensation tests spd12 supplies the stiffness
 * and schur the expected result, which it builds with MATINV; the last test therefore checks
 * MATINV by a plain product. CONBDOF has to run before BDSCELSTF, since it fills the ordering and
 * the NKEEP that the condensation takes.
 */
#include "solver/core/structural/shell/section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/structural/shell/face_areas.h"

namespace solver::shell {
namespace {

// Symmetric positive definite 12 x 12 test matrix (leading dimension 12).
std::vector<double> spd12() {
  std::vector<double> G(144), K(144, 0.0);
  for (int i = 0; i < 144; ++i) G[i] = std::sin(0.7 * i + 0.3);
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) {
      for (int k = 0; k < 12; ++k) K[12 * j + i] += G[12 * i + k] * G[12 * j + k];
      // G times its transpose has no negative eigenvalue, so adding 3 to the diagonal makes every
      // block picked for elimination invertible.
      if (i == j) K[12 * j + i] += 3.0;
    }
  return K;
}

// Dense Schur complement over the kept index list (0-based).
std::vector<double> schur(const std::vector<double>& K, const std::vector<int>& keep,
                          const std::vector<int>& drop) {
  const int nd = static_cast<int>(drop.size()), nk = static_cast<int>(keep.size());
  std::vector<double> Kii(nd * nd);
  for (int a = 0; a < nd; ++a)
    for (int b = 0; b < nd; ++b) Kii[nd * b + a] = K[12 * drop[b] + drop[a]];
  MATINV(Kii.data(), nd);
  std::vector<double> S(nk * nk);
  for (int a = 0; a < nk; ++a)
    for (int b = 0; b < nk; ++b) {
      double v = K[12 * keep[b] + keep[a]];
      for (int c = 0; c < nd; ++c)
        for (int d = 0; d < nd; ++d)
          v -= K[12 * drop[c] + keep[a]] * Kii[nd * d + c] * K[12 * keep[b] + drop[d]];
      // Packed by position in keep, with leading dimension nk instead of 12: for {0, 1, 2, 3, 6,
      // ...} freedom 6 lands in row 4.
      S[nk * b + a] = v;
    }
  return S;
}

TEST(ShellSection, RigiditiesOfAnUnreinforcedSection) {
  float props[133] = {0};
  props[W_E - 1] = 2.0e5f;
  props[W_NU - 1] = 0.0f;
  props[W_THICK - 1] = 0.5f;
  props[W_FMEMB - 1] = 1.0f;
  props[W_FBEND - 1] = 2.0f;
  const double rb[4] = {1, 1, 1, 1};
  double Db[9], Dm[9];
  SELASTIC(props, 1.0, rb, Db, Dm);
  // Bending takes the factor 2 and t^3 / 12 = 0.125 / 12, about 0.02083 in all; the membrane terms
  // are expected without the thickness.
  const double E = 2.0e5, c = 2.0 * 0.125 / 12;
  const double dm[9] = {E, 0, 0, 0, E, 0, 0, 0, E / 2};
  for (int i = 0; i < 9; ++i) {
    EXPECT_DOUBLE_EQ(Dm[i], dm[i]) << i;
    EXPECT_NEAR(Db[i], c * dm[i], 1e-9) << i;
  }
  // Poisson coupling, the modulus factor and the smeared-bar factors.
  props[W_NU - 1] = 0.25f;
  const double rb2[4] = {1.5, 2.0, 3.0, 4.0};
  SELASTIC(props, 0.5, rb2, Db, Dm);
  // ep = 2e5 * 0.5 / 0.9375, about 106667. The bar factors alternate membrane and bending: 1.5 and
  // 3 scale Dm[0] and Dm[4], 2 and 4 scale Db[0] and Db[4]. Coupling and shear, 0.25 ep and 0.375
  // ep, take none.
  const double ep = E * 0.5 / (1 - 0.0625);
  EXPECT_DOUBLE_EQ(Dm[0], 1.5 * ep);
  EXPECT_DOUBLE_EQ(Dm[4], 3.0 * ep);
  EXPECT_DOUBLE_EQ(Dm[1], 0.25 * ep);
  EXPECT_DOUBLE_EQ(Dm[3], Dm[1]);
  EXPECT_DOUBLE_EQ(Dm[8], 0.375 * ep);
  EXPECT_NEAR(Db[0], 2.0 * c * ep, 1e-9);
  EXPECT_NEAR(Db[4], 4.0 * c * ep, 1e-9);
}

TEST(ShellSection, ResultantsLessTheirThermalParts) {
  // Membrane operator of pure expansion: each node's u = a x_i gives ex = a.
  double B[36] = {0}, D[9] = {2, 0.5, 0, 0.5, 2, 0, 0, 0, 0.75};
  B[0] = 1;   // ex from column 1
  B[13] = 1;  // ey from column 5
  B[2] = 0.5;  // gxy from column 1
  const double um[8] = {1e-3, 0, 0, 0, 1e-3, 0, 0, 0};
  double sig[3], eps[7];
  SFORIN(B, D, um, sig, 0, 1e-3, eps);
  EXPECT_DOUBLE_EQ(eps[0], 0.0);
  EXPECT_DOUBLE_EQ(eps[1], 0.0);
  EXPECT_DOUBLE_EQ(eps[2], 0.5e-3);  // shear keeps its strain
  EXPECT_DOUBLE_EQ(sig[0], 0.0);
  EXPECT_DOUBLE_EQ(sig[2], 0.75 * 0.5e-3);
  double BB[36] = {0}, ub[12] = {0}, mom[3];
  BB[0] = 1;
  ub[0] = 2e-3;
  SFORBD(BB, D, ub, mom, 5e-4, eps);
  // The thermal curvature comes off both directions: 2e-3 - 5e-4 in x, and -5e-4 in y, where the
  // displacements give nothing.
  EXPECT_DOUBLE_EQ(eps[4], 1.5e-3);
  EXPECT_DOUBLE_EQ(eps[5], -5e-4);
  EXPECT_DOUBLE_EQ(mom[0], 2 * 1.5e-3 - 0.5 * 5e-4);
  double F[24];
  for (int i = 0; i < 24; ++i) F[i] = i + 1;
  std::vector<float> st(12 * 9, 0.f);
  SHELNDF(F, st.data(), 12);
  EXPECT_EQ(st[12 * 5 + 0], -1.f);
  EXPECT_EQ(st[12 * 8 + 5], -24.f);
}

TEST(ShellStiffness, PointAccumulationIsFacBtDB) {
  double B[36], D[9] = {3, 1, 0.2, 1, 2, 0.1, 0.2, 0.1, 1};
  for (int i = 0; i < 36; ++i) B[i] = std::cos(1.3 * i);
  for (int nic : {0, 2}) {
    // Ones inside the active block show that the kernel adds to what is there; the -9 outside
    // shows that it stays within 8 + 2 nic freedoms.
    std::vector<double> K(144, -9.0);
    const int n = 8 + 2 * nic;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) K[12 * j + i] = 1.0;
    SHELISTF(B, D, 0.5, K.data(), nic);
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 12; ++i) {
        if (i >= n || j >= n) {
          EXPECT_EQ(K[12 * j + i], -9.0);
          continue;
        }
        double v = 0;
        for (int r = 0; r < 3; ++r)
          for (int s = 0; s < 3; ++s) v += B[3 * i + r] * D[3 * s + r] * B[3 * j + s];
        EXPECT_NEAR(K[12 * j + i], 1.0 + 0.5 * v, 1e-13);
      }
  }
  std::vector<double> Kb(144, 0.0);
  SHELBSTF(B, D, 0.0, Kb.data());
  for (double v : Kb) EXPECT_EQ(v, 0.0);
}

TEST(ShellCondensation, InPlaneModesGiveTheSchurComplement) {
  const std::vector<double> K = spd12();
  double SK8[64], SKW[144], SKC[96];
  IPSCELSTF(SK8, K.data(), SKW, SKC, 2, 1);
  // Input order u1-4, mode u, mode u, v1-4, mode v, mode v.
  const std::vector<double> S = schur(K, {0, 1, 2, 3, 6, 7, 8, 9}, {4, 5, 10, 11});
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      EXPECT_NEAR(SK8[8 * j + i], S[8 * j + i], 1e-10) << i << "," << j;
      EXPECT_NEAR(SK8[8 * j + i], SK8[8 * i + j], 1e-10);
    }
  // The coupling rows of the modes in the reordered columns.
  IPSCELSTF(SK8, K.data(), SKW, SKC, 2, 0);
  // With a last argument of 0 these entries are plain copies of K. Rows 0-3 are input freedoms 4,
  // 5, 10, 11; the columns run u1-4, v1-4, then the modes, so column 4 is input 6.
  EXPECT_DOUBLE_EQ(SKC[8 * 0 + 0], K[12 * 0 + 4]);   // mode u1 with u1
  EXPECT_DOUBLE_EQ(SKC[8 * 4 + 3], K[12 * 6 + 11]);  // mode v2 with v1
  EXPECT_DOUBLE_EQ(SKC[8 * 11 + 2], K[12 * 11 + 10]);
  // Without modes: the leading block.
  IPSCELSTF(SK8, K.data(), SKW, SKC, 0, 1);
  EXPECT_DOUBLE_EQ(SK8[8 * 7 + 6], K[12 * 7 + 6]);
}

// One release pattern with the freedoms it should free, at three freedoms a node. Edge 3 joins
// nodes 3 and 4 of a quadrilateral, giving 8 and 11, but nodes 3 and 1 of a triangle, giving 8 and
// 2. A triangle ignores the flag of edge 4.
struct ReleaseCase {
  const char* name;
  int nshape;
  std::int32_t irel[4];
  std::vector<int> released;  // 1-based
};

TEST(ShellCondensation, EdgeReleasesFreeTheirRotationsAndCondense) {
  const std::vector<ReleaseCase> cases = {
      {"quadrilateral, all edges", QUADRILATERAL, {1, 1, 1, 1}, {2, 3, 5, 6, 8, 9, 11, 12}},
      {"quadrilateral, edge 3", QUADRILATERAL, {0, 0, 1, 0}, {8, 11}},
      {"triangle, edges 1 and 3", TRIANGLE, {1, 0, 1, 0}, {2, 5, 8}},
      {"triangle, edge 3", TRIANGLE, {0, 0, 1, 0}, {2, 8}},
      {"triangle, edge 4 only", TRIANGLE, {0, 0, 0, 1}, {}},
  };
  const std::vector<double> K = spd12();
  for (const ReleaseCase& c : cases) {
    std::int32_t IORDB[12], LREL[12], NKEEP;
    CONBDOF(IORDB, LREL, c.irel, NKEEP, c.nshape);
    const int nrel = static_cast<int>(c.released.size());
    // NKEEP is the 1-based place of the first released freedom in the new order: 11 with two
    // released, 13 (past the end) with none.
    EXPECT_EQ(NKEEP, 13 - nrel) << c.name;
    std::vector<int> keep, drop;
    for (int k = 1; k <= 12; ++k) {
      bool r = false;
      for (int v : c.released) r = r || v == k;
      (r ? drop : keep).push_back(k - 1);
    }
    for (int l = 0; l < 12; ++l) {
      // Kept freedoms come first, released ones last, each group ascending. For the
      // quadrilateral's edge 3 LREL is 1-7, 9, 10, 12, 8, 11, and its inverse IORDB puts freedom 8
      // at place 11.
      const int expect = l < NKEEP - 1 ? keep[l] + 1 : drop[l - (NKEEP - 1)] + 1;
      EXPECT_EQ(LREL[l], expect) << c.name;
      EXPECT_EQ(IORDB[LREL[l] - 1], l + 1);
    }
    double SKB[144], SKW[144], SKC[96];
    // The flag sum is 1 for the triangle with edge 4 only, though nothing is released; NKEEP = 13
    // must then leave the matrix unchanged.
    BDSCELSTF(SKB, K.data(), SKW, SKC, c.irel[0] + c.irel[1] + c.irel[2] + c.irel[3], NKEEP, 1,
              IORDB);
    if (nrel == 0) {
      for (int i = 0; i < 144; ++i) EXPECT_DOUBLE_EQ(SKB[i], K[i]) << c.name;
      continue;
    }
    const std::vector<double> S = schur(K, keep, drop);
    const int nk = static_cast<int>(keep.size());
    for (int b = 0; b < nk; ++b)
      for (int a = 0; a < nk; ++a)
        EXPECT_NEAR(SKB[12 * keep[b] + keep[a]], S[nk * b + a], 1e-10) << c.name;
    // The condensed matrix keeps its 12 x 12 numbering, so released rows and columns have to be
    // exactly zero instead of being left out.
    for (int d : drop)
      for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(SKB[12 * d + i], 0.0) << c.name;
        EXPECT_EQ(SKB[12 * i + d], 0.0) << c.name;
      }
  }
}

TEST(ShellCondensation, InverseAndZeroPivots) {
  std::vector<double> K = spd12(), A = K;
  MATINV(A.data(), 12);
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) {
      double v = 0;
      for (int k = 0; k < 12; ++k) v += K[12 * k + i] * A[12 * j + k];
      EXPECT_NEAR(v, i == j ? 1.0 : 0.0, 1e-10);
    }
  double L[9] = {2, 1, 4, 0, 3, 5, 0, 0, 4};  // lower triangular by columns
  MATINV(L, 3);
  EXPECT_DOUBLE_EQ(L[0], 0.5);
  EXPECT_DOUBLE_EQ(L[1], -1.0 / 6.0);
  EXPECT_DOUBLE_EQ(L[4], 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(L[8], 0.25);
  // A zero diagonal is no obstacle (rows are exchanged); a singular matrix is.
  double Z[4] = {0, 1, 1, 0};
  MATINV(Z, 2);
  EXPECT_DOUBLE_EQ(Z[1], 1.0);
  EXPECT_DOUBLE_EQ(Z[0], 0.0);
  // The second row is twice the first, and these small integers eliminate exactly, so the pivot is
  // a true zero, not a rounding remainder.
  double Sg[4] = {1, 2, 2, 4};
  EXPECT_THROW(MATINV(Sg, 2), PivotError);
  std::vector<double> S = K;
  SLSTATCO(S.data(), 12, 0);
  EXPECT_EQ(S, K);
  // SLSTATCO eliminates the last freedom on its own diagonal, without the row exchange of MATINV,
  // so a zero there stops it.
  S[12 * 11 + 11] = 0.0;
  EXPECT_THROW(SLSTATCO(S.data(), 12, 1), PivotError);
}

}  // namespace
}  // namespace solver::shell
