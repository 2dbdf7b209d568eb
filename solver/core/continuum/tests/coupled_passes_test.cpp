// Passes of the coupled formulations on one solid element: equilibrium of
// the residual vectors, assembly of stiffness and Biot blocks, the history
// factor, the pore-stress update, release loads and the mass passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/continuum/element_fluid.h"
#include "solver/core/continuum/mass_matrices.h"
#include "solver/core/continuum/tests/fixtures.h"
#include "solver/core/material/pore_fluid.h"

using namespace solver::continuum;
using namespace ctest;

namespace {

float half_factor(const void*, int, float) { return 0.5f; }

// Full skyline profile of n equations: entry (i, j), i <= j, at word
// j(j+1)/2 - 1 - (j - i).
solver::EQNDAT full_profile(int n) {
  solver::EQNDAT eq;
  for (int j = 1; j <= n; ++j) eq.MAXA.push_back(std::int64_t(j) * (j + 1) / 2);
  eq.NAD = eq.MAXA.back();
  return eq;
}
std::int64_t at(int i, int j) {
  if (i > j) std::swap(i, j);
  return std::int64_t(j) * (j + 1) / 2 - 1 - (j - i);
}

// One hexahedron with its global arrays (LMS 1..24, LMF 25..48 when wet).
struct Model {
  std::vector<std::int32_t> rec, prev;
  CurrentElement ce;
  StepWords st;
  solver::EQNDAT eq;
  std::unique_ptr<ElementWork> w;
  std::vector<float> state, props, UI, RLV, STIFF, REACT, VELO, ACCE;
  std::vector<double> dummy = std::vector<double>(1);
  float DCEN[36] = {}, DEPSC[6] = {}, EKS[3600] = {};
  std::vector<double> ESTIFF = std::vector<double>(3600);
  int neq;

