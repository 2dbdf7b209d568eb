// The 2D continuum element routine: patch tests on distorted meshes of the
// four shapes in plane strain and plane stress (the first cycle's
// out-of-plane strain), the zero-energy modes of single elements, pure
// bending of a rectangle with the incompatible modes, and the driving of
// the material points (sub-steps, activity codes, point records, skewed
// axes) through a recording user model.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/plane/continuum/tests/pass_fixture.h"
#include "solver/plane/material/plane_user_models.h"

using namespace ptest;

namespace {

constexpr float KB = 1000.0f, GS = 600.0f;  // bulk and shear modulus of the sets

struct Moduli {
  double E, nu;
};
Moduli moduli(double K, double G) { return {9 * K * G / (3 * K + G), (3 * K - 2 * G) / (2 * (3 * K + G))}; }

// sigma (xx, yy, zz, xy) of the strains (exx, eyy, gxy) in plane strain (2)
// or plane stress (1).
std::array<double, 4> stress(int istyp, double exx, double eyy, double gxy) {
  const double K = KB, G = GS;
  if (istyp == 1) {
    const auto [E, nu] = moduli(K, G);
    const double f = E / (1 - nu * nu);
    return {f * (exx + nu * eyy), f * (eyy + nu * exx), 0.0, G * gxy};
  }
  const double l = K - 2 * G / 3, d = K + 4 * G / 3;
  return {d * exx + l * eyy, l * exx + d * eyy, l * (exx + eyy), G * gxy};
}

struct PatchCase {
  const char* name;
  bool triangle, quadratic;
  int order;
};

// Two by two cells over [0, 2] x [0, 2] (triangles two a cell), the
// interior nodes moved off the grid.
Mesh patch_mesh(const PatchCase& c) {
  Mesh m;
  const int g = c.quadratic ? 5 : 3, s = c.quadratic ? 2 : 1;
  const double h = 2.0 / (g - 1);
  for (int j = 0; j < g; ++j)
    for (int i = 0; i < g; ++i) {
      double x = i * h, y = j * h;
      if (i > 0 && i < g - 1 && j > 0 && j < g - 1) {
        const int k = j * g + i;
        x += 0.12 * h * (((k * 37) % 7) - 3) / 3.0;
        y += 0.12 * h * (((k * 53) % 5) - 2) / 2.0;
      }
      m.X.push_back({x, y});
    }
  auto at = [&](int i, int j) { return j * g + i; };
  const CurrentElement quad = make_element(false, c.quadratic ? std::vector<int>{5, 6, 7, 8} : std::vector<int>{},
                                           c.order);
  const CurrentElement tri = make_element(true, c.quadratic ? std::vector<int>{4, 5, 6} : std::vector<int>{});
  for (int cj = 0; cj < 2; ++cj)
    for (int ci = 0; ci < 2; ++ci) {
      const int i0 = ci * s, j0 = cj * s;
      const int BL = at(i0, j0), BR = at(i0 + s, j0), TR = at(i0 + s, j0 + s), TL = at(i0, j0 + s);
      if (!c.triangle) {
        std::vector<int> n{TR, TL, BL, BR};
        if (c.quadratic)
          for (int v : {at(i0 + 1, j0 + 2), at(i0, j0 + 1), at(i0 + 1, j0), at(i0 + 2, j0 + 1)}) n.push_back(v);
        m.add(quad, n);
      } else {
        std::vector<int> a{BR, TR, BL}, b{TR, TL, BL};
        if (c.quadratic) {
          for (int v : {at(i0 + 2, j0 + 1), at(i0 + 1, j0 + 1), at(i0 + 1, j0)}) a.push_back(v);
          for (int v : {at(i0 + 1, j0 + 2), at(i0, j0 + 1), at(i0 + 1, j0 + 1)}) b.push_back(v);
        }
        m.add(tri, a);
        m.add(tri, b);
      }
    }
  m.props = elastic_props(KB, GS);
  return m;
}

// A linear field over the mesh held on its boundary, the interior solved
// from the assembled stiffness, must be the field itself; its stress pass
// gives the exact constant stress in every record of every element and no
// residual at the free nodes. Plane stress takes the out-of-plane strain of
// the first cycle from the centre's own matrix.
TEST(PlaneElementRoutine, PatchTests) {
  const PatchCase cases[] = {{"quad4", false, false, 2}, {"quad8", false, true, 3}, {"tri3", true, false, 2},
                             {"tri6", true, true, 2}};
  const double E[2][2] = {{1.0e-3, 4.0e-4}, {-2.0e-4, -6.0e-4}};
  for (const auto& c : cases)
    for (int istyp : {2, 1}) {
      SCOPED_TRACE(std::string(c.name) + " ISTYP " + std::to_string(istyp));
      Mesh m = patch_mesh(c);
      m.st.ISTYP = istyp;
      const int nint = c.triangle ? 4 : c.order * c.order;
      m.prepare(nint + 1);
      m.pass(0, 1);
      std::vector<double> u(m.NEQ), exact(m.NEQ);
      for (std::size_t n = 0; n < m.X.size(); ++n)
        for (int d = 0; d < 2; ++d)
          exact[2 * n + d] = 3e-4 * (d + 1) + E[d][0] * m.X[n][0] + E[d][1] * m.X[n][1];
      const auto hold = m.held(0, 2, 0, 2);
      for (int q = 0; q < m.NEQ; ++q) u[q] = hold[q / 2] ? exact[q] : 0.0;
      m.solve_free(hold, u);
      for (int q = 0; q < m.NEQ; ++q)
        if (!hold[q / 2]) {
          EXPECT_NEAR(u[q], exact[q], 1e-9) << "equation " << q + 1;
        }
      m.V = u;
      m.pass(0, 1);
      const auto sig = stress(istyp, E[0][0], E[1][1], E[0][1] + E[1][0]);
      const int ncorner = c.triangle ? 3 : 4;
      for (std::size_t e = 0; e < m.els.size(); ++e) {
        std::vector<int> recs{1};
        for (int f = 2; f <= nint + 1; ++f) recs.push_back(f);
        for (int k = 1; k <= ncorner; ++k) recs.push_back(m.NPTREC + k);
        for (int f : recs)
          for (int k = 0; k < 4; ++k)
            ASSERT_NEAR(m.record(int(e), f)[k], sig[k], 2e-5) << "element " << e + 1 << " record " << f;
      }
      for (int q = 0; q < m.NEQ; ++q)
        if (!hold[q / 2]) {
          EXPECT_NEAR(m.R[q], 0.0, 1e-5) << "residual of equation " << q + 1;
        }
    }
}

// The stiffness of one element has three zero-energy modes in plane strain,
// the rigid translations and rotation, and one in axisymmetry off the axis
// (the axial translation): an x translation strains the hoops. A spherical
// element's v freedoms carry no stiffness and its u field none of zero
// energy, with the orders the reader allows (3 x 3 with mid-side nodes; at
// 2 x 2 the eight-node one has two more, which the reader refuses).
TEST(PlaneElementRoutine, ZeroEnergyModes) {
  struct Case {
    const char* name;
    CurrentElement el;
    int istyp, zeros;
  };
  const Case cases[] = {
      {"quad4", make_element(false, {}, 2, 2.0, 0.5, 1.0, 0.1, 0.15, 0.8, -0.1), 2, 3},
      {"quad8", make_element(false, {5, 6, 7, 8}, 3, 2.0, 0.5, 1.0, 0.1, 0.15, 0.8, -0.1), 2, 3},
      {"quad6", make_element(false, {6, 8}, 3, 2.0, 0.5, 1.0, 0.1, 0.15, 0.8, -0.1), 2, 3},
      {"tri3", make_element(true, {}, 2, 2.0, 0.5, 1.0, 0.2, 0.0, 0.8, -0.1), 2, 3},
      {"tri6", make_element(true, {4, 5, 6}, 2, 2.0, 0.5, 1.0, 0.2, 0.0, 0.8, -0.1), 2, 3},
      {"quad4 axisymmetric", make_element(false, {}, 2, 2.0, 0.5, 1.0, 0.1, 0.15, 0.8, -0.1), 3, 1},
      {"quad8 axisymmetric", make_element(false, {5, 6, 7, 8}, 3, 2.0, 0.5, 1.0, 0.1, 0.15, 0.8, -0.1), 3, 1},
      {"tri6 axisymmetric", make_element(true, {4, 5, 6}, 2, 2.0, 0.5, 1.0, 0.2, 0.0, 0.8, -0.1), 3, 1},
      {"quad4 spherical", make_element(false, {}, 2, 2.0, 0.5, 1.0, 0, 0, 0.1, 0), 4, 4},
      {"quad8 spherical", make_element(false, {5, 6, 7, 8}, 3, 2.0, 0.5, 1.0, 0, 0, 0.1, 0), 4, 8},
      {"quad8 spherical 2 x 2", make_element(false, {5, 6, 7, 8}, 2, 2.0, 0.5, 1.0, 0, 0, 0.1, 0), 4, 10},
  };
  const auto P = elastic_props(KB, GS);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StepWords st;
    st.ISTYP = c.istyp;
    ElementWork w;
    std::vector<float> state(20 * 30, 0.0f);
    Buffers b;
    ELSDK(c.istyp, 0, 1, 0, nullptr, nullptr, state.data(), P.data(), b.DMATC, b.ESTIF, b.DEPSC, 0, 0, 0, 0, 10, 0,
          2, 30, b.DESTIF, st, c.el, w);
    const int nd = 2 * c.el.NNODE;
    const auto ev = ctest::eigenvalues(b.DESTIF, nd, 16);
    double top = 0;
    for (double v : ev) top = std::max(top, std::fabs(v));
    int zeros = 0;
    for (double v : ev) {
      EXPECT_GT(v, -1e-7 * top);
      zeros += std::fabs(v) < 1e-7 * top;
    }
    EXPECT_EQ(zeros, c.zeros);
    // The zero modes are the rigid motions: K u = 0.
    std::vector<std::vector<double>> modes;
    std::vector<double> ty(nd, 0.0), tx(nd, 0.0), rot(nd, 0.0);
    for (int k = 0; k < c.el.NNODE; ++k) {
      ty[c.el.NNODE + k] = 1;
      tx[k] = 1;
      rot[k] = -c.el.YL[k], rot[c.el.NNODE + k] = c.el.XL[k];
    }
    modes.push_back(ty);
    if (c.zeros == 3) modes.push_back(tx), modes.push_back(rot);
    for (const auto& u : modes)
      for (int i = 0; i < nd; ++i) {
        double f = 0;
        for (int j = 0; j < nd; ++j) f += b.DESTIF[16 * j + i] * u[j];
        EXPECT_NEAR(f, 0.0, 1e-6 * top);
      }
  }
}

