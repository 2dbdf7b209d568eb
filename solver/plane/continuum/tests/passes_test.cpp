// The 2D element passes: residual vectors of stressed elements, surface
// tractions through the residual, the pore-pressure update, the undrained
// and coupled matrices of the eigen and TP passes, the history factor of
// the TP pass, the renumbering forces, and the mass passes (lumped masses,
// consolidation flow terms).
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "solver/plane/continuum/divergence.h"
#include "solver/plane/continuum/mass.h"
#include "solver/plane/continuum/tests/pass_fixture.h"

using namespace ptest;

namespace {

// A 2 x 1 rectangle (x from x0 to x0 + 2, y 0 to 1) with the given mid-side
// nodes, fluid equations 17.. when KF is 0.
CurrentElement rectangle(std::vector<int> mids = {}, double x0 = 1.0, int kf = 1, int intr = 2) {
  CurrentElement e = make_element(false, std::move(mids), intr, x0 + 1, 0.5, 1, 0, 0, 0.5, 0);
  e.KF = kf;
  if (kf == 0)
    for (int k = 0; k < 2 * e.NNODE; ++k) e.LMF[k] = 2 * e.NNODE + k + 1;
  return e;
}

struct Element : ::testing::Test {
  StepWords st;
  ElementWork w;
  std::vector<float> P = elastic_props(1000.0f, 600.0f);
  std::vector<float> state = std::vector<float>(20 * 30, 0.0f);
  float R[16], Rf[16];
  float* rec(int f) { return state.data() + 30 * (f - 1); }
  void SetUp() override {
    st.IOPTDB = 1;
    st.DT = 1.0f;
  }
};

// Internal forces of a uniform stress: in plane analyses they balance in x
// and y; a hoop stress alone pulls every node by -N w sigma_z / r in x
// (twice that in spherical analysis); with pore fluid the pore pressure
// adds to the normal stresses and the fluid vector balances too.
TEST_F(Element, ResidualOfUniformStress) {
  for (const auto& mids : {std::vector<int>{}, std::vector<int>{5, 6, 7, 8}})
    for (int istyp : {1, 2, 3, 4}) {
      SCOPED_TRACE(std::to_string(mids.size()) + " mid-side nodes, ISTYP " + std::to_string(istyp));
      CurrentElement e = rectangle(mids, 1.0, 0);
      st.ISTYP = istyp;
      for (int f = 1; f <= 5; ++f) {
        float* s = rec(f);
        s[0] = -3, s[1] = -3, s[3] = 0.5f, s[6] = -2;
        s[2] = istyp >= 3 ? 0.0f : -1.0f;
      }
      TPELRLV(state.data(), 1, istyp, nullptr, 0, R, Rf, 5, 0, 0, 0, 0, 30, st, e, w);
      const int n = e.NNODE;
      if (istyp <= 2) {
        EXPECT_NEAR(std::accumulate(R, R + n, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(std::accumulate(R + n, R + 2 * n, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(std::accumulate(Rf, Rf + n, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(std::accumulate(Rf + n, Rf + 2 * n, 0.0f), 0.0f, 1e-5f);
        continue;
      }
      // sigma_z alone.
      for (int f = 1; f <= 5; ++f) {
        float* s = rec(f);
        s[0] = s[1] = s[3] = s[6] = 0.0f;
        s[2] = -4.0f;
      }
      TPELRLV(state.data(), 1, istyp, nullptr, 0, R, Rf, 5, 0, 0, 0, 0, 30, st, e, w);
      PlaneGeometry g;
      int nn = 0;
      const int np = TWOD(e.XL, e.YL, e.MIDF, 2, 2, e.NEL, g, nn, istyp, 0, 0);
      for (int a = 0; a < n; ++a) {
        double f = 0;
        for (int p = 0; p < np; ++p) f += (istyp == 4 ? 2 : 1) * g.HSHP[8 * p + a] * g.WIP[p] * 4.0 / g.XBAR[p];
        EXPECT_NEAR(R[a], f, 1e-5) << "node " << a + 1;
        EXPECT_NEAR(R[n + a], 0.0f, 1e-6f);
      }
    }
}

// Surface tractions enter the residual: a uniform pressure p on the bottom
// of a rectangle whose bottom mid-side node exists splits L/6, L/6, 2L/3,
// the other sides' two nodes p L/2 each; each of the element's five records
// is applied, the top twice; KS -1 takes none.
TEST_F(Element, TractionsInTheResidual) {
  CurrentElement e = rectangle({7});
  ASSERT_EQ(e.NNODE, 5);
  const float p = 3.0f;
  std::vector<float> T = {7, 3, 0, 0, p, 0, 0, 0,   7, 2, 0, 0, p, 0, 0, 0,  7, 4, 0, 0, p, 0, 0, 0,
                          7, 1, 0, 0, p, 0, 0, 0,   7, 1, 0, 0, p, 0, 0, 0,  8, 3, 0, 0, p, 0, 0, 0};
  st.TRAC = T.data();
  st.NUMEST = 6;
  e.TBJWL = 1.0f;
  TPELRLV(state.data(), 1, 2, nullptr, 0, R, Rf, 5, 0, 0, 0, 0, 30, st, e, w);
  const float L = 2.0f, H = 1.0f;
  // Bottom (side 3): nodes 4, 3 and 5 push up.
  EXPECT_NEAR(R[5 + 3], p * L / 6, 1e-5f);
  EXPECT_NEAR(R[5 + 2], p * L / 6, 1e-5f);
  EXPECT_NEAR(R[5 + 4], p * 2 * L / 3, 1e-5f);
  // Top (side 1, records 4 and 5): nodes 1 and 2 push down twice.
  EXPECT_NEAR(R[5 + 0], -p * L, 1e-5f);
  EXPECT_NEAR(R[5 + 1], -p * L, 1e-5f);
  // Left and right sides: H / 2 each in x.
  EXPECT_NEAR(R[1], p * H / 2, 1e-5f);
  EXPECT_NEAR(R[2], p * H / 2, 1e-5f);
  EXPECT_NEAR(R[0], -p * H / 2, 1e-5f);
  EXPECT_NEAR(R[3], -p * H / 2, 1e-5f);
  e.KS = -1;
  TPELRLV(state.data(), 1, 2, nullptr, 0, R, Rf, 5, 0, 0, 0, 0, 30, st, e, w);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(R[k], 0.0f);
}

// Body forces and base accelerations in the residual of an unstressed wet
// rectangle (area 2, plane strain): the skeleton vector sums to V (RAMPF
// GDENS g - rho a_b) and the fluid vector to V (RAMPF FDENS g - rho_f a_b)
// in each direction; the TP vectors drop the base accelerations under
// |TBMODE| 2, the EP vectors keep them.
TEST_F(Element, BodyForcesAndBaseAccelerationsInTheResidual) {
  struct Case {
    const char* name;
    bool ep;
    int TBMODE;
    float rampf;
    bool base;  // the base accelerations enter
  } cases[] = {
      {"TP", false, 0, 1.0f, true},       {"TPRamp", false, 0, 0.25f, true}, {"TPTransmittingBase", false, 2, 1.0f, false},
      {"EP", true, 0, 1.0f, true},        {"EPTransmittingBase", true, -2, 1.0f, true},
  };
  const float GDENS = 20, FDENS = 10, rho = 2, rhof = 1, gx = 0.5f, gy = -9.8f, ax = 0.3f, ay = -0.1f, V = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentElement e = rectangle({}, 1.0, 0);
    e.body[0] = gx, e.body[1] = gy;
    st.RAMPF = c.rampf, st.ABX = ax, st.ABY = ay, st.TBMODE = c.TBMODE;
    std::fill(state.begin(), state.end(), 0.0f);
    if (c.ep)
      EPELRLV(state.data(), 0, 0, 1, 2, nullptr, 0, R, Rf, 5, GDENS, FDENS, rho, rhof, 30, st, e, w);
    else
      TPELRLV(state.data(), 1, 2, nullptr, 0, R, Rf, 5, GDENS, FDENS, rho, rhof, 30, st, e, w);
    const int n = e.NNODE;
    const float bx = c.base ? ax : 0.0f, by = c.base ? ay : 0.0f;
    EXPECT_NEAR(std::accumulate(R, R + n, 0.0f), V * (c.rampf * GDENS * gx - rho * bx), 1e-4f);
    EXPECT_NEAR(std::accumulate(R + n, R + 2 * n, 0.0f), V * (c.rampf * GDENS * gy - rho * by), 1e-4f);
    EXPECT_NEAR(std::accumulate(Rf, Rf + n, 0.0f), V * (c.rampf * FDENS * gx - rhof * bx), 1e-4f);
    EXPECT_NEAR(std::accumulate(Rf + n, Rf + 2 * n, 0.0f), V * (c.rampf * FDENS * gy - rhof * by), 1e-4f);
    // Each node takes its share of the element (a quarter of a rectangle).
    EXPECT_NEAR(R[n], V / 4 * (c.rampf * GDENS * gy - rho * by), 1e-4f);
  }
}

// Undrained update: a uniform volumetric strain ev of the skeleton gives
// dp = aM ev at the centre, the element's own points and the corners
// (records beyond its points untouched); a translation gives none; an
// element added this cycle gathers nothing; the limit word turns a
// pressure that reaches 0 into |P20|.
TEST_F(Element, PorePressureUpdate) {
  for (bool tri : {false, true}) {
    SCOPED_TRACE(tri ? "triangle" : "quadrilateral");
    CurrentElement e = tri ? make_element(true, {}) : rectangle({}, 1.0, 0);
    if (tri) {
      e.KF = 0;
      for (int k = 0; k < 6; ++k) e.LMF[k] = 7 + k;
    }
    const int n = e.NNODE, nptrec = 8, ncorner = tri ? 3 : 4;
    std::vector<double> V(4 * n, 0.0);
    const double ev = -1e-3;
    for (int k = 0; k < n; ++k) V[e.LM[k] - 1] = 0.5 * ev * e.XL[k], V[e.LM[n + k] - 1] = 0.5 * ev * e.YL[k];
    std::fill(state.begin(), state.end(), 0.0f);
    float dp = 0;
    TPUPDPF(state.data(), 1, 2, nullptr, V.data(), 0, dp, 0, 5000.0f, 4000.0f, nptrec, 0, 30, 0, st, e, w);
    EXPECT_NEAR(dp, 4000.0 * ev, 1e-5);
    for (int f = 1; f <= nptrec + ncorner; ++f)
      EXPECT_NEAR(rec(f)[6], f <= 5 || f > nptrec ? 4000.0 * ev : 0.0, 1e-5) << "record " << f;
    // A translation of skeleton and fluid.
    std::fill(state.begin(), state.end(), 0.0f);
    for (double& v : V) v = 0.25;
    TPUPDPF(state.data(), 1, 2, nullptr, V.data(), 0, dp, 0, 5000.0f, 4000.0f, nptrec, 0, 30, 0, st, e, w);
    for (int f = 1; f <= nptrec + ncorner; ++f) EXPECT_NEAR(rec(f)[6], 0.0f, 1e-3f);
    // Added this cycle, with the limit -5: 0 becomes 5, -0.001 stays.
    std::fill(state.begin(), state.end(), 0.0f);
    rec(1)[6] = -0.001f;
    TPUPDPF(state.data(), 1, 2, nullptr, V.data(), 0, dp, 1, 5000.0f, 4000.0f, nptrec, 2, 30, -5.0f, st, e, w);
    EXPECT_EQ(dp, 0.0f);
    EXPECT_EQ(rec(1)[6], -0.001f);
    EXPECT_EQ(rec(2)[6], 5.0f);
  }
}

// The coupled blocks of a saturated element with incompressible grains:
// the eigen-run stiffness adds the undrained term M QM with M = Kw / n; the
// TP pass adds alpha^2 M QM, alpha M QM to both coupling blocks and M QM to
// the fluid block.
TEST_F(Element, UndrainedAndCoupledMatrices) {
  P[22] = 1.0e12f;  // 23 grain modulus: incompressible grains
  CurrentElement e = rectangle({}, 1.0, 0);
  const int nd = 8;
  solver::EQNDAT eq = dense_profile(16);
  st.eq = &eq;
  st.ISTYP = 2;
  Buffers b;
  float QSF[256], QFS[256], QSS[256], QM[256];
  PlaneGeometry g;
  ECTTX(2, QSF, QFS, QSS, QM, e, g);
  const double M = 2000.0 / 0.4;
  std::vector<double> K(eq.NAD, 0.0);
  KSTIFMODE(2, 0, 0, 1, 16, 0, b.DMATC, b.DEPSC, state.data(), P.data(), nullptr, nullptr, nullptr, K.data(), 0, 5,
            0, 2, 30, b.ESTIF, b.DESTIF, st, e, w);
  auto s = [&](int k) { return e.LM[k] - 1; };   // equation of skeleton freedom k
  auto f = [&](int k) { return e.LMF[k] - 1; };  // of fluid freedom k
  for (int i = 0; i < nd; ++i)
    for (int j = 0; j < nd; ++j) {
      EXPECT_NEAR(profile_entry(K, s(i), s(j)), b.DESTIF[16 * j + i] + M * QM[16 * j + i], 1e-6 * M) << i << " " << j;
      EXPECT_EQ(profile_entry(K, s(i), f(j)), 0.0);
    }
  std::fill(K.begin(), K.end(), 0.0);
  std::fill(state.begin(), state.end(), 0.0f);
  std::vector<double> R(16, 0.0), V(16, 0.0);
  TPKSTIF(2, 0, 0, 1, 16, 0, b.DMATC, b.DEPSC, state.data(), P.data(), nullptr, 0, nullptr, V.data(), nullptr,
          R.data(), nullptr, K.data(), 0, 5, 0, 0, 0, 30, b.ESTIF, nullptr, nullptr, b.DESTIF, st, e, w);
  for (int i = 0; i < nd; ++i)
    for (int j = 0; j < nd; ++j) {
      const double q = M * QM[16 * j + i];
      EXPECT_NEAR(profile_entry(K, s(i), s(j)), b.DESTIF[16 * j + i] + q, 1e-6 * M);
      EXPECT_NEAR(profile_entry(K, s(i), f(j)), q, 1e-6 * M);
      EXPECT_NEAR(profile_entry(K, f(i), f(j)), q, 1e-6 * M);
    }
}

// The history factor of the TP pass (PROPS 133): at 0.5 without a property
// curve the element keeps its stresses and pore pressures, forms no matrix
// and adds half its residual; at 1.0 it updates.
TEST_F(Element, HistoryFactorOfTheResidual) {
  CurrentElement e = rectangle();
  solver::EQNDAT eq = dense_profile(8);
  st.eq = &eq;
  st.ISTYP = 2;
  float factor = 0.5f;
  st.history.factor = [](const void* c, int, float) { return *static_cast<const float*>(c); };
  st.history.ctx = &factor;
  P[132] = 2.0f;
  for (int f = 1; f <= 9; ++f) rec(f)[0] = -2.0f;
  const std::vector<float> before = state;
  std::vector<double> K(eq.NAD, 0.0), RG(8, 0.0), V(8, 1e-3);
  Buffers b;
  auto pass = [&] {
    std::fill(K.begin(), K.end(), 0.0);
    std::fill(RG.begin(), RG.end(), 0.0);
    TPKSTIF(2, 0, 0, 1, 8, 0, b.DMATC, b.DEPSC, state.data(), P.data(), nullptr, 0, nullptr, V.data(), nullptr,
            RG.data(), nullptr, K.data(), 1, 5, 0, 0, 0, 30, b.ESTIF, nullptr, nullptr, b.DESTIF, st, e, w);
  };
  pass();
  auto stresses_kept = [&] {
    for (std::size_t i = 0; i < state.size(); ++i)
      if (i % 30 < 8 && state[i] != before[i]) return false;
    return true;
  };
  EXPECT_TRUE(stresses_kept());
  for (double k : K) EXPECT_EQ(k, 0.0);
  TPELRLV(state.data(), 1, 2, nullptr, 0, R, Rf, 5, 0, 0, 0, 0, 30, st, e, w);
  for (int q = 0; q < 8; ++q) {
    const int a = q / 2, d = q % 2;
    EXPECT_FLOAT_EQ(static_cast<float>(RG[q]), 0.5f * R[d * 4 + a]) << q;
  }
  factor = 1.0f;
  pass();
  EXPECT_FALSE(stresses_kept());
  EXPECT_NE(K[0], 0.0);
}

// The renumbering cycle: the internal forces alone (no tractions) go with
// factor -1 to the renumbering vector at the negative numbers of the old
// numbering, skeleton and fluid.
TEST_F(Element, RenumberingForces) {
  CurrentElement e = rectangle({}, 1.0, 0);
  P[22] = 1.0e12f;
  for (int f = 1; f <= 9; ++f) {
    rec(f)[0] = -2.0f;
    rec(f)[6] = -1.0f;
  }
  std::vector<std::int32_t> old(32, 0);
  old[0] = -3;       // x of node 1
  old[16 + 5] = -1;  // fluid y of node 2
  e.LMOLD = old.data();
  std::vector<float> T = {7, 1, 0, 0, 5, 0, 0, 0};
  st.TRAC = T.data();
  st.NUMEST = 1;
  e.TBJWL = 1;
  st.IBCHG = 1;
  st.ISTYP = 2;
  std::vector<double> R(16, 0.0), V(16, 0.0), RNV(4, 0.0);
  Buffers b;
  EPKSTIF(2, 2, 0, 0, 16, 0, b.DMATC, b.DEPSC, state.data(), P.data(), nullptr, 0, nullptr, V.data(), nullptr,
          R.data(), 1, 5, 0, 0, 0, 30, b.ESTIF, nullptr, RNV.data(), b.DESTIF, st, e, w);
  // Node 1 at (2, 1): sigma_x = -2 + p = -3 over the right half: -(sigma_x dN/dx) integrates to 3 * 1/2.
  EXPECT_NEAR(RNV[2], -(-(-3.0) * 0.5), 1e-5);
  EXPECT_NEAR(RNV[0], -w.RNF[5], 1e-7);
  EXPECT_NE(w.RNF[5], 0.0f);
  EXPECT_EQ(RNV[1], 0.0);
  // The residual carries the traction on top, the renumbering forces not.
  EXPECT_NEAR(w.R[4] - w.RNS[4], -5.0f, 1e-5f);
}

// Lumped eigen-run mass of an eight-node quadrilateral: rho V / 8 on every
// one of the 16 diagonals.
TEST_F(Element, LumpedMassOfTheEigenRun) {
  CurrentElement e = rectangle({5, 6, 7, 8}, 1.0, 1, 3);
  st.ISTYP = 2;
  std::vector<double> mass(16, 0.0);
  LMASSMODE(state.data(), P.data(), 0, 2, 5, nullptr, mass.data(), st, e, w);
  const double rho = 2.0 * (1 - 0.4), V = 2.0;
  for (double m : mass) EXPECT_NEAR(m, rho * V / 8, 1e-6);
}

// Consolidation (IANAL 2): the mass passes add only the flow terms. The
// TP pass adds a1 EH to the fluid block and EH D_f a1 to the load; the EP
// pass forms its flow factor 1 / (2 DT) in this call too (the lumped flow
// diagonal and -EH DU_f / (2 DT)).
TEST_F(Element, ConsolidationFlowTerms) {
  P[22] = 1.0e12f;
  CurrentElement e = rectangle({}, 1.0, 0);
  const int nd = 8;
  solver::EQNDAT eq = dense_profile(16);
  st.eq = &eq;
  st.ISTYP = 2;
  st.DT = 0.5f;
  st.intcon.a1 = 4.0f;
  st.intcon.c10 = 0.25f;
  st.intcon.c11 = 0.0f;
  std::vector<double> K(eq.NAD, 0.0), R(16, 0.0), V(16, 0.0), A(16, 0.0);
  for (int q = 0; q < 16; ++q) V[q] = 0.01 * (q + 1);
  float D[16] = {}, ESTIF[256] = {};
  TPMASS(state.data(), P.data(), 0, 2, 1, 2, nullptr, V.data(), 16, 0, nullptr, K.data(), nullptr, R.data(), nullptr,
         A.data(), 1.0f, D, ESTIF, st, e, w);
  const float k = state[19];  // the permeability PERMB kept
  ASSERT_GT(k, 0.0f);
  PlaneGeometry g;
  int nn = 0;
  TWOD(e.XL, e.YL, e.MIDF, 2, 2, e.NEL, g, nn, 2, 0, 0);
  float EH[256];
  TPELH(EH, g.HSHP, g.WIP, 4, 1 / k, 1 / k, 0, nd, 4);
  for (int i = 0; i < nd; ++i) {
    double f = 0;
    for (int j = 0; j < nd; ++j) {
      EXPECT_NEAR(profile_entry(K, nd + i, nd + j), 4.0 * EH[16 * j + i], 1e-4 * std::fabs(EH[0]));
      EXPECT_EQ(profile_entry(K, i, j), 0.0);
      f += EH[16 * j + i] * 0.25 * V[nd + j];
    }
    EXPECT_NEAR(R[nd + i], 4.0 * f, 1e-4 * std::fabs(f) + 1e-9);
    EXPECT_EQ(R[i], 0.0);
  }
  std::vector<double> diag(16, 0.0), DU(16, 0.0);
  std::fill(R.begin(), R.end(), 0.0);
  DU[nd] = 1e-3;
  EPMASS(state.data(), P.data(), 0, 2, 1, nullptr, DU.data(), 2, nullptr, V.data(), 16, nullptr, diag.data(), nullptr,
         R.data(), nullptr, A.data(), 0.5f, 1.0f, D, ESTIF, st, e, w);
  float EHL[256];
  EPELH(0, EHL, g.HSHP, g.WIP, 4, 1 / k, 1 / k, 0, 7, 4);
  for (int i = 0; i < nd; ++i) {
    EXPECT_NEAR(diag[nd + i], EHL[17 * i] / (2 * 0.5), 1e-4 * EHL[0]);
    EXPECT_EQ(diag[i], 0.0);
  }
  EXPECT_NEAR(R[nd], -EHL[0] * 1e-3 / (2 * 0.5), 1e-4 * EHL[0] * 1e-3);
}

// The dynamic TP mass pass of a dry element with Rayleigh damping: the
// matrix (a0 + alpha c_R) M + beta c_R K, the load a0 M P_s + a1 beta K D_s;
// the double-precision twin gives the same loads to single-precision
// rounding.
TEST_F(Element, DynamicMassOfTheTpPass) {
  CurrentElement e = rectangle();
  e.DAMPF = 1.0f;
  e.ICONS = 1;  // consistent mass
  const int nd = 8;
  solver::EQNDAT eq = dense_profile(8);
  st.eq = &eq;
  st.ISTYP = 2;
  st.ADAMP = 0.1f, st.BDAMP = 0.01f;
  auto& ic = st.intcon;
  ic.a0 = 400, ic.a1 = 20, ic.c4 = 20, ic.c6 = 0.1f, ic.c8 = 0.0025f, ic.c10 = 0.05f, ic.c11 = 0.001f, ic.c7 = 0.5f,
  ic.c9 = 0.02f;
  st.dintcon = {400, 20, 20, 0.1, 0.5, 0.0025, 0.02, 0.05, 0.001};
  float ESTIF[256] = {}, D[16] = {};
  for (int i = 0; i < nd; ++i) ESTIF[17 * i] = 100.0f + i;
  std::vector<double> V(8), A(8);
  for (int q = 0; q < 8; ++q) V[q] = 0.01 * (q + 1), A[q] = -0.02 * q;
  std::vector<double> K(eq.NAD, 0.0), R(8, 0.0);
  TPMASS(state.data(), P.data(), 0, 2, 1, 3, nullptr, V.data(), 8, 0, nullptr, K.data(), nullptr, R.data(), nullptr,
         A.data(), 1.0f, D, ESTIF, st, e, w);
  // The consistent mass of the dry set: rho = 2 (1 - 0.4).
  PlaneGeometry g;
  int nn = 0;
  TWOD(e.XL, e.YL, e.MIDF, 2, 2, e.NEL, g, nn, 2, 0, 0);
  float EM[256], EMF[256], EMFT[256], EMW[256];
  MASSM(EM, EMF, EMFT, EMW, g.HSHP, g.WIP, 1, 1.2f, 0, 0, 4, nd, 4, 1, 3, e.NODES);
  const float alpha = 0.1f, beta = 0.01f;
  auto eqn = [&](int k) { return e.LM[k] - 1; };
  for (int i = 0; i < nd; ++i) {
    double load = 0;
    for (int j = 0; j < nd; ++j) {
      const double m = (400 + alpha * 20) * EM[16 * j + i] + (i == j ? beta * 20 * ESTIF[17 * i] : 0.0);
      EXPECT_NEAR(profile_entry(K, eqn(i), eqn(j)), m, 1e-4 * std::fabs(m) + 1e-6);
      const double v = V[eqn(j)], a = A[eqn(j)];
      const double Ps = (0.1 - alpha * 0.5 / 400) * v + (0.0025 - alpha * 0.02 / 400) * a;
      const double Ds = 0.05 * v + 0.001 * a;
      load += 400 * EM[16 * j + i] * Ps + (i == j ? 20 * beta * ESTIF[17 * i] * Ds : 0.0);
    }
    EXPECT_NEAR(R[eqn(i)], load, 1e-5 * std::fabs(load) + 1e-8) << i;
  }
  std::vector<double> RD(8, 0.0);
  DBTPMASS(state.data(), P.data(), 0, 2, 0, 3, nullptr, V.data(), 8, 0, nullptr, K.data(), nullptr, RD.data(), nullptr,
           A.data(), 1.0f, D, ESTIF, st, e, w);
  for (int q = 0; q < 8; ++q) EXPECT_NEAR(RD[q], R[q], 1e-5 * std::fabs(R[q]) + 1e-9);
}

// The EP mass pass of a dry element: lumped masses on the diagonal times
// (1 + alpha DT / 2) / DT^2 and the load M DU (1 - alpha DT / 2) / DT^2 -
// beta K V.
TEST_F(Element, DynamicMassOfTheEpPass) {
  CurrentElement e = rectangle();
  e.DAMPF = 2.0f;
  st.ISTYP = 2;
  st.ADAMP = 0.05f, st.BDAMP = 0.005f;
  const float DT = 0.1f, alpha = 0.1f, beta = 0.01f, m = 1.2f * 2.0f / 4;  // rho V / 4 a node
  float ESTIF[256] = {}, D[16] = {};
  for (int i = 0; i < 8; ++i) ESTIF[17 * i] = 50.0f;
  std::vector<double> diag(8, 0.0), R(8, 0.0), DU(8), V(8), A(8, 0.0);
  for (int q = 0; q < 8; ++q) DU[q] = 1e-3 * (q + 1), V[q] = 0.1 * q;
  EPMASS(state.data(), P.data(), 0, 2, 1, nullptr, DU.data(), 3, nullptr, V.data(), 8, nullptr, diag.data(), nullptr,
         R.data(), nullptr, A.data(), DT, 1.0f, D, ESTIF, st, e, w);
  for (int q = 0; q < 8; ++q) {
    EXPECT_NEAR(diag[q], m * (1 + alpha * DT / 2) / (DT * DT), 1e-3);
    EXPECT_NEAR(R[q], m * DU[q] * (1 - alpha * DT / 2) / (DT * DT) - beta * 50.0 * V[q], 1e-4);
  }
}

}  // namespace