  explicit Model(int kf, double distort = 0.0, int ielshp = HEXAHEDRON) {
    std::vector<int> slots = {1, 2, 3, 4, 5, 6, 7, 8};
    if (ielshp == TETRAHEDRON) slots = {1, 2, 3, 5};
    rec = element_record(slots, 8, 2, 2, 2, kf);
    const double A[3][3] = {{1.0, 0.2, 0.0}, {0.0, 0.9, 0.1}, {0.1, 0.0, 1.1}};
    hexa_corners(ce, A, distort);
    if (ielshp == TETRAHEDRON) {
      const float X[8][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
      for (int a = 0; a < 8; ++a) ce.XEL[a] = X[a][0], ce.YEL[a] = X[a][1], ce.ZEL[a] = X[a][2];
      ce.XEL[4] = 0.1f, ce.YEL[4] = 0.2f, ce.ZEL[4] = 0.1f;  // slot 5 the fourth corner
      ce.XEL[3] = ce.YEL[3] = ce.ZEL[3] = 0.0f;
    }
    ce.ELREC = rec.data();
    ce.IELSHP = ielshp;
    ce.MATNO = 1;
    neq = kf == 0 ? 48 : 24;
    eq = full_profile(neq);
    st.rc.NEQ = neq;
    st.eq = &eq;
    st.NGPS = 9;
    st.NEXTRA = 8;
    st.NSTRES = 30;
    st.DT = 1.0f;
    w = std::make_unique<ElementWork>(st.NGPS, st.NEXTRA);
    state.assign(static_cast<std::size_t>(st.NGPS + st.NEXTRA) * st.NSTRES, 0.0f);
    props = elastic_props(1000.0f, 600.0f);
    // Saturated pore fluid with a constant water modulus and grain modulus.
    props[5] = 0;       // permeability law 0
    props[6] = 2e-3f;   // permeability
    props[11] = 0.4f;   // porosity
    props[12] = 1.0f;   // saturation
    props[13] = 9.81f;  // fluid unit weight
    props[14] = 1.0f;   // fluid density
    props[15] = 2000;   // water modulus
    props[21] = 2.7f;   // grain density
    props[22] = 3.0e4f; // grain modulus
    UI.assign(neq, 0.0f);
    RLV.assign(neq, 0.0f);
    REACT.assign(neq, 0.0f);
    VELO.assign(neq, 0.0f);
    ACCE.assign(neq, 0.0f);
    STIFF.assign(eq.NAD, 0.0f);
  }
  float* slot(int s) { return state.data() + static_cast<std::size_t>(s - 1) * st.NSTRES; }
  void tpkstif(int IREFM, int IUPD, int IACT = 0) {
    ce.IUPD = IUPD;
    ce.IACT = IACT;
    TPKSTIF(0, 0, IREFM, neq, 0, DCEN, DEPSC, state.data(), props.data(), nullptr, 0, UI.data(), dummy.data(),
            RLV.data(), dummy.data(), STIFF.data(), dummy.data(), IUPD, st.NGPS, st.NEXTRA, 0, IACT, st.NSTRES, EKS,
            ESTIFF.data(), REACT.data(), dummy.data(), st, ce, *w);
  }
  double volume() {
    ElementGeometry g;
    const int np = THREED(ce.XEL, ce.YEL, ce.ZEL, 2, 2, 2, rec.data(), g, 0, ce.IELSHP, 0);
    double v = 0;
    for (int p = 0; p < np; ++p) v += g.WDETJ[p];
    return v;
  }
};

}  // namespace

// The stress terms cancel in each direction block, so the block sums are the
// body, base-acceleration and traction loads.
TEST(TpResidual, DirectionBlockSumsAreTheExternalLoads) {
  Model m(0);
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> u(-5, 5);
  for (auto& v : m.state) v = u(gen);
  for (auto& v : m.w->WRKIP) v = u(gen);
  m.ce.body[0] = 0.3f, m.ce.body[1] = -9.81f, m.ce.body[2] = 0.5f;
  m.st.base_acc[0] = 0.2f, m.st.base_acc[1] = -0.1f, m.st.base_acc[2] = 0.4f;
  m.st.GRVFAC = 0.5f;
  // One traction record: type 3 (x direction, value 1) on face 5 (t = +1).
  const float trac[8] = {5, 5, 0, 3, 1, 1, 1, 1};
  m.st.TRAC = trac;
  m.st.NUMEST = 1;
  solver::runctl::elrec::set_real_word(m.rec.data(), er::TBJWL, 1.0f);
  const float rho = 2.0f, rhof = 1.0f, Ib = 1.8f, If = 0.9f;
  float Rs[60], Rf[60];
  TPELRLV(m.state.data(), 1, nullptr, 0, Rs, Rf, m.st.NGPS, Ib, If, rho, rhof, m.st.NSTRES, m.st, m.ce, *m.w);
  const double V = m.volume();
  // Face 5: corners 1 2 3 4; its area vector, projected on x.
  const float* X = m.ce.XEL;
  const float* Y = m.ce.YEL;
  const float* Z = m.ce.ZEL;
  const double d1[3] = {X[2] - X[0], Y[2] - Y[0], Z[2] - Z[0]}, d2[3] = {X[3] - X[1], Y[3] - Y[1], Z[3] - Z[1]};
  const double ax_area = 0.5 * std::fabs(d1[1] * d2[2] - d1[2] * d2[1]);
  for (int d = 0; d < 3; ++d) {
    double ss = 0, sf = 0;
    for (int a = 0; a < 8; ++a) {
      ss += Rs[8 * d + a];
      sf += Rf[8 * d + a];
    }
    const double a = m.st.base_acc[d], b = m.ce.body[d];
    const double traction = d == 0 ? -ax_area : 0.0;  // type 3 acts the negative way on a quadrilateral
    EXPECT_NEAR(ss, -a * rho * V + b * Ib * 0.5 * V + traction, 2e-4) << "skeleton block " << d;
    EXPECT_NEAR(sf, -a * rhof * V + b * If * 0.5 * V, 2e-4) << "fluid block " << d;
  }
  // |IBASE| 2: no base-acceleration terms.
  m.st.IBASE = 2;
  m.st.NUMEST = 0;
  TPELRLV(m.state.data(), 1, nullptr, 0, Rs, Rf, m.st.NGPS, 0.0f, 0.0f, rho, rhof, m.st.NSTRES, m.st, m.ce, *m.w);
  double s = 0;
  for (int a = 0; a < 8; ++a) s += Rs[a] + Rf[a];
  EXPECT_NEAR(s, 0.0, 2e-4);
}

// A unit cube under one uniform state: each node's residual is minus the
// stress times the integral of its shape derivatives, +-1/4 by the side of
// the cube it lies on (corner signs CR, CS, CT). The pore stress s adds to
// the normal stresses of a wet element (not of a dry one) and alone loads
// the fluid of a wet one.
TEST(TpResidual, UniformStressOnAUnitCubeGivesTheClosedFormNodalForces) {
  const float S[6] = {-10, -20, -30, 4, -5, 6}, s = -3;  // sx sy sz txy tyz tzx
  for (const int kf : {0, 1}) {
    SCOPED_TRACE(kf);
    Model m(kf);
    for (int a = 0; a < 8; ++a) m.ce.XEL[a] = 0.5f * CR[a], m.ce.YEL[a] = 0.5f * CS[a], m.ce.ZEL[a] = 0.5f * CT[a];
    for (int h = 1; h <= m.st.NGPS; ++h) {
      for (int k = 0; k < 6; ++k) m.slot(h)[k] = S[k];
      m.slot(h)[6] = s;
    }
    float Rs[60], Rf[60];
    TPELRLV(m.state.data(), 1, nullptr, 0, Rs, Rf, m.st.NGPS, 0.0f, 0.0f, 2.0f, 1.0f, m.st.NSTRES, m.st, m.ce, *m.w);
    const float p = kf == 0 ? s : 0.0f;
    const double sx = S[0] + p, sy = S[1] + p, sz = S[2] + p, txy = S[3], tyz = S[4], tzx = S[5];
    for (int a = 0; a < 8; ++a) {
      const double gx = 0.25 * CR[a], gy = 0.25 * CS[a], gz = 0.25 * CT[a];
      EXPECT_NEAR(Rs[a], -(sx * gx + txy * gy + tzx * gz), 1e-4) << "x, node " << a + 1;
      EXPECT_NEAR(Rs[8 + a], -(txy * gx + sy * gy + tyz * gz), 1e-4) << "y, node " << a + 1;
      EXPECT_NEAR(Rs[16 + a], -(tzx * gx + tyz * gy + sz * gz), 1e-4) << "z, node " << a + 1;
      const double g[3] = {gx, gy, gz};
      for (int d = 0; kf == 0 && d < 3; ++d) EXPECT_NEAR(Rf[8 * d + a], -g[d] * s, 1e-4) << d << ", node " << a + 1;
    }
  }
}

TEST(TpStiffnessPass, AssemblesTheElementMatrixAndItsResidual) {
  Model m(1, 0.2);
  m.tpkstif(1, 0);
  for (int j = 1; j <= 24; ++j)
    for (int i = 1; i <= j; ++i)
      ASSERT_NEAR(m.STIFF[at(i, j)], m.ESTIFF[60 * (j - 1) + i - 1], 1e-3 * std::fabs(m.ESTIFF[0])) << i << "," << j;
  // An elastic step: the residual is minus the internal force K u.
  std::fill(m.RLV.begin(), m.RLV.end(), 0.0f);
  const double E[3][3] = {{1e-3, 0, 0}, {0, -2e-4, 0}, {0, 0, 0}};
  for (int a = 0; a < 8; ++a) {
    m.UI[a] = float(E[0][0] * m.ce.XEL[a]);
    m.UI[8 + a] = float(E[1][1] * m.ce.YEL[a]);
  }
  const std::vector<double> K = m.ESTIFF;
  m.tpkstif(0, 1);
  for (int i = 0; i < 24; ++i) {
    double ku = 0;
    for (int j = 0; j < 24; ++j) ku += K[60 * j + i] * m.UI[j];
    EXPECT_NEAR(m.RLV[i], -ku, 2e-4) << i;
  }
}

TEST(TpStiffnessPass, HistoryFactorBelowOneSkipsTheElementRoutine) {
  Model m(1, 0.1);
  m.tpkstif(1, 0);
  m.props[132] = 1.0f;  // history 1, factor 0.5
  m.st.history.factor = half_factor;
  for (int a = 0; a < 8; ++a) m.UI[a] = 1e-3f * m.ce.XEL[a];
  const std::vector<float> before = m.state;
  std::vector<float> full(24);
  {
    float Rs[60], Rf[60];
    TPELRLV(m.state.data(), 1, nullptr, 0, Rs, Rf, 9, 0, 0, 0, 0, 30, m.st, m.ce, *m.w);
    for (int i = 0; i < 24; ++i) full[i] = Rs[i];
  }
  std::fill(m.RLV.begin(), m.RLV.end(), 0.0f);
  std::fill(m.STIFF.begin(), m.STIFF.end(), 0.0f);
  m.tpkstif(1, 1);
  EXPECT_EQ(m.state, before);  // no stress update
  for (float v : m.STIFF) ASSERT_EQ(v, 0.0f);
  for (int i = 0; i < 24; ++i) EXPECT_FLOAT_EQ(m.RLV[i], 0.5f * full[i]);
  for (int i = 0; i < 3600; ++i) ASSERT_EQ(m.EKS[i], 0.0f);  // nothing stale for the mass pass
}

// Biot blocks: the fluid-fluid block is M FM, and u^T FM u = (div u)^2 V for
// a linear field.
TEST(TpStiffnessPass, BiotBlocksFromTheVolumetricMatrix) {
  Model m(0, 0.0);
  m.tpkstif(1, 0);
  // Moduli as the pass forms them (IGRAIN 0: M = Ks Kf / (Kf + (Ks - Kf) n)).
  const float Ks = 3.0e4f, Kf = 2000.0f, n = 0.4f;
  const float M = Ks * Kf / (Kf + (Ks - Kf) * n);
  float FM[3600];
  ECTTX(FM, m.st, m.ce, *m.w);
  for (int j = 1; j <= 24; ++j)
    for (int i = 1; i <= j; ++i) {
      ASSERT_NEAR(m.STIFF[at(24 + i, 24 + j)], M * FM[60 * (j - 1) + i - 1], 1e-3 * M) << i << "," << j;
      ASSERT_NEAR(m.STIFF[at(i, 24 + j)], M * FM[60 * (j - 1) + i - 1], 1e-3 * M);
    }
  float u[24] = {};
  for (int a = 0; a < 8; ++a) {
    u[a] = 1e-3f * m.ce.XEL[a];
    u[16 + a] = 2e-3f * m.ce.ZEL[a];
  }
  double e = 0;
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) e += u[i] * FM[60 * j + i] * u[j];
  EXPECT_NEAR(e, 3e-3 * 3e-3 * m.volume(), 1e-9);
}

