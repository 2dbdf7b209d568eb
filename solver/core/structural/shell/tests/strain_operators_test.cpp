/*
 * Checks the strain operators by feeding them nodal values of known fields. The first two tests
 * sample a field at the corners, take from STHREED a 3 x 12 operator for each point, 36 doubles
 * stored by columns, and compare the product with the field's exact curvature or strain. WT times
 * DET is a point's share of the area. The last test covers options, refused rules and the corner
 * points of STHREEDN.
 */
#include "solver/core/structural/shell/strain_operators.h"

#include <gtest/gtest.h>

#include <functional>

#include "solver/core/structural/shell/face_areas.h"

namespace solver::shell {
namespace {

struct Shape {
  const char* name;
  int nshape;
  double XL[4], YL[4];
};

// Local corners as the frame leaves them: corner 3 at the origin.
const Shape SHAPES[] = {
    {"distorted quadrilateral", QUADRILATERAL, {2.3, -0.4, 0, 1.7}, {1.9, 1.4, 0, 0}},
    {"rectangle", QUADRILATERAL, {3, 0, 0, 3}, {2, 2, 0, 0}},
    {"scalene triangle", TRIANGLE, {2.5, 0.7, 0, ABSENT}, {0, 1.9, 0, ABSENT}},
};

struct Field {
  const char* name;
  std::function<double(double, double)> w, wx, wy;
  double kx, ky, kxy;
};

// Curvatures (-w,xx, -w,yy, -2 w,xy) of quadratic fields are met exactly.
const Field FIELDS[] = {
    {"x^2/2", [](double x, double) { return x * x / 2; }, [](double x, double) { return x; },
     [](double, double) { return 0.0; }, -1, 0, 0},
    {"y^2/2", [](double, double y) { return y * y / 2; }, [](double, double) { return 0.0; },
     [](double, double y) { return y; }, 0, -1, 0},
    {"xy", [](double x, double y) { return x * y; }, [](double, double y) { return y; },
     [](double x, double) { return x; }, 0, 0, -2},
    {"plane", [](double x, double y) { return 0.3 + 0.5 * x - 0.2 * y; },
     [](double, double) { return 0.5; }, [](double, double) { return -0.2; }, 0, 0, 0},
};

TEST(ShellBending, QuadraticFieldsGiveTheirCurvatureAtEveryPoint) {
  for (const Shape& sh : SHAPES)
    for (const Field& f : FIELDS) {
      // Three freedoms a node in the order w, rx, ry. For x^2/2 at x = 2.3 they are 2.645, 0 and
      // -2.3; a triangle leaves the last three at zero.
      double q[12] = {0};
      const int nc = sh.nshape == TRIANGLE ? 3 : 4;
      for (int i = 0; i < nc; ++i) {
        const double x = sh.XL[i], y = sh.YL[i];
        q[3 * i] = f.w(x, y);
        q[3 * i + 1] = f.wy(x, y);   // rx = dw/dy
        q[3 * i + 2] = -f.wx(x, y);  // ry = -dw/dx
      }
      double BB[36 * 4], BM[36 * 4], WT[4], DET[4];
      STHREED(2, sh.XL, sh.YL, 2, 2, BB, BM, WT, DET, 0, sh.nshape);
      for (int k = 0; k < 4; ++k) {
        const double* B = BB + 36 * k;
        double kap[3] = {0, 0, 0};
        for (int j = 0; j < 12; ++j)
          for (int r = 0; r < 3; ++r) kap[r] += B[3 * j + r] * q[j];
        const double expect[3] = {f.kx, f.ky, f.kxy};
        for (int r = 0; r < 3; ++r)
          EXPECT_NEAR(kap[r], expect[r], 1e-12) << sh.name << " " << f.name << " point " << k;
        if (sh.nshape == TRIANGLE) {
          for (int j = 27; j < 36; ++j) EXPECT_EQ(B[j], 0.0);
        }
      }
    }
}

TEST(ShellMembrane, LinearFieldsGiveConstantStrainAndTheModeColumnsSit) {
  for (const Shape& sh : SHAPES)
    for (int nic : {0, 2}) {
      if (sh.nshape == TRIANGLE && nic) continue;
      // The v values start behind u1-4 and the u modes, at index 4 or 6. Mode amplitudes stay
      // zero, so the nodal columns alone must give the linear field.
      const int n = 4 + nic;
      // u = 0.1 + 0.3x - 0.2y, v = -0.4 + 0.5x + 0.7y: eps = (0.3, 0.7, 0.3).
      double d[12] = {0};
      for (int i = 0; i < 4; ++i) {
        d[i] = 0.1 + 0.3 * sh.XL[i] - 0.2 * sh.YL[i];
        d[n + i] = -0.4 + 0.5 * sh.XL[i] + 0.7 * sh.YL[i];
      }
      // The field evaluated at ABSENT means nothing, so both values of the missing corner are
      // cleared before the product.
      if (sh.nshape == TRIANGLE) d[3] = d[n + 3] = 0;
      double BB[144], BM[144], WT[4], DET[4];
      STHREED(1, sh.XL, sh.YL, 2, 2, BB, BM, WT, DET, nic, sh.nshape);
      double area = 0;
      for (int k = 0; k < 4; ++k) {
        const double* B = BM + 36 * k;
        const double expect[3] = {0.3, 0.7, 0.3};
        for (int r = 0; r < 3; ++r) {
          double e = 0;
          for (int j = 0; j < 12; ++j) e += B[3 * j + r] * d[j];
          EXPECT_NEAR(e, expect[r], 1e-12) << sh.name << " nic " << nic;
        }
        // With nic 0 the last four columns must be zero; with nic 2 all 12 are in use and the loop
        // is empty.
        for (int j = 3 * (8 + 2 * nic); j < 36; ++j) EXPECT_EQ(B[j], 0.0);
        area += WT[k] * DET[k];
      }
      double a[4];
      DBAREA1234(sh.XL, sh.YL, a[0], a[1], a[2], a[3], sh.nshape);
      EXPECT_NEAR(area, a[0] + a[1] + a[2] + a[3], 1e-6) << sh.name;
    }
}

TEST(ShellPointSets, OptionsRulesAndCorners) {
  const double XL[4] = {2, 0, 0, 2}, YL[4] = {2, 2, 0, 0};
  double BB[144], BM[144], WT[4], DET[4];
  for (double& v : BB) v = 7;
  STHREED(1, XL, YL, 1, 1, BB, BM, WT, DET, 0, QUADRILATERAL);
  EXPECT_EQ(BB[0], 7.0);  // option 1 leaves the bending operators alone
  // The single point carries the whole 2 x 2 parent square, hence weight 4.
  EXPECT_DOUBLE_EQ(WT[0], 4.0);
  EXPECT_DOUBLE_EQ(BM[0], 0.25);  // dN1/dx at the centre
  // BM is refilled because the option 1 call overwrote it, while BB still holds its 7s. Option 3
  // must write neither.
  for (double& v : BM) v = 7;
  STHREED(3, XL, YL, 2, 2, BB, BM, WT, DET, 0, QUADRILATERAL);
  EXPECT_EQ(BM[0], 7.0);
  EXPECT_EQ(BB[0], 7.0);
  EXPECT_THROW(STHREED(0, XL, YL, 5, 1, BB, BM, WT, DET, 0, QUADRILATERAL), std::invalid_argument);
  EXPECT_THROW(STHREED(0, XL, YL, 3, 2, BB, BM, WT, DET, 0, TRIANGLE), std::invalid_argument);
  // Corners: node 1 of the square of side 2.
  STHREEDN(0, XL, YL, BB, BM, WT, DET, 2, QUADRILATERAL);
  for (int p = 0; p < 4; ++p) {
    EXPECT_DOUBLE_EQ(DET[p], 1.0);
    EXPECT_DOUBLE_EQ(WT[p], 1.0);
  }
  // At corner 1 only nodes 1 and 2 have an x slope and only nodes 1 and 4 a y slope. In the u
  // columns dN/dx sits in row 0 and dN/dy in the shear row 2.
  const double dndx[4] = {0.5, -0.5, 0, 0}, dndy[4] = {0.5, 0, 0, -0.5};
  for (int l = 0; l < 4; ++l) {
    EXPECT_DOUBLE_EQ(BM[3 * l], dndx[l]);
    EXPECT_DOUBLE_EQ(BM[3 * l + 2], dndy[l]);
  }
  EXPECT_DOUBLE_EQ(BM[3 * 4], -2.0);  // d(1 - R^2)/dx at R = 1, dR/dx = 1
  const double TX[4] = {3, 0, 0, ABSENT}, TY[4] = {0, 4, 0, ABSENT};
  // Marks the fourth point, whose weight the triangle call must leave as it is.
  WT[3] = DET[3] = -1;
  STHREEDN(1, TX, TY, BB, BM, WT, DET, 0, TRIANGLE);
  for (int p = 0; p < 3; ++p) {
    // DET is twice the area 6 of this 3-4-5 triangle; three weights of 1/6 add up to 1/2 and give
    // 6 again.
    EXPECT_DOUBLE_EQ(DET[p], 12.0);
    EXPECT_NEAR(WT[p], 1.0 / 6.0, 1e-7);
    EXPECT_EQ(BM[36 * p + 9], 0.0);       // u4 column
    EXPECT_EQ(BM[36 * p + 3 * 7 + 1], 0.0);  // v4 column
  }
  EXPECT_EQ(WT[3], -1.0);
}

}  // namespace
}  // namespace solver::shell
