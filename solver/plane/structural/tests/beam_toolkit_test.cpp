// The beam toolkit against dense algebra: the slope transform as T^T K T,
// the release permutation with the condensation as a Schur complement, the
// recovery of condensed freedoms, the layer placement and the closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "solver/plane/structural/beam.h"
#include "solver/plane/structural/beam_pass.h"
#include "solver/plane/structural/beam_steps.h"
#include "solver/plane/structural/tests/beam_fixture.h"

using namespace solver::plane::structural;

namespace {

std::vector<double> random_spd(unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> A(81), K(81, 0.0);
  for (double& a : A) a = u(gen);
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) {
      for (int k = 0; k < 9; ++k) K[9 * j + i] += A[9 * i + k] * A[9 * j + k];
      if (i == j) K[9 * j + i] += 9;
    }
  return K;
}

}  // namespace

TEST(BeamToolkit, SlopeTransformIsTheCongruenceWithT) {
  // T = I + e3 e8^T + e6 e9^T: K' = T^T K T, F' = T^T F.
  std::vector<double> K = random_spd(1), F(9);
  for (int i = 0; i < 9; ++i) F[i] = i + 1;
  double T[81] = {};
  for (int i = 0; i < 9; ++i) T[10 * i] = 1;
  T[9 * 7 + 2] = T[9 * 8 + 5] = 1;  // T(3, 8), T(6, 9)
  std::vector<double> want(81, 0.0), fwant(9, 0.0);
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) {
      for (int a = 0; a < 9; ++a)
        for (int b = 0; b < 9; ++b) want[9 * j + i] += T[9 * i + a] * K[9 * b + a] * T[9 * j + b];
      fwant[i] += T[9 * i + j] * F[j];
    }
  TRNSF(K.data(), F.data(), 9, 1);
  for (int k = 0; k < 81; ++k) EXPECT_NEAR(K[k], want[k], 1e-12) << k;
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(F[k], fwant[k], 1e-12) << k;
}

TEST(BeamToolkit, ReleaseCondensationIsTheSchurComplement) {
  // For codes 0, 1, 2 and -1 with nine freedoms: the kept block after
  // TRNHG, STATC and TRNHG back is K_rr - K_rc K_cc^-1 K_cr and the load
  // F_r - K_rc K_cc^-1 F_c (to the single-precision reciprocals of STATC);
  // the released rotations' rows, columns and loads are 0.
  for (int code : {0, 1, 2, -1}) {
    const std::vector<double> K0 = random_spd(7 + code + 1);
    std::vector<double> F0(9);
    for (int i = 0; i < 9; ++i) F0[i] = 0.5 * i - 1;
    const int o = first_condensed(code);
    std::vector<int> kept, cond;
    const int released[3] = {code == 1 || code == 2 ? 3 : 0, code == 2 || code == -1 ? 6 : 0, 0};
    for (int k = 1; k <= 9; ++k) {
      const bool rel = k == released[0] || k == released[1];
      (k > 6 || rel ? cond : kept).push_back(k);
    }
    ASSERT_EQ(static_cast<int>(kept.size()), o - 1);
    const int nc = static_cast<int>(cond.size());
    std::vector<double> Kcc(nc * nc), Fc(nc);
    for (int a = 0; a < nc; ++a) {
      Fc[a] = F0[cond[a] - 1];
      for (int b = 0; b < nc; ++b) Kcc[a * nc + b] = K0[9 * (cond[b] - 1) + cond[a] - 1];
    }
    std::vector<double> K = K0, F = F0, Kp(81), Fp(9);
    TRNHG(1, 9, code, K.data(), Kp.data(), F.data(), Fp.data());
    STATC(Kp.data(), Fp.data(), o, 9, 1);
    TRNHG(2, 9, code, K.data(), Kp.data(), F.data(), Fp.data());
    const std::vector<double> y = btest::dense_solve(Kcc, Fc);
    for (int i : kept) {
      double f = F0[i - 1];
      for (int a = 0; a < nc; ++a) f -= K0[9 * (cond[a] - 1) + i - 1] * y[a];
      EXPECT_NEAR(F[i - 1], f, 1e-5 * (1 + std::fabs(f))) << "code " << code << " F" << i;
      for (int j : kept) {
        std::vector<double> col(nc);
        for (int a = 0; a < nc; ++a) col[a] = K0[9 * (j - 1) + cond[a] - 1];
        const std::vector<double> z = btest::dense_solve(Kcc, col);
        double k = K0[9 * (j - 1) + i - 1];
        for (int a = 0; a < nc; ++a) k -= K0[9 * (cond[a] - 1) + i - 1] * z[a];
        EXPECT_NEAR(K[9 * (j - 1) + i - 1], k, 1e-5 * (1 + std::fabs(k))) << "code " << code;
      }
    }
    for (int r : released)
      if (r != 0) {
        EXPECT_EQ(F[r - 1], 0.0);
        for (int j = 1; j <= 6; ++j) EXPECT_EQ(K[9 * (j - 1) + r - 1], 0.0);
      }
  }
}

