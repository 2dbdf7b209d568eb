// Vector helpers of the solvers against hand values, in both precisions.
#include "common/numerics/vector_utils.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace numerics {
namespace {

// Copies N values into an array so that one == compares a whole result; p must point to at least N
// values.
template <std::size_t N, class T>
std::array<T, N> take(const T* p) {
  std::array<T, N> a{};
  for (std::size_t i = 0; i < N; ++i) a[i] = p[i];
  return a;
}

TEST(VectorUtils, DotProductsScaledByF) {
  const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  float r = 0;
  // (4 + 10 + 18) * 0.5 = 16, exact in float, so no tolerance is needed.
  SDOT(a, b, 0.5f, r);
  EXPECT_EQ(r, 16.0f);
  const double da[3] = {1, 2, 3}, db[3] = {-4, 5, 0.25};
  double dr = 0;
  DBDOT(da, db, 1.0, dr);
  EXPECT_EQ(dr, 6.75);
}

TEST(VectorUtils, CrossProductsAreRightHandedUnitVectorsWithLength) {
  struct Case {
    std::array<double, 3> v1, v2;
    std::array<double, 4> d;
  };
  // Each d holds the unit normal, then the length of the raw product: (0,2,0) x (3,0,0) = (0,0,-6)
  // gives -1 and 6.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1, 1}},
      {{0, 2, 0}, {3, 0, 0}, {0, 0, -1, 6}},
      {{0, 0, 2}, {0, 3, 0}, {-1, 0, 0, 6}},
      {{0, 0, 1}, {4, 0, 0}, {0, 1, 0, 4}},
      {{1, 1, 0}, {0, 0, 5}, {M_SQRT1_2, -M_SQRT1_2, 0, 5 * M_SQRT2}},
  };
  for (const Case& c : cases) {
    double d[4];
    PCROSS(c.v1.data(), c.v2.data(), d);
    float fv1[3], fv2[3], fd[4];
    for (int i = 0; i < 3; ++i) {
      fv1[i] = static_cast<float>(c.v1[static_cast<std::size_t>(i)]);
      fv2[i] = static_cast<float>(c.v2[static_cast<std::size_t>(i)]);
    }
    SCROSS(fv1, fv2, fd);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(d[i], c.d[static_cast<std::size_t>(i)], 1e-12) << i;
      // Near 7.07 neighbouring floats lie about 4.8e-7 apart, so the last case leaves its length
      // only about two steps.
      EXPECT_NEAR(fd[i], c.d[static_cast<std::size_t>(i)], 1e-6) << i;
    }
  }
  // The result may overwrite an input.
  float v[4] = {0, 2, 0, 0};
  const float w[3] = {3, 0, 0};
  // v has a fourth element for the length; storing a component before all products are formed
  // would spoil the later ones.
  SCROSS(v, w, v);
  EXPECT_EQ(v[2], -1.0f);
  EXPECT_EQ(v[3], 6.0f);
}

TEST(VectorUtils, DirectionBetweenTwoPoints) {
  float d[4];
  SVECTOR(d, 1, 1, 1, 4, 5, 1);
  EXPECT_FLOAT_EQ(d[0], 0.6f);
  EXPECT_FLOAT_EQ(d[1], 0.8f);
  EXPECT_EQ(d[2], 0.0f);
  EXPECT_EQ(d[3], 5.0f);
  double dd[4];
  // The difference is second point minus first, (-3, -4, 12), of length 13.
  DBVECTOR(dd, 4, 5, 1, 1, 1, 13);
  EXPECT_DOUBLE_EQ(dd[0], -3.0 / 13.0);
  EXPECT_DOUBLE_EQ(dd[1], -4.0 / 13.0);
  EXPECT_DOUBLE_EQ(dd[2], 12.0 / 13.0);
  EXPECT_EQ(dd[3], 13.0);
}

TEST(VectorUtils, ZeroLengthGivesZeroRecordNotNaN) {
  // The nines show up any element the routine fails to write.
  float d[4] = {9, 9, 9, 9};
  SVECTOR(d, 2, 3, 4, 2, 3, 4);
  EXPECT_EQ(take<4>(d), (std::array<float, 4>{0, 0, 0, 0}));
  // q is twice p, so the cross product of these nonzero vectors vanishes.
  const double p[3] = {1, 2, 3}, q[3] = {2, 4, 6};
  double dd[4] = {9, 9, 9, 9};
  PCROSS(p, q, dd);
  EXPECT_EQ(take<4>(dd), (std::array<double, 4>{0, 0, 0, 0}));
  DBVECTOR(dd, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(dd[3], 0.0);
}

TEST(VectorUtils, ZeroingCountsAndNonPositiveCounts) {
  float a[4] = {1, 2, 3, 4};
  EZERO(a, 3);
  EXPECT_EQ(take<4>(a), (std::array<float, 4>{0, 0, 0, 4}));
  std::int32_t k[3] = {5, 6, 7};
  // A count of zero or less must leave the array untouched.
  EZERO(k, 0);
  EZERO(k, -2);
  EXPECT_EQ(take<3>(k), (std::array<std::int32_t, 3>{5, 6, 7}));
  EZERO(k, 2);
  EXPECT_EQ(k[1], 0);
  EXPECT_EQ(k[2], 7);
}

}  // namespace
}  // namespace numerics
