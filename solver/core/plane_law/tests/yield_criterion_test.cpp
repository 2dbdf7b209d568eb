// The PX yield criterion: the three meridians against their closed forms,
// G on both meridians, the degenerate and clamped invariants, and the
// gradient against differences of the function, on and off the meridians.
#include "solver/core/plane_law/yield_criterion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "solver/core/plane_law/tests/words.h"

namespace {

using solver::plane_law::CURMAT;
using solver::plane_law::FORMF;
using solver::plane_law::INVRS;
using solver::plane_law::VECTA;

double formf(const double* s, const CURMAT& c) {
  double f;
  FORMF(s, f, c);
  return f;
}

// With the von Mises words F = Q - sy at every Lode angle.
TEST(YieldCriterion, MisesWordsGiveQMinusTheStrength) {
  const CURMAT c = pxmat::mises(1000, 0.3f, 25);
  const double stresses[][4] = {{40, 10, 0, 10}, {10, 40, 0, 40}, {30, 0, 7, -12}, {-5, 3, 11, 2}, {100, 100, 0, 100}};
  for (const auto& s : stresses) {
    double p, q, g, th;
    INVRS(s, p, q, g, th, c);
    EXPECT_NEAR(formf(s, c), q - 25.0, 1e-12) << s[0] << " " << s[1] << " " << s[2] << " " << s[3];
    EXPECT_DOUBLE_EQ(g, 1.0);
  }
}

// With the cone words F = 0 on the compressive meridian where Q is the
// Mohr-Coulomb value (G = 1, theta = -pi/6) and on the tensile meridian at
// e times it (G = e, theta = pi/6); to the rounding of the REAL words.
TEST(YieldCriterion, ConeWordsVanishOnBothMeridians) {
  const double phi = 30, coh = 10;
  const float k = 0.8f;
  const CURMAT c = pxmat::cone(1e4f, 0.3f, phi, coh, k);
  for (const double p : {-5.0, 0.0, 20.0, 150.0}) {
    const double q = pxmat::cone_q(phi, coh, p);
    double s[4], pp, qq, g, th;
    pxmat::compressive_meridian(p, q, s);
    INVRS(s, pp, qq, g, th, c);
    EXPECT_NEAR(th, -std::numbers::pi / 6, 1e-7);  // asin near 1 amplifies the rounding
    EXPECT_NEAR(g, 1.0, 1e-12);
    EXPECT_NEAR(formf(s, c), 0.0, 2e-4 * (1 + q)) << p;
    pxmat::tensile_meridian(p, k * q, s);
    INVRS(s, pp, qq, g, th, c);
    EXPECT_NEAR(th, std::numbers::pi / 6, 1e-7);
    EXPECT_NEAR(g, k, 1e-7);
    EXPECT_NEAR(formf(s, c), 0.0, 2e-4 * (1 + q)) << p;
  }
}

// A hydrostatic stress: theta 0, G 1, F = -(C + k), and a gradient of equal
// normal entries fP/3 and no shear (all zero for the constant meridian);
// under the parabolic meridian a tensile mean stress takes k = sqrt(A).
TEST(YieldCriterion, HydrostaticStressAndTheTensileParabola) {
  const CURMAT mises = pxmat::mises(1000, 0.3f, 25), cone = pxmat::cone(1e4f, 0.3f, 30, 10, 0.8f),
               hb = pxmat::hoek_brown(1e4f, 0.25f, 10, 1, 20, 0.7f);
  const double s[4] = {-30, -30, 0, -30};  // P = -30 (tension)
  double p, q, g, th, a[4];
  INVRS(s, p, q, g, th, cone);
  EXPECT_EQ(q, 0.0);
  EXPECT_EQ(th, 0.0);
  EXPECT_EQ(g, 1.0);
  EXPECT_NEAR(formf(s, cone), -(cone(6) + cone(4) + cone(5) * -30.0), 1e-9);
  EXPECT_NEAR(formf(s, hb), -(hb(6) + std::sqrt(hb(4))), 1e-9);
  VECTA(s, a, cone);
  for (const int i : {0, 1, 3}) EXPECT_DOUBLE_EQ(a[i], -cone(5) / 3);
  EXPECT_EQ(a[2], 0.0);
  VECTA(s, a, mises);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], 0.0);
}