TEST(PoreStressUpdate, OwnSlotsOnlyClampAndActivation) {
  Model m(0, 0.0, TETRAHEDRON);
  for (auto& v : m.state) v = -7.0f;
  // Uniform dilatation ev = 3e-3 of the skeleton: ds = alpha M ev.
  for (int a = 0; a < 8; ++a)
    for (int d = 0; d < 3; ++d) {
      const float x = d == 0 ? m.ce.XEL[a] : d == 1 ? m.ce.YEL[a] : m.ce.ZEL[a];
      m.UI[8 * d + a] = m.rec[er::NODE - 1 + a] != 0 ? 1e-3f * x : 0.0f;
    }
  float DPW = 0;
  TPUPDPF(m.state.data(), 1, m.UI.data(), nullptr, 0, DPW, 0, 100.0f, 500.0f, 9, 0, 30, 0.0f, m.st, m.ce, *m.w);
  EXPECT_NEAR(DPW, 1.5f, 1e-4);
  for (int s = 1; s <= 13; ++s) {
    const bool own = s <= 6 || s >= 10;
    EXPECT_NEAR(m.slot(s)[6], own ? -7.0f + 1.5f : -7.0f, 1e-4) << "slot " << s;
  }
  EXPECT_EQ(m.slot(14)[6], -7.0f);
  // NLNR: a pore stress reaching 0 or above takes |PROPS(20)|.
  TPUPDPF(m.state.data(), 1, m.UI.data(), nullptr, 0, DPW, 1, 100.0f, 5000.0f, 9, 0, 30, -0.25f, m.st, m.ce, *m.w);
  EXPECT_EQ(m.slot(1)[6], 0.25f);
  // A newly activated element keeps its pore stresses.
  const std::vector<float> before = m.state;
  TPUPDPF(m.state.data(), 1, m.UI.data(), nullptr, 0, DPW, 0, 100.0f, 500.0f, 9, 2, 30, 0.0f, m.st, m.ce, *m.w);
  EXPECT_EQ(m.state, before);
  EXPECT_EQ(DPW, 0.0f);
}