// Pure bending of a 4 x 1 rectangle: the nodal values of the exact field
// u = -k x y, v = k x^2 / 2 + nu' k y^2 / 2. With the incompatible modes
// (amplitudes from the second cycle on, from the mode matrices of the
// first) every integration point has the exact stress and no shear, and
// the condensed stiffness holds the exact bending energy; the plain
// four-node element locks in shear.
TEST(PlaneElementRoutine, PureBendingWithIncompatibleModes) {
  const double a = 2, bh = 0.5, kappa = 1e-3;
  const auto P = elastic_props(KB, GS);
  const auto [E, nu] = moduli(KB, GS);
  for (int istyp : {1, 2})
    for (int incmod : {1, 0}) {
      SCOPED_TRACE("ISTYP " + std::to_string(istyp) + " INCMOD " + std::to_string(incmod));
      const double Ep = istyp == 1 ? E : E / (1 - nu * nu), nup = istyp == 1 ? nu : nu / (1 - nu);
      CurrentElement el = make_element(false, {}, 2, 0, 0, a, 0, 0, bh, 0);
      StepWords st;
      st.ISTYP = istyp;
      st.INCMOD = incmod;
      st.IOPTDB = 1;
      st.DT = 1;
      ElementWork w;
      std::vector<float> state((10 + mode_records(30)) * 30, 0.0f);
      std::vector<double> V(8), u(8);  // global and element order
      for (int k = 0; k < 4; ++k) {
        const double x = el.XL[k], y = el.YL[k];
        u[k] = V[2 * k] = -kappa * x * y;
        u[4 + k] = V[2 * k + 1] = kappa * x * x / 2 + nup * kappa * y * y / 2;
      }
      Buffers b;
      ELSDK(istyp, 0, 1, 0, nullptr, V.data(), state.data(), P.data(), b.DMATC, b.ESTIF, b.DEPSC, 0, 0, 0, 0, 5, 0, 2,
            30, b.DESTIF, st, el, w);
      ELSDK(istyp, 0, 1, 0, nullptr, V.data(), state.data(), P.data(), b.DMATC, b.ESTIF, b.DEPSC, 0, 0, 1, 0, 5, 0, 0,
            30, b.DESTIF, st, el, w);
      double energy = 0;
      for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) energy += u[i] * b.ESTIF[16 * j + i] * u[j];
      const double exact = Ep * kappa * kappa * (2 * a) * std::pow(2 * bh, 3) / 12;
      int nn = 0;
      PlaneGeometry g;
      TWOD(el.XL, el.YL, el.MIDF, 2, 2, el.NEL, g, nn, istyp, 0, 0);
      if (incmod == 1) {
        EXPECT_NEAR(energy, exact, 1e-5 * exact);
        for (int p = 0; p < 4; ++p) {
          const float* s = state.data() + 30 * (p + 1);
          EXPECT_NEAR(s[0], -Ep * kappa * g.YBAR[p], 1e-5) << "point " << p + 1;
          EXPECT_NEAR(s[1], 0.0, 1e-5);
          EXPECT_NEAR(s[3], 0.0, 1e-5);
          EXPECT_NEAR(s[2], istyp == 1 ? 0.0 : -nu * Ep * kappa * g.YBAR[p], 1e-5);
        }
      } else {
        EXPECT_GT(energy, 1.5 * exact);
        EXPECT_GT(std::fabs(state[30 + 3]), 0.1 * std::fabs(state[30]));
      }
    }
}

