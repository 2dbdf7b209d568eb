// Principal-stress tension cut-off: principal values and directions, the cut,
// the rebuilt stresses and the cut matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "solver/core/material/material.h"
#include "solver/core/material/tension_cutoff.h"

#if GRUV_HAVE_LAPACK
extern "C" void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
                       double* work, const int* lwork, int* info);
#endif

namespace {

using namespace solver::material;
using S6 = std::array<double, 6>;

// sigma = sum lambda_k e_k e_k' for an orthonormal frame.
S6 from_frame(const double l[3], const double e[3][3]) {
  S6 s{};
  for (int k = 0; k < 3; ++k) {
    const double* v = e[k];
    s[0] += l[k] * v[0] * v[0];
    s[1] += l[k] * v[1] * v[1];
    s[2] += l[k] * v[2] * v[2];
    s[3] += l[k] * v[0] * v[1];
    s[4] += l[k] * v[1] * v[2];
    s[5] += l[k] * v[0] * v[2];
  }
  return s;
}

// Frame rotated by angles a, b, c about z, y, x.
void frame(double a, double b, double c, double e[3][3]) {
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
               sc = std::sin(c);
  const double R[3][3] = {{ca * cb, ca * sb * sc - sa * cc, ca * sb * cc + sa * sc},
                          {sa * cb, sa * sb * sc + ca * cc, sa * sb * cc - ca * sc},
                          {-sb, cb * sc, cb * cc}};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) e[k][i] = R[i][k];
}

struct Cut {
  S6 s;
  double D[36], pval[3], outv[9], dir[9];
  int32_t icut = -1;
  explicit Cut(const S6& in) : s(in) { std::fill(std::begin(D), std::end(D), -5.0); }
  void run(double tstr, int ipsdir, int matflg = 0, double e = 1000.0, double nu = 0.25, double rn = 1000.0,
           double rs = 100.0) {
    TNSCUT(s.data(), e, nu, tstr, matflg, rn, rs, 0, D, pval, outv, dir, icut, ipsdir);
  }
};

TEST(PrincipalValues, RotatedStatesAllMethods) {
  const double lam[][3] = {{5.0, 2.0, -3.0}, {4.0, 4.0, 1.0}, {2.0, -1.0, -1.0}, {1e-3, -2e-3, -5e-3}};
  for (const auto& l : lam)
    for (double a : {0.3, 1.1, 2.5}) {
      double e[3][3];
      frame(a, 0.7 * a, -0.4 * a, e);
      const S6 s = from_frame(l, e);
      double pv[3], dir[9];
      EIGENSOLUTION(s.data(), pv, dir);
      const double scale = std::fabs(l[0]) + std::fabs(l[2]);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(pv[k], l[k], 1e-12 * scale);
      if (l[0] != l[1] && l[1] != l[2]) {
        ASSERT_TRUE(ANALYTICSOLUTION(s.data(), pv, dir));
        for (int k = 0; k < 3; ++k) {
          EXPECT_NEAR(pv[k], l[k], 1e-6 * scale);  // single-precision constants
          const double dot = dir[3 * k] * e[k][0] + dir[3 * k + 1] * e[k][1] + dir[3 * k + 2] * e[k][2];
          EXPECT_NEAR(std::fabs(dot), 1.0, 1e-6);
        }
      }
    }
}

#if GRUV_HAVE_LAPACK
TEST(PrincipalValues, RandomStatesAgainstLapack) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-100.0, 100.0);
  for (int n = 0; n < 500; ++n) {
    S6 s;
    for (double& x : s) x = u(gen);
    double a[9] = {s[0], s[3], s[5], s[3], s[1], s[4], s[5], s[4], s[2]}, w[3], work[64];
    const int three = 3, lwork = 64;
    int info = 0;
    dsyev_("N", "U", &three, a, &three, w, work, &lwork, &info);
    ASSERT_EQ(info, 0);
    for (int ipsdir : {0, 1}) {
      Cut c(s);
      c.run(1e30, ipsdir);  // nothing cut: the values alone
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.pval[k], w[2 - k], 1e-10) << n;
      EXPECT_EQ(c.icut, 0);
    }
  }
}
#endif

TEST(PrincipalValues, JacobiWithoutConvergenceFails) {
  const S6 s = {1.0, std::nan(""), 0.0, 1.0, 0.5, 0.2};
  double pv[3], dir[9];
  try {
    EIGENSOLUTION(s.data(), pv, dir);
    FAIL() << "no failure";
  } catch (const MaterialFailure& f) {
    EXPECT_STREQ(f.what(), "EigenSolution: No convergence.");
  }
}

