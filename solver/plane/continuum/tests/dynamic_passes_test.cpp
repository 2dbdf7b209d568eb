// The dynamic terms of the 2D continuum elements against closed forms: the
// dashpots of inclined and axisymmetric transmitting sides, the EP mass
// pass of a wet element (fluid inertia, base vectors, IFORM 0, skewed
// nodes) and the wet TP mass terms (consistent and lumped blocks, skewed
// nodes, the double-precision twin).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/plane/continuum/dashpots.h"
#include "solver/plane/continuum/fluid.h"
#include "solver/plane/continuum/tests/pass_fixture.h"
#include "solver/plane/continuum/tests/wet_element.h"

using namespace ptest;
using namespace wtest;

namespace {

constexpr double PI = 3.14159265358979323846;

// The centre material matrix handed to the dashpots: D11 = D22 = D33 =
// 200, the other normal entries 80, D44 = 50.
std::vector<float> centre_matrix() {
  std::vector<float> D(16, 0.0f);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) D[4 * j + i] = i == j ? 200.0f : 80.0f;
  D[15] = 50.0f;
  return D;
}

// The element's fluid dashpot moduli (the Part's wave-speed step): M,
// alpha M and Vp from D, n, Kf and Ks.
struct FluidWave {
  double M, aM, Vp;
};
FluidWave fluid_wave(const std::vector<float>& D, const std::vector<float>& P, double rho) {
  double Kb = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) Kb += D[4 * j + i];
  Kb /= 9;
  const double n = P[11], Kf = P[15], Ks = P[22];
  const double Q0 = Kf * Ks / (Kf + (Ks - Kf) * n), M = 1 / (1 / Q0 - Kb / (Ks * Ks)), a = 1 - Kb / Ks;
  return {M, a * M, std::sqrt((D[0] + a * a * M) / rho)};
}

}  // namespace

