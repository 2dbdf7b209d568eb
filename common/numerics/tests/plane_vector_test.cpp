// The plane vector twins: the double routines against closed forms and
// against the single-precision ones of the pre-processors.
#include "common/numerics/plane_vector.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaneVector, DoubleUnitVectorAndDistance) {
  double v[3];
  numerics::DSVECTOR(v, 1.0, 2.0, 4.0, 6.0);  // a 3-4-5 triangle
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  EXPECT_DOUBLE_EQ(v[1], 0.8);
  EXPECT_DOUBLE_EQ(v[2], 5.0);
  numerics::DSVECTOR(v, 1.5, -2.0, 1.5, -2.0);  // one point twice: no 0/0
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_EQ(v[2], 0.0);
}

TEST(PlaneVector, DoubleDotTimesFactor) {
  const double a[2] = {0.6, 0.8}, b[2] = {-0.8, 0.6};
  double r = 1.0;
  numerics::DSDOT(a, b, 5.0, r);  // perpendicular
  EXPECT_NEAR(r, 0.0, 1e-15);
  const double c[2] = {3.0, -2.0}, d[2] = {1.0, 4.0};
  numerics::DSDOT(c, d, 0.5, r);  // (3 - 8) * 0.5
  EXPECT_DOUBLE_EQ(r, -2.5);
}

TEST(PlaneVector, SingleTwinSharesTheSteps) {
  float v[3];
  numerics::direction2(v, 0.0f, 0.0f, 3.0f, 4.0f);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[1], 0.8f);
  EXPECT_FLOAT_EQ(v[2], 5.0f);
}

}  // namespace
