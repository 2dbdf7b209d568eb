// The mesh generator over every shape, with and without a top zone, one and
// ten layers: grid invariants, orientation and areas of the cells, the
// tunnel boundary node list against the shape's closed forms.
#include "tunnel/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace tunnel {
namespace {

struct Case {
  std::string name;
  int ishape;
  float halfw, hcrown, halfwi, hwall, hinvert;
  float ht;
  std::vector<float> thk;
};

Case circle(const std::string& name, float D, float ht, std::vector<float> thk) {
  const float r = D / 2, ri = r / std::sqrt(2.0f);
  return {name, 1, r, r, ri, ri, r - ri, ht, std::move(thk)};
}

const std::vector<Case>& cases() {
  static const std::vector<Case> c = {
      circle("circle, surface on the near zone", 10, 30, {200}),
      circle("circle, deep, three layers", 10, 60, {20, 25, 100}),
      {"rectangle", 2, 5, 0, 5, 8, 0, 40, {300}},
      // Shallow: the ring band does not fit under the surface.
      {"shallow crown arc on walls", 3, 5, 4.5f, 5, 5, 0, 5, {100}},
      {"crown, curved walls, invert arc, ten layers", 4, 5, 3, 4, 4, 1, 50,
       {0.3f, 5, 6, 4, 8, 7, 10, 12, 15, 40}},
      {"low crown on walls, ten layers", 3, 5, 2.5f, 5, 6, 0, 35, {3, 4, 5, 2, 6, 5, 8, 9, 10, 60}},
  };
  return c;
}

struct Result {
  MeshArgs a;
  GridXY XC, YC;
  float thk[50] = {};
};

std::unique_ptr<Result> run(const Case& c) {
  auto r = std::make_unique<Result>();
  for (std::size_t k = 0; k < c.thk.size(); ++k) r->thk[k] = c.thk[k];
  MeshArgs& a = r->a;
  a.HT = c.ht;
  a.HALFW = c.halfw;
  a.HCROWN = c.hcrown;
  a.HALFWI = c.halfwi;
  a.HWALL = c.hwall;
  a.HINVERT = c.hinvert;
  a.ISHAPE = c.ishape;
  a.NLAYER = static_cast<int>(c.thk.size());
  a.THK = r->thk;
  EXPECT_TRUE(MESH(a, r->XC, r->YC)) << c.name;
  return r;
}

double cell_area(const Result& r, int i, int j) {
  // Corners I1..I4: (i, j+1), (i, j), (i+1, j), (i+1, j+1).
  const int ri[4] = {i, i, i + 1, i + 1}, cj[4] = {j + 1, j, j, j + 1};
  double a = 0;
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    a += static_cast<double>(r.XC(ri[k], cj[k])) * r.YC(ri[n], cj[n]) -
         static_cast<double>(r.XC(ri[n], cj[n])) * r.YC(ri[k], cj[k]);
  }
  return a / 2;
}