// Dashpots of one side, the Part's closed form: each side node a takes
// rho m_a (Vs t t^T + Vp n n^T) with t along the side from its first node
// to its second and n = (-t_y, t_x); with pore fluid the normal blocks
// (alpha M / Vp) m_a n n^T and (M / Vp) m_a n n^T. The shares m_a are the
// side integrals of N_a times the radius factor: L / 2 each on a straight
// two-node plane side, L (2 r_a + r_b) / 6 in axisymmetry, and with the
// side's mid-side node L r_a / 6 at the ends and L (r_1 + r_2) / 3 in the
// middle. A side turned by 30 degrees fills the off-diagonal entries.
TEST(PlaneTransmittingSides, InclinedAndAxisymmetricShares) {
  struct Case {
    const char* name;
    double phi;   // the element turned about the origin
    int istyp;
    bool midside;  // the mid-side node of side 3
    bool wet;
  } cases[] = {
      {"plane, turned 30 degrees", PI / 6, 2, false, false},
      {"axisymmetric, horizontal", 0, 3, false, false},
      {"axisymmetric, turned 30 degrees", PI / 6, 3, false, false},
      {"axisymmetric with the side's mid-side node", PI / 6, 3, true, false},
      {"wet, turned 30 degrees", PI / 6, 2, false, true},
      {"wet, axisymmetric, turned -40 degrees", -2 * PI / 9, 3, true, true},
  };
  const std::vector<float> D = centre_matrix();
  std::vector<float> P = elastic_props(1000.0f, 600.0f);
  P[22] = 30000.0f;  // grain modulus
  const double rho = 2.0, Vs = std::sqrt(50.0 / rho), Vp_dry = std::sqrt(200.0 / rho);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneElement e = make_element(false, c.midside ? std::vector<int>{7} : std::vector<int>{}, 2, 2, 0.5, 1, 0, 0,
                                  0.5, 0);
    // Turn the rectangle x 1..3, y 0..1 about the origin (x stays above 0).
    const double cp = std::cos(c.phi), sp = std::sin(c.phi);
    for (int k = 0; k < e.NNODE; ++k) {
      const double x = e.XL[k], y = e.YL[k];
      e.XL[k] = static_cast<float>(cp * x - sp * y);
      e.YL[k] = static_cast<float>(sp * x + cp * y);
    }
    e.SIDES[0] = 3;
    e.KF = c.wet ? 0 : 1;
    PlaneStep st;
    st.ISTYP = c.istyp;
    std::vector<float> B(256), UU(256), UW(256), WU(256), WW(256);
    int nbase = 0;
    ELTBS(B.data(), UU.data(), UW.data(), WU.data(), WW.data(), P.data(), D.data(), static_cast<float>(rho), nbase,
          e, st);
    // Side 3 runs from node 4 to node 3 (positions 4 and 3), its mid-side
    // node at position 5.
    const int first = 3, second = 2;
    const double x1 = e.XL[first], y1 = e.YL[first], x2 = e.XL[second], y2 = e.YL[second];
    const double L = std::hypot(x2 - x1, y2 - y1), tx = (x2 - x1) / L, ty = (y2 - y1) / L, nx = -ty, ny = tx;
    std::vector<std::pair<int, double>> shares;  // position, m_a
    const bool axi = c.istyp == 3;
    if (c.midside) {
      shares = {{first, L * (axi ? x1 : 1) / 6}, {second, L * (axi ? x2 : 1) / 6},
                {4, L * (axi ? (x1 + x2) / 2 : 1) * 2 / 3}};
    } else {
      shares = {{first, L * (axi ? (2 * x1 + x2) / 3 : 1) / 2}, {second, L * (axi ? (x1 + 2 * x2) / 3 : 1) / 2}};
    }
    const FluidWave fw = fluid_wave(D, P, rho);
    const double Vp = c.wet ? fw.Vp : Vp_dry;
    const int n = e.NNODE;
    std::vector<double> UUx(256, 0.0), UWx(256, 0.0), WWx(256, 0.0);
    for (const auto& [a, m] : shares) {
      const int ix = a, iy = n + a;
      const double tt[2][2] = {{tx * tx, tx * ty}, {tx * ty, ty * ty}}, nn[2][2] = {{nx * nx, nx * ny}, {nx * ny, ny * ny}};
      const int dof[2] = {ix, iy};
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < 2; ++q) {
          UUx[16 * dof[q] + dof[p]] = rho * m * (Vs * tt[p][q] + Vp * nn[p][q]);
          if (c.wet) {
            UWx[16 * dof[q] + dof[p]] = fw.aM / fw.Vp * m * nn[p][q];
            WWx[16 * dof[q] + dof[p]] = fw.M / fw.Vp * m * nn[p][q];
          }
        }
    }
    double total = 0;
    for (const auto& s : shares) total += s.second;
    EXPECT_NEAR(total, axi ? L * (x1 + x2) / 2 : L, 1e-12) << "the shares sum to the side's (radius-weighted) length";
    for (int k = 0; k < 256; ++k) {
      const std::string at = "entry " + std::to_string(k % 16 + 1) + ", " + std::to_string(k / 16 + 1);
      EXPECT_NEAR(UU[k], UUx[k], 2e-6 * rho * Vp * L * 3) << at;
      EXPECT_NEAR(UW[k], UWx[k], 2e-6 * fw.aM / fw.Vp * L * 3) << at;
      EXPECT_EQ(WU[k], UW[k]) << at;
      EXPECT_NEAR(WW[k], WWx[k], 2e-6 * fw.M / fw.Vp * L * 3) << at;
      EXPECT_EQ(B[k], 0.0f) << at;
    }
    EXPECT_EQ(nbase, 0);
  }
}

