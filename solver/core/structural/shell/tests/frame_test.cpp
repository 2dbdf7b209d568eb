/*
 * Checks the shell's local frame against geometry worked out by hand, then the shape functions and
 * transforms that rest on it. DBCTRANS turns global corners into three unit axes, some lengths and
 * flat local corners. Those corners feed SHELSH and DBAREA1234, while the axes feed SKTRANS,
 * SGLTRANS and SLGTRANS. The gather routines tested last need no frame, and the tests share no
 * state.
 */
#include "solver/core/structural/shell/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace solver::shell {
namespace {

// TSH is read as five columns of four words: three direction components, then a length. It starts
// at zero, while the local corners stay undefined until DBCTRANS fills them.
struct Frame {
  double TSH[20] = {0};
  double XL[4], YL[4];
};

Frame frame(const double (&X)[4], const double (&Y)[4], const double (&Z)[4], int nshape) {
  Frame f;
  DBCTRANS(X, Y, Z, f.TSH, f.XL, f.YL, nshape);
  return f;
}

// Reads only the three direction components, so a caller steps by 4 to reach the next axis and
// checks the length word separately.
void expect_axis(const double* col, double x, double y, double z) {
  EXPECT_NEAR(col[0], x, 1e-15);
  EXPECT_NEAR(col[1], y, 1e-15);
  EXPECT_NEAR(col[2], z, 1e-15);
}

TEST(ShellFrame, UnitSquareAndItsMirrorNumbering) {
  const Frame f = frame({1, 0, 0, 1}, {1, 1, 0, 0}, {0, 0, 0, 0}, QUADRILATERAL);
  expect_axis(f.TSH, 1, 0, 0);
  expect_axis(f.TSH + 4, 0, 1, 0);
  expect_axis(f.TSH + 8, 0, 0, 1);
  // The fifth length is the diagonal of the unit square, sqrt(1 + 1); the other four are 1.
  const double lengths[5] = {1, 1, 1, 1, std::sqrt(2.0)};
  for (int c = 0; c < 5; ++c) EXPECT_NEAR(f.TSH[4 * c + 3], lengths[c], 1e-15) << c;
  const double xl[4] = {1, 0, 0, 1}, yl[4] = {1, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(f.XL[i], xl[i], 1e-15);
    EXPECT_NEAR(f.YL[i], yl[i], 1e-15);
  }
  // Corners 2 and 4 exchanged: the normal turns over, the local corners
  // still run counter-clockwise.
  const Frame g = frame({1, 1, 0, 0}, {1, 0, 0, 1}, {0, 0, 0, 0}, QUADRILATERAL);
  // The first axis runs from corner 3 to corner 4, now (0,0) to (0,1), hence global y. The second
  // is global x, and y cross x gives -z.
  expect_axis(g.TSH, 0, 1, 0);
  expect_axis(g.TSH + 4, 1, 0, 0);
  expect_axis(g.TSH + 8, 0, 0, -1);
  double a[4];
  DBAREA1234(g.XL, g.YL, a[0], a[1], a[2], a[3]);
  // Clockwise local corners would make these areas negative; a quarter of the unit square each
  // shows that the order was kept.
  for (double v : a) EXPECT_NEAR(v, 0.25, 1e-15);
}

TEST(ShellFrame, TriangleByMarkersOrByTheShapeSwitch) {
  Frame f;
  f.TSH[16] = 7.0;  // column 5 is left alone
  const double X[4] = {3, 0, 0, ABSENT}, Y[4] = {0, 4, 0, ABSENT}, Z[4] = {0, 0, 0, 0};
  DBCTRANS(X, Y, Z, f.TSH, f.XL, f.YL, QUADRILATERAL);
  EXPECT_EQ(f.TSH[16], 7.0);
  // The absent marker must come through into the local corners unchanged, since later routines
  // recognise a triangle by it.
  const double xl[4] = {3, 0, 0, ABSENT}, yl[4] = {0, 4, 0, ABSENT};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(f.XL[i], xl[i], 1e-14);
    EXPECT_NEAR(f.YL[i], yl[i], 1e-14);
  }
  // nshape 2 takes the triangle branch although corner 4 holds a point.
  const Frame g = frame({3, 0, 0, 5}, {0, 4, 0, 5}, {0, 0, 0, 0}, TRIANGLE);
  EXPECT_EQ(g.XL[3], ABSENT);
  EXPECT_NEAR(g.XL[0], 3.0, 1e-14);
  EXPECT_NEAR(g.YL[1], 4.0, 1e-14);
  // The single-precision twin follows the same construction.
  float TS[20], XLs[4], YLs[4];
  const float Xs[4] = {3, 0, 0, ABSENT_F}, Ys[4] = {0, 4, 0, ABSENT_F}, Zs[4] = {0, 0, 0, 0};
  SCTRANS(Xs, Ys, Zs, TS, XLs, YLs, QUADRILATERAL);
  EXPECT_FLOAT_EQ(XLs[0], 3.f);
  EXPECT_FLOAT_EQ(YLs[1], 4.f);
  EXPECT_EQ(XLs[3], ABSENT_F);
}

TEST(ShellFrame, WarpedQuadrilateralIsProjectedOntoThePlaneOfCorners234) {
  // Corners 2, 3 and 4 lie in z = 0, so the 0.3 lift of corner 1 neither tilts the normal nor
  // shifts its in-plane position (2, 2).
  const Frame f = frame({2, 0, 0, 2}, {2, 2, 0, 0}, {0.3, 0, 0, 0}, QUADRILATERAL);
  expect_axis(f.TSH + 8, 0, 0, 1);
  EXPECT_NEAR(f.XL[0], 2.0, 1e-15);
  EXPECT_NEAR(f.YL[0], 2.0, 1e-15);
}