// One element of the fixture's mesh with the incompatible modes on.
Mesh mode_element(const CurrentElement& el, int istyp) {
  Mesh m;
  for (int k = 0; k < el.NNODE; ++k) m.X.push_back({el.XL[k], el.YL[k]});
  m.add(el, {0, 1, 2, 3});
  m.props = elastic_props(KB, GS);
  m.st.ISTYP = istyp;
  m.st.INCMOD = 1;
  m.prepare(5);
  return m;
}

// The modes' internal forces sum (G - Gbar)^T sigma w over the points.
std::array<double, 4> mode_forces(Mesh& m, int istyp) {
  const CurrentElement& el = m.els[0];
  PlaneGeometry g;
  int nn = 0;
  const int np = TWOD(el.XL, el.YL, el.MIDF, 2, 2, el.NEL, g, nn, istyp, 0, 2);
  const ModeMean mean = mode_mean(g, np, nn, istyp);
  std::array<double, 4> F{};
  for (int p = 0; p < np; ++p) {
    double G[4][4];
    mode_columns(g.DNDX + 16 * p, g.HSHP + 8 * p, g.XBAR[p], nn, istyp, G);
    const float* s = m.record(0, p + 2);
    for (int a = 0; a < 4; ++a)
      for (int i = 0; i < 4; ++i) F[a] += (G[a][i] - mean.g[a][i]) * s[i] * g.WIP[p];
  }
  return F;
}