// The EP mass pass of a wet rectangle (area 2, plane strain, lumped
// masses): with m_s = rho V / 4, m_f = rho_f V / 4, m_w = rho_f V / (4 n)
// and the lumped flow share e = V / (4 k) a node and direction, c1 = 1 /
// (2 DT), c2 = 1 / DT^2,
//   diagonal, skeleton: m_s (1 + alpha DT / 2) c2 (+ C_uu c1),
//   diagonal, fluid:    m_w c2 + e c1 (+ C_ww c1), both only with IFORM 1,
//   load, skeleton: m_s (1 - alpha DT / 2) c2 DU_s + m_s g - beta K V_s
//                   - m_f A_f (- C_uu c1 DU_s + C_b v - C_uw V_f),
//   load, fluid:    -m_f A_s + m_w c2 DU_f - e c1 DU_f
//                   (- C_wu V_s - C_ww c1 DU_f),
// the C terms on the bottom side (base medium on a base side), g the base
// vector of the Rayleigh mass term (alpha VBREF in x for TBMODE below 0,
// -alpha (VBX, VBY) for TBMODE 1) and v the base velocity of a base side
// with |TBMODE| 2. With skewed nodes the pass in the skewed axes is the
// pass in x, y turned there: vectors turned in, the loads come out turned.
TEST(PlaneMassPasses, WetEpPassAgainstItsLumpedForm) {
  struct Case {
    const char* name;
    int IFORM;
    float alpha, beta;
    int TBMODE;
    bool side, base;  // a transmitting bottom side, on the base level
    int ISKM;         // -1: no skewed nodes
  } cases[] = {
      {"Rayleigh pair, IFORM 1", 1, 0.1f, 0.01f, 0, false, false, -1},
      {"IFORM 0: loads, no diagonal", 0, 0.1f, 0.01f, 0, false, false, -1},
      {"base reference velocity, TBMODE -1", 1, 0.1f, 0.0f, -1, false, false, -1},
      {"base velocities, TBMODE 1", 1, 0.1f, 0.0f, 1, false, false, -1},
      {"no Rayleigh mass term: no base vector", 1, 0.0f, 0.0f, 1, false, false, -1},
      {"own transmitting side", 1, 0.0f, 0.0f, 0, true, false, -1},
      {"base side, TBMODE 2", 1, 0.0f, 0.0f, 2, true, true, -1},
      {"base side, TBMODE -2 with the reference velocity", 1, 0.1f, 0.0f, -2, true, true, -1},
      {"side off the base level, TBMODE 2", 1, 0.1f, 0.0f, 2, true, false, -1},
      {"skewed nodes, both kinds turned", 1, 0.1f, 0.01f, 0, false, false, 0},
      {"skewed nodes, fluid only (ISKM 1)", 1, 0.1f, 0.01f, 0, false, false, 1},
      {"skewed nodes, skeleton only (ISKM 2)", 1, 0.1f, 0.01f, 0, false, false, 2},
      {"skewed nodes on a base side", 1, 0.1f, 0.0f, 2, true, true, 0},
      {"skewed nodes, TBMODE 1", 1, 0.1f, 0.0f, 1, false, false, 0},
  };
  std::vector<float> P = elastic_props(1000.0f, 600.0f);
  P[6] = 0.1f;       // 7 permeability: k = 0.1 / 10
  P[22] = 30000.0f;  // 23 grain modulus
  const std::vector<float> D = centre_matrix();
  const float DT = 0.02f, VBX = 0.3f, VBY = -0.2f, VBREF = 0.7f;
  const double c1 = 1.0 / (2 * DT), c2 = 1.0 / (DT * DT), V = 2.0, L = 2.0, k = 0.01;
  const double phi = 0.4;
  std::vector<double> DU(16), VEL(16), ACC(16);
  for (int q = 0; q < 16; ++q) DU[q] = 1e-4 * (q + 1), VEL[q] = 0.05 * (q % 5) - 0.1, ACC[q] = 0.3 - 0.07 * q;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentElement e = wet_rectangle();
    e.DAMPF = 1.0f;
    if (c.side) e.SIDES[0] = 3;
    if (c.ISKM >= 0) skew_nodes_3_4(e, c.ISKM, phi);
    StepWords st;
    st.IOPTDB = 1, st.ISTYP = 2;
    st.ADAMP = c.alpha, st.BDAMP = c.beta;
    st.TBMODE = c.TBMODE, st.TBYB = c.base ? 0.0f : -1.0f, st.TBRHO = 3.0f, st.TBVS = 10.0f, st.TBVP = 30.0f;
    st.VBX = VBX, st.VBY = VBY, st.VBREF = VBREF;
    ElementWork w;
    std::vector<float> state(20 * 30, 0.0f);
    float ESTIF[256] = {};
    for (int i = 0; i < 8; ++i) ESTIF[17 * i] = 50.0f;  // 50 I a node: the same in turned axes
    const std::vector<double> du = c.ISKM >= 0 ? turned(DU, c.ISKM, phi) : DU;
    const std::vector<double> vel = c.ISKM >= 0 ? turned(VEL, c.ISKM, phi) : VEL;
    const std::vector<double> acc = c.ISKM >= 0 ? turned(ACC, c.ISKM, phi) : ACC;
    std::vector<double> diag(16, 0.0), R(16, 0.0);
    EPMASS(state.data(), P.data(), 0, 2, c.IFORM, nullptr, du.data(), 3, nullptr, vel.data(), 16, nullptr,
           diag.data(), nullptr, R.data(), nullptr, acc.data(), DT, 1.0f, D.data(), ESTIF, st, e, w);

    // The densities of the set.
    std::vector<float> s2(20 * 30, 0.0f);
    PlaneGeometry g;
    float rhof = 0, rho = 0, n = 0;
    ELDEN(s2.data(), P.data(), 0, 2, e, 0, rhof, rho, n, st, g);
    ASSERT_GT(rho, rhof);
    const double ms = rho * V / 4, mf = rhof * V / 4, mw = rhof / n * V / 4, eh = V / 4 / k;
    const double a = c.alpha, b = c.beta;
    // The dashpots of the bottom side at nodes 3 and 4 (positions 2, 3):
    // C_uu (x, y), C_b, C_uw = C_wu (y), C_ww (y).
    const FluidWave fw = fluid_wave(D, P, rho);
    double Cux = 0, Cuy = 0, Cbx = 0, Cby = 0, Cuw = 0, Cww = 0;
    if (c.side) {
      const double r = c.base ? 3.0 : rho, vs = c.base ? 10.0 : std::sqrt(50.0 / rho), vp = c.base ? 30.0 : fw.Vp;
      Cux = r * vs * L / 2, Cuy = r * vp * L / 2;
      if (c.base && std::abs(c.TBMODE) == 2) Cbx = Cux, Cby = Cuy;
      Cuw = fw.aM / fw.Vp * L / 2, Cww = fw.M / fw.Vp * L / 2;
    }
    const std::vector<double> dus = skeleton_of(DU), duf = fluid_of(DU), vs = skeleton_of(VEL), vf = fluid_of(VEL),
                              as = skeleton_of(ACC), af = fluid_of(ACC);
    std::vector<double> Rs(8), Rf(8), Ds(8), Df(8);
    for (int j = 0; j < 8; ++j) {
      const bool x = j < 4, bottom = j % 4 == 2 || j % 4 == 3;
      double gb = 0;
      if (a != 0 && c.TBMODE < 0) gb = x ? a * VBREF : 0.0;
      if (a != 0 && c.TBMODE == 1) gb = x ? -a * VBX : -a * VBY;
      const double cu = bottom ? (x ? Cux : Cuy) : 0, cb = bottom ? (x ? Cbx : Cby) : 0;
      const double cuw = bottom && !x ? Cuw : 0, cww = bottom && !x ? Cww : 0;
      Rs[j] = ms * (1 - a * DT / 2) * c2 * dus[j] + ms * gb - b * 50.0 * vs[j] - mf * af[j] - cu * c1 * dus[j] +
              cb * (x ? VBX : VBY) - cuw * vf[j];
      Rf[j] = -mf * as[j] + mw * c2 * duf[j] - eh * c1 * duf[j] - cuw * vs[j] - cww * c1 * duf[j];
      Ds[j] = c.IFORM ? ms * (1 + a * DT / 2) * c2 + cu * c1 : 0.0;
      Df[j] = c.IFORM ? mw * c2 + eh * c1 + cww * c1 : 0.0;
    }
    // In the skewed axes the diagonal of a dashpot block C is that of
    // T C T^T: (c^2 C_x + s^2 C_y, s^2 C_x + c^2 C_y) for the axis-aligned
    // blocks of the bottom side (the masses are the same in any axes).
    const double cs = std::cos(phi), sn = std::sin(phi);
    for (int p : {2, 3}) {
      if (c.ISKM >= 0 && c.ISKM != 1 && c.IFORM) {
        Ds[p] += (cs * cs - 1) * Cux * c1 + sn * sn * Cuy * c1;
        Ds[4 + p] += sn * sn * Cux * c1 + (cs * cs - 1) * Cuy * c1;
      }
      if (c.ISKM >= 0 && c.ISKM != 2 && c.IFORM) {
        Df[p] += sn * sn * Cww * c1;
        Df[4 + p] += (cs * cs - 1) * Cww * c1;
      }
    }
    std::vector<double> want = global_of(Rs, Rf), want_diag = global_of(Ds, Df);
    if (c.ISKM >= 0) want = turned(want, c.ISKM, phi);
    for (int q = 0; q < 16; ++q) {
      EXPECT_NEAR(R[q], want[q], 1e-5 * (std::fabs(want[q]) + ms * c2 * 1e-3)) << "load, equation " << q + 1;
      EXPECT_NEAR(diag[q], want_diag[q], 1e-5 * std::fabs(want_diag[q]) + 1e-9) << "diagonal, equation " << q + 1;
    }
  }
}

