// Shape functions, point geometry and skewed axes of the 2D elements,
// checked against closed forms: nodal interpolation, partition of unity,
// finite-difference derivatives, linear fields, areas and weights.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "solver/plane/continuum/shape.h"
#include "solver/plane/continuum/skew.h"

using namespace solver::plane::continuum;

namespace {

struct Natural {
  float r, s;
};
const Natural QUAD_NODES[8] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
const Natural TRI_NODES[6] = {{1, 0}, {0, 1}, {0, 0}, {0.5f, 0.5f}, {0, 0.5f}, {0.5f, 0}};

struct Kind {
  const char* name;
  int MIDF[4];
};
const Kind KINDS[] = {{"quad4", {0, 0, 0, 0}},  {"quad8", {1, 1, 1, 1}}, {"quad6_sides2and4", {0, 1, 0, 1}},
                      {"quad5_side3", {0, 0, 1, 0}}, {"tri3", {0, 0, 0, -1}}, {"tri6", {1, 1, 1, -1}},
                      {"tri5", {1, 0, 1, -1}}};

// The natural positions of the packed nodes of a kind.
std::vector<Natural> packed_nodes(const int* MIDF) {
  const bool tri = is_triangle(MIDF);
  const Natural* all = tri ? TRI_NODES : QUAD_NODES;
  const int nc = tri ? 3 : 4;
  std::vector<Natural> out(all, all + nc);
  for (int m = 0; m < nc; ++m)
    if (MIDF[m] == 1) out.push_back(all[nc + m]);
  return out;
}

// A distorted element: the nodes of a kind mapped by a smooth map.
void place(const std::vector<Natural>& nodes, float* XL, float* YL) {
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    const float r = nodes[k].r, s = nodes[k].s;
    XL[k] = 3.0f + 1.5f * r + 0.3f * s + 0.1f * r * s + 0.05f * r * r;
    YL[k] = 1.0f + 0.2f * r + 1.1f * s - 0.08f * s * s;
  }
}

void PrintTo(const Kind& c, std::ostream* os) { *os << c.name; }

class ShapeKinds : public ::testing::TestWithParam<Kind> {};

// Nodal interpolation, partition of unity and derivatives against finite
// differences, for SHAPE and the routine of the shape.
TEST_P(ShapeKinds, InterpolateAndDifferentiate) {
  const Kind& kind = GetParam();
  const int* MIDF = kind.MIDF;
  const auto nodes = packed_nodes(MIDF);
  const int NNODE = node_count(MIDF);
  ASSERT_EQ(NNODE, static_cast<int>(nodes.size()));
  float H[8], H2[8];
  double P[16], P2[16];
  for (int a = 0; a < NNODE; ++a) {
    SHAPE(nodes[a].r, nodes[a].s, H, P, NNODE, MIDF, 0);
    for (int k = 0; k < NNODE; ++k) EXPECT_NEAR(H[k], a == k ? 1.0f : 0.0f, 1e-6f) << kind.name << a << k;
  }
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(0.05f, 0.45f), q(-0.9f, 0.9f);
  for (int t = 0; t < 10; ++t) {
    const bool tri = is_triangle(MIDF);
    const float r = tri ? u(gen) : q(gen), s = tri ? u(gen) : q(gen);
    SHAPE(r, s, H, P, NNODE, MIDF, 0);
    if (tri) TRIANGLE_SF(r, s, H2, P2, MIDF, NNODE);
    else QUAD_SF(r, s, H2, P2, MIDF, NNODE);
    double sum = 0, dr = 0, ds = 0;
    for (int k = 0; k < NNODE; ++k) {
      sum += H[k], dr += P[2 * k], ds += P[2 * k + 1];
      EXPECT_EQ(H[k], H2[k]);
      EXPECT_EQ(P[2 * k], P2[2 * k]);
    }
    EXPECT_NEAR(sum, 1.0, 1e-6);
    EXPECT_NEAR(dr, 0.0, 1e-12);
    EXPECT_NEAR(ds, 0.0, 1e-12);
    const float h = 1e-3f;
    float Hp[8], Hm[8];
    double Pd[16];
    SHAPE(r + h, s, Hp, Pd, NNODE, MIDF, 0);
    SHAPE(r - h, s, Hm, Pd, NNODE, MIDF, 0);
    for (int k = 0; k < NNODE; ++k) EXPECT_NEAR((Hp[k] - Hm[k]) / (2 * h), P[2 * k], 2e-3) << kind.name << k;
    SHAPE(r, s + h, Hp, Pd, NNODE, MIDF, 0);
    SHAPE(r, s - h, Hm, Pd, NNODE, MIDF, 0);
    for (int k = 0; k < NNODE; ++k) EXPECT_NEAR((Hp[k] - Hm[k]) / (2 * h), P[2 * k + 1], 2e-3) << kind.name << k;
  }
}

