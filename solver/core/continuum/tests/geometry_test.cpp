// Shape functions and element geometry of the solid elements, checked against
// closed forms: volumes, partition of unity, nodal interpolation, linear
// fields reproduced by the Cartesian derivatives, finite differences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "solver/core/continuum/geometry.h"
#include "solver/core/runctl/element_record.h"

using namespace solver::continuum;
namespace er = solver::runctl::elrec::cont;

namespace {

// Natural coordinates of the slots of each shape (slot number, a, b, c).
struct Node {
  // One-based slot number in the 20-slot node list. The wedge table leaves out slots 4, 8, 12, 16
  // and 20, so a node's place in its table is not its slot; only the hexahedron table runs through
  // the slots without gaps.
  int slot;
  // The hexahedron takes all three from -1 to 1. The wedge uses a and b as triangle coordinates
  // with a + b at most 1, and c along the axis from -1 to 1. The tetrahedron keeps a + b + c at
  // most 1.
  float a, b, c;
};

// Kept in slot order because shape_cases() picks mid-side nodes by index: entry 8 is slot 9. A
// mid-side node has one zero coordinate; slot 9 at (0, 1, 1) lies halfway between slots 1 and 2.
const std::vector<Node> HEXA20 = {
    {1, 1, 1, 1},   {2, -1, 1, 1},  {3, -1, -1, 1}, {4, 1, -1, 1},  {5, 1, 1, -1},  {6, -1, 1, -1},
    {7, -1, -1, -1}, {8, 1, -1, -1}, {9, 0, 1, 1},   {10, -1, 0, 1}, {11, 0, -1, 1}, {12, 1, 0, 1},
    {13, 0, 1, -1}, {14, -1, 0, -1}, {15, 0, -1, -1}, {16, 1, 0, -1}, {17, 1, 1, 0}, {18, -1, 1, 0},
    {19, -1, -1, 0}, {20, 1, -1, 0}};
// Slots 3 and 7 are the triangle corners where a and b are both 0. Slot 9 at (0.5, 0.5, 1) is the
// middle of the edge from slot 1 to slot 2, and slots 17-19 lie at mid-height.
const std::vector<Node> WEDGE15 = {
    {1, 1, 0, 1},      {2, 0, 1, 1},      {3, 0, 0, 1},    {5, 1, 0, -1},     {6, 0, 1, -1},
    {7, 0, 0, -1},     {9, 0.5, 0.5, 1},  {10, 0, 0.5, 1}, {11, 0.5, 0, 1},   {13, 0.5, 0.5, -1},
    {14, 0, 0.5, -1},  {15, 0.5, 0, -1},  {17, 1, 0, 0},   {18, 0, 1, 0},     {19, 0, 0, 0}};
// The fourth corner sits in slot 5, at the origin, and not in slot 4. Slots 13-15 are the middles
// of the edges from slot 5 to slots 1, 2 and 3.
const std::vector<Node> TETRA10 = {
    {1, 1, 0, 0},  {2, 0, 1, 0},  {3, 0, 0, 1},      {5, 0, 0, 0},   {9, 0.5, 0.5, 0},
    {10, 0, 0.5, 0.5}, {11, 0.5, 0, 0.5}, {13, 0.5, 0, 0}, {14, 0, 0.5, 0}, {15, 0, 0, 0.5}};

// Works for the three tables alike because mid-side nodes start at slot 9: it leaves 8, 6 or 4
// nodes and keeps their order.
std::vector<Node> corners(const std::vector<Node>& all) {
  std::vector<Node> out;
  for (const auto& n : all)
    if (n.slot <= 8) out.push_back(n);
  return out;
}

// An element record with the given slots occupied (node number = slot).
std::vector<std::int32_t> record(const std::vector<Node>& nodes, int nel = 7) {
  // The constants are one-based word numbers, so slot 20 lands at index NODE + 18. The record ends
  // right after the node slots and suits only calls that read no later word.
  std::vector<std::int32_t> rec(er::NODE + 20, 0);
  rec[er::NEL - 1] = nel;
  // Slots not in the list keep the 0 from the constructor, and 0 marks an empty slot.
  for (const auto& n : nodes) rec[er::NODE - 1 + n.slot - 1] = n.slot;
  return rec;
}

// Only the hexahedron routine receives the slots, since its mid-side nodes may be partly present;
// the wedge and tetrahedron depend on iquad alone. A code other than WEDGE or TETRAHEDRON falls
// through to the hexahedron.
void shape(int ielshp, const Node& p, float* shp, double* der, int iquad, const std::int32_t* slots) {
  if (ielshp == WEDGE) WEDGE_SF(p.a, p.b, p.c, shp, der, iquad);
  else if (ielshp == TETRAHEDRON) TETRA_SF(p.a, p.b, p.c, shp, der, iquad);
  else HEXA_SF(p.a, p.b, p.c, shp, der, iquad, slots);
}

struct ShapeCase {
  const char* name;
  int ielshp;
  int iquad;
  std::vector<Node> nodes;
};

std::vector<ShapeCase> shape_cases() {
  std::vector<Node> partial = corners(HEXA20);  // quadratic hexahedron with three mid-side nodes
  // Indices 8, 13 and 19 are slots 9, 14 and 20, one on the top face, one on the bottom face and
  // one on a vertical edge, so the corner functions have to be corrected for an irregular set of
  // neighbours.
  partial.push_back(HEXA20[8]);
  partial.push_back(HEXA20[13]);
  partial.push_back(HEXA20[19]);
  return {{"hexa8", HEXAHEDRON, 0, corners(HEXA20)}, {"hexa20", HEXAHEDRON, 1, HEXA20},
          {"hexa11", HEXAHEDRON, 1, partial},        {"wedge6", WEDGE, 0, corners(WEDGE15)},
          {"wedge15", WEDGE, 1, WEDGE15},           {"tetra4", TETRAHEDRON, 0, corners(TETRA10)},
          {"tetra10", TETRAHEDRON, 1, TETRA10}};
}

// A random point inside the shape.
Node inside(int ielshp, std::mt19937& g) {
  // Each later draw is scaled by what the earlier ones leave, which keeps the sum below 1: the
  // extreme a = 0.9 leaves b at most 0.09 and c at most 0.009. For the wedge c is still drawn but
  // replaced by an axial coordinate from s.
  std::uniform_real_distribution<float> u(0.05f, 0.9f), s(-0.95f, 0.95f);
  if (ielshp == HEXAHEDRON) return {0, s(g), s(g), s(g)};
  const float a = u(g), b = u(g) * (1 - a), c = u(g) * (1 - a - b);
  return {0, a, b, ielshp == WEDGE ? s(g) : c};
}

}  // namespace

