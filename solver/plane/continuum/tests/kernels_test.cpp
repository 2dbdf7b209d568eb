// Element kernels of the 2D continuum: condensation and solvers, volume and
// densities, permeability, divergence and coupling matrix, mass and flow
// matrices, transmitting-side dashpots and the steps of the coupled passes,
// against closed forms on small elements.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/plane/continuum/condensation.h"
#include "solver/plane/continuum/coupled.h"
#include "solver/plane/continuum/dashpots.h"
#include "solver/plane/continuum/divergence.h"
#include "solver/plane/continuum/fluid.h"
#include "solver/plane/continuum/mass.h"
#include "solver/plane/continuum/points.h"

using namespace solver::plane::continuum;

namespace {

// The rectangle x 1..3, y 0..1 (2 x 1), counter-clockwise, with the given
// mid-side nodes at the side midpoints.
PlaneElement rectangle(const std::vector<int>& midsides = {}, float x0 = 1.0f) {
  PlaneElement e;
  e.NEL = 12;
  const float cx[8] = {x0 + 2, x0, x0, x0 + 2, x0 + 1, x0, x0 + 1, x0 + 2};
  const float cy[8] = {1, 1, 0, 0, 1, 0.5f, 0, 0.5f};
  for (int k = 0; k < 4; ++k) e.XL[k] = cx[k], e.YL[k] = cy[k], e.NODES[k] = k + 1;
  int n = 4;
  for (int m : midsides) e.MIDF[m - 5] = 1;
  for (int m = 5; m <= 8; ++m)
    if (e.MIDF[m - 5] == 1) {
      e.XL[n] = cx[m - 1], e.YL[n] = cy[m - 1], e.NODES[n] = m;
      ++n;
    }
  e.NNODE = n;
  return e;
}

std::vector<float> props() {
  std::vector<float> P(133, 0.0f);
  P[11] = 0.4f;     // 12 porosity
  P[12] = 1.0f;     // 13 saturated
  P[13] = 10.0f;    // 14 fluid unit weight
  P[14] = 1.0f;     // 15 fluid density
  P[15] = 2000.0f;  // 16 water bulk modulus (law 0)
  P[21] = 2.65f;    // 22 grain density
  P[22] = 0.0f;     // 23 grain modulus 0: incompressible grains
  return P;
}

TEST(PlaneKernels, CondensationAndSolvers) {
  // EXSTATCO on a 3 x 3 matrix in a 16 x 16 array: condensing the last
  // freedom leaves A11 - a13 a31 / a33.
  std::vector<double> S(256, 0.0);
  const double A[3][3] = {{4, 1, 2}, {1, 3, 0.5}, {2, 0.5, 5}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) S[16 * j + i] = A[i][j];
  EXSTATCO(S.data(), 3, 1);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(S[16 * j + i], A[i][j] - A[i][2] * A[2][j] / A[2][2], 1e-14);
  std::vector<double> Z(256, 0.0);
  Z[0] = 1.0;
  EXPECT_THROW(EXSTATCO(Z.data(), 2, 1), std::domain_error);
  // INVER with a REAL matrix of leading dimension 5.
  float M[25] = {};
  const float m3[3][3] = {{2, 1, 0}, {1, 3, 1}, {0, 1, 4}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) M[5 * j + i] = m3[i][j];
  double b[3] = {2 * 1 + 1 * 2, 1 * 1 + 3 * 2 + 1 * 3, 1 * 2 + 4 * 3};  // x = (1, 2, 3)
  INVER(M, b, 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], i + 1.0, 1e-6);
  float M0[25] = {};
  double b0[2] = {1, 1};
  EXPECT_THROW(INVER(M0, b0, 2), std::domain_error);
  double D[4] = {2, 0, 0, 4}, d[2] = {2, 8};
  EXINVER(D, d, 2);
  EXPECT_EQ(d[0], 1.0);
  EXPECT_EQ(d[1], 2.0);
  EXPECT_STREQ(pivot_error(31, "THE INCOMPATIBLE MODES").what(),
               " ZERO PIVOT IN THE INCOMPATIBLE MODES OF ELEMENT =    31");
}