// TWOD on the distorted element reproduces a linear field's gradient at
// every point, XBAR and YBAR interpolate the coordinates, and TWODN's
// corners sit on the corner nodes.
TEST_P(ShapeKinds, LinearFieldsAndCorners) {
  const Kind& kind = GetParam();
  const int* MIDF = kind.MIDF;
  const auto nodes = packed_nodes(MIDF);
  float XL[8], YL[8], f[8];
  place(nodes, XL, YL);
  for (std::size_t k = 0; k < nodes.size(); ++k) f[k] = 0.5f + 2.0f * XL[k] - 3.0f * YL[k];
  PlaneGeometry g;
  int NNODE = 0;
  const int INTR = is_triangle(MIDF) ? 2 : 3, INTS = is_triangle(MIDF) ? 2 : 2;
  const int np = TWOD(XL, YL, MIDF, INTR, INTS, 5, g, NNODE, 2, 0, 0);
  ASSERT_EQ(NNODE, static_cast<int>(nodes.size()));
  for (int p = 0; p < np; ++p) {
    double gx = 0, gy = 0, v = 0;
    for (int k = 0; k < NNODE; ++k) {
      gx += g.DNDX[16 * p + 2 * k] * f[k];
      gy += g.DNDX[16 * p + 2 * k + 1] * f[k];
      v += g.HSHP[8 * p + k] * f[k];
    }
    EXPECT_NEAR(gx, 2.0, 1e-4) << kind.name << p;
    EXPECT_NEAR(gy, -3.0, 1e-4) << kind.name << p;
    EXPECT_NEAR(v, 0.5 + 2.0 * g.XBAR[p] - 3.0 * g.YBAR[p], 1e-4);
    if (is_triangle(MIDF)) {
      EXPECT_FLOAT_EQ(g.WIP[p], (p == 0 ? -0.28125f : 0.2604167f) * g.DETJ[p]);
    }
  }
  const int nc = TWODN(XL, YL, MIDF, INTR, INTS, 5, g, NNODE, 2, 0, 0);
  ASSERT_EQ(nc, is_triangle(MIDF) ? 3 : 4);
  for (int p = 0; p < nc; ++p) {
    EXPECT_NEAR(g.XBAR[p], XL[p], 1e-5f);
    EXPECT_NEAR(g.YBAR[p], YL[p], 1e-5f);
    EXPECT_FLOAT_EQ(g.WIP[p], (is_triangle(MIDF) ? 0.1666667f : 1.0f) * g.DETJ[p]);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShapeKinds, ::testing::ValuesIn(KINDS),
                         [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

// Rectangle 2 x 1: area 2 in plane analysis for every order; with x from 1
// to 3 the axisymmetric volume is 4 (integral of x) and the spherical one
// 13/3 (integral of x^2 / 2).
TEST(PlaneGeometryTwod, VolumesByAnalysisType) {
  const int quad[4] = {0, 0, 0, 0};
  const float XL[4] = {3, 1, 1, 3}, YL[4] = {1, 1, 0, 0};
  const struct {
    int ISTYP;
    float V;
  } cases[] = {{1, 2.0f}, {2, 2.0f}, {3, 4.0f}, {4, 13.0f / 3}};
  PlaneGeometry g;
  int NNODE = 0;
  for (const auto& c : cases)
    for (int order = 1; order <= 4; ++order) {
      if (c.ISTYP == 4 && order == 1) continue;  // one point does not integrate x^2
      const int np = TWOD(XL, YL, quad, order, order, 1, g, NNODE, c.ISTYP, 0, 0);
      float V = 0;
      for (int p = 0; p < np; ++p) V += g.WIP[p];
      EXPECT_NEAR(V, c.V, 1e-5f) << c.ISTYP << " " << order;
    }
  // The centre (orders 1, 1) is (0, 0) with weight 4 det J.
  TWOD(XL, YL, quad, 1, 1, 1, g, NNODE, 2, 0, 0);
  EXPECT_FLOAT_EQ(g.XBAR[0], 2.0f);
  EXPECT_FLOAT_EQ(g.YBAR[0], 0.5f);
  EXPECT_FLOAT_EQ(g.DETJ[0], 0.5f);
  EXPECT_FLOAT_EQ(g.WIP[0], 4.0f * g.DETJ[0]);
  // A triangle's centre is its point (1/3, 1/3), each linear function 1/3,
  // with weight -0.28125 det J; NBUB is ignored.
  const int tri[4] = {0, 0, 0, -1};
  const float TX[3] = {2, 0, 0}, TY[3] = {0, 2, 0};
  PlaneGeometry t2;
  TWOD(TX, TY, tri, 1, 1, 1, g, NNODE, 2, 0, 0);
  TWOD(TX, TY, tri, 1, 1, 1, t2, NNODE, 2, 0, 2);
  EXPECT_EQ(NNODE, 3);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(g.HSHP[k], 1.0f / 3, 1e-6f);
  EXPECT_FLOAT_EQ(g.WIP[0], -0.28125f * g.DETJ[0]);
  EXPECT_EQ(std::vector<float>(g.DNDX, g.DNDX + 6), std::vector<float>(t2.DNDX, t2.DNDX + 6));
  // Four points of the triangle rule sum to the area.
  const int np = TWOD(TX, TY, tri, 2, 2, 1, g, NNODE, 2, 0, 0);
  float A = 0;
  for (int p = 0; p < np; ++p) A += g.WIP[p];
  EXPECT_NEAR(A, 2.0f, 1e-5f);
}

// The incompatible modes of a four-node quadrilateral: six functions, the
// modes 1 - r^2 and 1 - s^2 without nodes; XBAR from the four corners.
TEST(PlaneGeometryTwod, IncompatibleModes) {
  const int quad[4] = {0, 0, 0, 0};
  const float XL[4] = {3, 1, 1, 3}, YL[4] = {1, 1, 0, 0};
  PlaneGeometry g;
  int NNODE = 0;
  TWOD(XL, YL, quad, 2, 2, 1, g, NNODE, 2, 0, 2);
  EXPECT_EQ(NNODE, 4);
  const float r = -0.5773503f, s = -0.5773503f;  // point 1
  EXPECT_NEAR(g.HSHP[4], 1 - r * r, 1e-6f);
  EXPECT_NEAR(g.HSHP[5], 1 - s * s, 1e-6f);
  EXPECT_NEAR(g.DNDX[2 * 4], -2 * r / 1.0f, 1e-5f);  // d/dx = d/dr / (dx/dr = 1)
  EXPECT_NEAR(g.DNDX[2 * 5 + 1], -2 * s / 0.5f, 1e-5f);
  EXPECT_NEAR(g.XBAR[0], 2.0f + r, 1e-6f);
}

// A quadrilateral with the mid-side nodes 6 and 8 only: functions 5 and 6
// are h6 and h8, and the corners 2, 3 and 4, 1 are corrected.
TEST(PlaneGeometryTwod, PartialMidsideNodes) {
  const int MIDF[4] = {0, 1, 0, 1};
  float H[8];
  double P[16];
  const float r = 0.3f, s = -0.2f;
  SHAPE(r, s, H, P, 6, MIDF, 0);
  const float h6 = (1 - r) * (1 - s * s) / 2, h8 = (1 + r) * (1 - s * s) / 2;
  EXPECT_NEAR(H[4], h6, 1e-6f);
  EXPECT_NEAR(H[5], h8, 1e-6f);
  EXPECT_NEAR(H[0], (1 + r) * (1 + s) / 4 - h8 / 2, 1e-6f);
  EXPECT_NEAR(H[1], (1 - r) * (1 + s) / 4 - h6 / 2, 1e-6f);
  EXPECT_NEAR(H[2], (1 - r) * (1 - s) / 4 - h6 / 2, 1e-6f);
  EXPECT_NEAR(H[3], (1 + r) * (1 - s) / 4 - h8 / 2, 1e-6f);
}

// A zero-area element ends the run at its first point with the message;
// TWODN puts the centre in for a collapsed corner and ends on a degenerate
// element; a spherical element on the axis has zero corner weight there.
TEST(PlaneGeometryTwod, ZeroJacobianAndCollapsedCorners) {
  const int quad[4] = {0, 0, 0, 0};
  const float LX[4] = {0, 1, 2, 3}, LY[4] = {0, 1, 2, 3};
  PlaneGeometry g;
  int NNODE = 0;
  try {
    TWOD(LX, LY, quad, 2, 2, 17, g, NNODE, 2, 0, 0);
    FAIL() << "no error";
  } catch (const ZeroJacobian& e) {
    EXPECT_STREQ(e.what(), "---- ERROR ZERO JACOBIAN FOR ELEMENT =    17");
    EXPECT_EQ(e.element(), 17);
  }
  EXPECT_THROW(TWODN(LX, LY, quad, 2, 2, 17, g, NNODE, 2, 0, 0), ZeroJacobian);
  // Corners 3 and 4 in one point: det J vanishes at both, the centre serves.
  const float CX[4] = {2, 0, 1, 1}, CY[4] = {2, 2, 0, 0};
  TWODN(CX, CY, quad, 2, 2, 3, g, NNODE, 2, 0, 0);
  PlaneGeometry c;
  TWOD(CX, CY, quad, 1, 1, 3, c, NNODE, 2, 0, 0);
  EXPECT_NEAR(g.XBAR[0], 2.0f, 1e-6f);
  for (int p : {2, 3}) {
    EXPECT_FLOAT_EQ(g.XBAR[p], c.XBAR[0]);
    EXPECT_FLOAT_EQ(g.WIP[p], c.DETJ[0]);  // corner weight 1 kept
  }
  // Spherical: corners 2 and 3 on the axis x = 0 weigh nothing.
  const float AX[4] = {2, 0, 0, 2}, AY[4] = {1, 1, 0, 0};
  TWODN(AX, AY, quad, 2, 2, 4, g, NNODE, 4, 0, 0);
  EXPECT_EQ(g.WIP[1], 0.0f);
  EXPECT_EQ(g.WIP[2], 0.0f);
  EXPECT_GT(g.WIP[0], 0.0f);
  // More triangle points than the rule has is a caller error.
  const int tri[4] = {0, 0, 0, -1};
  EXPECT_THROW(TWOD(AX, AY, tri, 3, 2, 4, g, NNODE, 2, 0, 0), std::invalid_argument);
}

// MSKEW and MSKEW_E as one table of cases on a 6 x 6 matrix (three nodes,
// IOFF 3) with the skewed positions 1 and 3.
TEST(PlaneSkew, Rotations) {
  std::vector<float> A(16 * 6);
  for (int i = 0; i < 16 * 6; ++i) A[i] = 0.25f * (i % 17) - 1.0f;
  auto at = [](std::vector<float>& M, int i, int j) -> float& { return M[16 * (j - 1) + i - 1]; };
  // c = 1, s = 0: unchanged.
  auto B = A;
  MSKEW(B.data(), 16, 3, 6, 1, 3, 0, 3, 1.0f, 0.0f);
  EXPECT_EQ(B, A);
  // c = 0, s = 1 on the columns: (a, b) -> (b, -a) at columns 1/4 and 3/6.
  B = A;
  MSKEW(B.data(), 16, 3, 6, 1, 3, 0, 1, 0.0f, 1.0f);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(at(B, i, 1), at(A, i, 4));
    EXPECT_EQ(at(B, i, 4), -at(A, i, 1));
    EXPECT_EQ(at(B, i, 3), at(A, i, 6));
    EXPECT_EQ(at(B, i, 2), at(A, i, 2));  // position 2 is not skewed
    EXPECT_EQ(at(B, i, 5), at(A, i, 5));
  }
  // Mode 3 and then mode 3 with -s restores the matrix.
  const float c = 0.8f, s = 0.6f;
  B = A;
  MSKEW(B.data(), 16, 3, 6, 1, 3, 0, 3, c, s);
  EXPECT_NE(B, A);
  MSKEW(B.data(), 16, 3, 6, 1, 3, 0, 3, c, -s);
  for (int i = 0; i < 16 * 6; ++i) EXPECT_NEAR(B[i], A[i], 1e-5f) << i;
  std::vector<double> D(A.begin(), A.end()), D0 = D;
  MSKEW_E(D.data(), 16, 3, 6, 1, 3, 0, 3, c, s);
  MSKEW_E(D.data(), 16, 3, 6, 1, 3, 0, 3, c, -s);
  for (int i = 0; i < 16 * 6; ++i) EXPECT_NEAR(D[i], D0[i], 1e-6) << i;
  // A vector (mode 2, N = 1): only the skewed entries and their partners.
  float v[6] = {1, 2, 3, 4, 5, 6};
  MSKEW(v, 16, 3, 1, 2, 0, -1, 2, c, s);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_FLOAT_EQ(v[1], c * 2 + s * 5);
  EXPECT_FLOAT_EQ(v[4], -s * 2 + c * 5);
  EXPECT_EQ(v[2], 3.0f);
  EXPECT_EQ(v[5], 6.0f);
}

}  // namespace
