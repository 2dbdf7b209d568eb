/*
 * Checks how a shell face's area is shared among its corners, and how the cross-product helpers
 * return a unit vector with its length. Corner coordinates go in by node order and the shares come
 * back through reference arguments, in double and single precision. Expected values are worked by
 * hand or by the shoelace sum, so the sign is tested too: anticlockwise corners give positive
 * areas, clockwise ones negative.
 */
#include "solver/core/structural/shell/face_areas.h"

#include <gtest/gtest.h>

namespace solver::shell {
namespace {

TEST(FaceAreas, TriangleCornersTakeAThirdWhateverTheShape) {
  // Scalene triangle, area 0.5 * |(4,1) x (1,3)| = 5.5, counter-clockwise.
  const double X[4] = {0.0, 4.0, 1.0, ABSENT};
  const double Y[4] = {0.0, 1.0, 3.0, ABSENT};
  double a[4];
  // No shape is passed, so the markers in both coordinates of corner 4 select the triangle.
  DBAREA1234(X, Y, a[0], a[1], a[2], a[3]);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], 5.5 / 3.0, 1e-14) << i;
  EXPECT_EQ(a[3], 0.0);
  // The shape switch alone makes it a triangle, whatever node 4 holds.
  const double Xq[4] = {0.0, 4.0, 1.0, 7.0};
  const double Yq[4] = {0.0, 1.0, 3.0, -2.0};
  DBAREA1234(Xq, Yq, a[0], a[1], a[2], a[3], TRIANGLE);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], 5.5 / 3.0, 1e-14) << i;
  EXPECT_EQ(a[3], 0.0);
}

TEST(FaceAreas, QuadrilateralAreasAddUpAndFollowTheNodeOrder) {
  // Rectangle 4 x 2 in the element's order (+,+), (-,+), (-,-), (+,-).
  const float Xr[4] = {2.f, -2.f, -2.f, 2.f};
  const float Yr[4] = {1.f, 1.f, -1.f, -1.f};
  float a[4];
  AREA1234(Xr, Yr, a[0], a[1], a[2], a[3]);
  // Area 4 x 2 = 8, a quarter to each corner.
  for (float v : a) EXPECT_FLOAT_EQ(v, 2.f);
  // General convex quadrilateral: the four areas add up to the shoelace area.
  const double X[4] = {3.0, 0.5, 0.0, 2.0};
  const double Y[4] = {2.5, 2.0, 0.0, 0.2};
  double b[4];
  DBAREA1234(X, Y, b[0], b[1], b[2], b[3]);
  double shoelace = 0;
  // The modulo closes the polygon from corner 4 back to corner 1; the sum is (4.75 + 0 + 0 + 4.4)
  // / 2 = 4.575.
  for (int i = 0; i < 4; ++i) shoelace += 0.5 * (X[i] * Y[(i + 1) % 4] - X[(i + 1) % 4] * Y[i]);
  EXPECT_NEAR(b[0] + b[1] + b[2] + b[3], shoelace, 1e-13);
  for (double v : b) EXPECT_GT(v, 0.0);
  // Clockwise numbering: the same areas with the opposite sign.
  const double Xc[4] = {X[3], X[2], X[1], X[0]};
  const double Yc[4] = {Y[3], Y[2], Y[1], Y[0]};
  double c[4];
  DBAREA1234(Xc, Yc, c[0], c[1], c[2], c[3]);
  // Reversal moves corner 3 - i to place i, hence the crossed index.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], -b[3 - i], 1e-13) << i;
}

TEST(FaceAreas, OneMarkerAloneDoesNotMakeATriangle) {
  float a[4];
  const float X[4] = {1.f, 0.f, 0.f, ABSENT_F};
  const float Y[4] = {0.f, 1.f, 0.f, 0.5f};
  EXPECT_FALSE(is_triangle(X, Y, QUADRILATERAL));
  const float Y3[4] = {0.f, 1.f, 0.f, ABSENT_F};
  EXPECT_TRUE(is_triangle(X, Y3, QUADRILATERAL));
  AREA1234(X, Y3, a[0], a[1], a[2], a[3]);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], 0.5f / 3.f, 1e-7f);
  EXPECT_EQ(a[3], 0.f);
}

TEST(FaceAreas, TriareaAddsWithoutClearing) {
  float A = 10.f;
  TRIAREA(0.f, 0.f, 2.f, 0.f, 0.f, 3.f, A);
  // Legs 2 and 3 add an area of 3 to the 10 already there, so a caller must zero the sum first.
  EXPECT_FLOAT_EQ(A, 13.f);
  double D = 0.0;
  DBTRIAREA(0.0, 0.0, 0.0, 3.0, 2.0, 0.0, D);  // clockwise
  EXPECT_DOUBLE_EQ(D, -3.0);
}

TEST(CrossProducts, UnitVectorAndLength) {
  const double A[3] = {1, 0, 0}, B[3] = {0, 2, 0};
  // Four entries: the unit vector, then the length before scaling, here |(0, 0, 2)| = 2.
  double C[4];
  DBCROSS(A, B, C);
  EXPECT_DOUBLE_EQ(C[0], 0.0);
  EXPECT_DOUBLE_EQ(C[1], 0.0);
  EXPECT_DOUBLE_EQ(C[2], 1.0);
  EXPECT_DOUBLE_EQ(C[3], 2.0);
  const float Af[3] = {1.f, 2.f, 3.f}, Bf[3] = {-2.f, 0.5f, 4.f};
  float Cf[4];
  G_CROSS(Af, Bf, Cf);
  // (2*4 - 3*0.5, 3*(-2) - 1*4, 1*0.5 - 2*(-2)) = (6.5, -10, 4.5)
  const float len = std::sqrt(6.5f * 6.5f + 100.f + 4.5f * 4.5f);
  EXPECT_FLOAT_EQ(Cf[3], len);
  EXPECT_FLOAT_EQ(Cf[0], 6.5f / len);
  EXPECT_FLOAT_EQ(Cf[1], -10.f / len);
  EXPECT_FLOAT_EQ(Cf[2], 4.5f / len);
}

}  // namespace
}  // namespace solver::shell