TEST(PlaneKernels, VolumeAndDensities) {
  const auto P = props();
  PlaneGeometry g;
  std::vector<float> state(30, 0.0f);
  // Volume 2 in plane analysis, 4 axisymmetric with x from 1 to 3.
  PlaneElement e = rectangle();
  float V = 0, Vs = 0;
  ELVOL(state.data(), P.data(), 0, 2, V, Vs, e, g);
  EXPECT_NEAR(V, 2.0f, 1e-6f);
  EXPECT_FLOAT_EQ(state[16], 0.4f);
  EXPECT_NEAR(state[18], 2.0f * 0.6f, 1e-6f);
  ELVOL(state.data(), P.data(), 0, 3, V, Vs, e, g);
  EXPECT_NEAR(V, 4.0f, 1e-5f);
  state[18] = 7.0f;
  ELVOL(state.data(), P.data(), 1, 3, V, Vs, e, g);
  EXPECT_EQ(Vs, 7.0f);
  // Dry: rho = grain density x (1 - n).
  PlaneStep st;
  float rhof, rho, n;
  ELDEN(state.data(), P.data(), 0, 2, e, 1, rhof, rho, n, st, g);
  EXPECT_NEAR(rho, 2.65f * 0.6f, 1e-6f);
  EXPECT_EQ(rhof, 0.0f);
  EXPECT_FLOAT_EQ(n, 0.4f);
  // Wet, with the suction limit -10: p = -5 keeps half the fluid share,
  // p = -20 none, p > 0 all of it.
  auto Pw = P;
  Pw[19] = -10.0f;
  e.KF = 0;
  const struct {
    float w7, share;
  } cases[] = {{5.0f, 0.5f}, {20.0f, 0.0f}, {-3.0f, 1.0f}};
  for (const auto& c : cases) {
    state[6] = c.w7;  // p = -word 7
    ELDEN(state.data(), Pw.data(), 1, 2, e, 0, rhof, rho, n, st, g);
    EXPECT_FLOAT_EQ(rhof, 1.0f);
    EXPECT_NEAR(rho, 0.6f * 2.65f + c.share * 0.4f * 1.0f, 1e-5f) << c.w7;
  }
  // KS -1: the stored mass over the stored volume.
  e.KS = -1;
  std::vector<float> s1(30, 0.0f);
  ELVOL(s1.data(), P.data(), 0, 2, V, Vs, e, g);
  EXPECT_FLOAT_EQ(s1[10], 2.0f);
  EXPECT_FLOAT_EQ(s1[13], 2.65f * 2.0f);
  ELDEN(s1.data(), P.data(), 1, 2, e, 1, rhof, rho, n, st, g);
  EXPECT_FLOAT_EQ(rho, 2.65f);
  EXPECT_EQ(n, 0.0f);
  // Kinds above 4 are left alone.
  e.KS = 5;
  V = -1.0f;
  ELVOL(s1.data(), P.data(), 0, 2, V, Vs, e, g);
  EXPECT_EQ(V, -1.0f);
}

float factor_of(const void*, int history, float time) { return history == 4 ? 2.0f * time : 1.0f; }