// The wet TP mass pass (Newmark, a0, a1, Rayleigh pair alpha, beta): the
// blocks rho M, rho_f M, rho_f M^T and (rho_f / n) M of the scalar mass M,
// consistent (ICONS 1: A / 36 (4, 2, 1, 2) about the rectangle) or lumped
// (ICONS 0: A / 4 on the diagonal, no coupling blocks). The matrix:
//   (LM, LM)   (a0 + alpha c_R) rho M,   (LMF, LMF) a0 (rho_f / n) M + a1 EH,
//   (LM, LMF)  a0 rho_f M,               (LMF, LM)  a0 rho_f M;
// the load, with the predictors P_s, Q = p1 V + p2 A and D_f = d1 V_f + d2 A_f:
//   LM:  a0 rho M P_s + a0 rho_f M Q_f,
//   LMF: a0 rho_f M Q_s + a0 (rho_f / n) M Q_f + a1 EH D_f,
// EH the consistent flow matrix M / k. A transmitting bottom side adds a1 C
// to the matrix and a1 C D (D_s = d1 V_s + d2 A_s, D_f) to the load, the
// base medium's blocks with the base input C_b v on a base side (|TBMODE|
// 2), and the Rayleigh base vector g enters as rho M g (as in the EP pass).
// Skewed nodes turn it all (T K T^T, T r); the double-precision twin gives
// the same.
TEST(PlaneMassPasses, WetTpMassTerms) {
  struct Case {
    const char* name;
    int ICONS;
    int ISKM;  // -1: no skewed nodes
    bool twin;  // DBTPMASS
    bool side;  // a transmitting bottom side on the base level
    int TBMODE;
  } cases[] = {
      {"consistent", 1, -1, false, false, 0},
      {"lumped: no coupling blocks", 0, -1, false, false, 0},
      {"consistent switch 2: no coupling blocks", 2, -1, false, false, 0},
      {"consistent, double-precision loads", 1, -1, true, false, 0},
      {"consistent, skewed nodes", 1, 0, false, false, 0},
      {"consistent, skewed fluid only (ISKM 1)", 1, 1, false, false, 0},
      {"consistent, skewed skeleton only (ISKM 2)", 1, 2, true, false, 0},
      {"base side, TBMODE -2", 1, -1, false, true, -2},
      {"base side, TBMODE -2, skewed nodes", 1, 0, true, true, -2},
      {"base velocities, TBMODE 1, skewed skeleton only", 1, 2, false, false, 1},
  };
  std::vector<float> P = elastic_props(1000.0f, 600.0f);
  P[6] = 0.1f;
  P[22] = 30000.0f;
  const double A = 2.0, k = 0.01, phi = -0.6;
  // The consistent scalar mass of the rectangle: nodes 1-2-3-4 around it.
  auto consistent = [&](int i, int j) {
    const int d = std::abs(i - j);
    return A / 36 * (d == 0 ? 4 : d == 2 ? 1 : 2);
  };
  std::vector<double> VEL(16), ACC(16);
  for (int q = 0; q < 16; ++q) VEL[q] = 0.02 * (q + 1) - 0.1, ACC[q] = 0.5 - 0.05 * q;
  const float alpha = 0.2f, beta = 0.0f, VBX = 0.3f, VBY = -0.2f, VBREF = 0.7f;
  const std::vector<float> Dc = centre_matrix();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentElement e = wet_rectangle();
    e.DAMPF = 1.0f;
    e.ICONS = c.ICONS;
    if (c.ISKM >= 0) skew_nodes_3_4(e, c.ISKM, phi);
    if (c.side) e.SIDES[0] = 3;
    StepWords st;
    st.IOPTDB = 1, st.ISTYP = 2;
    st.ADAMP = alpha, st.BDAMP = beta;
    st.TBMODE = c.TBMODE, st.TBYB = 0.0f, st.TBRHO = 3.0f, st.TBVS = 10.0f, st.TBVP = 30.0f;
    st.VBX = VBX, st.VBY = VBY, st.VBREF = VBREF;
    solver::EQNDAT eq = dense_profile(16);
    st.eq = &eq;
    auto& ic = st.intcon;
    ic.a0 = 400, ic.a1 = 20, ic.c4 = 20, ic.c6 = 0.1f, ic.c8 = 0.0025f, ic.c10 = 0.05f, ic.c11 = 0.001f, ic.c7 = 0.5f,
    ic.c9 = 0.02f;
    st.dintcon = {400, 20, 20, 0.1, 0.5, 0.0025, 0.02, 0.05, 0.001};
    ElementWork w;
    std::vector<float> state(20 * 30, 0.0f);
    float ESTIF[256] = {};
    const std::vector<double> vel = c.ISKM >= 0 ? turned(VEL, c.ISKM, phi) : VEL;
    const std::vector<double> acc = c.ISKM >= 0 ? turned(ACC, c.ISKM, phi) : ACC;
    std::vector<double> K(eq.NAD, 0.0), R(16, 0.0);
    (c.twin ? DBTPMASS : TPMASS)(state.data(), P.data(), 0, 2, 1, 3, nullptr, vel.data(), 16, 0, nullptr, K.data(),
                                 nullptr, R.data(), nullptr, acc.data(), 1.0f, Dc.data(), ESTIF, st, e, w);

    std::vector<float> s2(20 * 30, 0.0f);
    PlaneGeometry g;
    float rhof = 0, rho = 0, n = 0;
    ELDEN(s2.data(), P.data(), 0, 2, e, 0, rhof, rho, n, st, g);
    auto M = [&](int i, int j) { return c.ICONS != 0 ? consistent(i, j) : (i == j ? A / 4 : 0.0); };
    // The bottom side's blocks at nodes 3 and 4, by direction (x 0, y 1):
    // the base medium's skeleton dashpots, the element's fluid ones.
    const FluidWave fw = fluid_wave(Dc, P, rho);
    const double Cu[2] = {c.side ? 3.0 * 10.0 : 0.0, c.side ? 3.0 * 30.0 : 0.0};
    const double Cb[2] = {std::abs(c.TBMODE) == 2 ? Cu[0] : 0.0, std::abs(c.TBMODE) == 2 ? Cu[1] : 0.0};
    const double Cuw[2] = {0.0, c.side ? fw.aM / fw.Vp : 0.0}, Cww[2] = {0.0, c.side ? fw.M / fw.Vp : 0.0};
    const double gb[2] = {c.TBMODE < 0 ? alpha * VBREF : c.TBMODE == 1 ? -alpha * VBX : 0.0,
                          c.TBMODE == 1 ? -alpha * VBY : 0.0};
    const double vb[2] = {VBX, VBY};
    const bool coupled = c.ICONS == 1;
    // Element freedoms: skeleton 0-7 and fluid 8-15, each x of nodes 1-4,
    // then y; their equations (0-based).
    auto eqn = [](int f) { return f < 8 ? (f < 4 ? 2 * f : 2 * (f - 4) + 1) : f; };
    const std::vector<double> vs = skeleton_of(VEL), vf = fluid_of(VEL), as = skeleton_of(ACC), af = fluid_of(ACC);
    std::vector<std::vector<double>> Kg(16, std::vector<double>(16, 0.0));
    std::vector<double> want_r(16, 0.0);
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j) {
        if (i / 4 != j / 4) continue;  // x and y do not couple
        const double m = M(i % 4, j % 4), eh = consistent(i % 4, j % 4) / k;
        const double Ps = (0.1 - alpha * 0.5 / 400) * vs[j] + (0.0025 - alpha * 0.02 / 400) * as[j];
        const double Qs = 0.1 * vs[j] + 0.0025 * as[j], Qf = 0.1 * vf[j] + 0.0025 * af[j];
        const double Df = 0.05 * vf[j] + 0.001 * af[j];
        const double mss = (400 + alpha * 20) * rho * m, mff = 400 * rhof / n * m + 20 * eh;
        const double msf = coupled ? 400 * rhof * m : 0.0;
        Kg[eqn(i)][eqn(j)] = mss;
        Kg[eqn(8 + i)][eqn(8 + j)] = mff;
        Kg[eqn(i)][eqn(8 + j)] = Kg[eqn(8 + j)][eqn(i)] = msf;
        want_r[eqn(i)] += 400 * rho * m * Ps + msf * Qf + rho * m * gb[j / 4];
        want_r[eqn(8 + i)] += msf * Qs + 400 * rhof / n * m * Qf + 20 * eh * Df;
      }
    for (int i : {2, 3, 6, 7}) {  // the bottom side: L / 2 = 1 a node
      const int d = i / 4;
      const double Ds = 0.05 * vs[i] + 0.001 * as[i], Df = 0.05 * vf[i] + 0.001 * af[i];
      Kg[eqn(i)][eqn(i)] += 20 * Cu[d];
      Kg[eqn(8 + i)][eqn(8 + i)] += 20 * Cww[d];
      Kg[eqn(i)][eqn(8 + i)] += 20 * Cuw[d];
      Kg[eqn(8 + i)][eqn(i)] += 20 * Cuw[d];
      want_r[eqn(i)] += 20 * Cu[d] * Ds + Cb[d] * vb[d] + 20 * Cuw[d] * Df;
      want_r[eqn(8 + i)] += 20 * Cuw[d] * Ds + 20 * Cww[d] * Df;
    }
    if (c.ISKM >= 0) {
      // T K T^T: the columns turned, then the rows; T r.
      want_r = turned(want_r, c.ISKM, phi);
      for (int j = 0; j < 16; ++j) {
        std::vector<double> col(16);
        for (int q = 0; q < 16; ++q) col[q] = Kg[q][j];
        col = turned(col, c.ISKM, phi);
        for (int q = 0; q < 16; ++q) Kg[q][j] = col[q];
      }
      for (int q = 0; q < 16; ++q) Kg[q] = turned(Kg[q], c.ISKM, phi);
    }
    const double scale = 400 * rho * A / 4;
    for (int q = 0; q < 16; ++q) {
      EXPECT_NEAR(R[q], want_r[q], 1e-5 * scale * 0.1) << "load, equation " << q + 1;
      for (int p = 0; p < 16; ++p)
        EXPECT_NEAR(profile_entry(K, p, q), Kg[p][q], 1e-5 * scale) << "matrix (" << p + 1 << ", " << q + 1 << ")";
    }
  }
}
