/*
 * Verifies the shell's mass matrices, from the local plate part to the full element in global
 * axes. SHELMBD gives a lumped or consistent 12 x 12 plate mass, SHELEN the interpolation of the
 * plate deflection, and SELMASS the turned 60 x 60 element mass in single and double precision.
 * Expected values come from closed-form areas and inertias, or from properties that must hold for
 * any shape, such as symmetry and total mass.
 */
#include "solver/core/structural/shell/mass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/structural/shell/face_areas.h"
#include "solver/core/structural/shell/frame.h"

namespace solver::shell {
namespace {

TEST(ShellMass, LumpedRectangleAndTriangle) {
  const double a = 3.0, b = 2.0, F1 = 2.5, F2 = 0.4;  // F1 F2 = 1
  const double XL[4] = {a, 0, 0, a}, YL[4] = {b, b, 0, 0};
  // Left unset on purpose of the checks below: SHELMBD has to write the zeros off the diagonal
  // itself. Stored by columns of 12, so stepping by 13 follows the diagonal.
  double AM[144];
  SHELMBD(0, F1, F2, XL, YL, AM, QUADRILATERAL);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(AM[13 * (3 * i)], a * b / 4, 1e-13);
    // The rule's points are single-precision values widened: 1e-8 relative.
    EXPECT_NEAR(AM[13 * (3 * i + 1)], (a / 2) * std::pow(b / 2, 3) / 3, 1e-7);
    // Inertia of a quarter rectangle about the lines through its corner: 1 * 1.5^3 / 3 = 1.125
    // here, and 1.5 * 1^3 / 3 = 0.5 in the check before.
    EXPECT_NEAR(AM[13 * (3 * i + 2)], (b / 2) * std::pow(a / 2, 3) / 3, 1e-7);
  }
  double off = 0;
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i)
      if (i != j) off += std::abs(AM[12 * j + i]);
  EXPECT_EQ(off, 0.0);
  const double TX[4] = {2.5, 0.7, 0, ABSENT}, TY[4] = {0, 1.9, 0, ABSENT};
  SHELMBD(0, 1.0, 1.0, TX, TY, AM, TRIANGLE);
  // The triangle's area 2.375 is shared by three corners, about 0.792 each; the fourth corner's
  // terms must be exactly zero.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(AM[13 * (3 * i)], 2.5 * 1.9 / 2 / 3, 1e-13);
  for (int i = 9; i < 12; ++i) EXPECT_EQ(AM[13 * i], 0.0);
  double rmy = 1.0, rmx = 0.0;
  // The 2 x 2 square lies entirely on one side of the lines through (1, 1), so the integral is 2 *
  // 2^3 / 3 = 16/3. rmy starts at 1 to show that the routine accumulates.
  SHELCRM(1, 1, -1, 1, -1, -1, 1, -1, 1, 1, rmy, rmx);
  EXPECT_NEAR(rmy, 1.0 + 16.0 / 3, 1e-6);  // adds, about the line y = 1
  EXPECT_NEAR(rmx, 16.0 / 3, 1e-6);
}

TEST(ShellMass, ConsistentPlateMassCarriesTheRigidTranslation) {
  struct Case {
    int nshape;
    double XL[4], YL[4];
  };
  const Case cases[] = {
      {QUADRILATERAL, {2.3, -0.4, 0, 1.7}, {1.9, 1.4, 0, 0}},
      {TRIANGLE, {2.5, 0.7, 0, ABSENT}, {0, 1.9, 0, ABSENT}},
  };
  for (const Case& c : cases) {
    double a[4];
    DBAREA1234(c.XL, c.YL, a[0], a[1], a[2], a[3], c.nshape);
    const double area = a[0] + a[1] + a[2] + a[3];
    double AM[144];
    SHELMBD(1, 2.0, 0.5, c.XL, c.YL, AM, c.nshape);
    double sum = 0;
    // Picks the deflection freedoms, every third row and column. A unit rigid shift gives the
    // total mass, which equals the area because 2.0 * 0.5 = 1.
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) sum += AM[12 * (3 * j) + 3 * i];
    EXPECT_NEAR(sum, area, 1e-6 * area) << c.nshape;
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < j; ++i) EXPECT_NEAR(AM[12 * j + i], AM[12 * i + j], 1e-12);
    if (c.nshape == TRIANGLE) {
      for (int j = 0; j < 12; ++j)
        for (int i = 9; i < 12; ++i) EXPECT_EQ(AM[12 * j + i], 0.0);
    }
  }
}