// Rounding that puts -13.5 J3 / Q^3 just past +-1 (as it does for these
// meridian stresses, a small Q on a large mean stress) gives theta = +-pi/6
// exactly, never a failed arc sine; elsewhere on the meridians theta is
// pi/6 to the rounding that the arc sine near 1 amplifies.
TEST(YieldCriterion, LodeAngleIsClampedOnTheMeridians) {
  const CURMAT c = pxmat::cone(1e4f, 0.3f, 30, 10, 0.8f);
  struct Case {
    double p, q;
    bool compressive, past_one;
  };
  const Case cases[] = {{50, 2.1, true, true}, {50, 2.1, false, true}, {1, 0.07, false, true},
                        {-3, 7e-8, true, true}, {0, 5.39, false, true}, {20, 0.7, true, true},
                        {1, 2.1, true, false},  {50, 0.5, false, false}};
  for (const auto& [p0, q0, compressive, past_one] : cases) {
    double s[4], p, q, g, th;
    (compressive ? pxmat::compressive_meridian : pxmat::tensile_meridian)(p0, q0, s);
    INVRS(s, p, q, g, th, c);
    const double meridian = (compressive ? -1 : 1) * std::asin(1.0) / 3;
    if (past_one)
      EXPECT_EQ(th, meridian) << p0 << " " << q0;
    else
      EXPECT_NEAR(th, meridian, 1e-7) << p0 << " " << q0;
    EXPECT_TRUE(std::isfinite(g));
  }
}

// The gradient against central differences of F, for the three meridians,
// off the meridians and on them (every K0 state, Sx = Sz, lies on one);
// with e = 1 it is the von Mises normal 1.5 s/Q plus the pressure term.
TEST(YieldCriterion, GradientMatchesDifferencesOfTheFunction) {
  struct Case {
    std::string name;
    CURMAT c;
  };
  const std::vector<Case> cases = {{"mises", pxmat::mises(1000, 0.3f, 25)},
                                   {"cone", pxmat::cone(1e4f, 0.3f, 30, 10, 0.8f)},
                                   {"cone e=1", pxmat::cone(1e4f, 0.3f, 25, 5, 1.0f)},
                                   {"hoek-brown", pxmat::hoek_brown(1e4f, 0.25f, 10, 1, 20, 0.7f)}};
  const double stresses[][4] = {{40, 10, 3, 15}, {10, 45, -6, 20}, {80, 30, 12, 55},
                                {60, 100, 0, 60},    // K0 state: on the compressive meridian
                                {100, 60, 0, 100},   // on the tensile meridian
                                {50 + 1.4, 50 - 0.7, 0, 50 - 0.7},   // meridians where -13.5 J3/Q^3
                                {50 - 1.4, 50 + 0.7, 0, 50 + 0.7}};  // rounds past +-1
  for (const auto& [name, c] : cases)
    for (const auto& s : stresses) {
      double a[4];
      VECTA(s, a, c);
      for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(std::isfinite(a[i])) << name;
        const double h = 1e-7 * (1 + std::abs(s[i]));  // F is C1 only across a meridian
        double up[4] = {s[0], s[1], s[2], s[3]}, dn[4] = {s[0], s[1], s[2], s[3]};
        up[i] += h, dn[i] -= h;
        const double fd = (formf(up, c) - formf(dn, c)) / (2 * h);
        EXPECT_NEAR(a[i], fd, 1e-6 * (1 + std::abs(fd))) << name << " stress " << s[0] << " entry " << i;
      }
      if (c(7) == 1.0) {
        double p, q, g, th;
        INVRS(s, p, q, g, th, c);
        const double fp = -c(5) / 3;
        EXPECT_NEAR(a[0], 1.5 * (s[0] - p) / q + fp, 1e-12) << name;
        EXPECT_NEAR(a[2], 3 * s[2] / q, 1e-12) << name;
      }
    }
}

}  // namespace