// A constant strain on one distorted quadrilateral, in plane strain, plane
// stress and off the axis in axisymmetry (u = e0 r: the hoop strain e0 too), with the
// modes on: every record of the element has the exact stress. The mode
// columns lose their element mean, so a constant stress does no work on
// the modes and their amplitudes stay 0; as taken at the points alone the
// modes take up part of the strain of both elements.
TEST(PlaneElementRoutine, IncompatibleModesPassThePatchTest) {
  const CurrentElement el = make_element(false, {}, 2, 2.0, 0.5, 1.0, 0.1, 0.15, 0.8, -0.1);
  const double l = KB - 2 * GS / 3.0;
  for (int istyp : {2, 1, 3}) {
    SCOPED_TRACE("ISTYP " + std::to_string(istyp));
    Mesh m = mode_element(el, istyp);
    m.pass(0, 1);
    // exx, eyy, ezz, gxy of u = a x + b y, v = c x + d y (b 0 in axisymmetry).
    const double a = 1.0e-3, b = istyp == 3 ? 0.0 : 4.0e-4, c = -2.0e-4, d = -6.0e-4;
    for (int k = 0; k < 4; ++k) {
      m.V[2 * k] = a * m.X[k][0] + b * m.X[k][1];
      m.V[2 * k + 1] = c * m.X[k][0] + d * m.X[k][1];
    }
    m.pass(1, 1);
    const double e[4] = {a, d, istyp == 3 ? a : 0.0, b + c}, tr = e[0] + e[1] + e[2];
    std::array<double, 4> sig = {l * tr + 2 * GS * e[0], l * tr + 2 * GS * e[1], l * tr + 2 * GS * e[2], GS * e[3]};
    if (istyp == 1) sig = stress(1, e[0], e[1], e[3]);
    std::vector<int> recs{1, 2, 3, 4, 5};
    for (int k = 1; k <= 4; ++k) recs.push_back(m.NPTREC + k);
    for (int f : recs)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.record(0, f)[k], sig[k], 1e-5) << "record " << f << " word " << k + 1;
  }
}