TEST(Mesh, GridInvariants) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    auto r = run(c);
    const MeshArgs& a = r->a;
    const int J = a.NRING, G = a.NC / 2;
    const int NH = a.NFLAT == 1 ? a.NC : G;
    const int RS = a.NFLAT == 1 ? a.NRABOV + J + 1 : a.NRABOV + J + 1 + G;
    EXPECT_EQ(a.NUMNP, a.NROW * a.NCOL);
    EXPECT_EQ(a.NCOL, a.NCN + 2);
    EXPECT_EQ(a.NCN, NH + J + a.NCSIDE + 1);
    EXPECT_EQ(a.NNEAR, RS + a.NW + J + a.NRBELO);
    EXPECT_EQ(a.NROW, a.NTOP + a.NNEAR + a.NBOT - 2);
    EXPECT_LE(a.NUMNP, 2000);
    EXPECT_LE(4L * a.NUMNP * (a.NCOL + 2), 500000L);
    EXPECT_GE(a.NC, 4);
    if (c.ishape != 1) {
      EXPECT_GE(a.NW, 4);
    }
    if (a.NFLAT == 0) {
      EXPECT_EQ(a.NC % 2, 0);
    }
    if (c.ishape == 1) {
      EXPECT_EQ(a.NW, a.NC / 2);
    }
    EXPECT_EQ(a.YSURF, c.ht);
    EXPECT_EQ(a.NTOP == 1, c.ht <= 6 * c.halfw);

    // Boundaries: axis, ground surface, side and bottom.
    const float ybot = r->YC(a.NROW, 1);
    for (int i = 1; i <= a.NROW; ++i) {
      EXPECT_EQ(r->XC(i, 1), 0.0f) << "row " << i;
      EXPECT_FLOAT_EQ(r->XC(i, a.NCOL), 10 * c.halfw) << "row " << i;
    }
    for (int j = 1; j <= a.NCOL; ++j) {
      EXPECT_EQ(r->YC(1, j), c.ht) << "column " << j;
      EXPECT_EQ(r->YC(a.NROW, j), ybot) << "column " << j;
    }
    EXPECT_LE(ybot, -(10 * c.halfw + c.hwall) * (1 - 1e-6f));
    // The last layer reaches below the model bottom.
    float sum = 0;
    for (float t : c.thk) sum += t;
    float sum_after = 0;
    for (int k = 0; k < a.NLAYER; ++k) sum_after += r->thk[k];
    EXPECT_FLOAT_EQ(sum_after - sum, 10 * c.halfw + c.hwall);

    // Every cell counter-clockwise; the cells tile the model rectangle
    // (relative tolerance 1e-6 on the total).
    double total = 0, smallest = 1e30;
    for (int i = 1; i < a.NROW; ++i)
      for (int j = 1; j < a.NCOL; ++j) {
        const double ar = cell_area(*r, i, j);
        smallest = std::min(smallest, ar);
        total += ar;
      }
    EXPECT_GT(smallest, 0.0);
    const double model = 10.0 * c.halfw * (c.ht - ybot);
    EXPECT_NEAR(total, model, 1e-6 * model);
  }
}

// The tunnel boundary: LNODE from the crown node on the axis to the invert
// node on the axis, and the polygon it closes with the axis equals the cells
// inside it.
TEST(Mesh, TunnelBoundaryNodeList) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    auto r = run(c);
    const MeshArgs& a = r->a;
    const int G = a.NC / 2;
    const int nc = a.NFLAT == 1 ? a.NC : G, nw = a.NFLAT == 1 ? a.NW : G + a.NW;
    ASSERT_EQ(a.NRL, 1 + 2 * nc + nw);
    const auto xy = [&](int node, float& x, float& y) {
      const int i = (node - 1) / a.NCOL + 1, j = (node - 1) % a.NCOL + 1;
      x = r->XC(i, j);
      y = r->YC(i, j);
    };
    float x0, y0, xn, yn;
    xy(a.LNODE[0], x0, y0);
    xy(a.LNODE[a.NRL - 1], xn, yn);
    EXPECT_EQ(x0, 0.0f);
    EXPECT_EQ(xn, 0.0f);
    EXPECT_NEAR(y0, a.HCROWN, 1e-4 * c.halfw);
    EXPECT_NEAR(yn, -(a.HWALL + a.HINVERT), 1e-4 * c.halfw);
    // Polygon area by the shoelace formula, closed along the axis.
    double poly = 0;
    for (int k = 0; k < a.NRL; ++k) {
      float xa, ya, xb, yb;
      xy(a.LNODE[k], xa, ya);
      xy(a.LNODE[(k + 1) % a.NRL], xb, yb);
      poly += static_cast<double>(xa) * yb - static_cast<double>(xb) * ya;
    }
    poly = -poly / 2;  // the list runs clockwise
    // The excavated cells: nw rows of nc cells below the crown row.
    const int row0 = a.NTOP + a.NRABOV + a.NRING;
    double cells = 0;
    for (int i = row0; i < row0 + nw; ++i)
      for (int j = 1; j <= nc; ++j) cells += cell_area(*r, i, j);
    EXPECT_NEAR(cells, poly, 1e-5 * poly);
    // Closed forms of the excavated half section.
    if (c.ishape == 1) {
      const double R = c.halfw;
      EXPECT_NEAR(poly, a.NC * R * R * std::sin(std::numbers::pi / (2 * a.NC)), 1e-5 * poly);
    } else if (c.ishape == 2) {
      EXPECT_NEAR(poly, c.halfw * c.hwall, 1e-4 * poly);  // B H / 2
    }
  }
}