TEST(PlaneKernels, Permeability) {
  PlaneElement e = rectangle();
  e.KF = 0;
  PlaneStep st;
  st.TNEW = 1.5f;
  st.history = {factor_of, nullptr};
  const std::int32_t LMF[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<float> vel(8, 0.0f);
  auto P = props();
  P[6] = 1.0e-4f;  // 7 permeability k0
  P[9] = 100.0f;   // 10 ramp multiplier
  std::vector<float> state(30, 0.0f);
  const float k0 = 1.0e-4f / 10.0f;
  // Law 0: k0 / unit weight; in the ramp cycles times word 10.
  EXPECT_FLOAT_EQ(PERMB(state.data(), P.data(), 1, 2, vel.data(), nullptr, LMF, e, st), k0);
  EXPECT_FLOAT_EQ(state[19], k0);
  st.NRAMP = 5, st.NCL = 3;
  EXPECT_FLOAT_EQ(PERMB(state.data(), P.data(), 1, 2, vel.data(), nullptr, LMF, e, st), 100.0f * k0);
  st.NRAMP = 0;
  // Desaturation by the suction s = word 7 against the limit |word 20| = 2.
  P[19] = -2.0f;
  const struct {
    float s, k;
  } suction[] = {{2.0f, k0 / 1000}, {3.0f, k0 / 1000}, {0.0f, k0}, {-1.0f, k0}, {1.0f, k0 * (2 - 0.999f) / 2}};
  for (const auto& c : suction) {
    state[6] = c.s;
    EXPECT_NEAR(PERMB(state.data(), P.data(), 1, 2, vel.data(), nullptr, LMF, e, st), c.k, 1e-6f * c.k) << c.s;
  }
  P[19] = 0.0f;
  // Law 2 (nonlinear flow): unchanged at rest, reduced by the mean velocity.
  P[5] = 2.0f;
  P[8] = 5.0f;  // 9 beta
  EXPECT_FLOAT_EQ(PERMB(state.data(), P.data(), 1, 2, vel.data(), nullptr, LMF, e, st), k0);
  for (int i = 0; i < 4; ++i) vel[i] = 0.3f, vel[4 + i] = 0.4f;  // mean (0.3, 0.4)
  const float kf = 1.0e-4f / (5.0f / 10.0f * std::sqrt(1.0e-4f) * 0.5f + 1.0f) / 10.0f;
  EXPECT_NEAR(PERMB(state.data(), P.data(), 1, 2, vel.data(), nullptr, LMF, e, st), kf, 1e-6f * kf);
  // Time function 4 at t = 1.5: factor 3.
  P[5] = 0.0f;
  P[4] = 4.0f;
  EXPECT_FLOAT_EQ(PERMB(state.data(), P.data(), 1, 2, vel.data(), nullptr, LMF, e, st), 3.0f * k0);
  // A permeability of 0 ends the run naming the element.
  P[6] = 0.0f;
  try {
    PERMB(state.data(), P.data(), 1, 2, vel.data(), nullptr, LMF, e, st);
    FAIL();
  } catch (const ElementError& err) {
    EXPECT_STREQ(err.what(), " PERMEABILITY NOT POSITIVE IN ELEMENT =    12");
  }
}

// The exponential laws: law 1 k = 10^((n - n_ref) k0') / gamma_f with the
// log-slope k0' (word 7), the reference porosity n_ref (word 8) and the
// porosity n (state word 17); law 3 the same with the Forchheimer
// reduction by the mean fluid velocity, k / ((beta / gamma_f) sqrt(k) |v| +
// 1) before the division by gamma_f (10 here).
TEST(PlaneKernels, ExponentialPermeabilityLaws) {
  PlaneElement e = rectangle();
  e.KF = 0;
  PlaneStep st;
  const std::int32_t LMF[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* name;
    float law, slope, nref, n, v;  // v: the mean velocity magnitude (0.3, 0.4 scaled)
  } cases[] = {
      {"Law1AtTheReference", 1, 8, 0.4f, 0.4f, 0},
      {"Law1Looser", 1, 8, 0.4f, 0.45f, 0},
      {"Law1Denser", 1, 8, 0.4f, 0.3f, 0},
      {"Law3AtRest", 3, 8, 0.4f, 0.35f, 0},
      {"Law3Flowing", 3, 8, 0.4f, 0.35f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto P = props();
    P[5] = c.law, P[6] = c.slope, P[7] = c.nref, P[8] = 5.0f;  // words 6-9, beta 5
    std::vector<float> state(30, 0.0f);
    state[16] = c.n;
    std::vector<float> vel(8, 0.0f);
    for (int i = 0; i < 4; ++i) vel[i] = 0.6f * c.v, vel[4 + i] = 0.8f * c.v;
    double k = std::pow(10.0, (static_cast<double>(c.n) - c.nref) * c.slope);
    if (c.law == 3) k = k / (5.0 / 10.0 * std::sqrt(k) * c.v + 1.0);
    k /= 10.0;
    EXPECT_NEAR(PERMB(state.data(), P.data(), 1, 2, vel.data(), nullptr, LMF, e, st), k, 1e-5 * k);
    EXPECT_NEAR(state[19], k, 1e-5 * k);
  }
}

// Divergence rows: zero under a rigid translation in plane analysis, u / r
// for an x translation axisymmetric; the uniform expansion u = e x gives
// div 2e (plane, with v = e y), 2e (axisymmetric), 3e (spherical) at every
// point and corner, the corners on the axis included.
TEST(PlaneKernels, DivergenceRows) {
  PlaneElement e = rectangle({5, 6, 7, 8}, 0.0f);  // x from 0 to 2: corners 2, 3 on the axis
  PlaneGeometry g;
  int nnode = 0;
  float DIVB[16 * MAXPT], u[16];
  auto div = [&](int p) {
    float d = 0;
    for (int i = 0; i < 2 * nnode; ++i) d += DIVB[16 * p + i] * u[i];
    return d;
  };
  const int np = TWOD(e.XL, e.YL, e.MIDF, 3, 3, e.NEL, g, nnode, 2, 0, 0);
  for (int a = 0; a < nnode; ++a) u[a] = 1.5f, u[nnode + a] = -2.0f;
  for (int istyp : {1, 2}) {
    CALTT(DIVB, g.DNDX, g.HSHP, g.XBAR, nnode, istyp, np);
    for (int p = 0; p < np; ++p) EXPECT_NEAR(div(p), 0.0f, 1e-5f);
  }
  TWOD(e.XL, e.YL, e.MIDF, 3, 3, e.NEL, g, nnode, 3, 0, 0);
  CALTT(DIVB, g.DNDX, g.HSHP, g.XBAR, nnode, 3, np);
  for (int p = 0; p < np; ++p) EXPECT_NEAR(div(p), 1.5f / g.XBAR[p], 1e-4f);
  const float eps = 0.01f;
  const struct {
    int ISTYP;
    float v, div;
  } cases[] = {{2, eps, 2 * eps}, {3, 0.0f, 2 * eps}, {4, 0.0f, 3 * eps}};
  for (const auto& c : cases) {
    for (int a = 0; a < nnode; ++a) u[a] = eps * e.XL[a], u[nnode + a] = c.v * e.YL[a];
    for (bool corners : {false, true}) {
      const int n = corners ? TWODN(e.XL, e.YL, e.MIDF, 3, 3, e.NEL, g, nnode, c.ISTYP, 0, 0)
                            : TWOD(e.XL, e.YL, e.MIDF, 3, 3, e.NEL, g, nnode, c.ISTYP, 0, 0);
      CALTT(DIVB, g.DNDX, g.HSHP, g.XBAR, nnode, c.ISTYP, n);
      for (int p = 0; p < n; ++p) EXPECT_NEAR(div(p), c.div, 1e-6f) << c.ISTYP << corners << p;
    }
  }
}

// QM of a three-node triangle fills rows and columns 1-6 only; QFS is its
// transpose; u^T QM u is the integral of (div u)^2, 4 e^2 A for u = e (x, y).
TEST(PlaneKernels, CouplingMatrix) {
  PlaneElement t;
  t.NEL = 3;
  t.MIDF[3] = -1;
  t.NNODE = 3;
  const float x[3] = {2, 0, 0}, y[3] = {0, 2, 0};
  for (int k = 0; k < 3; ++k) t.XL[k] = x[k], t.YL[k] = y[k];
  PlaneGeometry g;
  std::vector<float> QSF(256, 9.0f), QFS(256, 9.0f), QSS(256, 9.0f), QM(256, 9.0f);
  ECTTX(2, QSF.data(), QFS.data(), QSS.data(), QM.data(), t, g);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      if (i >= 6 || j >= 6) {
        ASSERT_EQ(QM[16 * j + i], 0.0f);
      }
      EXPECT_EQ(QFS[16 * j + i], QM[16 * i + j]);
      EXPECT_EQ(QSF[16 * j + i], QM[16 * j + i]);
      EXPECT_EQ(QSS[16 * j + i], QM[16 * j + i]);
    }
  const float eps = 0.1f;
  float u[6];
  for (int a = 0; a < 3; ++a) u[a] = eps * x[a], u[3 + a] = eps * y[a];
  double e = 0;
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) e += u[i] * QM[16 * j + i] * u[j];
  EXPECT_NEAR(e, 4 * eps * eps * 2.0, 1e-6);
}

