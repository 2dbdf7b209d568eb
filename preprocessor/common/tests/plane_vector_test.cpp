/*
 * Checks the scaled dot product and the unit vector between two points.
 */
#include "preprocessor/common/plane_vector.h"

#include <gtest/gtest.h>

namespace prep {
namespace {

TEST(PlaneVector, DotProductAndUnitVector) {
  const float a[2] = {1, 2}, b[2] = {3, 4};
  float r = 0;
  // (1*3 + 2*4) * 0.5 = 5.5.
  SDOT(a, b, 0.5f, r);
  EXPECT_EQ(r, 5.5f);
  struct Case {
    float x1, y1, x2, y2, vx, vy, len;
  };
  for (const Case& c : {Case{0, 0, 3, 4, 0.6f, 0.8f, 5}, Case{3, 4, 0, 0, -0.6f, -0.8f, 5},
                        Case{2, 2, 2, 2, 0, 0, 0}}) {
    // Starting from 9 shows that coincident points really write zeros, without dividing by the
    // zero length.
    float v[3] = {9, 9, 9};
    SVECTOR(v, c.x1, c.y1, c.x2, c.y2);
    EXPECT_FLOAT_EQ(v[0], c.vx);
    EXPECT_FLOAT_EQ(v[1], c.vy);
    EXPECT_FLOAT_EQ(v[2], c.len);
  }
}

}  // namespace
}  // namespace prep