TEST(ShapeFunctions, NodalInterpolationPartitionOfUnityAndDerivatives) {
  // A fixed seed repeats the same trial points from run to run, so a failure can be reproduced.
  std::mt19937 gen(5);
  for (const auto& sc : shape_cases()) {
    SCOPED_TRACE(sc.name);
    const auto rec = record(sc.nodes);
    const std::int32_t* slots = rec.data() + er::NODE - 1;
    float shp[20];
    double der[60];
    // N_a(node b) = delta_ab over the element's slots; empty slots give 0.
    for (const auto& nb : sc.nodes) {
      shape(sc.ielshp, nb, shp, der, sc.iquad, slots);
      for (int a = 1; a <= 20; ++a) {
        // For the 11-node hexahedron this also requires 0 in the nine mid-side slots that hold no
        // node.
        const bool used = slots[a - 1] != 0;
        EXPECT_NEAR(shp[a - 1], used && a == nb.slot ? 1.0 : 0.0, 1e-6) << "slot " << a << " at node " << nb.slot;
      }
    }
    for (int trial = 0; trial < 20; ++trial) {
      const Node p = inside(sc.ielshp, gen);
      shape(sc.ielshp, p, shp, der, sc.iquad, slots);
      double sum = 0, d[3] = {};
      for (int a = 0; a < 20; ++a) {
        // Skipping empty slots matters for the derivatives: the linear hexahedron stores its mode
        // derivatives in slots 9-11, and adding those would spoil the zero sum checked below.
        if (slots[a] == 0) continue;
        sum += shp[a];
        for (int k = 0; k < 3; ++k) d[k] += der[3 * a + k];
      }
      EXPECT_NEAR(sum, 1.0, 1e-6);
      // Differentiating a sum that is 1 everywhere gives 0. The bound is far tighter than for the
      // values because the derivatives are double precision and the values single.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], 0.0, 1e-12);
      // Derivatives against central differences of the values (step 1e-3,
      // single-precision values: tolerance 2e-3).
      const float h = 1e-3f;
      for (int k = 0; k < 3; ++k) {
        Node pp = p, pm = p;
        (k == 0 ? pp.a : k == 1 ? pp.b : pp.c) += h;
        (k == 0 ? pm.a : k == 1 ? pm.b : pm.c) -= h;
        float sp[20], sm[20];
        // Scratch only: the derivatives at the two shifted points are not used, just the values in
        // sp and sm.
        double dd[60];
        shape(sc.ielshp, pp, sp, dd, sc.iquad, slots);
        shape(sc.ielshp, pm, sm, dd, sc.iquad, slots);
        for (int a = 0; a < 20; ++a) {
          if (slots[a] == 0) continue;
          EXPECT_NEAR(der[3 * a + k], (double(sp[a]) - sm[a]) / (2.0 * h), 2e-3) << "slot " << a + 1;
        }
      }
    }
  }
}