TEST(TpStiffnessPass, ReleaseCycleHandsTheInternalForceToReleasedFreedoms) {
  Model m(1, 0.1);
  m.tpkstif(1, 0);
  for (int a = 0; a < 8; ++a) m.UI[a] = 1e-3f * m.ce.YEL[a];
  m.prev = m.rec;
  m.prev[er::LMS - 1 + 2] = -3;    // x of slot 3 released
  m.prev[er::LMS - 1 + 8 + 5] = -14;  // y of slot 6 released
  m.ce.PREV = m.prev.data();
  m.st.IRELSW = 1;
  std::fill(m.RLV.begin(), m.RLV.end(), 0.0f);
  m.tpkstif(0, 1);
  ASSERT_GT(std::fabs(m.RLV[2]) * std::fabs(m.RLV[13]), 1e-12);
  for (int e = 1; e <= 24; ++e) {
    // Without body loads and tractions the residual is minus the internal
    // force, and so is the release vector that the pass subtracts.
    EXPECT_NEAR(m.REACT[e - 1], e == 3 || e == 14 ? -m.RLV[e - 1] : 0.0f, 1e-6) << e;
  }
}

TEST(MassMatrices, LumpedConsistentAndTheirZeros) {
  Model m(0, 0.1);
  ElementGeometry g;
  const int np = THREED(m.ce.XEL, m.ce.YEL, m.ce.ZEL, 2, 2, 2, m.rec.data(), g, 0, HEXAHEDRON, 0);
  const double V = m.volume();
  const std::int32_t* slots = m.rec.data() + er::NODE - 1;
  auto* w = m.w.get();
  MASSM(w->Mss, w->Msf, w->Mfs, w->Mff, g.SHPN, g.WDETJ, 0, 2.0f, 1.0f, 0.4f, 8, 24, np, 0, 3, slots);
  for (int i = 0; i < 24; ++i) {
    EXPECT_NEAR(w->Mss[61 * i], 2.0 * V / 8, 1e-5);
    EXPECT_NEAR(w->Mff[61 * i], 2.5 * V / 8, 1e-5);
    EXPECT_EQ(w->Msf[61 * i], 0.0f);  // coupling only for option 1
  }
  MASSM(w->Mss, w->Msf, w->Mfs, w->Mff, g.SHPN, g.WDETJ, 1, 2.0f, 1.0f, 0.0f, 8, 24, np, 0, 3, slots);
  double sum = 0;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) sum += w->Mss[60 * j + i];
  EXPECT_NEAR(sum, 2.0 * V, 1e-5);                         // consistent: rho V per direction
  EXPECT_NEAR(w->Msf[60 * 3 + 1], w->Mfs[60 * 1 + 3], 0);  // Mfs = Msf^T
  for (int i = 0; i < 24; ++i) EXPECT_EQ(w->Mff[61 * i], 0.0f);  // n = 0: no fluid mass
  // A wedge has six occupied slots: V / 6.
  auto wrec = element_record({1, 2, 3, 5, 6, 7}, 8, 2, 2, 2, 1);
  MASSM(w->Mss, w->Msf, w->Mfs, w->Mff, g.SHPN, g.WDETJ, 0, 1.0f, 0.0f, 0.0f, 8, 24, np, 1, 3,
        wrec.data() + er::NODE - 1);
  EXPECT_NEAR(w->Mss[0], V / 6, 1e-5);
  // Isotropic drag: only the three diagonal blocks, each S / k.
  TPELH(w->H, g.SHPN, g.WDETJ, np, 4.0f, 4.0f, 4.0f, 0, 0, 0, 24, 8);
  double hs = 0;
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) {
      if (i / 8 != j / 8) {
        ASSERT_EQ(w->H[60 * j + i], 0.0f);
      }
      if (i < 8 && j < 8) hs += w->H[60 * j + i];
    }
  EXPECT_NEAR(hs, 4.0 * V, 1e-4);
  // Explicit lumped blocks: rho V / N, the three directions alike.
  EPEMASS(w->Mss, w->Msf, w->Mfs, w->Mff, g.SHPN, g.WDETJ, 0, 2.0f, 1.0f, 0.5f, 8, 24, np, 0, 0, 3, slots);
  for (int i = 0; i < 24; ++i) {
    EXPECT_NEAR(w->Mss[61 * i], 2.0 * V / 8, 1e-5);
    EXPECT_NEAR(w->Mff[61 * i], 2.0 * V / 8, 1e-5);
    EXPECT_NEAR(w->Msf[61 * i], V / 8, 1e-5);
  }
}