// Stresses that vary over the points put forces on the modes. A pass with
// no nodal increment forms them (the residual keeps h = Kaa^-1 Fa), the
// next one moves the modes by -h: an elastic element's modes are then in
// equilibrium, whether that pass forms the matrix or not (modified Newton
// keeps the mode matrices of the pass that formed it).
TEST(PlaneElementRoutine, ModesReachTheirOwnEquilibrium) {
  const CurrentElement el = make_element(false, {}, 2, 2.0, 0.5, 1.0, 0.1, 0.15, 0.8, -0.1);
  for (int istyp : {2, 3})
    for (int iform : {1, 0}) {
      SCOPED_TRACE("ISTYP " + std::to_string(istyp) + " IFORM " + std::to_string(iform));
      Mesh m = mode_element(el, istyp);
      m.pass(0, 1);
      for (int p = 0; p < 4; ++p) {
        float* s = m.record(0, p + 2);
        s[0] += 10.0f * static_cast<float>(p + 1);
        s[1] -= 4.0f * static_cast<float>(p * p);
        s[3] += 3.0f * static_cast<float>(p % 2);
      }
      const auto before = mode_forces(m, istyp);
      double top = 0;
      for (double f : before) top = std::max(top, std::fabs(f));
      ASSERT_GT(top, 0.1);
      m.pass(1, iform);
      m.pass(1, iform);
      const auto after = mode_forces(m, istyp);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(after[k], 0.0, 1e-5 * top) << "mode " << k + 1;
    }
}

// ---------------------------------------------------------------- points

// A recording elastic model in the user class 14.
struct Call {
  float deps[4], DTSUB, word7, word9;
  const float* sig;
};
std::vector<Call> calls;

void recorder(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
              const int32_t*, const int32_t*, const float*, const float*, const float* wrkel, const float*,
              const float*, const float*, const float*, const float*, const float* props, const int32_t*,
              const float* depsip, const int32_t*, float* sigip, const int32_t*, float* dmatip, float*) {
  calls.push_back({{depsip[0], depsip[1], depsip[2], depsip[3]}, wrkel[0], wrkel[6], wrkel[8], sigip});
  const float K = props[31], G = props[32], d = K + 4 * G / 3, l = K - 2 * G / 3;
  const float D[16] = {d, l, l, 0, l, d, l, 0, l, l, d, 0, 0, 0, 0, G};
  for (int i = 0; i < 16; ++i) dmatip[i] = D[i];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) sigip[i] += D[4 * j + i] * depsip[j];
}

constexpr float EXX = 0.625f / 256;  // exx of the increments, 2.5 DSRNMAX

struct PointDriving : ::testing::Test {
  solver::plane::material::PlaneUserModelTable table;
  std::vector<float> P = elastic_props(KB, GS);
  CurrentElement el = make_element(false, {}, 2, 0.5, 0.5, 0.5, 0, 0, 0.5, 0);  // the unit square
  StepWords st;
  ElementWork w;
  std::vector<float> state = std::vector<float>(10 * 30, 0.0f);
  std::vector<double> V = std::vector<double>(8, 0.0);
  Buffers b;
  void SetUp() override {
    table.entry[0] = recorder;
    st.material.plane_user_models = &table;
    st.IOPTDB = 1;
    st.DT = 0.3f;
    P[1] = 14.0f;
    calls.clear();
    for (int k = 0; k < 4; ++k) V[2 * k] = EXX * el.XL[k];
  }
  void run(int IACT, int NPTREC = 5, int IUPD = 1, int NSYM = 0) {
    calls.clear();
    ELSDK(2, NSYM, 1, 0, nullptr, V.data(), state.data(), P.data(), b.DMATC, b.ESTIF, b.DEPSC, 0, 0, IUPD, 0,
          NPTREC, 0, IACT, 30, b.DESTIF, st, el, w);
  }
};