// The circle: boundary nodes on the circle at the angle step pi / (2 NC), and
// the rings at 1.05, 1.14 and 1.27 radii on the springline.
TEST(Mesh, CircleRingsAndBoundaryAngles) {
  const Case& c = cases()[1];
  auto r = run(c);
  const MeshArgs& a = r->a;
  const double R = c.halfw;
  for (int k = 0; k < a.NRL; ++k) {
    const int node = a.LNODE[k];
    const int i = (node - 1) / a.NCOL + 1, j = (node - 1) % a.NCOL + 1;
    const double x = r->XC(i, j), y = r->YC(i, j);
    EXPECT_NEAR(std::hypot(x, y), R, 1e-5 * R) << k;
    EXPECT_NEAR(std::atan2(x, y), k * std::numbers::pi / (2 * a.NC), 1e-5) << k;
  }
  // The springline row: node (RS, NH + 1) is (R, 0); the rings follow.
  const int G = a.NC / 2;
  const int row = a.NTOP + a.NRABOV + a.NRING + G;
  const double ring[4] = {1.0, 1.05, 1.14, 1.27};
  for (int m = 0; m < 4; ++m) {
    EXPECT_NEAR(r->XC(row, G + 1 + m), ring[m] * R, 1e-5 * R) << m;
    EXPECT_NEAR(r->YC(row, G + 1 + m), 0.0, 1e-5 * R) << m;
  }
}

// The shallow crown arc: the crown side's lateral count (measured on the
// springline row) differs from the one the wall's own rule would give; the
// crown side's count builds both, so the wall rows reach XNEAR in the same
// columns as the rows above them.
TEST(Mesh, CrownSideLateralCountBuildsTheWallSide) {
  auto r = run(cases()[3]);
  const MeshArgs& a = r->a;
  auto wall = std::make_unique<ArcZone>();
  ASSERT_TRUE(A21(a.HWALL, a.HALFW - a.HALFWI, 5 * a.HALFW - a.HALFWI, a.NW, a.NRING, 0.05f * a.HALFW, 1, *wall));
  EXPECT_NE(wall->LT, a.NCSIDE);
  const int G = a.NC / 2;
  const int RS = a.NTOP + a.NRABOV + a.NRING + G;  // grid row of the springline
  const int NH = G, J = a.NRING;
  for (int i = RS; i <= RS + a.NW; ++i) {
    EXPECT_FLOAT_EQ(r->XC(i, a.NCN), 5 * a.HALFW) << "row " << i;
    for (int j = NH + J + 1; j < a.NCN; ++j) EXPECT_LT(r->XC(i, j), r->XC(i, j + 1)) << i << "," << j;
  }
}

TEST(Mesh, RectangleGetsNegligibleCurvature) {
  auto r = run(cases()[2]);
  EXPECT_EQ(r->a.NFLAT, 1);
  EXPECT_FLOAT_EQ(r->a.HCROWN, 1.0e-6f * 5);
  EXPECT_FLOAT_EQ(r->a.HALFWI, 5 - 1.0e-6f * 8);
  EXPECT_FLOAT_EQ(r->a.HINVERT, 1.0e-6f * r->a.HALFWI);
}

TEST(Mesh, StopsWhenTheDivisionCountFallsBelowFour) {
  Case c = cases()[0];
  auto r = std::make_unique<Result>();
  r->thk[0] = 200;
  MeshArgs& a = r->a;
  a.HT = c.ht;
  a.HALFW = c.halfw;
  a.HCROWN = c.hcrown;
  a.HALFWI = c.halfwi;
  a.HWALL = c.hwall;
  a.HINVERT = c.hinvert;
  a.ISHAPE = 1;
  a.NLAYER = 1;
  a.THK = r->thk;
  a.MXNODE = 10;  // no grid fits
  EXPECT_FALSE(MESH(a, r->XC, r->YC));
  EXPECT_LT(a.NDIV, 4);
}

}  // namespace
}  // namespace tunnel