TEST(PlaneKernels, MassBlocks) {
  PlaneElement e = rectangle({5, 6, 7, 8});
  PlaneGeometry g;
  int nnode = 0;
  const int np = TWOD(e.XL, e.YL, e.MIDF, 3, 3, e.NEL, g, nnode, 2, 0, 0);
  const int ndof = 2 * nnode;
  std::vector<float> EM(256), EMF(256), EMFT(256), EMW(256);
  const float rho = 2.0f, rhof = 1.0f, n = 0.4f, V = 2.0f;
  // Lumped: rho V / 8 on each of the sixteen diagonals, corner and mid-side alike.
  EPEMASS(EM.data(), EMF.data(), EMFT.data(), EMW.data(), g.HSHP, g.WIP, 0, rho, rhof, n, nnode, ndof, np, 0, 3,
          e.NODES);
  for (int j = 0; j < ndof; ++j)
    for (int i = 0; i < ndof; ++i) {
      EXPECT_NEAR(EM[16 * j + i], i == j ? rho * V / 8 : 0.0f, 1e-6f);
      EXPECT_NEAR(EMW[16 * j + i], i == j ? rhof / n * V / 8 : 0.0f, 1e-6f);
      EXPECT_NEAR(EMF[16 * j + i], i == j ? rhof * V / 8 : 0.0f, 1e-6f);
    }
  // Consistent with switch 2: EPEMASS forms the coupling blocks, MASSM
  // leaves them (and a stale EMFT) zero.
  EPEMASS(EM.data(), EMF.data(), EMFT.data(), EMW.data(), g.HSHP, g.WIP, 2, rho, rhof, n, nnode, ndof, np, 0, 3,
          e.NODES);
  double total = 0;
  for (int j = 0; j < nnode; ++j)
    for (int i = 0; i < nnode; ++i) total += EM[16 * j + i];
  EXPECT_NEAR(total, rho * V, 1e-5);
  EXPECT_NE(EMFT[16 * 1 + 0], 0.0f);
  EXPECT_EQ(EMFT[16 * 1 + 0], EMF[16 * 0 + 1]);
  MASSM(EM.data(), EMF.data(), EMFT.data(), EMW.data(), g.HSHP, g.WIP, 2, rho, rhof, n, nnode, ndof, np, 0, 3,
        e.NODES);
  for (int i = 0; i < 16 * ndof; ++i) ASSERT_EQ(EMF[i], 0.0f);
  for (int i = 0; i < 16 * ndof; ++i) ASSERT_EQ(EMFT[i], 0.0f);
  EXPECT_NE(EMW[0], 0.0f);
  MASSM(EM.data(), EMF.data(), EMFT.data(), EMW.data(), g.HSHP, g.WIP, 1, rho, rhof, n, nnode, ndof, np, 0, 3,
        e.NODES);
  EXPECT_EQ(EMFT[16 * 1 + 0], EMF[16 * 0 + 1]);
  EXPECT_NE(EMF[16 * 1 + 0], 0.0f);
  // No pore fluid, consolidation, or no porosity: no fluid blocks.
  for (const auto& c : {std::pair{1, 3}, std::pair{0, 2}}) {
    MASSM(EM.data(), EMF.data(), EMFT.data(), EMW.data(), g.HSHP, g.WIP, 1, rho, rhof, n, nnode, ndof, np, c.first,
          c.second, e.NODES);
    for (int i = 0; i < 16 * ndof; ++i) ASSERT_EQ(EMF[i] + EMFT[i] + EMW[i], 0.0f);
  }
  EPEMASS(EM.data(), EMF.data(), EMFT.data(), EMW.data(), g.HSHP, g.WIP, 0, rho, rhof, 0.0f, nnode, ndof, np, 0, 3,
          e.NODES);
  for (int i = 0; i < 16 * ndof; ++i) ASSERT_EQ(EMW[i], 0.0f);
  EXPECT_NE(EMF[0], 0.0f);
}