TEST(BeamToolkit, RecoveryOfTheCondensedFreedoms) {
  // EXTRC from the rows and loads the condensation stores: d_c = K_cc^-1
  // (F_c - K_cr d_r); with zero stored loads (the E formulation) it is
  // -K_cc^-1 K_cr d_r. Hinge at I (code 1) and the internal freedoms.
  for (bool loads : {true, false}) {
    const std::vector<double> K0 = random_spd(42);
    std::vector<double> F0(9, 0.0);
    if (loads)
      for (int i = 0; i < 9; ++i) F0[i] = 1.0 + i;
    BMELEM b{};
    b.NDOF = 9, b.IREL = 1;
    std::vector<double> K = K0, F = F0;
    condense_element(b, F.data(), K.data(), 6, 1, 1, !loads);
    const double dr[5] = {1e-3, -2e-3, 5e-4, 3e-3, -1e-3};  // u_I, v_I, u_J, v_J, theta_J
    double du[9] = {dr[0], dr[1], 99.0, dr[2], dr[3], dr[4]};
    EXTRC(b, du, 9, 6, 1);
    const int cond[4] = {3, 7, 8, 9}, kept[5] = {1, 2, 4, 5, 6};
    std::vector<double> Kcc(16), rhs(4);
    for (int a = 0; a < 4; ++a) {
      rhs[a] = F0[cond[a] - 1];
      for (int r = 0; r < 5; ++r) rhs[a] -= K0[9 * (kept[r] - 1) + cond[a] - 1] * dr[r];
      for (int c = 0; c < 4; ++c) Kcc[a * 4 + c] = K0[9 * (cond[c] - 1) + cond[a] - 1];
    }
    const std::vector<double> dc = btest::dense_solve(Kcc, rhs);
    for (int a = 0; a < 4; ++a) EXPECT_NEAR(du[cond[a] - 1], dc[a], 1e-6 * (1 + std::fabs(dc[a])));
    EXPECT_NEAR(b.h.UACC[6], dc[1], 1e-6 * (1 + std::fabs(dc[1])));
    EXPECT_EQ(du[0], dr[0]);
    EXPECT_EQ(du[5], dr[4]);
  }
}

TEST(BeamToolkit, ZeroPivotIsReported) {
  double K[81] = {}, F[9] = {};
  EXPECT_THROW(STATC(K, F, 7, 9, 1), std::domain_error);
  BMELEM b{};
  EXPECT_THROW(EXTRC(b, F, 6, 6, 1), std::domain_error);
}

