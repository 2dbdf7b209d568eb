// The plane sand model through the 2D entry: the same update as the 3D
// solver's plane form, word 61's stepper, the 4 x 4 tangent with the curve
// factor, the elastic run and the stop on a state that is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solver/core/sand/tests/sand_point.h"
#include "solver/plane/material/tests/plane_fixture.h"

namespace planetest {
namespace {

namespace sand = solver::sand;

// A class-21 point of the 2D solver, its state in exactly 107 words.
PlanePoint sand_point(float word61 = 0.0f) {
  PlanePoint p(21, PLANE_SAND_NSTRES);
  const std::vector<float> props = sandtest::sand_props(0.55f, 476.0f, 0.53f, 101.3f, 0.0f);
  std::copy(props.begin(), props.end(), p.props.begin());
  p.P(61) = word61;
  p.S(1) = -80.0f;
  p.S(2) = -120.0f;
  p.S(3) = -100.0f;
  p.S(4) = -10.0f;
  p.call({}, 0);
  return p;
}

// Cyclic shear with a little compression, step k of 240.
Vec4 increment(int k) { return {-1e-5f, 1e-5f, 0.0f, (k / 60) % 2 == 0 ? 3e-5f : -3e-5f}; }

TEST(PlaneSand, SameUpdateAsTheThreeDSolversPlaneForm) {
  PlanePoint p = sand_point();
  sandtest::Point q;
  q.plane = true;
  q.props = sandtest::sand_props(0.55f, 476.0f, 0.53f, 101.3f, 0.0f);
  q.init(Vec6{-80, -120, -100, -10, 0, 0});
  float plastic = 0.0f;
  for (int k = 0; k < 240; ++k) {
    const Vec4 de = increment(k);
    p.call(de);
    q.step(Vec6{de[0], de[1], de[2], de[3], 0, 0});
    for (int w = 1; w <= PLANE_SAND_NSTRES; ++w) {
      if (w == 5 || w == 6 || (w >= 25 && w <= 30) || w == 102 || w == 103) continue;  // not the plane form's
      ASSERT_EQ(p.S(w), q.s(w)) << "step " << k << " word " << w;
    }
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) ASSERT_EQ(p.D(i, j), q.d(i, j)) << k;
    plastic = std::max(plastic, p.S(37));
  }
  EXPECT_GT(plastic, 0.0f);
}

TEST(PlaneSand, WordSixtyOneTakesTheSubStepsNearTheForwardStepOnSmallSteps) {
  // A shear reversal in increments a hundredth of the other tests': the two
  // steppers follow one path (larger increments register reversals
  // differently, so the paths part there).
  PlanePoint fe = sand_point(0.0f), me = sand_point(1.0f);
  bool differ = false;
  for (int k = 0; k < 12000; ++k) {
    Vec4 de = increment(k / 100);
    for (float& x : de) x /= 100.0f;
    fe.call(de);
    me.call(de);
    differ |= fe.S(4) != me.S(4);
    if (k % 100 == 99) {
      ASSERT_NEAR(me.S(4), fe.S(4), 2e-4f * std::fabs(fe.S(2))) << k;
    }
  }
  EXPECT_TRUE(differ);
  EXPECT_LT(fe.S(4), -10.0f);  // the path went back through zero shear
}

TEST(PlaneSand, TangentPatternAndTheCurveFactor) {
  PlanePoint a = sand_point(), b = sand_point();
  b.st.IPCRV = 1;
  b.st.ITER = 2;
  b.st.TNEW = 1.875f;  // curve 1: 0.5
  for (int k = 0; k < 30; ++k) {
    a.call(increment(k));
    b.call(increment(k));
  }
  for (int w = 1; w <= 4; ++w) EXPECT_EQ(a.S(w), b.S(w));  // the update is not scaled
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_FLOAT_EQ(b.D(i, j), 0.5f * a.D(i, j)) << i << j;
  EXPECT_EQ(a.D(3, 3), a.D(1, 1));
  EXPECT_EQ(a.D(3, 4), 0.0f);
  EXPECT_EQ(a.D(4, 3), 0.0f);
  EXPECT_EQ(a.D(1, 3), a.D(1, 2));
  EXPECT_FLOAT_EQ(a.S(3), (a.S(1) + a.S(2)) / 2);
}

TEST(PlaneSand, LinearRunShearsWithTheSmallStrainModulus) {
  PlanePoint p(21, PLANE_SAND_NSTRES);
  const std::vector<float> props = sandtest::sand_props(0.55f, 476.0f, 0.53f, 101.3f, 0.0f);
  std::copy(props.begin(), props.end(), p.props.begin());
  p.st.NLNR = 0;
  for (int i = 1; i <= 3; ++i) p.S(i) = -100.0f;
  p.call({}, 0);
  for (int k = 0; k < 5; ++k) p.call({0, 0, 0, 2e-4f});
  EXPECT_NEAR(p.S(4), 476.0f * 101.3f * 1e-3f, 1e-3f);
  EXPECT_EQ(p.S(12), 1.0f);
}

TEST(PlaneSand, AStateThatIsNotANumberEndsTheRunNamingTheElement) {
  PlanePoint p(21, PLANE_SAND_NSTRES);
  const std::vector<float> props = sandtest::sand_props(0.55f, 476.0f, 0.53f, 101.3f, 0.0f);
  std::copy(props.begin(), props.end(), p.props.begin());
  p.P(33) = std::numeric_limits<float>::quiet_NaN();  // G0
  for (int i = 1; i <= 3; ++i) p.S(i) = -100.0f;
  try {
    p.call({}, 0);
    ADD_FAILURE() << "ran";
  } catch (const MaterialFailure& f) {
    EXPECT_EQ(std::string(f.what()), std::string(" Element number    12\n") + sand::SAND_NONFINITE_MESSAGE);
  }
}

}  // namespace
}  // namespace planetest