TEST(PlaneKernels, FlowMatrices) {
  PlaneElement e = rectangle();
  PlaneGeometry g;
  int nnode = 0;
  const int np = TWOD(e.XL, e.YL, e.MIDF, 2, 2, e.NEL, g, nnode, 2, 0, 0);
  std::vector<float> C(256), Lm(256), E1(256);
  TPELH(C.data(), g.HSHP, g.WIP, np, 2.0f, 3.0f, 0.0f, 8, nnode);
  // Consistent bilinear mass of the rectangle: A/9 on the diagonal, times A1 or A2.
  EXPECT_NEAR(C[0], 2.0f * 2.0f / 9, 1e-6f);
  EXPECT_NEAR(C[16 * 4 + 4], 3.0f * 2.0f / 9, 1e-6f);
  EXPECT_EQ(C[16 * 4 + 0], 0.0f);
  EPELH(1, E1.data(), g.HSHP, g.WIP, np, 2.0f, 3.0f, 0.0f, 12, nnode);
  EXPECT_EQ(E1, C);
  EPELH(0, Lm.data(), g.HSHP, g.WIP, np, 2.0f, 3.0f, 0.5f, 12, nnode);
  for (int a = 0; a < nnode; ++a) {
    float row = 0;
    for (int b = 0; b < nnode; ++b) row += C[16 * b + a] / 2.0f;
    EXPECT_NEAR(Lm[16 * a + a], 2.0f * row, 1e-6f);
    EXPECT_NEAR(Lm[16 * (nnode + a) + nnode + a], 3.0f * row, 1e-6f);
    EXPECT_NEAR(Lm[16 * (nnode + a) + a], 0.5f * row, 1e-6f);
    EXPECT_NEAR(Lm[16 * a + nnode + a], 0.5f * row, 1e-6f);
    EXPECT_EQ(Lm[16 * ((a + 1) % nnode) + a], 0.0f);
  }
  TPELH(C.data(), g.HSHP, g.WIP, np, 2.0f, 3.0f, 0.5f, 8, nnode);
  EXPECT_NEAR(C[16 * 4 + 0], 0.5f * 2.0f / 9, 1e-6f);
}

