// MAT2D at one material point: the elastic matrices of the four plane types,
// the switched-off and elastic-only points, yield and the return to the
// surface (von Mises in closed form, the cone, a K0 state on its meridian,
// the apex), the tension cut-off and the crack it remembers.
#include "solver/core/plane_law/mat2d.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "solver/core/plane_law/tests/words.h"
#include "solver/core/plane_law/yield_criterion.h"

namespace {

using solver::plane_law::CURMAT;

// One material point as a caller keeps it, tension positive.
struct Point {
  CURMAT c;
  std::int32_t iyld = 1;
  double strn[4] = {}, strs[4] = {}, dmat[16] = {}, tstr = 0.0;

  double& d(int i, int j) { return dmat[(j - 1) * 4 + (i - 1)]; }
  // One call with the increment de; returns the increment as MAT2D left it.
  std::array<double, 4> step(std::int32_t kstrs, std::array<double, 4> de, std::int32_t iopt = 1,
                             double shrf = 1.0) {
    solver::plane_law::MAT2D(iyld, strn, de.data(), strs, kstrs, dmat, iopt, tstr, shrf, c);
    return de;
  }
  // F of the current stress (the criterion takes compression positive).
  double f() const {
    const double s[4] = {-strs[0], -strs[1], -strs[2], -strs[3]};
    double v;
    solver::plane_law::FORMF(s, v, c);
    return v;
  }
};

// The elastic matrices: the whole 4 x 4 for types 0 and 1, the plane-stress
// block E/(1 - nu^2) [[1, nu, 0], [nu, 1, 0], [0, 0, (1 - nu)/2]] for 2,
// [[E, 0], [0, |SHRF| G]] for 3; the words D11, D12, D33 (and DMEAN for 2);
// the stresses of an increment, with Szz = 0 under plane stress and
// Syy = Szz = 0 under uniaxial stress. IOPT 0 and the elastic words agree.
TEST(Mat2d, ElasticMatricesOfThePlaneTypes) {
  const double e = 1000, nu = 0.25, shrf = -0.5;
  const double g = e / (2 * (1 + nu)), k = e / (3 * (1 - 2 * nu)), lam = k - 2 * g / 3;
  const std::array<double, 4> de = {1e-3, -2e-4, 5e-4, 3e-4};
  for (const int kstrs : {0, 1, 2, 3})
    for (const bool words_elastic : {false, true}) {
      Point pt{words_elastic ? pxmat::elastic(e, nu) : pxmat::cone(e, nu, 30, 10, 0.8f)};
      pt.tstr = 1e20;
      const auto out = pt.step(kstrs, de, words_elastic ? 1 : 0, shrf);
      const std::string what = "KSTRS " + std::to_string(kstrs);
      EXPECT_EQ(pt.iyld, 1) << what;
      EXPECT_DOUBLE_EQ(pt.c(11), k + 4 * g / 3) << what;
      EXPECT_DOUBLE_EQ(pt.c(12), lam) << what;
      EXPECT_DOUBLE_EQ(pt.c(13), 0.5 * g) << what;
      EXPECT_EQ(out, de) << what;  // an elastic step leaves the increment as given
      for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(pt.strn[i], de[i]) << what;
      if (kstrs <= 1) {
        const double want[4][4] = {{lam + 2 * g, lam, 0, lam}, {lam, lam + 2 * g, 0, lam}, {0, 0, 0.5 * g, 0},
                                   {lam, lam, 0, lam + 2 * g}};
        for (int i = 1; i <= 4; ++i)
          for (int j = 1; j <= 4; ++j) EXPECT_NEAR(pt.d(i, j), want[i - 1][j - 1], 1e-9) << what;
        EXPECT_NEAR(pt.strs[3], lam * (de[0] + de[1]) + (lam + 2 * g) * de[3], 1e-12) << what;
      } else if (kstrs == 2) {
        const double b = e / (1 - nu * nu);
        EXPECT_NEAR(pt.d(1, 1), b, 1e-9);
        EXPECT_NEAR(pt.d(2, 2), b, 1e-9);
        EXPECT_NEAR(pt.d(1, 2), nu * b, 1e-9);
        EXPECT_NEAR(pt.d(2, 1), nu * b, 1e-9);
        EXPECT_NEAR(pt.d(3, 3), 0.5 * g, 1e-9);
        EXPECT_NEAR(pt.d(1, 3), 0.0, 1e-12);
        EXPECT_NEAR(pt.c(15), (2 * b * (1 + nu) + 5 * lam + 2 * g) / 9, 1e-9);
        EXPECT_NEAR(pt.strs[0], b * (de[0] + nu * de[1]), 1e-12);
        EXPECT_NEAR(pt.strs[3], 0.0, 1e-12);
      } else {
        EXPECT_NEAR(pt.d(1, 1), e, 1e-9);
        EXPECT_NEAR(pt.d(1, 2), 0.0, 1e-9);
        EXPECT_NEAR(pt.d(2, 1), 0.0, 1e-9);
        EXPECT_NEAR(pt.d(2, 2), 0.5 * g, 1e-9);
        EXPECT_NEAR(pt.strs[0], e * de[0], 1e-12);
        EXPECT_NEAR(pt.strs[1], 0.0, 1e-12);
        EXPECT_NEAR(pt.strs[3], 0.0, 1e-12);
      }
      EXPECT_NEAR(pt.strs[2], 0.5 * g * de[2], 1e-12) << what;
    }
}

// E = 0 switches the point off: a zero matrix, the state as it was, and the
// strain still accumulated. IOPT 0 keeps a tension far past the strength.
TEST(Mat2d, SwitchedOffAndElasticOnlyPoints) {
  Point off{pxmat::words(0, 0.3f, 1, 1000, 0.5f, -990, 0.8f, 10, 10, 5)};
  off.iyld = 3;
  off.tstr = 4;
  off.strs[1] = -7;
  for (double& x : off.dmat) x = 9;
  off.step(1, {1e-3, 2e-3, 3e-3, 4e-3});
  for (const double x : off.dmat) EXPECT_EQ(x, 0.0);
  EXPECT_EQ(off.iyld, 3);
  EXPECT_EQ(off.tstr, 4.0);
  EXPECT_EQ(off.strs[1], -7.0);
  EXPECT_EQ(off.strn[3], 4e-3);

  Point el{pxmat::cone(1000, 0.25f, 30, 1, 0.8f, 10, 10, 0.1f)};
  el.tstr = 0.1;
  el.step(1, {0.5, 0.5, 0, 0}, 0);
  EXPECT_EQ(el.iyld, 1);
  EXPECT_EQ(el.tstr, 0.1);
  EXPECT_NEAR(el.strs[0], 0.5 * 1000 / (1 - 2 * 0.25) / (1 + 0.25), 1e-9);  // (lambda + 2G + lambda) * 0.5
}

// Uniaxial stress with the von Mises words: Sxx = E exx up to sy, then sy
// (within the drift tolerance) and a zero tangent, perfectly plastic.
// Plane strain pure shear saturates at sy / sqrt(3).
TEST(Mat2d, MisesYieldsAtTheStrength) {
  const double e = 2e5, sy = 250;
  Point bar{pxmat::mises(static_cast<float>(e), 0.3f, static_cast<float>(sy))};
  bar.tstr = 1e20;
  double eps = 0;
  for (int n = 0; n < 12; ++n) {
    const double d = 2.5e-4;  // yield at exx = 1.25e-3
    bar.step(3, {d, 0, 0, 0});
    eps += d;
    if (eps < sy / e - 1e-12) {
      EXPECT_NEAR(bar.strs[0], e * eps, 1e-8) << n;
      EXPECT_EQ(bar.iyld, 1) << n;
    } else {
      EXPECT_NEAR(bar.strs[0], sy, 1e-4) << n;
      EXPECT_EQ(bar.iyld, 2) << n;
      EXPECT_NEAR(bar.d(1, 1), 0.0, 1e-6 * e) << n;
    }
    EXPECT_EQ(bar.strs[1], 0.0);
    EXPECT_EQ(bar.strs[3], 0.0);
  }
  Point shear{pxmat::mises(static_cast<float>(e), 0.3f, static_cast<float>(sy))};
  shear.tstr = 1e20;
  for (int n = 0; n < 6; ++n) shear.step(1, {0, 0, 1e-3, 0});
  EXPECT_NEAR(shear.strs[2], sy / std::sqrt(3.0), 1e-4);
  EXPECT_EQ(shear.iyld, 2);
}

// A reversal of more than the elastic range in one call, from a point just
// outside the surface (as the drift correction leaves it): the increment
// unloads elastically across to the far side and yields there, as the same
// strain in 15 calls does (uniaxial 100.0001 to -100, plane-strain shear
// 57.7351 to -57.735, the cone's shear on its confinement to the far side).
TEST(Mat2d, ReversalFromTheSurfaceCrossesToTheFarSide) {
  struct Case {
    const char* name;
    CURMAT words;
    std::int32_t kstrs;
    std::array<double, 4> start, load, reversal;
    int component;  // the reversed stress, moved 1e-6 of itself outward after the load
    double far;     // its value on the far side, 0: as the 15 calls give
    double tol;     // the one call against the 15
  };
  const double e = 1e5, sy = 100;
  const auto mises = pxmat::mises(static_cast<float>(e), 0.3f, static_cast<float>(sy));
  const Case cases[] = {
      {"uniaxial", mises, 3, {100.0001, 0, 0, 0}, {}, {-3e-3, 0, 0, 0}, 0, -sy, 1e-3},
      {"plane-strain shear", mises, 1, {0, 0, 57.7351, 0}, {}, {0, 0, -1e-2, 0}, 2, -sy / std::sqrt(3.0), 1e-3},
      {"cone on its confinement", pxmat::cone(static_cast<float>(e), 0.3f, 30, 20, 0.8f), 1, {-100, -100, 0, -100},
       {0, 0, 4e-3, 0}, {0, 0, -1e-2, 0}, 2, 0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point one{c.words};
    one.tstr = 1e20;
    one.iyld = 2;
    for (int i = 0; i < 4; ++i) one.strs[i] = c.start[static_cast<std::size_t>(i)];
    if (c.load != std::array<double, 4>{}) {
      one.step(c.kstrs, c.load);
      one.strs[c.component] *= 1.0 + 1e-6;
    }
    ASSERT_EQ(one.iyld, 2);
    ASSERT_GT(one.strs[c.component], 0.0);
    ASSERT_GE(one.f(), 0.0);
    ASSERT_LE(one.f(), 1e-3);
    Point many = one;
    one.step(c.kstrs, c.reversal);
    std::array<double, 4> part = c.reversal;
    for (double& x : part) x /= 15;
    for (int n = 0; n < 15; ++n) many.step(c.kstrs, part);
    EXPECT_EQ(one.iyld, 2);
    EXPECT_LE(std::abs(one.f()), 1e-4);
    EXPECT_LT(one.strs[c.component], 0.0);
    if (c.far != 0) EXPECT_NEAR(one.strs[c.component], c.far, 1e-3);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(one.strs[i], many.strs[i], c.tol) << "component " << i;
  }
}

// The cone in plane strain: a deviatoric step past the surface ends on it
// (|F| <= 1e-4), the tangent maps every strain into the surface's tangent
// plane (a^T D = 0); a K0 state (Sx = Sz, on a meridian, where the gradient
// divides by cos 3 theta = 0) loaded vertically stays finite and on the
// meridian; a hydrostatic tension past the apex returns the apex stress.
TEST(Mat2d, ConeReturnsToTheSurfaceOnAndOffTheMeridians) {
  {
    Point pt{pxmat::cone(1e4f, 0.3f, 30, 5, 0.8f)};
    pt.tstr = 1e20;
    pt.strs[0] = pt.strs[1] = pt.strs[3] = -100;
    pt.step(1, {2e-2, -4e-2, 3e-2, 0});
    EXPECT_EQ(pt.iyld, 2);
    EXPECT_LE(std::abs(pt.f()), 1e-4);
    const double s[4] = {-pt.strs[0], -pt.strs[1], -pt.strs[2], -pt.strs[3]};
    double a[4];
    solver::plane_law::VECTA(s, a, pt.c);
    for (int j = 1; j <= 4; ++j) {
      double t = 0;
      for (int i = 1; i <= 4; ++i) t += a[i - 1] * pt.d(i, j);
      EXPECT_NEAR(t, 0.0, 1e-9 * pt.c(11)) << j;
    }
  }
  {
    Point k0{pxmat::cone(1e4f, 0.3f, 20, 0, 0.8f)};
    k0.tstr = 1e20;
    k0.strs[0] = k0.strs[3] = -50;  // K0 0.5
    k0.strs[1] = -100;
    EXPECT_LT(k0.f(), 0.0);
    for (int n = 0; n < 3; ++n) k0.step(1, {0, -1e-3, 0, 0});
    EXPECT_EQ(k0.iyld, 2);
    for (const double x : k0.strs) EXPECT_TRUE(std::isfinite(x));
    for (const double x : k0.dmat) EXPECT_TRUE(std::isfinite(x));
    EXPECT_NEAR(k0.strs[0], k0.strs[3], 1e-9 * std::abs(k0.strs[1]));
    EXPECT_LE(std::abs(k0.f()), 1e-4);
  }
  {
    Point apex{pxmat::cone(1e4f, 0.3f, 30, 5, 0.8f)};
    apex.tstr = 1e20;
    apex.step(1, {5e-2, 5e-2, 0, 5e-2});
    // Pa = -(C + A)/B in compression: the tension (C + A)/B.
    const double pa = (apex.c(6) + apex.c(4)) / apex.c(5);
    EXPECT_EQ(apex.iyld, 2);
    EXPECT_NEAR(apex.strs[0], pa, 1e-9);
    EXPECT_NEAR(apex.strs[1], pa, 1e-9);
    EXPECT_NEAR(apex.strs[3], pa, 1e-9);
    EXPECT_EQ(apex.strs[2], 0.0);
  }
}

// A plastic plane-stress step keeps Szz exactly 0 and replaces the derived
// zz increment by the plastic sub-steps' sum.
TEST(Mat2d, PlaneStressPlasticStepKeepsSzzZero) {
  Point pt{pxmat::mises(1000, 0.3f, 1)};
  pt.tstr = 1e20;
  const auto out = pt.step(2, {4e-3, -1e-3, 2e-3, 0});
  EXPECT_EQ(pt.iyld, 2);
  EXPECT_EQ(pt.strs[3], 0.0);
  EXPECT_LE(std::abs(pt.f()), 1e-4);
  EXPECT_NE(out[3], 0.0);
  EXPECT_EQ(pt.strn[3], out[3]);
}

// The cut-off on an elastic point: a trial with Sxx past the strength T is
// cut to Sxx = 0, the point cracks (IYLD 3, T 0), and the matrix has the
// cracked direction's normal terms divided by STn and the shear terms by
// STs. The crack stays: a compressive step passes unchanged and is elastic;
// a biaxial tension cuts both in-plane directions and releases Szz too.
TEST(Mat2d, TensionCutOffCracksAndRemembers) {
  const double e = 1000, nu = 0.25, stn = 10, sts = 4;
  const double g = e / (2 * (1 + nu)), lam = e * nu / ((1 + nu) * (1 - 2 * nu)), d11 = lam + 2 * g;
  Point pt{pxmat::cone(1000, 0.25f, 30, 50, 0.8f, 10, 4, 5)};
  pt.tstr = 5;
  pt.strs[1] = pt.strs[3] = -50;
  pt.step(1, {2e-2, 0, 0, 0});  // trial Sxx = 24, Syy = Szz = -50 + 8
  EXPECT_EQ(pt.iyld, 3);
  EXPECT_EQ(pt.tstr, 0.0);
  EXPECT_NEAR(pt.strs[0], 0.0, 1e-12);
  EXPECT_NEAR(pt.strs[1], -50 + lam * 2e-2, 1e-9);
  EXPECT_NEAR(pt.strs[3], -50 + lam * 2e-2, 1e-9);
  const double want[4][4] = {{d11 / stn, lam / stn, 0, lam / stn},
                             {lam / stn, d11, 0, lam},
                             {0, 0, g / sts, 0},
                             {lam / stn, lam, 0, d11}};
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(pt.d(i, j), want[i - 1][j - 1], 1e-9) << i << " " << j;

  pt.step(1, {-1e-3, 0, 0, 0});
  EXPECT_EQ(pt.iyld, 1);
  EXPECT_NEAR(pt.strs[0], -d11 * 1e-3, 1e-9);
  EXPECT_NEAR(pt.d(1, 1), d11, 1e-9);

  Point bi{pxmat::cone(1000, 0.25f, 30, 50, 0.8f, 10, 4, 5)};
  bi.tstr = 5;
  bi.strs[3] = -50;
  bi.step(1, {2e-2, 2e-2, 0, 0});
  EXPECT_EQ(bi.iyld, 3);
  for (const double x : bi.strs) EXPECT_NEAR(x, 0.0, 1e-9);
  EXPECT_NEAR(bi.d(4, 4), d11 / stn, 1e-9);
}

// A cut across a shear stress acts in the principal direction: the
// returned stress has a principal value 0 and the other one as it was.
TEST(Mat2d, CutOffActsInThePrincipalDirection) {
  Point pt{pxmat::cone(1000, 0.25f, 30, 50, 0.8f, 10, 4, 1)};
  pt.tstr = 1;
  pt.strs[0] = pt.strs[1] = -10;
  pt.strs[3] = -30;
  pt.step(1, {0, 0, 0.1, 0});  // shear 40: principal values 30 and -50
  const double m = (pt.strs[0] + pt.strs[1]) / 2, r = std::hypot((pt.strs[0] - pt.strs[1]) / 2, pt.strs[2]);
  EXPECT_EQ(pt.iyld, 3);
  EXPECT_NEAR(m + r, 0.0, 1e-3);
  EXPECT_NEAR(m - r, -50.0, 1e-3);
}

TEST(Mat2d, PrincipalStrains) {
  const double v[3] = {3e-3, -1e-3, 0};
  double hi, lo;
  solver::plane_law::PSTRN(v, hi, lo);
  EXPECT_NEAR(hi, 3e-3, 1e-9);
  EXPECT_NEAR(lo, -1e-3, 1e-9);
  const double shear[3] = {1e-3, 1e-3, 4e-3};  // equal normals: the angle 0.7854
  solver::plane_law::PSTRN(shear, hi, lo);
  EXPECT_NEAR(hi, 3e-3, 1e-8);
  EXPECT_NEAR(lo, -1e-3, 1e-8);
}

}  // namespace