TEST(TpMassPass, DragOnlyInConsolidation) {
  Model m(0, 0.0);
  m.tpkstif(1, 0);
  std::fill(m.STIFF.begin(), m.STIFF.end(), 0.0f);
  m.st.intcon.a0 = 100.0f;
  m.st.intcon.a1 = 10.0f;
  TPMASS(m.state.data(), m.props.data(), 0, 1, nullptr, nullptr, 2, m.VELO.data(), nullptr, m.neq, 0, 0,
         m.STIFF.data(), nullptr, m.RLV.data(), nullptr, m.ACCE.data(), nullptr, 0, 1.0f, m.DCEN, m.EKS, nullptr,
         m.st, m.ce, *m.w);
  const double V = m.volume();
  double fluid = 0;
  for (int i = 1; i <= 24; ++i) {
    EXPECT_EQ(m.STIFF[at(i, i)], 0.0f) << "skeleton " << i;
    for (int j = 1; j <= 8; ++j) fluid += (i <= 8 ? 1.0 : 0.0) * m.STIFF[at(24 + i, 24 + j)];
  }
  // a1 sum of the x block of Hd = a1 V / k (k = PROPS(7) / PROPS(14)).
  const double k = 2e-3 / 9.81;
  EXPECT_NEAR(fluid, 10.0 * V / k, 1e-3 * 10.0 * V / k);
}

TEST(EpPasses, ResidualMatchesTheImplicitFormWithoutViscosityAndAddsQ) {
  Model m(0, 0.2);
  m.st.rc.NSYM = 2;
  for (int a = 0; a < 8; ++a) m.UI[a] = 1e-3f * m.ce.ZEL[a];
  EPKSTIF(2, 0, 0, m.neq, 0, m.DCEN, m.DEPSC, m.state.data(), m.props.data(), nullptr, 0, m.UI.data(), nullptr,
          m.RLV.data(), nullptr, 0, 9, 8, 0, 0, 30, m.EKS, m.ESTIFF.data(), m.REACT.data(), nullptr, m.st, m.ce, *m.w);
  float Rs[60], Rf[60];
  TPELRLV(m.state.data(), 1, nullptr, 0, Rs, Rf, 9, 0, 0, 0, 0, 30, m.st, m.ce, *m.w);
  for (int i = 0; i < 24; ++i) {
    EXPECT_NEAR(m.RLV[i], Rs[i], 1e-5) << i;
    EXPECT_NEAR(m.RLV[24 + i], Rf[i], 1e-5) << i;
  }
  // A viscous pressure q adds -q times the integral of the derivatives.
  float Rq[60], Rfq[60];
  EPELRLV(m.state.data(), 2.0f, 0.0f, 1, nullptr, 0, Rq, Rfq, 9, 0, 0, 0, 0, 30, m.st, m.ce, *m.w);
  ElementGeometry g;
  THREED(m.ce.XEL, m.ce.YEL, m.ce.ZEL, 2, 2, 2, m.rec.data(), g, 0, HEXAHEDRON, 0);
  for (int d = 0; d < 3; ++d)
    for (int a = 0; a < 8; ++a) {
      double gi = 0;
      for (int p = 0; p < 8; ++p) gi += g.WDETJ[p] * g.DNXYZ[60 * p + 3 * a + d];
      EXPECT_NEAR(Rq[8 * d + a] - Rs[8 * d + a], -2.0 * gi, 1e-5);
    }
}

