// The matrix utilities of the PX material law: extents, leading dimensions,
// empty counts and the in-place sum.
#include "solver/core/plane_law/matrix_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace law = solver::plane_law;

TEST(MatrixUtilities, ProductsSumsAndEmptyCounts) {
  // A 2 x 3, B 3 x 2 held with leading dimension 4 (rows 4 unused).
  const double a[6] = {1, 2, 3, 4, 5, 6};                  // [[1,3,5],[2,4,6]]
  const double b[8] = {1, 0, -1, 99, 2, 1, 0, 99};         // [[1,2],[0,1],[-1,0]]
  double c[4];
  law::XMMULT(a, 2, 3, b, 4, 2, 0.5, c);
  EXPECT_EQ(std::vector<double>(c, c + 4), (std::vector<double>{-2, -2, 2.5, 4}));
  law::XMMULT(a, 2, 0, b, 4, 2, 0.5, c);
  EXPECT_EQ(std::vector<double>(c, c + 4), (std::vector<double>{0, 0, 0, 0}));

  double s = 7;
  law::DOT(a, a, s, 0);
  EXPECT_EQ(s, 0.0);
  law::DOT(a, a + 3, s, 3);
  EXPECT_EQ(s, 1 * 4 + 2 * 5 + 3 * 6);

  // C the same array as A.
  double x[4] = {1, 2, 3, 4};
  const double y[4] = {10, 20, 30, 40};
  law::XMADD(x, 2, 2, y, 2.0, -0.5, x);
  EXPECT_EQ(std::vector<double>(x, x + 4), (std::vector<double>{-3, -6, -9, -12}));
  law::XMSCALR(y, 4, 1, -1.0, x);
  EXPECT_EQ(x[3], -40.0);

  const double m[4] = {1, 3, 2, 4};  // [[1,2],[3,4]]
  double v[2] = {9, 9};
  law::MLPLY(m, y, v, 2);
  EXPECT_EQ(std::vector<double>(v, v + 2), (std::vector<double>{50, 110}));

  double r[4];
  law::ADDST(r, y, 0.5, x);
  EXPECT_EQ(r[0], 5.0);
  law::FCOPY(r, y, 3.0);
  EXPECT_EQ(r[1], 60.0);
  law::DCOPY(r, y);
  EXPECT_EQ(std::vector<double>(r, r + 4), std::vector<double>(y, y + 4));
}

}  // namespace