TEST(ShellShapeFunctions, CentreOfASquareWithIncompatibleModes) {
  const double XL[4] = {2, 0, 0, 2}, YL[4] = {2, 2, 0, 0};
  double H[6], DET, XJI[4], XG, YG, PX[6], PY[6];
  SHELSH(0, 0, H, DET, XJI, XL, YL, XG, YG, PX, PY, 2, QUADRILATERAL);
  EXPECT_DOUBLE_EQ(DET, 1.0);
  // The determinant is half side times half side, 1 x 1. The two extra modes peak at the centre,
  // so they have value 1 there and zero slope, as 1 - r^2 has.
  const double h[6] = {0.25, 0.25, 0.25, 0.25, 1, 1};
  const double px[6] = {0.25, -0.25, -0.25, 0.25, 0, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(H[i], h[i]);
    EXPECT_DOUBLE_EQ(PX[i], px[i]);
  }
  EXPECT_DOUBLE_EQ(XG, 1.0);
  EXPECT_DOUBLE_EQ(YG, 1.0);
  // A triangle's determinant is twice its area, the marker corner unread.
  const double TX[4] = {3, 0, 0, ABSENT}, TY[4] = {0, 4, 0, ABSENT};
  // The first two arguments weight corners 1 and 2 here: x = 0.2 * 3 = 0.6 and y = 0.3 * 4 = 1.2.
  // The determinant is 3 * 4 = 12.
  SHELSH(0.2, 0.3, H, DET, XJI, TX, TY, XG, YG, PX, PY, 0, TRIANGLE);
  EXPECT_DOUBLE_EQ(DET, 12.0);
  EXPECT_DOUBLE_EQ(XG, 0.6);
  EXPECT_DOUBLE_EQ(YG, 1.2);
  EXPECT_DOUBLE_EQ(PX[3], 0.0);
}

// A turned frame: K_global(3j+r, 3l+q) = sum T(r,s) K(3j+s, 3l+t) T(q,t).
TEST(ShellTransforms, StiffnessTurnMatchesTheBlockProductAndClearsTheRest) {
  const Frame f = frame({1.0, -0.3, 0.0, 1.2}, {0.9, 1.1, 0.0, -0.2}, {0.4, 0.7, 0.0, 0.5},
                        QUADRILATERAL);
  // K is a 60 x 60 column-major array prefilled with 5 so that clearing shows; Kl keeps a 24 x 24
  // copy because SKTRANS overwrites K.
  std::vector<double> K(3600, 5.0), Kl(576);
  for (int c = 0; c < 24; ++c)
    for (int r = 0; r < 24; ++r) K[60 * c + r] = Kl[24 * c + r] = std::sin(1.0 + r + 7.0 * c);
  SKTRANS(K.data(), f.TSH);
  for (int c = 0; c < 24; ++c)
    for (int r = 0; r < 24; ++r) {
      // TSH[4 * s + r % 3] is global component r of local axis s, which is T(r,s). The sine fill
      // is not symmetric, so a swapped transpose would show up.
      double expect = 0;
      for (int s = 0; s < 3; ++s)
        for (int t = 0; t < 3; ++t)
          expect += f.TSH[4 * s + r % 3] * Kl[24 * (3 * (c / 3) + t) + 3 * (r / 3) + s] *
                    f.TSH[4 * t + c % 3];
      EXPECT_NEAR(K[60 * c + r], expect, 1e-13) << r << "," << c;
    }
  // Column 24 and row 30 (from 0) both lie outside the 24 x 24 block; one entry is checked to the
  // right of it and one below.
  EXPECT_EQ(K[60 * 24 + 3], 0.0);
  EXPECT_EQ(K[60 * 2 + 30], 0.0);
}

TEST(ShellTransforms, VectorsTurnAndGather) {
  const Frame f = frame({1.0, -0.3, 0.0, 1.2}, {0.9, 1.1, 0.0, -0.2}, {0.4, 0.7, 0.0, 0.5},
                        QUADRILATERAL);
  double v[24], l[24];
  for (int i = 0; i < 24; ++i) v[i] = 0.1 * i - 1.0;
  // Global to local and back must return the start values because the axes are orthonormal. The
  // second call works in place on all eight triples.
  SGLTRANS(v, l, f.TSH);
  SLGTRANS(l, f.TSH);
  for (int i = 0; i < 24; ++i) EXPECT_NEAR(l[i], 0.1 * i - 1.0, 1e-14);
  // Restrained freedoms (index <= 0) gather 0; the switch picks the source.
  const std::int32_t index[4] = {3, 0, -2, 1};
  const float vs[3] = {0.1f, 0.2f, 0.3f};
  const double vd[3] = {10, 20, 30};
  double d[4] = {9, 9, 9, 9};
  // Indices count from 1, so 3 takes vd[2] = 30. The 9s in d show that a restrained entry is
  // written as 0, not skipped.
  DSEXTRT(d, index, vs, vd, 1, 4);
  EXPECT_EQ(d[0], 30.0);
  EXPECT_EQ(d[1], 0.0);
  EXPECT_EQ(d[2], 0.0);
  EXPECT_EQ(d[3], 10.0);
  DSEXTRT(d, index, vs, vd, 2, 4);
  // The float source is widened, so the exact expected value is double(0.3f) and not 0.3.
  EXPECT_EQ(d[0], double(0.3f));
  EXPECT_EQ(d[3], double(0.1f));
  double untouched = 4.0;
  SEXTRT(&untouched, index, vd, 0);
  EXPECT_EQ(untouched, 4.0);
}

}  // namespace
}  // namespace solver::shell