TEST(EpPasses, LumpedDiagonalWithRayleighAndTheRampCycles) {
  Model m(1, 0.0);
  m.st.rc.NSYM = 2;
  m.st.ADAMP = 0.5f;
  m.ce.xi = 1.0f;
  m.props[21] = 2.0f;  // dry density 2 (KF 1: PROPS(22) Vs / V)
  m.tpkstif(1, 0);     // first pass sets the state words
  std::vector<float> DIAG(m.neq, 0.0f), DN(m.neq, 1e-3f);
  const float DT = 0.01f;
  std::fill(m.RLV.begin(), m.RLV.end(), 0.0f);
  auto run = [&](float grvfac, int ianal) {
    EPMASS(m.state.data(), m.props.data(), 1, 1, 0, 0, DN.data(), nullptr, ianal, m.VELO.data(), nullptr, 0, 0, 0,
           DIAG.data(), nullptr, m.RLV.data(), nullptr, m.ACCE.data(), nullptr, 0, DT, grvfac, m.DCEN, m.EKS, m.st,
           m.ce, *m.w);
  };
  run(1.0f, 3);
  const double V = m.volume();
  const double mass = 2.0 * (1 - 0.4) * V / 8;  // rho = PROPS(22) Vs / V with Vs = V (1 - n)
  for (int i = 0; i < 24; ++i) {
    EXPECT_NEAR(DIAG[i], mass * (1 + 0.5 * DT / 2) / (DT * DT), 1e-3 * DIAG[i]) << i;
    EXPECT_NEAR(m.RLV[i], mass * 1e-3 * (1 - 0.5 * DT / 2) / (DT * DT), 1e-3 * m.RLV[i]) << i;
  }
  std::fill(DIAG.begin(), DIAG.end(), 0.0f);
  std::fill(m.RLV.begin(), m.RLV.end(), 0.0f);
  run(0.5f, 3);  // ramp: no inertia
  run(1.0f, 1);  // static: nothing
  for (int i = 0; i < 24; ++i) EXPECT_EQ(DIAG[i] + m.RLV[i], 0.0f);
}

TEST(EigenPasses, StiffnessWithFluidTermAndLumpedMass) {
  Model m(0, 0.1);
  std::vector<float> GK(m.eq.NAD, 0.0f), MV(m.neq, 0.0f);
  KSTIFMODE(0, 0, 1, m.neq, 0, m.DCEN, m.DEPSC, m.state.data(), m.props.data(), m.UI.data(), nullptr, GK.data(),
            nullptr, 0, 9, 8, 0, 30, m.EKS, m.ESTIFF.data(), m.st, m.ce, *m.w);
  float FM[3600];
  ECTTX(FM, m.st, m.ce, *m.w);
  const float Ks = 3.0e4f, Kf = 2000.0f, n = 0.4f;
  const float kmix = Ks * Kf / (Kf + (Ks - Kf) * n);  // IGRAIN 0
  for (int j = 1; j <= 24; ++j)
    for (int i = 1; i <= j; ++i)
      ASSERT_NEAR(GK[at(i, j)], m.ESTIFF[60 * (j - 1) + i - 1] + kmix * FM[60 * (j - 1) + i - 1], 1e-2) << i << j;
  EXPECT_THROW(KSTIFMODE(2, 0, 1, m.neq, 0, m.DCEN, m.DEPSC, m.state.data(), m.props.data(), m.UI.data(), nullptr,
                         GK.data(), nullptr, 1, 9, 8, 0, 30, m.EKS, m.ESTIFF.data(), m.st, m.ce, *m.w),
               std::invalid_argument);
  LMASSMODE(m.state.data(), m.props.data(), 0, 1, 5, m.neq, 0, MV.data(), nullptr, m.st, m.ce, *m.w);
  const double V = m.volume();
  const double rho = 0.6 * 2.7 + 0.4 * 1.0;  // (1 - n) grains + n fluid
  for (int i = 0; i < 24; ++i) EXPECT_NEAR(MV[i], rho * V / 8, 1e-5) << i;
  for (int i = 24; i < 48; ++i) EXPECT_EQ(MV[i], 0.0f);
}

// Bulk viscosity of the TP pass: (q2 + q1) FM on the skeleton block, q1 =
// BVISL L rho sqrt(Kb / rho) / DT, q2 = |ev| rho (L BVISQ)^2 / DT^2 for ev < 0.
TEST(TpStiffnessPass, BulkViscosityTerms) {
  struct Case {
    float bvisq, bvisl, ev;
    int ks;
  };
  for (const Case c : {Case{0.0f, 0.5f, 1e-3f, 0}, Case{0.7f, 0.5f, -1e-3f, 0}, Case{0.7f, 0.5f, -1e-3f, -1},
                       Case{0.7f, 0.0f, 2e-3f, 0}}) {
    Model m(1, 0.0);
    m.rec[er::KS - 1] = c.ks;
    m.props[21] = 2.0f;  // grain density
    solver::runctl::elrec::set_real_word(m.rec.data(), er::ELSIZE, 1.5f);
    m.st.DT = 0.1f;
    if (c.ks == -1) {  // the set-up's ELVOL keeps volume and mass for density from the state
      float V, Vs;
      ELVOL(m.state.data(), m.props.data(), 0, V, Vs, m.st, m.ce, *m.w);
    }
    m.tpkstif(1, 0);
    const std::vector<double> K0 = m.ESTIFF;
    m.st.BVISQ = c.bvisq;
    m.st.BVISL = c.bvisl;
    for (int a = 0; a < 8; ++a) m.UI[a] = c.ev * m.ce.XEL[a];  // volumetric strain ev
    std::fill(m.STIFF.begin(), m.STIFF.end(), 0.0f);
    m.tpkstif(1, 1);
    const double rho = c.ks == -1 ? 2.0 : 2.0 * (1 - 0.4);  // KS -1: mass / volume of the state
    const double L = 1.5, dt = 0.1, Kb = 1000.0;
    const double q2 = c.ev < 0 ? std::fabs(c.ev) * rho * (L * c.bvisq) * (L * c.bvisq) / (dt * dt) : 0.0;
    const double q1 = c.ks == -1 ? 0.0 : c.bvisl * L * rho * std::sqrt(Kb / rho) / dt;
    float FM[3600];
    ECTTX(FM, m.st, m.ce, *m.w);
    for (int j = 1; j <= 24; ++j)
      for (int i = 1; i <= j; ++i) {
        const double expected = m.ESTIFF[60 * (j - 1) + i - 1] + (q1 + q2) * FM[60 * (j - 1) + i - 1];
        ASSERT_NEAR(m.STIFF[at(i, j)], expected, 1e-4 * std::fabs(K0[0])) << c.ks << " " << c.ev << " " << i << j;
      }
  }
}

