// The continuum pass on small models, through the record and state files
// and the band solver: patch tests of every element and analysis type, a
// cantilever strip with and without incompatible modes, a column under its
// own weight with the in-situ pass, thermal strips, gradual removal, an
// element added without a formed matrix, and the zero-Jacobian refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/px/continuum/shape_functions.h"
#include "solver/px/continuum/tests/continuum_loop.h"
#include "tests/support/temp_job.h"

namespace solver::px::testing {
namespace {

using ContinuumPassTest = gruv::testing::TempJobTest;

// A 2 x 2 patch with an interior node off the grid and boundary nodes moved
// along the straight sides of the rectangle [x0, x0 + 2] x [0, 1].
Grid patch(Shape shape, double x0) {
  const double x[3][3] = {{0, 0, 0}, {1.1, 0.9, 0.8}, {2, 2, 2}};  // x[i][j]
  const double y[3][3] = {{0, 0.55, 1}, {0, 0.45, 1}, {0, 0.4, 1}};
  return Grid(2, 2, shape, [&](int i, int j) { return std::array<double, 2>{x0 + x[i][j], y[i][j]}; });
}

ContinuumRun control(std::int32_t nctype, std::int32_t iedof = 0) {
  ContinuumRun r;
  r.NCTYPE = nctype, r.IEDOF = iedof;
  return r;
}

TEST_F(ContinuumPassTest, PatchTestsReproduceAUniformPull) {
  // Plane: pulled in x on the right, x fixed on the left, one node fixed in
  // y. Axisymmetric (radius 1 to 3, y fixed at the bottom): pulled along the
  // axis on top, or radially on the inner and outer sides.
  enum Load { plane, axial, radial };
  struct Case {
    const char* name;
    Shape shape;
    std::int32_t nctype, iedof;
    Load load;
  };
  const Case cases[] = {
      {"Q4 plane strain", Shape::Q4, 1, 0, plane},          {"Q4 modes plane strain", Shape::Q4, 1, 1, plane},
      {"Q8 plane strain", Shape::Q8, 1, 1, plane},          {"T6 plane strain", Shape::T6, 1, 0, plane},
      {"Q4 plane stress", Shape::Q4, 2, 0, plane},          {"Q4 modes plane stress", Shape::Q4, 2, 1, plane},
      {"Q8 plane stress", Shape::Q8, 2, 0, plane},          {"T6 plane stress", Shape::T6, 2, 1, plane},
      {"Q4 axial pull", Shape::Q4, 0, 0, axial},            {"Q4 modes axial pull", Shape::Q4, 0, 1, axial},
      {"Q8 axial pull", Shape::Q8, 0, 0, axial},            {"T6 axial pull", Shape::T6, 0, 0, axial},
      {"Q4 modes radial pull", Shape::Q4, 0, 1, radial},    {"T6 radial pull", Shape::T6, 0, 0, radial},
  };
  const double E = 1000, nu = 0.25, s = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool axi = c.nctype == 0;
    Grid g = patch(c.shape, axi ? 1.0 : 0.0);
    for (Model::Node& n : g.model.nodes) {
      if (!axi && n.x == 0.0) n.fix_x = true;
      if (axi && n.y == 0.0) n.fix_y = true;
    }
    if (!axi) g.model.nodes[0].fix_y = true;
    if (c.load != axial)
      for (const auto& [nel, side] : g.sides.right) g.model.traction(nel, side, -s, 0, 0);
    if (c.load == radial)
      for (const auto& [nel, side] : g.sides.left) g.model.traction(nel, side, -s, 0, 0);
    if (c.load == axial)
      for (const auto& [nel, side] : g.sides.top) g.model.traction(nel, side, -s, 0, 0);
    g.model.material(1, E, nu);
    for (Model::Element& e : g.model.elements) e.nstpt = 2;
    ContinuumLoop loop(g.model, control(c.nctype, c.iedof));
    loop.step(1);
    loop.closing();
    // The uniform state: stresses x, y, z and the displacements a x, b y.
    double want[5] = {s, 0, 0, (1 - nu * nu) * s / E, -nu * (1 + nu) * s / E};  // plane strain
    if (c.nctype == 1) want[2] = nu * s;
    if (c.nctype == 2) want[3] = s / E, want[4] = -nu * s / E;
    if (c.load == axial) want[0] = 0, want[1] = s, want[3] = -nu * s / E, want[4] = s / E;
    if (c.load == radial) want[2] = s, want[3] = (1 - nu) * s / E, want[4] = -2 * nu * s / E;
    const int comp[3] = {CSTATE::SX, CSTATE::SY, CSTATE::SZ};
    for (std::int32_t nel = 1; nel <= static_cast<std::int32_t>(loop.records.size()); ++nel) {
      for (int I = 1; I <= 2; ++I)
        for (int J = 1; J <= 2; ++J) {
          for (int v = 0; v < 3; ++v)
            EXPECT_NEAR(loop.point(nel, I, J, comp[v]), want[v], 2e-4) << "element " << nel << " point " << I << J;
          EXPECT_NEAR(loop.point(nel, I, J, CSTATE::SXY), 0.0, 2e-4) << "element " << nel;
        }
      for (int k = 1; k <= (c.shape == Shape::T6 ? 3 : 4); ++k)
        for (int v = 0; v < 3; ++v)
          EXPECT_NEAR(loop.corner(nel, k, comp[v]), want[v], 2e-4) << "element " << nel << " corner " << k;
    }
    for (std::size_t n = 0; n < g.model.nodes.size(); ++n) {
      const Model::Node& nd = g.model.nodes[n];
      const auto node = static_cast<std::int32_t>(n + 1);
      EXPECT_NEAR(loop.u(node, 0), want[3] * nd.x, 1e-6) << "node " << node;
      EXPECT_NEAR(loop.u(node, 1), want[4] * nd.y, 1e-6) << "node " << node;
    }
  }
}

// A cantilever strip 10 x 1 of unit squares, fixed at x = 0, with a tip
// shear of 1 (the tangential traction on the tip side, pointing down the
// side); returns the mean tip deflection.
float strip(std::int32_t iedof, std::int32_t niter, std::int32_t mnewrp) {
  Grid g(10, 1, Shape::Q4, [](int i, int j) { return std::array<double, 2>{double(i), double(j)}; });
  for (Model::Node& n : g.model.nodes)
    if (n.x == 0.0) n.fix_x = n.fix_y = true;
  g.model.traction(10, 4, 0, -1, 0);
  g.model.material(1, 1000, 0);
  ContinuumLoop loop(g.model, control(1, iedof));
  loop.step(niter, mnewrp);
  loop.closing();
  return (loop.u(g.corner[10][0], 1) + loop.u(g.corner[10][1], 1)) / 2;
}

TEST_F(ContinuumPassTest, StripBendsWithTheIncompatibleModes) {
  // 4PL^3/(E h^3) + 1.2 PL/(G A) = 4 + 0.024.
  const float modes = strip(1, 1, 1), plain = strip(0, 1, 1);
  EXPECT_NEAR(modes, 4.024f, 0.03f * 4.024f);
  EXPECT_LT(plain, 0.8f * modes) << "without the modes the strip locks in shear";
  // Modified Newton, two iterations: the second pass recovers the mode
  // amplitudes from the stored rows, so it finds the first solution in
  // equilibrium.
  EXPECT_NEAR(strip(1, 2, 0), modes, 1e-4f * modes);
}

TEST_F(ContinuumPassTest, ColumnUnderItsOwnWeightAndTheInSituPass) {
  // Four unit squares on rollers, unit weight 18, nu 0.3: sigma y =
  // -18 (4 - y_c) at every point of an element, sigma x = nu/(1 - nu) of
  // it; the in-situ pass of step 2 balances the weight, so it moves
  // nothing, and clears the strains; KOPASS 2 sets sigma x = 0.5 sigma y.
  for (const std::int32_t nkotyp : {0, 1, 2}) {
    SCOPED_TRACE("NKOTYP " + std::to_string(nkotyp));
    Grid g(1, 4, Shape::Q4, [](int i, int j) { return std::array<double, 2>{double(i), double(j)}; });
    for (Model::Node& n : g.model.nodes) {
      n.fix_x = true;
      if (n.y == 0.0) n.fix_y = true;
    }
    for (Model::Element& e : g.model.elements) e.den = 18.0f;
    g.model.material(1, 1000, 0.3f, -1.0f, 0.5f);
    ContinuumRun run = control(1);
    run.GET_FR_XY = [](float, float, float& gx, float& gy) { gx = 0.0f, gy = -1.0f; };
    ContinuumLoop loop(g.model, run);
    loop.step(1);
    const float settle = loop.u(g.corner[0][4], 1);
    EXPECT_NEAR(settle, -18.0f * 16 / 2 * (1.3f * 0.4f / 0.7f) / 1000, 1e-5f) << "top settlement";
    loop.step(1, 1, nkotyp);
    for (float du : loop.DU) EXPECT_NEAR(du, 0.0f, 1e-6f * std::fabs(settle));
    loop.closing();
    for (std::int32_t nel = 1; nel <= 4; ++nel) {
      const double sy = -18.0 * (4 - (nel - 0.5));
      const double sx = nkotyp == 2 ? 0.5 * sy : 0.3 / 0.7 * sy;
      for (int I = 1; I <= 2; ++I)
        for (int J = 1; J <= 2; ++J) {
          EXPECT_NEAR(loop.point(nel, I, J, CSTATE::SY), sy, 1e-3) << "element " << nel;
          EXPECT_NEAR(loop.point(nel, I, J, CSTATE::SX), sx, 1e-3) << "element " << nel;
          const float eyy = loop.states[static_cast<std::size_t>(nel - 1)](CSTATE::point_strain(I, J, 2));
          const double want = nkotyp > 0 ? 0.0 : sy * 1.3 * 0.4 / 0.7 / 1000;
          EXPECT_NEAR(eyy, want, 1e-7);
        }
    }
  }
}

// A plane-stress strip of two unit squares heated by 10 in step 1 (alpha
// 1e-5): the increments of the current and the previous step.
ContinuumRun heated() {
  ContinuumRun r = control(2);
  r.TEMPGET = [](std::int32_t, float& dth, float& dtho) { return dth = 0.0f, dtho = 0.0f, true; };
  return r;
}
void heat(ContinuumLoop& loop) {
  loop.pass.run.TEMPGET = [&loop](std::int32_t, float& dth, float& dtho) {
    dth = loop.KSTEP == 1 ? 1e-4f : 0.0f;
    dtho = loop.KSTEP == 2 ? 1e-4f : 0.0f;
    return true;
  };
}

TEST_F(ContinuumPassTest, HeatedStripsTakeTheThermalStrainOnce) {
  const float E = 1000, nu = 0.25f;
  for (const std::int32_t niter : {1, 3, 5}) {
    // Fixed at every node: sigma x = sigma y = -E alpha dT / (1 - nu) from
    // step 2 on, whatever the number of iterations.
    Grid g(2, 1, Shape::Q4, [](int i, int j) { return std::array<double, 2>{double(i), double(j)}; });
    for (Model::Node& n : g.model.nodes) n.fix_x = n.fix_y = true;
    g.model.material(1, E, nu);
    ContinuumLoop loop(g.model, heated());
    heat(loop);
    int checked = 0;
    loop.observe = [&](std::int32_t step, std::int32_t iter) {
      if (step < 2) return;
      for (std::int32_t nel = 1; nel <= 2; ++nel)
        for (const int v : {CSTATE::SX, CSTATE::SY}) {
          EXPECT_NEAR(loop.point(nel, 1, 1, v), -E * 1e-4f / (1 - nu), 1e-6) << "step " << step << " iteration " << iter;
          EXPECT_NEAR(loop.corner(nel, 3, v), -E * 1e-4f / (1 - nu), 1e-6) << "step " << step;
        }
      ++checked;
    };
    for (int s = 0; s < 3; ++s) loop.step(niter);
    loop.closing();
    EXPECT_EQ(checked, 2 * niter + 1) << "NITER " << niter;
  }
  // Pinned at one corner and on rollers along x = 0: the strip expands by
  // alpha dT freely and stays stress-free.
  for (const std::int32_t niter : {1, 2}) {
    Grid g(2, 1, Shape::Q4, [](int i, int j) { return std::array<double, 2>{double(i), double(j)}; });
    for (Model::Node& n : g.model.nodes) n.fix_x = n.x == 0.0, n.fix_y = n.x == 0.0 && n.y == 0.0;
    g.model.material(1, E, nu);
    ContinuumLoop loop(g.model, heated());
    heat(loop);
    loop.step(niter);
    for (std::size_t n = 0; n < g.model.nodes.size(); ++n) {
      EXPECT_NEAR(loop.u(static_cast<std::int32_t>(n + 1), 0), 1e-4 * g.model.nodes[n].x, 1e-9);
      EXPECT_NEAR(loop.u(static_cast<std::int32_t>(n + 1), 1), 1e-4 * g.model.nodes[n].y, 1e-9);
    }
    loop.step(1);
    loop.closing();
    for (std::int32_t nel = 1; nel <= 2; ++nel)
      for (const int v : {CSTATE::SX, CSTATE::SY, CSTATE::SXY}) EXPECT_NEAR(loop.point(nel, 2, 2, v), 0.0, 1e-6);
  }
}

// A column of two unit squares under its own weight; the top one is
// removed in step 2 with NRELIT 1 or 4.
struct Removal {
  std::vector<float> U;
  std::vector<float> frels;
  float sy = 0;
  std::vector<float> v;  // the settlement of the bottom element's top at each pass of step 2 and the closing one
};
Removal remove_top(std::int32_t nrelit) {
  Grid g(1, 2, Shape::Q4, [](int i, int j) { return std::array<double, 2>{double(i), double(j)}; });
  for (Model::Node& n : g.model.nodes) {
    n.fix_x = true;
    if (n.y == 0.0) n.fix_y = true;
  }
  for (Model::Element& e : g.model.elements) e.den = 18.0f;
  g.model.material(1, 1000, 0.3f);
  ContinuumRun run = control(1);
  run.IACTIV = 1, run.NRELIT = nrelit;
  run.GET_FR_XY = [](float, float, float& gx, float& gy) { gx = 0.0f, gy = -1.0f; };
  ContinuumLoop loop(g.model, run);
  loop.kact = [](std::int32_t nel, std::int32_t step) { return nel == 2 && step >= 2 ? (step == 2 ? 1 : 3) : 0; };
  Removal r;
  std::int32_t top = 0;  // a node at y = 1
  for (std::size_t n = 0; n < g.model.nodes.size(); ++n)
    if (g.model.nodes[n].y == 1.0) top = static_cast<std::int32_t>(n + 1);
  loop.observe = [&](std::int32_t step, std::int32_t) {
    if (step >= 2) r.v.push_back(loop.u(top, 1));
  };
  loop.step(1);
  loop.step(nrelit > 1 ? nrelit : 2);
  loop.closing();
  r.U = loop.U;
  for (int i = 1; i <= 16; ++i) r.frels.push_back(loop.states[1](CSTATE::frels(i)));
  r.sy = loop.point(1, 1, 1, CSTATE::SY);
  return r;
}

TEST_F(ContinuumPassTest, GradualRemovalRampsToWhereTheSuddenOneEnds) {
  const Removal sudden = remove_top(1), gradual = remove_top(4);
  ASSERT_EQ(sudden.U.size(), gradual.U.size());
  for (std::size_t n = 0; n < sudden.U.size(); ++n) EXPECT_NEAR(gradual.U[n], sudden.U[n], 1e-6f) << "equation " << n + 1;
  // Only its own weight is left on the bottom element: sigma y = -9 at its centre.
  EXPECT_NEAR(gradual.sy, -9.0f, 1e-3f);
  EXPECT_NEAR(gradual.sy, sudden.sy, 1e-4f);
  // The removed element's force vector is saved once, its weight 18 shared
  // by its four nodes (the bottom two carry the stress of the step before).
  double fy = 0;
  for (int k = 0; k < 4; ++k) fy += gradual.frels[static_cast<std::size_t>(2 * k + 1)];
  EXPECT_NEAR(fy, -18.0, 1e-4);
  for (float f : sudden.frels) EXPECT_EQ(f, 0.0f);
  // The ramp: the released forces enter as 3/4, 2/4, 1/4 and 0 of the
  // saved vector, so the bottom element's top moves a quarter of the way
  // from step 1's settlement to the end in each iteration; released at once
  // it gets there in the first.
  ASSERT_EQ(gradual.v.size(), 5u);
  ASSERT_EQ(sudden.v.size(), 3u);
  const float v1 = gradual.v[0], end = gradual.v[4];
  ASSERT_GT(end - v1, 1e-4f);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR((gradual.v[static_cast<std::size_t>(k)] - v1) / (end - v1), k / 4.0, 1e-4) << k;
  EXPECT_NEAR(sudden.v[1], end, 1e-6f);
}

TEST_F(ContinuumPassTest, AnElementAddedWithoutAFormedMatrixStartsFromRest) {
  // Element 2 is inactive in step 1 and added in step 2, whose iterations
  // reuse the matrix: its mode rows were never formed, so its modes stay 0.
  Grid g(2, 1, Shape::Q4, [](int i, int j) { return std::array<double, 2>{double(i), double(j)}; });
  for (Model::Node& n : g.model.nodes)
    if (n.x == 0.0) n.fix_x = n.fix_y = true;
  g.model.traction(2, 4, -1, 0, 0);
  g.model.material(1, 1000, 0.25f);
  ContinuumRun run = control(1, 1);
  run.IACTIV = 1;
  ContinuumLoop loop(g.model, run);
  loop.kact = [](std::int32_t nel, std::int32_t step) { return nel == 2 ? (step == 1 ? 3 : step == 2 ? 2 : 0) : 0; };
  loop.step(1);
  ++loop.KSTEP;
  loop.element_pass(1, 1, 0);
  loop.solve(1);
  loop.element_pass(2, 1, 0);
  for (int v : {CSTATE::SX, CSTATE::SY, CSTATE::SXY})
    for (int I = 1; I <= 2; ++I) EXPECT_TRUE(std::isfinite(loop.point(2, I, I, v)));
  for (int i = 1; i <= 48; ++i) EXPECT_EQ(loop.states[1](CSTATE::cinc(1, 1) + i - 1), 0.0f);
}

TEST_F(ContinuumPassTest, ABowTieIsRefused) {
  Grid g(2, 1, Shape::Q4, [](int i, int j) { return std::array<double, 2>{double(i), double(j)}; });
  for (Model::Node& n : g.model.nodes)
    if (n.x == 0.0) n.fix_x = n.fix_y = true;
  // Element 3 on the nodes (2, 0), (3, 0), (2, 1), (3.5, 1) taken in the
  // order of a bow-tie: its shoelace area is positive, its Jacobian is not.
  const auto add = [&](double x, double y) {
    g.model.nodes.push_back({x, y});
    return static_cast<std::int32_t>(g.model.nodes.size());
  };
  const std::int32_t a = add(3.5, 1), b = add(3, 0);
  Model::Element bow;
  bow.nodes = {a, g.corner[2][1], b, g.corner[2][0], 0, 0, 0, 0};
  g.model.elements.push_back(bow);
  g.model.material(1, 1000, 0.25f);
  ContinuumLoop loop(g.model, control(1));
  try {
    loop.step(1);
    FAIL() << "no refusal";
  } catch (const ZeroJacobian& e) {
    EXPECT_EQ(zero_jacobian_message(e), "0*** Error Zero Jacobian Determinant for Element (    3)");
  }
}

}  // namespace
}  // namespace solver::px::testing