TEST(TensionCut, UniaxialNoShear) {
  Cut c({2, 0, 0, 0, 0, 0});
  c.run(1.0, 0, 1);
  EXPECT_EQ(c.icut, 1);
  // The closed-form sigma2 and sigma3 of this state are 0 within rounding.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(c.s[i], i == 0 ? 1.0 : 0.0, 1e-15);
  // D: terms of the cut x direction divided by 1000, xy and zx shear by 100.
  const double f = 1000.0 / (1.25 * 0.5), a = 0.75 * f, b = 0.25 * f, g = 400.0;
  const double want[6][6] = {{a / 1000, b / 1000, b / 1000, 0, 0, 0}, {b / 1000, a, b, 0, 0, 0},
                             {b / 1000, b, a, 0, 0, 0},               {0, 0, 0, g / 100, 0, 0},
                             {0, 0, 0, 0, g, 0},                      {0, 0, 0, 0, 0, g / 100}};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(c.D[i + 6 * j], want[i][j], 1e-9) << i << "," << j;
}

TEST(TensionCut, OutputVectorsAreCutValuesAlongDirections) {
  double e[3][3];
  frame(0.3, 0.2, -0.6, e);
  const double l[3] = {4.0, 1.0, -2.0};
  S6 s = from_frame(l, e);
  double D[36], pval[3], outv[9], dir[9];
  int32_t icut = 0;
  TNSCUT(s.data(), 1000.0, 0.25, 10.0, 0, 1000.0, 100.0, 1, D, pval, outv, dir, icut, 0);
  EXPECT_EQ(icut, 0);  // nothing cut, yet the vectors are asked for
  for (int k = 0; k < 3; ++k) {
    const double dot = outv[3 * k] * e[k][0] + outv[3 * k + 1] * e[k][1] + outv[3 * k + 2] * e[k][2];
    EXPECT_NEAR(std::fabs(dot), std::fabs(l[k]), 1e-6) << k;
  }
}

TEST(TensionCut, HydrostaticAndBelowStrength) {
  Cut h({2, 2, 2, 0, 0, 0});
  h.run(1.0, 0);
  EXPECT_EQ(h.icut, 3);
  EXPECT_EQ(h.s, (S6{1, 1, 1, 0, 0, 0}));
  // Just below the strength: bit for bit unchanged, D untouched.
  const S6 s = {0.3, -0.2, 0.1, 0.4, -0.25, 0.15};
  Cut b(s);
  b.run(10.0, 0, 1);
  EXPECT_EQ(b.icut, 0);
  EXPECT_EQ(b.s, s);
  EXPECT_EQ(b.D[0], -5.0);
}

// One cut stress whatever the direction method.
TEST(TensionCut, SameCutStressForEveryDirectionOption) {
  const double lam[][3] = {{5.0, 2.0, -3.0}, {5.0, 5.0, -3.0}, {5.0, -3.0, -3.0}};
  for (const auto& l : lam) {
    double e[3][3];
    frame(0.4, -0.9, 1.3, e);
    const S6 s = from_frame(l, e);
    for (double tstr : {3.0, 1.0}) {
      const double cut[3] = {std::min(l[0], tstr), std::min(l[1], tstr), std::min(l[2], tstr)};
      const S6 want = from_frame(cut, e);
      for (int ipsdir = 0; ipsdir <= 3; ++ipsdir) {
        Cut c(s);
        c.run(tstr, ipsdir, 1);
        EXPECT_GT(c.icut, 0);
        // 1e-6: the closed-form directions take their constants at single precision.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(c.s[i], want[i], 1e-6) << "ipsdir " << ipsdir << " word " << i;
        // The matrix stays symmetric.
        for (int i = 0; i < 6; ++i)
          for (int j = 0; j < i; ++j) EXPECT_NEAR(c.D[i + 6 * j], c.D[j + 6 * i], 1e-9);
      }
    }
  }
}

TEST(TensionCut, OneShearUsesThePlaneFormula) {
  // Only txy: z is principal; in-plane values 3 +- sqrt(1 + 4).
  const S6 s = {4, 2, 1, 2, 0, 0};
  const double l1 = 3 + std::sqrt(5.0);
  for (int ipsdir : {0, 2, 3}) {
    Cut c(s);
    c.run(2.0, ipsdir);
    EXPECT_EQ(c.icut, 1);
    // sigma1 lowered to 2 along its direction (x, y) ~ (2, l1 - 4).
    double n[2] = {2.0, l1 - 4.0};
    const double len = std::hypot(n[0], n[1]);
    n[0] /= len;
    n[1] /= len;
    const double drop = l1 - 2.0;
    EXPECT_NEAR(c.s[0], 4 - drop * n[0] * n[0], 1e-12);
    EXPECT_NEAR(c.s[1], 2 - drop * n[1] * n[1], 1e-12);
    EXPECT_NEAR(c.s[3], 2 - drop * n[0] * n[1], 1e-12);
    EXPECT_NEAR(c.s[2], 1.0, 1e-12);
    EXPECT_EQ(c.s[4], 0.0);
    EXPECT_EQ(c.s[5], 0.0);
  }
}