TEST(TpMassPass, InertiaAndRayleighFactorsWithTheEffectiveLoad) {
  Model m(1, 0.1);
  m.props[21] = 2.0f;
  m.tpkstif(1, 0);
  auto& ic = m.st.intcon;
  ic.a0 = 400.0f, ic.a1 = 20.0f, ic.c4 = 30.0f, ic.c6 = 0.05f, ic.c7 = -1.0f, ic.c8 = 0.001f, ic.c9 = 0.02f;
  m.st.ADAMP = 0.2f;
  m.ce.xi = 0.5f;  // alpha_e = 0.1, beta_e = 0
  std::fill(m.STIFF.begin(), m.STIFF.end(), 0.0f);
  std::fill(m.RLV.begin(), m.RLV.end(), 0.0f);
  std::fill(m.VELO.begin(), m.VELO.end(), 1.0f);
  std::fill(m.ACCE.begin(), m.ACCE.end(), 2.0f);
  TPMASS(m.state.data(), m.props.data(), 1, 1, nullptr, nullptr, 3, m.VELO.data(), nullptr, m.neq, 0, 0,
         m.STIFF.data(), nullptr, m.RLV.data(), nullptr, m.ACCE.data(), nullptr, 0, 1.0f, m.DCEN, m.EKS, nullptr, m.st,
         m.ce, *m.w);
  const double mass = 2.0 * 0.6 * m.volume() / 8;  // lumped, dry density PROPS(22) Vs / V
  const double ae = 0.1;
  const double y1 = (0.05 - ae * -1.0 / 400) * 1.0 + (0.001 - ae * 0.02 / 400) * 2.0;
  for (int i = 1; i <= 24; ++i) {
    EXPECT_NEAR(m.STIFF[at(i, i)], mass * (400 + 30 * ae), 1e-4 * mass * 400) << i;
    EXPECT_NEAR(m.RLV[i - 1], 400 * mass * y1, 1e-4 * 400 * mass * y1) << i;
  }
  // The double-precision twin gives the same loads to single precision.
  std::vector<float> rlv_single = m.RLV;
  std::fill(m.RLV.begin(), m.RLV.end(), 0.0f);
  m.st.dintcon = {400.0, 20.0, 30.0, 0.05, -1.0, 0.001, 0.02, 0.0, 0.0};
  DBTPMASS(m.state.data(), m.props.data(), 1, 0, nullptr, nullptr, 3, m.VELO.data(), nullptr, m.neq, 0, 0,
           m.STIFF.data(), nullptr, m.RLV.data(), nullptr, m.ACCE.data(), nullptr, 0, 1.0f, m.DCEN, m.EKS, nullptr,
           m.st, m.ce, *m.w);
  for (int i = 0; i < 24; ++i) EXPECT_NEAR(m.RLV[i], rlv_single[i], 1e-5 * std::fabs(rlv_single[i]));
}

TEST(EpPasses, QuadraticViscosityOnlyUnderCompression) {
  for (float ev : {-2e-3f, 2e-3f}) {
    Model m(1, 0.0);
    m.props[21] = 2.0f;
    solver::runctl::elrec::set_real_word(m.rec.data(), er::ELSIZE, 1.2f);
    m.st.DT = 0.01f;
    m.st.BVISQ = 1.5f;
    m.tpkstif(1, 0);
    for (int a = 0; a < 8; ++a) m.UI[a] = ev * m.ce.XEL[a];
    EPKSTIF(2, 0, 0, m.neq, 0, m.DCEN, m.DEPSC, m.state.data(), m.props.data(), nullptr, 0, m.UI.data(), nullptr,
            m.RLV.data(), nullptr, 1, 9, 8, 0, 0, 30, m.EKS, m.ESTIFF.data(), m.REACT.data(), nullptr, m.st, m.ce,
            *m.w);
    float Rs[60], Rf[60];
    EPELRLV(m.state.data(), 0.0f, 0.0f, 1, nullptr, 0, Rs, Rf, 9, 0, 0, 0, 0, 30, m.st, m.ce, *m.w);
    const double rho = 2.0 * 0.6, L = 1.2, dt = 0.01;
    const double q = ev < 0 ? -rho * (1.5 * L) * (1.5 * L) * ev * ev / (dt * dt) : 0.0;
    ElementGeometry g;
    THREED(m.ce.XEL, m.ce.YEL, m.ce.ZEL, 2, 2, 2, m.rec.data(), g, 0, HEXAHEDRON, 0);
    for (int a = 0; a < 8; ++a) {
      double gi = 0;
      for (int p = 0; p < 8; ++p) gi += g.WDETJ[p] * g.DNXYZ[60 * p + 3 * a];
      EXPECT_NEAR(m.RLV[a] - Rs[a], -q * gi, 1e-4 * (std::fabs(q * gi) + 1e-3)) << ev << " " << a;
    }
  }
}