// The same corner-only record goes through both orders. With iquad 0 slots 9-11 carry the modes;
// with iquad 1 they are empty mid-side slots, and the eight corner functions must agree exactly,
// not just within a tolerance.
TEST(ShapeFunctions, HexahedronModesAndQuadraticWithCornersOnlyEqualsLinear) {
  const auto rec8 = record(corners(HEXA20));
  float s0[20], s1[20];
  double d0[60], d1[60];
  HEXA_SF(0.3f, -0.6f, 0.8f, s0, d0, 0, rec8.data() + er::NODE - 1);
  // Incompatible modes 1-r^2, 1-s^2, 1-t^2 in positions 9-11.
  EXPECT_DOUBLE_EQ(d0[3 * 8], -2 * double(0.3f));
  // Derivatives are stored three to a slot, so index 3 * 9 + 1 is the s derivative of position 10.
  // The expected value widens the same float the routine received, giving about 1.2 for s = -0.6.
  EXPECT_DOUBLE_EQ(d0[3 * 9 + 1], -2 * double(-0.6f));
  EXPECT_DOUBLE_EQ(d0[3 * 10 + 2], -2 * double(0.8f));
  // Each mode depends on one natural coordinate, so its other two derivatives are exactly 0.
  EXPECT_EQ(d0[3 * 8 + 1], 0.0);
  EXPECT_EQ(d0[3 * 10], 0.0);
  HEXA_SF(0.3f, -0.6f, 0.8f, s1, d1, 1, rec8.data() + er::NODE - 1);
  for (int a = 0; a < 8; ++a) {
    EXPECT_EQ(s0[a], s1[a]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(d0[3 * a + k], d1[3 * a + k]);
  }
  for (int a = 8; a < 20; ++a) EXPECT_EQ(s1[a], 0.0f);
}

namespace {

struct Coords {
  // Zeroed so that empty slots add nothing when a sum runs over all 20 slots.
  float x[20] = {}, y[20] = {}, z[20] = {};
};

// Slot coordinates of an element: x = M (natural) + offset for the hexahedron
// (natural coordinates in [-1, 1]), the wedge's triangle and the tetrahedron
// mapped affinely from their corner coordinates.
Coords affine(const std::vector<Node>& nodes, const double m[3][3], const double o[3]) {
  // Mid-side nodes go through the same map and stay at the middle of their edges, so the Jacobian
  // is the constant matrix m for the quadratic elements too. That is what makes the closed forms
  // below exact.
  Coords c;
  for (const auto& n : nodes) {
    const double q[3] = {n.a, n.b, n.c};
    c.x[n.slot - 1] = float(m[0][0] * q[0] + m[0][1] * q[1] + m[0][2] * q[2] + o[0]);
    c.y[n.slot - 1] = float(m[1][0] * q[0] + m[1][1] * q[1] + m[1][2] * q[2] + o[1]);
    c.z[n.slot - 1] = float(m[2][0] * q[0] + m[2][1] * q[1] + m[2][2] * q[2] + o[2]);
  }
  return c;
}

// Expansion along the first row. For the matrix of the volume test it gives 1.9305 - 0.046 -
// 0.0195 = 1.865.
double det3(const double m[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

}  // namespace

TEST(Geometry, UnitCubeHasEightPointsOfAnEighth) {
  // Natural coordinates span 2 in each direction, so 0.5 on the diagonal gives a side of 1 and a
  // determinant of 0.5 * 0.5 * 0.5 = 0.125. The two-point weights are 1, hence WDETJ equals DETJ.
  const double m[3][3] = {{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}}, o[3] = {0.5, 0.5, 0.5};
  const auto rec = record(corners(HEXA20));
  const Coords c = affine(corners(HEXA20), m, o);
  ElementGeometry g;
  ASSERT_EQ(THREED(c.x, c.y, c.z, 2, 2, 2, rec.data(), g, 0, HEXAHEDRON, 0), 8);
  double sum = 0;
  for (int p = 0; p < 8; ++p) {
    EXPECT_NEAR(g.DETJ[p], 0.125, 1e-7);
    EXPECT_NEAR(g.WDETJ[p], 0.125, 1e-7);
    sum += g.WDETJ[p];
  }
  EXPECT_NEAR(sum, 1.0, 1e-6);
  // Point order: t outermost, then r, then s innermost.
  const float gp = 0.5773503f;
  // Point 0 has the negative Gauss coordinate in each direction, 0.5 - 0.5 * 0.5773503 = 0.2113.
  // Then y changes first at point 1, x at point 2 and z at point 4, which fixes the storage order
  // other code indexes by.
  EXPECT_NEAR(g.XGP[0], 0.5 - 0.5 * gp, 1e-6);
  EXPECT_NEAR(g.YGP[0], 0.5 - 0.5 * gp, 1e-6);
  EXPECT_NEAR(g.ZGP[0], 0.5 - 0.5 * gp, 1e-6);
  EXPECT_NEAR(g.YGP[1], 0.5 + 0.5 * gp, 1e-6);
  EXPECT_NEAR(g.XGP[2], 0.5 + 0.5 * gp, 1e-6);
  EXPECT_NEAR(g.ZGP[4], 0.5 + 0.5 * gp, 1e-6);
}

// Volumes and Cartesian derivatives of sheared, stretched elements of every
// shape and order: the weights sum to |det M| times the natural volume, and
// sum_a dN_a/dx_i x_j,a = delta_ij (a linear field is reproduced).
TEST(Geometry, VolumesAndLinearFieldsOfAffineElements) {
  const double m[3][3] = {{1.3, 0.2, -0.1}, {0.1, 0.9, 0.3}, {-0.2, 0.15, 1.7}}, o[3] = {3, -2, 5};
  const double dm = det3(m);
  struct Case {
    const char* name;
    // For the hexahedron npt is the product of the orders, 2 * 3 * 4 = 24. The wedge has 4
    // triangle points per axial point, so 2, 2, 3 gives 12. The tetrahedron has 5 whatever the
    // orders.
    int ielshp, iquad, intr, ints, intt, npt;
    std::vector<Node> nodes;
    // Volume in natural coordinates: 2 cubed for the hexahedron, triangle area 0.5 times height 2
    // for the wedge, 1/6 for the tetrahedron. Multiplied by the determinant 1.865 it gives 14.92,
    // 1.865 and about 0.311.
    double natural_volume;
  };
  const std::vector<Case> cases = {
      {"hexa8 222", HEXAHEDRON, 0, 2, 2, 2, 8, corners(HEXA20), 8},
      {"hexa8 234", HEXAHEDRON, 0, 2, 3, 4, 24, corners(HEXA20), 8},
      {"hexa20 333", HEXAHEDRON, 1, 3, 3, 3, 27, HEXA20, 8},
      {"hexa20 444", HEXAHEDRON, 1, 4, 4, 4, 64, HEXA20, 8},
      {"wedge6 222", WEDGE, 0, 2, 2, 2, 8, corners(WEDGE15), 1},
      {"wedge15 223", WEDGE, 1, 2, 2, 3, 12, WEDGE15, 1},
      {"tetra4 222", TETRAHEDRON, 0, 2, 2, 2, 5, corners(TETRA10), 1.0 / 6},
      {"tetra10 333", TETRAHEDRON, 1, 3, 3, 3, 5, TETRA10, 1.0 / 6},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.name);
    const auto rec = record(cs.nodes);
    const Coords c = affine(cs.nodes, m, o);
    ElementGeometry g;
    // The linear hexahedron is run with its three modes, to show that they disturb neither the
    // volume nor the derivatives of the eight corners.
    const int ninc = cs.ielshp == HEXAHEDRON && cs.iquad == 0 ? 3 : 0;
    ASSERT_EQ(THREED(c.x, c.y, c.z, cs.intr, cs.ints, cs.intt, rec.data(), g, ninc, cs.ielshp, cs.iquad), cs.npt);
    double vol = 0;
    for (int p = 0; p < g.npt; ++p) vol += g.WDETJ[p];
    EXPECT_NEAR(vol, dm * cs.natural_volume, 2e-5 * dm * cs.natural_volume);
    // Stopping at 8 keeps the mode derivatives in slots 9-11 out of the sums. With 20, empty slots
    // have zero coordinates and drop out by themselves.
    const int nnode = cs.iquad ? 20 : 8;
    for (int p = 0; p < g.npt; ++p) {
      // Each point owns 60 floats in DNXYZ, three per slot, and 20 in SHPN.
      const float* dn = g.DNXYZ + 60 * p;
      double shp_sum = 0;
      for (int a = 0; a < 20; ++a) shp_sum += g.SHPN[20 * p + a];
      EXPECT_NEAR(shp_sum, 1.0, 1e-6);
      for (int i = 0; i < 3; ++i) {
        double gx = 0, gy = 0, gz = 0;
        for (int a = 0; a < nnode; ++a) {
          gx += dn[3 * a + i] * c.x[a];
          gy += dn[3 * a + i] * c.y[a];
          gz += dn[3 * a + i] * c.z[a];
        }
        // The comparison turns into 1 or 0, the entry of the identity matrix expected for this
        // pair of directions.
        EXPECT_NEAR(gx, i == 0, 1e-5);
        EXPECT_NEAR(gy, i == 1, 1e-5);
        EXPECT_NEAR(gz, i == 2, 1e-5);
      }
    }
  }
}

TEST(Geometry, WedgeTriangleWeightsIncludeTheNegativeCentroid) {
  double s = 0;
  // The weight is the last column. The sums are the areas and volumes of the reference shapes, 1/2
  // and 1/6, so a negative centroid weight has to be made up by the others: for the tetrahedron
  // they must add to 1/6 + 0.1333333 = 0.3.
  for (const auto& row : TRIANGLE) s += row[2];
  EXPECT_NEAR(s, 0.5, 1e-6);
  double t = 0;
  for (const auto& row : TETRA_RULE) t += row[3];
  EXPECT_NEAR(t, 1.0 / 6, 1e-6);
  // The tables keep the printed digits (single-precision constants).
  EXPECT_EQ(GAUSS[1].x[1], 0.5773503f);
  EXPECT_EQ(GAUSS[3].x[2], 0.339981f);
  EXPECT_EQ(TRIANGLE[1][2], 0.2604167f);
  EXPECT_EQ(TETRA_RULE[0][3], -0.1333333f);
}

TEST(Geometry, CornersInSlotOrderWithTheirWeights) {
  const double m[3][3] = {{2, 0.3, 0}, {0, 1, 0.2}, {0.1, 0, 3}}, o[3] = {1, 2, 3};
  struct Case {
    int ielshp;
    std::vector<Node> nodes;
    // Corner weights share out the natural volume evenly: 8 * 1 = 8, 6 * 1/6 = 1 and 4 * 1/24 =
    // 1/6.
    float w;
  };
  for (const Case& cs : {Case{HEXAHEDRON, corners(HEXA20), 1.0f}, Case{WEDGE, corners(WEDGE15), 1.0f / 6},
                         Case{TETRAHEDRON, corners(TETRA10), 1.0f / 24}}) {
    const auto rec = record(cs.nodes);
    const Coords c = affine(cs.nodes, m, o);
    ElementGeometry g;
    // The orders passed are 2, 2, 2, yet the count returned is the number of corners: 8, 6 or 4.
    ASSERT_EQ(THREEDN(c.x, c.y, c.z, 2, 2, 2, rec.data(), g, 0, cs.ielshp, 0), int(cs.nodes.size()));
    for (int p = 0; p < g.npt; ++p) {
      // Points follow the occupied slots, not the slot numbers: point 3 of the wedge and of the
      // tetrahedron belongs to slot 5.
      const int slot = cs.nodes[p].slot;
      EXPECT_NEAR(g.XGP[p], c.x[slot - 1], 1e-5);
      EXPECT_NEAR(g.YGP[p], c.y[slot - 1], 1e-5);
      EXPECT_NEAR(g.ZGP[p], c.z[slot - 1], 1e-5);
      EXPECT_NEAR(g.WDETJ[p], cs.w * g.DETJ[p], 1e-6);
      EXPECT_NEAR(g.SHPN[20 * p + slot - 1], 1.0f, 1e-6);
    }
  }
}

TEST(Geometry, FlatElementStopsWithTheJacobianMessage) {
  const auto rec = record(corners(HEXA20), 123);
  Coords c;
  // With z constant, one column of the Jacobian is zero and the determinant vanishes at the very
  // first point.
  for (const auto& n : corners(HEXA20)) {  // all corners in the plane z = 0
    c.x[n.slot - 1] = n.a;
    c.y[n.slot - 1] = n.b;
  }
  ElementGeometry g;
  try {
    THREED(c.x, c.y, c.z, 2, 2, 2, rec.data(), g, 0, HEXAHEDRON, 0);
    FAIL() << "no stop";
  } catch (const ZeroJacobian& e) {
    EXPECT_EQ(e.element(), 123);
    std::string expected =
        " ERROR, ZERO JACOBIAN FOR ELEMENT =   123\n"
        "  DETERMINANT OF JACOBIAN =    0.00000000    \n";  // list-directed: leading blank
    const char* xs[8] = {"     1.00000", "    -1.00000", "    -1.00000", "     1.00000",
                         "     1.00000", "    -1.00000", "    -1.00000", "     1.00000"};
    const char* ys[8] = {"     1.00000", "     1.00000", "    -1.00000", "    -1.00000",
                         "     1.00000", "     1.00000", "    -1.00000", "    -1.00000"};
    // Newlines only separate the eight node lines; the message itself ends without one.
    for (int k = 0; k < 8; ++k)
      expected += std::string(" K =  ") + char('1' + k) + " X = " + xs[k] + " Y = " + ys[k] + " Z =      0.00000" +
                  (k < 7 ? "\n" : "");
    EXPECT_EQ(e.what(), expected);
  }
}

// Mirroring x makes the determinant -1 at each point. THREED stops on a zero determinant, not on a
// negative one; a change of sign within an element is left to check_jacobian_signs.
TEST(Geometry, InvertedElementPassesWithNegativeDeterminants) {
  const double m[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, o[3] = {0, 0, 0};
  const auto rec = record(corners(HEXA20));
  const Coords c = affine(corners(HEXA20), m, o);
  ElementGeometry g;
  ASSERT_EQ(THREED(c.x, c.y, c.z, 2, 2, 2, rec.data(), g, 0, HEXAHEDRON, 0), 8);
  for (int p = 0; p < 8; ++p) EXPECT_NEAR(g.WDETJ[p], -1.0, 1e-6);
}

TEST(Geometry, StrainOfRigidTranslationAndStretch) {
  const double m[3][3] = {{1.2, 0.1, 0}, {0, 0.8, 0.2}, {0.1, 0, 1.1}}, o[3] = {0, 0, 0};
  const auto rec = record(corners(HEXA20));
  const Coords c = affine(corners(HEXA20), m, o);
  ElementGeometry g;
  THREED(c.x, c.y, c.z, 2, 2, 2, rec.data(), g, 3, HEXAHEDRON, 0);
  // Eleven entries per direction, 8 corners followed by 3 mode amplitudes, so y starts at 11 and z
  // at 22. The last two arguments of ELSTN, 8 and 3, must match this layout.
  float u[33] = {}, eps[6];
  for (int a = 0; a < 8; ++a) {
    u[a] = 0.3f;
    u[11 + a] = -0.2f;
    u[22 + a] = 0.7f;
  }
  ELSTN(g.DNXYZ + 60 * 3, u, eps, 8, 3);
  for (float e : eps) EXPECT_NEAR(e, 0.0f, 1e-6);
  float v[33] = {};
  // Only the x displacement varies, and only with x, so the first strain is 0.01 and the other
  // five vanish.
  for (int a = 0; a < 8; ++a) v[a] = 0.01f * c.x[a];  // u = 0.01 x
  ELSTN(g.DNXYZ + 60 * 5, v, eps, 8, 3);
  EXPECT_NEAR(eps[0], 0.01, 1e-7);
  for (int k = 1; k < 6; ++k) EXPECT_NEAR(eps[k], 0.0, 1e-7);
  // A mode amplitude adds its derivative: mode 1 in x gives du/dx = -2r dr/dx.
  float w[33] = {};
  // Entry 8 is the first mode amplitude in x; with the corners at rest the strain is that mode's x
  // derivative alone, DNXYZ entry 60 * 5 + 24 = 324.
  w[8] = 1.0f;
  ELSTN(g.DNXYZ + 60 * 5, w, eps, 8, 3);
  EXPECT_FLOAT_EQ(eps[0], g.DNXYZ[60 * 5 + 3 * 8]);
}

TEST(Geometry, ShapeCodeFromOccupiedSlots) {
  auto code = [](std::vector<int> occupied) {
    std::int32_t s[20] = {};
    for (int k : occupied) s[k - 1] = k;
    return shape_code(s);
  };
  EXPECT_EQ(code({1, 2, 3, 4, 5, 6, 7, 8}), HEXAHEDRON);
  EXPECT_EQ(code({1, 2, 3, 5, 6, 7}), WEDGE);
  EXPECT_EQ(code({1, 2, 3, 5}), TETRAHEDRON);
  // Neither five corners nor a fourth node in slot 8 makes another shape: the wedge and the
  // tetrahedron need their exact corner slots, and what is left is taken as a hexahedron.
  EXPECT_EQ(code({1, 2, 3, 5, 6}), HEXAHEDRON);
  EXPECT_EQ(code({1, 2, 3, 8}), HEXAHEDRON);
}