// DDMAX / DSRNMAX = 2.5 gives three sub-steps of a third of the increment
// and DT / 3 at every point; NSCMAX 0 gives one.
TEST_F(PointDriving, SubSteps) {
  P[2] = 0.25f / 256;  // DSRNMAX
  P[3] = 100.0f;  // NSCMAX
  run(0);
  ASSERT_EQ(calls.size(), 9u * 3u);
  for (const Call& c : calls) {
    EXPECT_FLOAT_EQ(c.deps[0], EXX / 3);
    EXPECT_FLOAT_EQ(c.DTSUB, 0.1f);
    EXPECT_EQ(c.word7, 1.0f);
    EXPECT_EQ(c.word9, 0.0f);
  }
  EXPECT_NEAR(state[0], (KB + 4 * GS / 3) * EXX, 1e-4);
  P[3] = 0.0f;
  run(0);
  ASSERT_EQ(calls.size(), 9u);
  EXPECT_FLOAT_EQ(calls[0].deps[0], EXX);
  EXPECT_FLOAT_EQ(calls[0].DTSUB, 0.3f);
}

// Point records: the centre, the four integration points and the corners;
// with NPTREC 1 the integration points have none (the corners follow
// record 1), and the stiffness takes the centre's matrix at every point.
TEST_F(PointDriving, PointRecords) {
  run(0);
  ASSERT_EQ(calls.size(), 9u);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(calls[k].sig, state.data() + 30 * k);
  const std::vector<float> full(b.ESTIF, b.ESTIF + 256);
  run(0, 1);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].sig, state.data());
  for (int k = 1; k < 5; ++k) EXPECT_EQ(calls[k].sig, state.data() + 30 * k);
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(b.ESTIF[i], full[i], 1e-3f * std::fabs(full[0]));
}

// An element added in this cycle drives every point with a zero increment;
// a removed one drives them but stores nothing: no centre strain or matrix,
// no bulk-modulus word, no element matrix. NSYM 2 without BDAMP forms no
// matrix either.
TEST_F(PointDriving, ActivityCodes) {
  run(2, 5, 0);
  ASSERT_EQ(calls.size(), 9u);
  for (const Call& c : calls)
    for (float d : c.deps) EXPECT_EQ(d, 0.0f);
  EXPECT_NEAR(state[7], KB, 1e-3);  // word 8: the mean of D's normal block
  for (float& v : b.ESTIF) v = 7.0f;
  for (float& v : b.DMATC) v = 7.0f;
  for (float& v : b.DEPSC) v = 7.0f;
  state[7] = -1.0f;
  run(1);
  ASSERT_EQ(calls.size(), 9u);
  EXPECT_EQ(b.DEPSC[0], 7.0f);
  EXPECT_EQ(b.DMATC[0], 7.0f);
  EXPECT_EQ(b.ESTIF[0], 7.0f);
  EXPECT_EQ(state[7], -1.0f);
  EXPECT_NE(state[0], 0.0f);  // the stresses were updated
  run(0, 5, 1, 2);
  EXPECT_EQ(b.ESTIF[0], 7.0f);
  EXPECT_NEAR(b.DEPSC[0], EXX, 1e-9f);
}