// The linear bulk viscosity of the explicit pass, in extension as in
// compression: q = BVISL L ev rho c / DT, with c^2 = |mean effective
// stress| (1 - n) V / Vs / rho for a dry element and c^2 = (Kb + M) / rho
// with pore fluid (M = Ks Kf / (Kf + (Ks - Kf) n)). The strain is ev along
// x, so the mean stress is K ev.
TEST(EpPasses, LinearViscosityDryAndWet) {
  for (int kf : {1, 0})
    for (float ev : {-1e-4f, 1e-4f}) {
      Model m(kf, 0.0);
      m.props[21] = kf == 1 ? 2.0f : 2.7f;
      solver::runctl::elrec::set_real_word(m.rec.data(), er::ELSIZE, 1.2f);
      m.st.DT = 0.01f;
      m.st.BVISL = 0.5f;
      m.tpkstif(1, 0);
      std::fill(m.RLV.begin(), m.RLV.end(), 0.0f);
      for (int a = 0; a < 8; ++a) m.UI[a] = ev * m.ce.XEL[a];
      EPKSTIF(2, 0, 0, m.neq, 0, m.DCEN, m.DEPSC, m.state.data(), m.props.data(), nullptr, 0, m.UI.data(), nullptr,
              m.RLV.data(), nullptr, 1, 9, 8, 0, 0, 30, m.EKS, m.ESTIFF.data(), m.REACT.data(), nullptr, m.st, m.ce,
              *m.w);
      float Rs[60], Rf[60];
      EPELRLV(m.state.data(), 0.0f, 0.0f, 1, nullptr, 0, Rs, Rf, 9, 0, 0, 0, 0, 30, m.st, m.ce, *m.w);
      const double n = 0.4, L = 1.2, dt = 0.01, K = 1000.0;
      double c;
      if (kf == 1) {
        const double rho = 2.0 * (1 - n);  // dry: grains only, Vs = (1 - n) V
        c = std::sqrt(K * std::fabs(ev) * (1 - n) / (1 - n) / rho);
        c *= rho;
      } else {
        const double rho = (1 - n) * 2.7 + n * 1.0, Ks = 3.0e4, Kf = 2000.0;
        const double M = Ks * Kf / (Kf + (Ks - Kf) * n);
        c = rho * std::sqrt((K + M) / rho);
      }
      const double q = 0.5 * L * ev * c / dt;
      ElementGeometry g;
      THREED(m.ce.XEL, m.ce.YEL, m.ce.ZEL, 2, 2, 2, m.rec.data(), g, 0, HEXAHEDRON, 0);
      for (int d = 0; d < 3; ++d)
        for (int a = 0; a < 8; ++a) {
          double gi = 0;
          for (int p = 0; p < 8; ++p) gi += g.WDETJ[p] * g.DNXYZ[60 * p + 3 * a + d];
          EXPECT_NEAR(m.RLV[8 * d + a] - Rs[8 * d + a], -q * gi, 5e-4 * std::fabs(q) * 0.5 + 1e-7)
              << "KF " << kf << " ev " << ev << " " << d << a;
        }
    }
}

TEST(EpPasses, RampCyclesKeepOnlyTheDragOfTheFluid) {
  Model m(0, 0.0);
  m.st.rc.NSYM = 2;
  m.tpkstif(1, 0);
  std::vector<float> DIAG(m.neq, 0.0f), DN(m.neq, 0.0f);
  for (int i = 24; i < 48; ++i) DN[i] = 1e-3f;  // last fluid increment
  const float DT = 0.02f;
  EPMASS(m.state.data(), m.props.data(), 1, 1, 0, 0, DN.data(), nullptr, 3, m.VELO.data(), nullptr, 0, 0, 0,
         DIAG.data(), nullptr, m.RLV.data(), nullptr, m.ACCE.data(), nullptr, 0, DT, 0.5f, m.DCEN, m.EKS, m.st, m.ce,
         *m.w);
  const double k = 2e-3 / 9.81;  // PROPS(7) / PROPS(14)
  const double V = m.volume();
  double diag_sum = 0, rhs_sum = 0;
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(DIAG[i], 0.0f);  // no skeleton mass during the ramp
    EXPECT_EQ(m.RLV[i], 0.0f);
  }
  for (int i = 24; i < 32; ++i) {  // x block of the fluid
    diag_sum += DIAG[i];
    rhs_sum += m.RLV[i];
  }
  // Lumped drag: sum of h_i = V, over k, times 1/(2 DT); the load -f1 H dF.
  EXPECT_NEAR(diag_sum, V / k / (2 * DT), 1e-4 * V / k / (2 * DT));
  EXPECT_NEAR(rhs_sum, -1e-3 * V / k / (2 * DT), 1e-4 * 1e-3 * V / k / (2 * DT));
}