// Dashpots on the rectangle's bottom side (side 3, nodes 4 to 3, length 2,
// y = 0), plane strain: rho Vs L/2 on the x and rho Vp L/2 on the y
// freedoms of both nodes; a base side takes the base medium.
class PlaneDashpots : public ::testing::Test {
 protected:
  float D[16] = {};
  const float G = 50.0f, M11 = 200.0f, rho = 2.0f;
  PlaneStep st;
  std::vector<float> B = std::vector<float>(256), UU = B, UW = B, WU = B, WW = B;
  std::vector<float> P = props();
  int nbase = 0;
  void SetUp() override {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) D[4 * j + i] = i == j ? M11 : 80.0f;
    D[15] = G;
  }
  void run(const PlaneElement& e, float r) {
    nbase = 0;
    ELTBS(B.data(), UU.data(), UW.data(), WU.data(), WW.data(), P.data(), D, r, nbase, e, st);
  }
  static float at(const std::vector<float>& A, int i, int j) { return A[16 * (j - 1) + i - 1]; }
};

TEST_F(PlaneDashpots, OwnAndBaseSides) {
  PlaneElement e = rectangle();
  e.SIDES[0] = 3;
  const float Vs = std::sqrt(G / rho), Vp = std::sqrt(M11 / rho), L = 2.0f;
  run(e, rho);
  for (int node : {3, 4}) {
    EXPECT_NEAR(at(UU, node, node), rho * Vs * L / 2, 1e-4f);
    EXPECT_NEAR(at(UU, 4 + node, 4 + node), rho * Vp * L / 2, 1e-4f);
    EXPECT_NEAR(at(UU, node, 4 + node), 0.0f, 1e-5f);
  }
  EXPECT_EQ(at(UU, 1, 1), 0.0f);
  EXPECT_EQ(nbase, 0);
  // The base at TBYB: within 0.0001 of the side's mean y it is a base side.
  st.TBMODE = 2;
  st.TBRHO = 3.0f, st.TBVS = 10.0f, st.TBVP = 30.0f;
  st.TBYB = -0.00005f;
  run(e, rho);
  EXPECT_EQ(nbase, 1);
  EXPECT_NEAR(at(UU, 3, 3), 3.0f * 10.0f * L / 2, 1e-4f);
  EXPECT_NEAR(at(UU, 7, 7), 3.0f * 30.0f * L / 2, 1e-4f);
  EXPECT_EQ(UU, B);
  st.TBYB = -0.0002f;
  run(e, rho);
  EXPECT_EQ(nbase, 0);
  EXPECT_NEAR(at(UU, 3, 3), rho * Vs * L / 2, 1e-4f);
  for (float b : B) ASSERT_EQ(b, 0.0f);
  // Mode 1 uses the base medium but no base input matrix; mode 0 knows no base.
  st.TBYB = 0.0f;
  st.TBMODE = 1;
  run(e, rho);
  EXPECT_EQ(nbase, 1);
  for (float b : B) ASSERT_EQ(b, 0.0f);
  st.TBMODE = 0;
  run(e, rho);
  EXPECT_EQ(nbase, 0);
}