TEST(ShellMass, InterpolationReproducesQuadraticsOnAParallelogram) {
  // Corner 1 is corner 2 plus corner 4, (1 + 2.5, 1.5). On a parallelogram x and y are linear in R
  // and S, which lets the cubic interpolation carry a full quadratic exactly.
  const double XL[4] = {3.5, 1.0, 0, 2.5}, YL[4] = {1.5, 1.5, 0, 0};
  auto w = [](double x, double y) { return 0.2 + 0.3 * x - 0.1 * y + 0.05 * x * x - 0.07 * x * y + 0.02 * y * y; };
  auto wx = [](double x, double y) { return 0.3 + 0.1 * x - 0.07 * y; };
  auto wy = [](double x, double y) { return -0.1 - 0.07 * x + 0.04 * y; };
  double q[12];
  for (int i = 0; i < 4; ++i) {
    // Freedom order and signs at a corner: the deflection, its slope along y, then minus its slope
    // along x. A changed sign here would break the match for a sloping field.
    q[3 * i] = w(XL[i], YL[i]);
    q[3 * i + 1] = wy(XL[i], YL[i]);
    q[3 * i + 2] = -wx(XL[i], YL[i]);
  }
  for (double R : {-0.6, 0.1, 0.9})
    for (double S : {-0.3, 0.4}) {
      double N[12];
      SHELEN(R, S, XL, YL, N, QUADRILATERAL);
      // Bilinear weights find the point (x, y) at (R, S), where the field can be evaluated
      // directly. Corner 1 sits at R = S = 1.
      const double H[4] = {(1 + R) * (1 + S) / 4, (1 - R) * (1 + S) / 4, (1 - R) * (1 - S) / 4,
                           (1 + R) * (1 - S) / 4};
      double x = 0, y = 0, v = 0;
      for (int i = 0; i < 4; ++i) {
        x += H[i] * XL[i];
        y += H[i] * YL[i];
      }
      for (int j = 0; j < 12; ++j) v += N[j] * q[j];
      EXPECT_NEAR(v, w(x, y), 1e-12) << R << "," << S;
    }
}

TEST(ShellMass, ElementMassInGlobalAxes) {
  // Rectangle 3 x 2 in the global x-z plane, rho 2, thickness 0.5.
  const double X[4] = {3, 0, 0, 3}, Y[4] = {0, 0, 0, 0}, Z[4] = {2, 2, 0, 0};
  // Prefilled with 9 so that words outside the 24 x 24 block show whether SELMASS clears both
  // arrays.
  std::vector<float> M(3600, 9.f);
  std::vector<double> MD(3600, 9.0);
  SELMASS(0, 2.0f, 0.5f, X, Y, Z, M.data(), MD.data(), QUADRILATERAL);
  for (int n = 0; n < 4; ++n)
    for (int d = 0; d < 3; ++d) {
      // Density times thickness times area is 2 * 0.5 * 6 = 6, or 1.5 a node. The step of 61
      // follows the diagonal of the 60 x 60 storage.
      EXPECT_NEAR(MD[61 * (6 * n + d)], 1.5, 1e-12) << n << " " << d;
      EXPECT_FLOAT_EQ(M[61 * (6 * n + d)], 1.5f);
    }
  // The drilling rotation (global y here, the normal) carries no mass.
  for (int n = 0; n < 4; ++n) EXPECT_NEAR(MD[61 * (6 * n + 4)], 0.0, 1e-14);
  EXPECT_EQ(MD[60 * 30 + 30], 0.0);
  EXPECT_EQ(M[60 * 2 + 40], 0.f);
  // An inclined element: each global translation triple still sums to the
  // element mass, and the matrix stays symmetric.
  const double Xi[4] = {1.0, -0.3, 0.0, 1.2}, Yi[4] = {0.9, 1.1, 0.0, -0.2},
               Zi[4] = {0.4, 0.7, 0.0, 0.5};
  SELMASS(0, 1.0f, 1.0f, Xi, Yi, Zi, M.data(), MD.data(), QUADRILATERAL);
  double TSH[20], XL[4], YL[4], a[4];
  DBCTRANS(Xi, Yi, Zi, TSH, XL, YL, QUADRILATERAL);
  // With density and thickness both 1, the expected mass is the area of the local corners.
  DBAREA1234(XL, YL, a[0], a[1], a[2], a[3], QUADRILATERAL);
  for (int d = 0; d < 3; ++d) {
    double sum = 0;
    for (int n = 0; n < 4; ++n)
      for (int m = 0; m < 4; ++m) sum += MD[60 * (6 * m + d) + 6 * n + d];
    EXPECT_NEAR(sum, a[0] + a[1] + a[2] + a[3], 1e-12) << d;
  }
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < j; ++i) EXPECT_NEAR(MD[60 * j + i], MD[60 * i + j], 1e-14);
}

}  // namespace
}  // namespace solver::shell
