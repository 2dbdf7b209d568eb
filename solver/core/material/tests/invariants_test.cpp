// Mean stress, deviatoric stress, Lode angle and shape factor.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "solver/core/material/invariants.h"

namespace {

using solver::material::INVRS;

TEST(Invariants, TriaxialStates) {
  const float deg30 = static_cast<float>(std::numbers::pi / 6.0);
  struct Case {
    float sig[6];
    float pm, q, theta, rtheta;  // rtheta for e = 0.6
  } cases[] = {
      {{7, 7, 7, 0, 0, 0}, 7.0f, 0.0f, 0.0f, 1.0f},                 // hydrostatic
      {{10, 0, 0, 0, 0, 0}, 10.0f / 3, 10.0f, -deg30, 1.0f},        // triaxial compression
      {{0, 10, 10, 0, 0, 0}, 20.0f / 3, 10.0f, deg30, 0.6f},        // triaxial extension: r = e
      {{0, 0, 0, 5, 0, 0}, 0.0f, 5.0f * std::sqrt(3.0f), 0.0f, -1}, // pure shear
  };
  for (const Case& c : cases) {
    float pm, q, r, th;
    INVRS(c.sig, pm, q, r, th, 0.6f);
    EXPECT_NEAR(pm, c.pm, 1e-5f);
    EXPECT_NEAR(q, c.q, 1e-5f);
    EXPECT_NEAR(th, c.theta, 1e-3f);  // asin near +-1 is steep; 1e-3 rad
    if (c.rtheta >= 0) {
      EXPECT_NEAR(r, c.rtheta, 1e-3f);
    }
  }
  // Eccentricity 1: a circle, r = 1 at every angle.
  const float s[6] = {3, -1, 2, 0.5f, 0.2f, -0.7f};
  float pm, q, r, th;
  INVRS(s, pm, q, r, th, 1.0f);
  EXPECT_NEAR(r, 1.0f, 1e-6f);
  // Between the meridians r lies between e and 1.
  INVRS(s, pm, q, r, th, 0.6f);
  EXPECT_GT(r, 0.6f);
  EXPECT_LT(r, 1.0f);
}

}  // namespace