TEST(BeamToolkit, LayerPlacement) {
  // Equal layers: zone 1 of 2 layers (0.2 thick), zone 2 empty (its
  // thickness set to 0), zone 3 of 1 layer (0.1) under y_top 0.3. Gauss
  // layers (rule 0) on the 3-point row: centres at c -+ 0.774596 t/2, the
  // thicknesses w t/2.
  BeamTables tab = btest::tables(3, 0);
  solver::structural::StepValues sv;
  BMELEM b{};
  b.NLAY[0] = 2, b.NLAY[2] = 1, b.T[0] = 0.4f, b.T[1] = 0.7f, b.T[2] = 0.1f, b.YTOP = 0.3f;
  b.LSET[0] = 4, b.LSET[2] = 6, b.B[0] = 2, b.B[2] = 3;
  b.LRULE = 1;
  BeamContext cx{b, tab, sv};
  float y = 0, h = 0, w = 0;
  int set = 0;
  const float want[3][4] = {{-0.1f, 0.2f, 4, 2}, {0.1f, 0.2f, 4, 2}, {0.25f, 0.1f, 6, 3}};
  for (int e = 1; e <= 3; ++e) {
    BMPOINT(cx, e, y, h, set, w);
    EXPECT_NEAR(y, want[e - 1][0], 1e-6f) << e;
    EXPECT_FLOAT_EQ(h, want[e - 1][1]);
    EXPECT_EQ(set, want[e - 1][2]);
    EXPECT_FLOAT_EQ(w, want[e - 1][3]);
  }
  EXPECT_EQ(b.T[1], 0.0f);
  BMELEM g{};
  g.NLAY[0] = 3, g.T[0] = 0.6f, g.YTOP = 0.3f, g.LRULE = 0;
  BeamContext gx{g, tab, sv};
  float hs = 0;
  for (int e = 1; e <= 3; ++e) {
    BMPOINT(gx, e, y, h, set, w);
    EXPECT_NEAR(y, tab.BXI[1][e - 1] * 0.3f, 1e-6f);
    EXPECT_NEAR(h, tab.BWT[1][e - 1] * 0.3f, 1e-6f);
    hs += h;
  }
  EXPECT_NEAR(hs, 0.6f, 1e-5f);
}

TEST(BeamToolkit, ClosedFormEntries) {
  // 6 freedoms: the Euler-Bernoulli entries; 9 freedoms: the axial and
  // shear fractions; release 13 leaves 4 E I / L alone.
  BMELEM b{};
  b.EMOD = 2e8f, b.AREA = 0.18f, b.AI = 0.0054f, b.BLEN = 1.0f, b.PNU = 0.3f, b.FS = -5.0f / 6, b.NDOF = 6;
  double K[81];
  BMSTIF(b, K, 1.0f);
  const double EI = 2e8 * static_cast<double>(0.0054f), EA = 2e8 * static_cast<double>(0.18f);
  auto near = [](double got, double want) { EXPECT_NEAR(got, want, 1e-12 * std::fabs(want)); };
  near(K[9 * 1 + 1], 12 * EI);
  near(K[9 * 2 + 1], 6 * EI);
  near(K[9 * 5 + 2], 2 * EI);
  near(K[9 * 4 + 2], -6 * EI);
  near(K[9 * 3 + 0], -EA);
  EXPECT_EQ(K[9 * 2 + 4], K[9 * 4 + 2]);
  b.NDOF = 9;
  BMSTIF(b, K, 1.0f);
  near(K[0], 2.3333333f * EA);
  near(K[9 * 6 + 6], 5.3333335f * EA);
  const double S = 2e8 / 2.6 * (5.0 / 6) * static_cast<double>(0.18f);
  EXPECT_NEAR(K[9 * 7 + 7], S / 3 + EI, 1e-6 * EI);
  EXPECT_NEAR(K[9 * 8 + 7], S / 6 - EI, 1e-6 * EI);
  b.IREL = 13;
  BMSTIF(b, K, 0.5f);
  for (int k = 0; k < 81; ++k) EXPECT_NEAR(K[k], k == 20 ? 4 * 1e8 * static_cast<double>(0.0054f) : 0.0, 1e-6) << k;
}