TEST_F(PlaneDashpots, NoDashpots) {
  PlaneElement e = rectangle();
  e.SIDES[0] = 3;
  const std::vector<float> zero(256, 0.0f);
  for (int ks : {-1, 1, 4, 6}) {
    e.KS = ks;
    run(e, rho);
    EXPECT_EQ(UU, zero) << ks;
  }
  e.KS = 0;
  run(e, 0.0f);  // no density
  EXPECT_EQ(UU, zero);
  e.SIDES[0] = 0;
  e.SIDES[1] = 3;
  run(e, rho);  // the first side word decides
  EXPECT_EQ(UU, zero);
  // A triangle has no side 4; a side of no length is refused.
  PlaneElement t;
  t.MIDF[3] = -1;
  t.NNODE = 3;
  const float x[3] = {2, 0, 0}, y[3] = {0, 2, 0};
  for (int k = 0; k < 3; ++k) t.XL[k] = x[k], t.YL[k] = y[k];
  t.SIDES[0] = 4;
  run(t, rho);
  EXPECT_EQ(UU, zero);
  t.XL[2] = 0, t.YL[2] = 2;  // node 3 on node 2: side 2 has no length
  t.SIDES[0] = 2;
  EXPECT_THROW(run(t, rho), ElementError);
}

// With the mid-side node of the side only (a compacted five-node element)
// the side has three nodes: L/6, L/6, 2L/3, the mid-side node at position 5.
TEST_F(PlaneDashpots, MidsideNodeOfTheSide) {
  PlaneElement e = rectangle({7});
  ASSERT_EQ(e.NNODE, 5);
  e.SIDES[0] = 3;
  const float Vs = std::sqrt(G / rho), L = 2.0f;
  run(e, rho);
  EXPECT_NEAR(at(UU, 3, 3), rho * Vs * L / 6, 1e-4f);
  EXPECT_NEAR(at(UU, 4, 4), rho * Vs * L / 6, 1e-4f);
  EXPECT_NEAR(at(UU, 5, 5), rho * Vs * 2 * L / 3, 1e-4f);
  // The side without its mid-side node stays a two-node side.
  e.SIDES[0] = 1;
  run(e, rho);
  EXPECT_NEAR(at(UU, 1, 1), rho * Vs * L / 2, 1e-4f);
  EXPECT_EQ(at(UU, 5, 5), 0.0f);
}

// Spherical analysis weights the side by r^2 / 2 as the element volume:
// the bottom side from x = 1 to 3 carries 13/3 in all.
TEST_F(PlaneDashpots, SphericalWeight) {
  PlaneElement e = rectangle();
  e.SIDES[0] = 3;
  st.ISTYP = 4;
  run(e, rho);
  const float Vs = std::sqrt(G / rho);
  EXPECT_NEAR(at(UU, 3, 3) + at(UU, 4, 4), rho * Vs * 13.0f / 3, 1e-3f);
}

// A pore-fluid element: the normal fluid blocks alpha M / Vp and M / Vp
// times the shares, the compression modulus D(1,1) + alpha^2 M.
TEST_F(PlaneDashpots, FluidBlocks) {
  PlaneElement e = rectangle();
  e.SIDES[0] = 3;
  e.KF = 0;
  P[22] = 30000.0f;  // 23 grain modulus
  run(e, rho);
  const float n = 0.4f, Kf = 2000.0f, Ks = 30000.0f, Kb = (3 * M11 + 6 * 80.0f) / 9;
  const float Q0 = Kf * Ks / (Kf + (Ks - Kf) * n), M = 1 / (1 / Q0 - Kb / (Ks * Ks)), a = 1 - Kb / Ks;
  const float Vp = std::sqrt((M11 + a * a * M) / rho), m = 1.0f;
  EXPECT_NEAR(at(UU, 7, 7), rho * Vp * m, 1e-2f);
  EXPECT_NEAR(at(WW, 7, 7), M / Vp * m, 1e-2f);
  EXPECT_NEAR(at(UW, 7, 7), a * M / Vp * m, 1e-2f);
  EXPECT_EQ(UW, WU);
  EXPECT_NEAR(at(WW, 3, 3), 0.0f, 1e-4f);  // normal only
}