// Skewed nodes 1 and 2 (30 degrees): the increments come back to x, y and
// the matrix goes to the skewed axes (T K T^T); with ISKM 1 the skeleton is
// exempt and neither is turned.
TEST_F(PointDriving, SkewedAxes) {
  P[1] = 1.0f;
  run(0);
  const std::vector<double> K(b.DESTIF, b.DESTIF + 256);
  const float s0 = state[0];
  const float c = std::cos(0.5236f), s = std::sin(0.5236f);
  el.ISKEW = 1, el.ISK1 = 1, el.ISK2 = 2, el.CSK = c, el.SSK = s;
  // The same increments in the skewed axes of nodes 1 and 2.
  for (int k : {0, 1}) {
    const double x = V[2 * k], y = V[2 * k + 1];
    V[2 * k] = c * x + s * y;
    V[2 * k + 1] = -s * x + c * y;
  }
  std::fill(state.begin(), state.end(), 0.0f);
  run(0);
  EXPECT_NEAR(state[0], s0, 1e-4f);
  std::vector<double> T(64, 0.0);  // rows: skewed freedoms, columns: global
  for (int i = 0; i < 8; ++i) T[8 * i + i] = 1;
  for (int k : {0, 1}) {
    T[8 * k + k] = c, T[8 * (4 + k) + k] = s;
    T[8 * k + 4 + k] = -s, T[8 * (4 + k) + 4 + k] = c;
  }
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      double v = 0;
      for (int p = 0; p < 8; ++p)
        for (int q = 0; q < 8; ++q) v += T[8 * p + i] * K[16 * q + p] * T[8 * q + j];
      EXPECT_NEAR(b.DESTIF[16 * j + i], v, 1e-3);
    }
  el.ISKM = 1;
  std::fill(state.begin(), state.end(), 0.0f);
  run(0);
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(b.DESTIF[i], K[i], 1e-9);
}

// A temperature load: TEMPGET's increments come off the working strains of
// every point, so a held element takes sigma = -D eps_T (-3 K a in each
// normal direction for a uniform expansion a), also in its first cycle.
TEST_F(PointDriving, ThermalStrains) {
  P[1] = 1.0f;
  st.ITEMPL = 1;
  el.ITEMP = 1;
  st.tempget = [](const void*, std::int32_t, float, float, solver::continuum::ThermalStrains& t) {
    t = {};
    for (int k = 0; k < 3; ++k) t.dEPS[k] = 1e-3f;
  };
  std::fill(V.begin(), V.end(), 0.0);
  run(2, 5, 0);
  for (int f = 1; f <= 9; ++f)
    for (int k : {0, 1, 2}) EXPECT_NEAR(state[30 * (f - 1) + k], -3 * KB * 1e-3f, 1e-4) << f;
  // Without the element's own flag nothing is taken off.
  el.ITEMP = 0;
  std::fill(state.begin(), state.end(), 0.0f);
  run(2, 5, 0);
  EXPECT_EQ(state[0], 0.0f);
}

// Radial expansion u = a x, v = b y: axisymmetric strains (a, b, a, 0) and
// spherical ones (a, a, a, 0) at every point, the corners on the axis x = 0
// included (the hoop strain takes du/dx there); the accumulated strains of
// the records hold them.
TEST(PlaneElementRoutine, HoopStrainsOnAndOffTheAxis) {
  const auto P = elastic_props(KB, GS);
  const float a = 1e-3f, b = -4e-4f;
  for (int istyp : {3, 4})
    for (double x0 : {2.0, 1.0}) {  // x from 1 to 3, or from 0 (two corners on the axis) to 2
      SCOPED_TRACE("ISTYP " + std::to_string(istyp) + " x0 " + std::to_string(x0));
      CurrentElement el = make_element(false, {5, 6, 7, 8}, 3, x0, 0.5, 1.0, 0, 0, 0.5, 0);
      StepWords st;
      st.IOPTDB = 1;
      ElementWork w;
      std::vector<float> state(20 * 30, 0.0f);
      std::vector<double> V(2 * el.NNODE);
      for (int k = 0; k < el.NNODE; ++k) V[2 * k] = a * el.XL[k], V[2 * k + 1] = b * el.YL[k];
      Buffers buf;
      ELSDK(istyp, 0, 1, 0, nullptr, V.data(), state.data(), P.data(), buf.DMATC, buf.ESTIF, buf.DEPSC, 0, 0, 0, 0, 10,
            0, 0, 30, buf.DESTIF, st, el, w);
      const float e[4] = {a, istyp == 3 ? b : a, a, 0};
      for (int f : {1, 2, 10, 11, 12, 13, 14})
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(state[30 * (f - 1) + 20 + k], e[k], 1e-7f) << "record " << f;
    }
}

}  // namespace