TEST(TensionCut, NearZeroStateWithTinyShearsDoesNotStop) {
  // Compressive near-hydrostatic with two tiny shears: three equal values, axes.
  Cut a({-1.0, -1.0, -1.0, 1e-18, 1e-18, 0});
  a.run(-2.0, 0);
  EXPECT_EQ(a.icut, 3);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(a.s[i], -2.0);
  // After a full cut at 0: a zero state with round-off shears; the closed
  // form has no directions (T below 1.0E-20), the Jacobi ones stand in.
  for (int ipsdir : {0, 3}) {
    Cut z({1e-14, -1e-14, 2e-14, 3e-15, 1e-15, -2e-15});
    z.run(0.0, ipsdir);
    EXPECT_GE(z.icut, 1);
    for (double v : z.s) EXPECT_LT(std::fabs(v), 1e-13);
  }
}

// Principal directions along which a closed form has no pivot: e1 without
// x component (first adjugate row vanishes), e1 without z component and e2
// without y component (cofactor pivots vanish). Every option cuts right.
TEST(TensionCut, DirectionsWithZeroComponents) {
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0), r5 = std::sqrt(5.0), r6 = std::sqrt(6.0);
  const double no_x[3][3] = {{0, 1 / r2, 1 / r2}, {1 / r3, 1 / r3, -1 / r3}, {-2 / r6, 1 / r6, -1 / r6}};
  // e1 = (1, 2, 0)/sqrt 5, e2 = (0.6 (-2, 1, 0)/sqrt 5 + 0.8 (0, 0, 1)), e3 = e1 x e2.
  double no_z[3][3] = {{1 / r5, 2 / r5, 0}, {-1.2 / r5, 0.6 / r5, 0.8}, {}};
  const double* a = no_z[0];
  const double* b = no_z[1];
  no_z[2][0] = a[1] * b[2] - a[2] * b[1];
  no_z[2][1] = a[2] * b[0] - a[0] * b[2];
  no_z[2][2] = a[0] * b[1] - a[1] * b[0];
  const double l[3] = {6.0, 1.0, -2.0};
  for (const auto* e : {no_x, static_cast<const double(*)[3]>(no_z)}) {
    const S6 s = from_frame(l, e);
    double pv[3], dir[9];
    ASSERT_TRUE(ANALYTICSOLUTION(s.data(), pv, dir));
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(std::fabs(dir[3 * k] * e[k][0] + dir[3 * k + 1] * e[k][1] + dir[3 * k + 2] * e[k][2]), 1.0, 1e-6);
    const double cut[3] = {3.0, 1.0, -2.0};
    const S6 want = from_frame(cut, e);
    for (int ipsdir = 0; ipsdir <= 3; ++ipsdir) {
      Cut c(s);
      c.run(3.0, ipsdir);
      EXPECT_EQ(c.icut, 1);
      // 1e-6: single-precision constants of the closed-form directions.
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(c.s[i], want[i], 1e-6) << ipsdir << " " << i;
    }
  }
}

TEST(TensionCut, CutCountsAndMatrixOfTwoCuts) {
  double e[3][3];
  frame(0.2, 0.5, 0.9, e);
  const double l[3] = {4.0, 3.0, -1.0};
  Cut c(from_frame(l, e));
  c.run(2.0, 0, 1, 1000.0, 0.25, 1000.0, 100.0);
  EXPECT_EQ(c.icut, 2);
  EXPECT_NEAR(c.pval[0], 2.0, 0);
  EXPECT_NEAR(c.pval[1], 2.0, 0);
  EXPECT_NEAR(c.pval[2], -1.0, 1e-12);
  // In principal axes D'(3,3) stays elastic and all shears are cut: the
  // strain along e3 maps to the elastic 3,3 term.
  double t[6] = {};
  const double* v = e[2];
  t[0] = v[0] * v[0];
  t[1] = v[1] * v[1];
  t[2] = v[2] * v[2];
  t[3] = 2 * v[0] * v[1];
  t[4] = 2 * v[1] * v[2];
  t[5] = 2 * v[2] * v[0];
  double stress[6] = {};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) stress[i] += c.D[i + 6 * j] * t[j];
  // Stress along e3: D'(3,3) = 0.75 x 1000/(1.25 x 0.5) = 1200.
  const double s33 = stress[0] * v[0] * v[0] + stress[1] * v[1] * v[1] + stress[2] * v[2] * v[2] +
                     2 * (stress[3] * v[0] * v[1] + stress[4] * v[1] * v[2] + stress[5] * v[2] * v[0]);
  EXPECT_NEAR(s33, 1200.0, 1e-9);
}

}  // namespace