TEST(PlaneKernels, CoupledSteps) {
  // Bulk viscosity: nothing without coefficients; the quadratic term in
  // compression only; the linear term with the sign of the strain.
  auto none = ep_bulk_viscosity(0, 0, -0.01f, 2.0f, 100.0f, 50.0f, -10.0f, 0.4f, 1.0f, 1.5f, 0.1f, 0.0f, 0.0f);
  EXPECT_EQ(none.QVISC, 0.0f);
  EXPECT_EQ(none.QVISF, 0.0f);
  auto expand = ep_bulk_viscosity(0, 1, 0.01f, 2.0f, 0.0f, 50.0f, -10.0f, 0.4f, 1.0f, 1.5f, 0.1f, 1.2f, 0.0f);
  EXPECT_EQ(expand.QVISC, 0.0f);
  const float dev = -0.01f, rho = 2.0f, h = 1.5f, dt = 0.1f, Q = 1.2f, Lb = 0.06f;
  const float q2 = -rho * (Q * h * dev) * (Q * h * dev) / (dt * dt);
  auto k1 = ep_bulk_viscosity(-1, 0, dev, rho, 100.0f, 50.0f, -10.0f, 0.4f, 1.0f, h, dt, Q, Lb);
  EXPECT_FLOAT_EQ(k1.QVISC, q2);
  EXPECT_FLOAT_EQ(k1.QVISF, 100.0f / 150.0f * q2);
  auto wet = ep_bulk_viscosity(0, 0, dev, rho, 100.0f, 50.0f, -10.0f, 0.4f, 1.0f, h, dt, Q, Lb);
  const float lin = Lb * h * dev * rho * std::sqrt(150.0f / rho) / dt;
  EXPECT_FLOAT_EQ(wet.QVISC, q2 + lin);
  EXPECT_FLOAT_EQ(wet.QVISF, 100.0f / 150.0f * (q2 + lin));
  auto dry = ep_bulk_viscosity(0, 1, dev, rho, 0.0f, 50.0f, -10.0f, 0.4f, 0.5f, h, dt, Q, Lb);
  EXPECT_FLOAT_EQ(dry.QVISC, q2 + Lb * h * dev * rho * std::sqrt(10.0f * 0.6f * 0.5f / rho) / dt);
  EXPECT_EQ(dry.QVISF, 0.0f);
  // TP coefficient: |dev| in the quadratic part, no linear part for KS -1.
  EXPECT_FLOAT_EQ(tp_bulk_viscosity(0, dev, rho, 50.0f, h, dt, Q, Lb),
                  rho * (Q * h) * (Q * h) * 0.01f / (dt * dt) + Lb * h * rho * std::sqrt(50.0f / rho) / dt);
  EXPECT_FLOAT_EQ(tp_bulk_viscosity(-1, 0.01f, rho, 50.0f, h, dt, Q, Lb), 0.0f);
  // Pore pressure: with the limit word -5 a record reaching 0 becomes 5,
  // one reaching -0.001 keeps it; without NLNR tension is kept.
  EXPECT_EQ(updated_pore_pressure(-1.0f, 1.0f, 1, -5.0f), 5.0f);
  EXPECT_FLOAT_EQ(updated_pore_pressure(-1.0f, 0.999f, 1, -5.0f), -1.0f + 0.999f);
  EXPECT_EQ(updated_pore_pressure(-1.0f, 3.0f, 0, -5.0f), 2.0f);
  const float DIVB[4] = {1, 2, 3, 4}, du[4] = {1, 0, 1, 0}, dw[4] = {0, 1, 0, 1};
  EXPECT_FLOAT_EQ(pore_pressure_increment(DIVB, du, dw, 10.0f, 2.0f, 4), 2.0f * 4 + 10.0f * 6);
}

// Sub-steps of a point: the nearest integer of the ratio (2.5 gives 3),
// capped at 1.0E6 before NSCMAX, NSCMAX 0 or 1 gives one, DSRNMAX 0 one.
TEST(PlaneKernels, SubstepCount) {
  const struct {
    float d[4], DSRNMAX, NSCMAX;
    int n;
  } cases[] = {{{0.25f, -0.625f, 0, 0.5f}, 0.25f, 100, 3}, {{0.001f, 0, 0, 0}, 0.0f, 100, 1},
               {{1.0f, 0, 0, 0}, 1.0e-9f, 5.0e6f, 1000000},     {{1.0f, 0, 0, 0}, 1.0e-3f, 0, 1},
               {{1.0f, 0, 0, 0}, 1.0e-3f, 1, 1},                {{0, 0, 0, 0.0049f}, 0.001f, 4.7f, 4},
               {{0, 0, 1.0e-5f, 0}, 0.001f, 100, 1}};
  for (const auto& c : cases) EXPECT_EQ(substep_count(c.d, c.DSRNMAX, c.NSCMAX), c.n) << c.d[0] << " " << c.DSRNMAX;
}

}  // namespace
