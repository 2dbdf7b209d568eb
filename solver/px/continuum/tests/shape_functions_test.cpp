// Shape functions and strain-displacement matrices of every node layout:
// the functions at the nodes, partition of unity, linear fields on
// distorted elements, the incompatible modes, the axis guard, and the zero
// Jacobian refusal with its corner retry.
#include "solver/px/continuum/shape_functions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

namespace px = solver::px;

// Natural coordinates of the eight node positions.
constexpr double QUAD_AT[8][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
constexpr double TRI_AT[7][2] = {{1, 0}, {0, 1}, {0, 0}, {0, 0}, {0.5, 0.5}, {0, 0.5}, {0.5, 0}};

// An element: its node positions (0 = absent) and the coordinates of its
// nodes in element order, from a map of the natural square or triangle
// (distorted corners, straight edges: mid-sides at the edge midpoints).
struct Element {
  std::string name;
  std::array<std::int32_t, 8> nodes{};
  std::vector<std::array<double, 2>> at;  // natural coordinates, element order
  int nnode = 0;
  std::array<double, 16> xyd{};
  bool triangle() const { return nodes[3] == 0; }
};

Element make(const std::string& name, std::array<std::int32_t, 8> nodes) {
  Element e{name, nodes, {}, 0, {}};
  const bool tri = nodes[3] == 0;
  // Corners of a distorted quadrilateral and of a triangle.
  const double qc[4][2] = {{3.0, 2.6}, {0.4, 2.1}, {0.2, 0.3}, {2.7, 0.0}};
  const double tc[3][2] = {{3.1, 0.4}, {1.2, 2.5}, {0.3, 0.2}};
  const int edge_tri[3][2] = {{0, 1}, {1, 2}, {2, 0}}, edge_quad[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  std::vector<std::array<double, 2>> xy;
  for (int c = 0; c < (tri ? 3 : 4); ++c) {
    xy.push_back({tri ? tc[c][0] : qc[c][0], tri ? tc[c][1] : qc[c][1]});
    e.at.push_back({tri ? TRI_AT[c][0] : QUAD_AT[c][0], tri ? TRI_AT[c][1] : QUAD_AT[c][1]});
  }
  for (int m = 0; m < (tri ? 3 : 4); ++m) {
    if (nodes[4 + m] == 0) continue;
    const int a = tri ? edge_tri[m][0] : edge_quad[m][0], b = tri ? edge_tri[m][1] : edge_quad[m][1];
    xy.push_back({(xy[a][0] + xy[b][0]) / 2, (xy[a][1] + xy[b][1]) / 2});
    e.at.push_back({tri ? TRI_AT[4 + m][0] : QUAD_AT[4 + m][0], tri ? TRI_AT[4 + m][1] : QUAD_AT[4 + m][1]});
  }
  e.nnode = static_cast<int>(xy.size());
  for (int k = 0; k < e.nnode; ++k) e.xyd[2 * k] = xy[k][0], e.xyd[2 * k + 1] = xy[k][1];
  return e;
}

std::vector<Element> layouts() {
  return {make("T3", {1, 2, 3, 0, 0, 0, 0, 0}),       make("T4 (5)", {1, 2, 3, 0, 4, 0, 0, 0}),
          make("T5 (5,6)", {1, 2, 3, 0, 4, 5, 0, 0}), make("T5 (6,7)", {1, 2, 3, 0, 0, 4, 5, 0}),
          make("T6", {1, 2, 3, 0, 4, 5, 6, 0}),       make("Q4", {1, 2, 3, 4, 0, 0, 0, 0}),
          make("Q5 (7)", {1, 2, 3, 4, 0, 0, 5, 0}),   make("Q7 (no 6)", {1, 2, 3, 4, 5, 0, 6, 7}),
          make("Q8", {1, 2, 3, 4, 5, 6, 7, 8})};
}

const double POINTS[][2] = {{0.2, 0.3}, {-0.57735, 0.57735}, {0.1, 0.1}, {0.6, -0.7}};

// Each function is 1 at its own node and 0 at the others (so the half
// functions of absent mid-sides went to the right corners and the present
// ones close up in position order), and the functions sum to 1 with
// derivatives summing to 0 at any point.
TEST(ShapeFunctions, NodalValuesAndPartitionOfUnity) {
  for (const Element& e : layouts()) {
    double n[8], dn[16], aj[4], detj;
    for (int j = 0; j < e.nnode; ++j) {
      double xi = e.at[j][0], eta = e.at[j][1];
      px::SHAPE(xi, eta, n, dn, aj, detj, e.xyd.data(), 1, e.nnode, 0, e.nodes.data(), 0);
      for (int k = 0; k < e.nnode; ++k) EXPECT_NEAR(n[k], k == j ? 1.0 : 0.0, 1e-14) << e.name << " node " << j;
    }
    for (const auto& p : POINTS) {
      double xi = e.triangle() ? std::abs(p[0]) * 0.5 : p[0], eta = e.triangle() ? std::abs(p[1]) * 0.5 : p[1];
      px::SHAPE(xi, eta, n, dn, aj, detj, e.xyd.data(), 1, e.nnode, 0, e.nodes.data(), 0);
      double s = 0, sx = 0, se = 0;
      for (int k = 0; k < e.nnode; ++k) s += n[k], sx += dn[2 * k], se += dn[2 * k + 1];
      EXPECT_NEAR(s, 1.0, 1e-14) << e.name;
      EXPECT_NEAR(sx, 0.0, 1e-13) << e.name;
      EXPECT_NEAR(se, 0.0, 1e-13) << e.name;
    }
  }
}

// An absent mid-side node puts half of its function on each corner of its
// edge: the 5-node triangle without position 7 against the 6-node one.
TEST(ShapeFunctions, AbsentMidSideMovesHalfToItsCorners) {
  const Element t6 = make("T6", {1, 2, 3, 0, 4, 5, 6, 0}), t5 = make("T5", {1, 2, 3, 0, 4, 5, 0, 0});
  double xi = 0.3, eta = 0.25, n6[8], n5[8], dn[16], aj[4], detj;
  px::SHAPE(xi, eta, n6, dn, aj, detj, t6.xyd.data(), 1, 6, 0, t6.nodes.data(), 0);
  px::SHAPE(xi, eta, n5, dn, aj, detj, t5.xyd.data(), 1, 5, 0, t5.nodes.data(), 0);
  EXPECT_NEAR(n5[0], n6[0] + n6[5] / 2, 1e-15);  // corner 1 takes half of edge 3-1's function
  EXPECT_NEAR(n5[1], n6[1], 1e-15);
  EXPECT_NEAR(n5[2], n6[2] + n6[5] / 2, 1e-15);
  EXPECT_NEAR(n5[3], n6[3], 1e-15);
  EXPECT_NEAR(n5[4], n6[4], 1e-15);
}

// A linear displacement field on the distorted elements gives its constant
// strains at every point, and in axisymmetry the hoop strain u/r; y and r
// are the point's coordinates.
TEST(ShapeFunctions, LinearFieldsGiveTheirStrains) {
  const double a = 0.3, bx = 2e-3, cy = -1e-3, d = -0.2, ex = 5e-4, fy = 4e-3;
  for (const Element& e : layouts())
    for (const int nctype : {0, 1}) {
      std::array<double, 16> u{};
      for (int k = 0; k < e.nnode; ++k) {
        const double x = e.xyd[2 * k], y = e.xyd[2 * k + 1];
        u[2 * k] = a + bx * x + cy * y;
        u[2 * k + 1] = d + ex * x + fy * y;
      }
      for (const auto& p : POINTS) {
        double xi = e.triangle() ? std::abs(p[0]) * 0.5 : p[0], eta = e.triangle() ? std::abs(p[1]) * 0.5 : p[1];
        double n[8], b[64], detj, r = -1, y = -1;
        for (double& x : b) x = 7.0;
        px::BMTXC(1, nctype, 0, e.nnode, e.nodes.data(), e.xyd.data(), xi, eta, n, b, detj, r, y);
        double strain[4] = {};
        for (int row = 0; row < 4; ++row)
          for (int col = 0; col < 2 * e.nnode; ++col) strain[row] += b[4 * col + row] * u[col];
        double x = 0, yy = 0;
        for (int k = 0; k < e.nnode; ++k) x += n[k] * e.xyd[2 * k], yy += n[k] * e.xyd[2 * k + 1];
        EXPECT_GT(detj, 0.0) << e.name;
        EXPECT_NEAR(strain[0], bx, 1e-12) << e.name;
        EXPECT_NEAR(strain[1], fy, 1e-12) << e.name;
        EXPECT_NEAR(strain[2], cy + ex, 1e-12) << e.name;
        EXPECT_NEAR(y, yy, 1e-14) << e.name;
        if (nctype == 0) {
          EXPECT_NEAR(r, x, 1e-14) << e.name;
          EXPECT_NEAR(strain[3], (a + bx * x + cy * yy) / x, 1e-12) << e.name;
        } else {
          EXPECT_EQ(r, -1.0) << e.name;  // plane: r and row 4 untouched
          EXPECT_EQ(b[3], 7.0) << e.name;
        }
        if (e.nnode < 8) {
          EXPECT_EQ(b[4 * 2 * e.nnode], 7.0) << e.name;  // no column past the element's
        }
      }
    }
}

// The 2 x 2 square centred on the origin: DETJ 1 everywhere, the
// incompatible modes' twelve columns (-2 xi and -2 eta), the bilinear
// Jacobian and y; the same square with its corners clockwise has DETJ -1
// and is refused at its first point.
TEST(ShapeFunctions, SquareIncompatibleModesAndClockwiseCorners) {
  const std::int32_t nodes[8] = {1, 2, 3, 4, 0, 0, 0, 0};
  const double sq[16] = {1, 1, -1, 1, -1, -1, 1, -1};
  for (const auto& p : POINTS) {
    double xi = p[0], eta = p[1], n[8], b[64], detj, r = 0, y = 0, n0[8], b0[64], detj0, y0;
    for (double& x : b) x = 7.0;
    px::BMTXC(3, 1, 2, 4, nodes, sq, xi, eta, n, b, detj, r, y);
    px::BMTXC(3, 1, 0, 4, nodes, sq, xi, eta, n0, b0, detj0, r, y0);
    EXPECT_NEAR(detj, 1.0, 1e-15);
    EXPECT_EQ(detj, detj0);
    EXPECT_EQ(y, y0);
    EXPECT_NEAR(y, eta, 1e-15);
    EXPECT_NEAR(b[4 * 8 + 0], -2 * p[0], 1e-15);   // column 9: d(1 - xi^2)/dx
    EXPECT_NEAR(b[4 * 8 + 2], 0.0, 1e-15);
    EXPECT_NEAR(b[4 * 11 + 1], -2 * p[1], 1e-15);  // column 12: d(1 - eta^2)/dy
    EXPECT_NEAR(b[4 * 11 + 2], 0.0, 1e-15);
    EXPECT_EQ(b[4 * 12], 7.0);                      // column 13 untouched
  }
  const double clockwise[16] = {1, 1, 1, -1, -1, -1, -1, 1};
  double xi = 0.57735, eta = 0.57735, n[8], b[64], detj, r, y;
  try {
    px::BMTXC(3, 1, 0, 4, nodes, clockwise, xi, eta, n, b, detj, r, y);
    FAIL() << "no refusal";
  } catch (const px::ZeroJacobian& e) {
    EXPECT_EQ(e.nel, 3);
    EXPECT_EQ(px::zero_jacobian_message(e), "0*** Error Zero Jacobian Determinant for Element (    3)");
  }
}

// Corner points: a corner on the axis takes r = 1.0E-4 for the hoop row,
// while an integration point takes its radius as it is; a corner where the
// element degenerates (corners 3 and 4 on one point) is evaluated at the
// centre instead, and the centre's failure too is refused.
TEST(ShapeFunctions, CornerPointsOnTheAxisAndAtADegenerateCorner) {
  const std::int32_t q8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const double ring[16] = {2, 1, 0, 1, 0, 0, 2, 0, 1, 1, 0, 0.5, 1, 0, 2, 0.5};
  double xi = -1, eta = 1, n[8], b[64], detj, r, y;
  px::BMTXCN(1, 0, 0, q8, ring, xi, eta, n, b, detj, r, y);  // corner 2, at x = 0
  EXPECT_EQ(r, 1.0e-4);
  EXPECT_NEAR(b[4 * 2 + 3], n[1] / 1.0e-4, 1e-6);
  EXPECT_EQ(xi, -1.0);
  xi = -0.9, eta = 0.9;
  px::BMTXC(1, 0, 0, 8, q8, ring, xi, eta, n, b, detj, r, y);
  EXPECT_NEAR(r, 0.1, 1e-12);

  const std::int32_t q4[8] = {1, 2, 3, 4, 0, 0, 0, 0};
  const double wedge[16] = {1, 1, -1, 1, 0, -1, 0, -1};  // corners 3 and 4 coincide
  double centre_n[8], centre_b[64] = {}, centre_detj, centre_y, c_xi = 0, c_eta = 0;
  px::BMTXCN(5, 1, 0, q4, wedge, c_xi, c_eta, centre_n, centre_b, centre_detj, r, centre_y);
  for (const int corner : {2, 3}) {
    xi = QUAD_AT[corner][0], eta = QUAD_AT[corner][1];
    for (double& x : b) x = 0.0;
    px::BMTXCN(5, 1, 0, q4, wedge, xi, eta, n, b, detj, r, y);
    EXPECT_EQ(xi, 0.0);
    EXPECT_EQ(eta, 0.0);
    EXPECT_EQ(detj, centre_detj);
    EXPECT_EQ(y, centre_y);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(b[i], centre_b[i]) << i;
  }
  xi = QUAD_AT[0][0], eta = QUAD_AT[0][1];
  px::BMTXCN(5, 1, 0, q4, wedge, xi, eta, n, b, detj, r, y);  // a sound corner keeps its place
  EXPECT_EQ(xi, 1.0);
  EXPECT_GT(detj, 1e-15);

  const double line[16] = {1, 0, -1, 0, -1, 0, 1, 0};  // no area at all
  xi = 1, eta = 1;
  EXPECT_THROW(px::BMTXCN(6, 1, 0, q4, line, xi, eta, n, b, detj, r, y), px::ZeroJacobian);
}

}  // namespace
