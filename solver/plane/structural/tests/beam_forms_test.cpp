// The A formulation's hoop bars (RXI_A stations and areas) and its
// mid-length rule (IBMID), and the E formulation's link and single springs,
// against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/plane/structural/beam.h"
#include "solver/plane/structural/tests/beam_fixture.h"

using namespace solver::plane::structural;

namespace {

const std::int32_t NO_EQ[6] = {};

// Hermite functions of the deflection at s on an element of length L.
double hermite(int k, double s, double L) {
  switch (k) {
    case 1: return 1 - 3 * s * s + 2 * s * s * s;
    case 2: return L * (s - 2 * s * s + s * s * s);
    case 3: return 3 * s * s - 2 * s * s * s;
    default: return L * (s * s * s - s * s);
  }
}

// An element of length L from (x, 0) along (c, s), one zone of `layers`
// layers of depth d and width b, `ns` stations, six freedoms.
BMELEM element(double x, double c, double s, double L, int layers, float d, float b, int ns) {
  BMELEM e = btest::beam_row(1, 1, 2, NO_EQ, layers, d, b, ns);
  e.XI = static_cast<float>(x), e.DCOS[0] = static_cast<float>(c), e.DCOS[1] = static_cast<float>(s);
  e.BLEN = static_cast<float>(L), e.NDOF = 6, e.INODE = 0;
  return e;
}

}  // namespace

// Hoop bars of the A formulation on a vertical element at radius R moved
// out by u (hoop strain u / R everywhere): RXI_A puts min(n_h, 6) stations
// at the mid-points s_j = (2j - 1) / (2n) of equal segments and gives each
// A / n of the group's area, so the bars add w B^T sigma with w = R A / n,
// sigma = E u / R and the hoop row -H_k / R of v and theta: F(v_I) gains
// (A / n) E (u / R) sum_j H1(s_j) (H2 for theta_I, H3, H4 at J), K(v_I,
// v_I) gains (A E / (n R)) sum_j H1(s_j)^2, and station j's hoop bar
// stresses are E u / R. Without the bar switch (word 22) or with n_h 0
// nothing is added.
//
// The mid-length rule (IBMID 1) takes every station's strains at s = 0.5
// and integrates with each station's own rows: an antisymmetric bending
// mode (theta_I = theta_J), whose strains vanish at mid-length, gives no
// force and no stress where IBMID 0 gives both, with the same matrix; a
// radial expansion, uniform along the element, gives what IBMID 0 gives
// (its hoop row H2 integrated, not L H2(0.5)).
//
// The E formulation's closed-form link (release code 3, f_s <= 0) has the
// springs k_a, k_s, k_r of its zone-1 set between its ends, and its force
// accumulates over the calls: F = -K (du_1 + du_2). A single spring (codes
// +-11 to +-13) keeps one entry: E A / L, 12 E I / L^3 or 4 E I / L at
// freedom k (1 to 3, or 4 to 6 for negative codes), F_k = -K_kk (du_1 +
// du_2)_k. Layered (f_s > 0) a link keeps the diagonal of the section's
// matrix with -K_ii at (i, i + 3), a single spring that diagonal entry.
TEST(BeamForms, HoopBarsMidLengthRuleLinksAndSprings) {
  enum Kind { HOOP, MID, LINK };
  struct Case {
    const char* name;
    Kind kind;
    int nh;           // HOOP: hoop stations asked for (bar switch 0 when negative)
    int code;         // LINK: release code
    float fs;         // LINK: shear factor (<= 0 closed form)
    int mode;         // MID: 0 antisymmetric bending, 1 radial expansion
  } cases[] = {
      {"one hoop station", HOOP, 1, 0, 0, 0},
      {"two hoop stations", HOOP, 2, 0, 0, 0},
      {"six hoop stations", HOOP, 6, 0, 0, 0},
      {"seven asked: six stations, areas / 6", HOOP, 7, 0, 0, 0},
      {"no hoop stations", HOOP, 0, 0, 0, 0},
      {"bar switch 0", HOOP, -3, 0, 0, 0},
      {"mid-length rule, antisymmetric bending", MID, 0, 0, 0, 0},
      {"mid-length rule, radial expansion", MID, 0, 0, 0, 1},
      {"closed-form link", LINK, 0, 3, -1.0f, 0},
      {"closed-form spring 11", LINK, 0, 11, -1.0f, 0},
      {"closed-form spring -12", LINK, 0, -12, -1.0f, 0},
      {"closed-form spring 13", LINK, 0, 13, -1.0f, 0},
      {"layered link", LINK, 0, 3, 1.0f, 0},
      {"layered spring -13", LINK, 0, -13, 1.0f, 0},
  };
  const double E = 3e4, nu = 0.2, R = 2.0, L = 1.0, u = 1e-3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    solver::structural::StepValues sv;
    double F[9], K[81];
    if (c.kind == HOOP) {
      BeamTables tab = btest::tables(2, 3, static_cast<float>(E), static_cast<float>(nu));
      const double Eb = 2e5, A = 0.01;
      tab.BRMAT[0] = {static_cast<float>(Eb), 0.3f, -1, 0, 0, 1e5f, 0, 0, 0, 0, 0};  // elastic bars
      tab.BRPAT[0] = {0, 0, 0, 0, 0.02f, static_cast<float>(A), -0.02f, 0, 0, static_cast<float>(std::max(c.nh, 3))};
      const double du[9] = {0, -u, 0, 0, -u, 0};  // local v' points to -x
      double F0[9], K0[81];
      for (int bars : {0, 1}) {
        BMELEM e = element(R, 0, 1, L, 2, 0.2f, 1.0f, 2);
        e.NBAR = bars == 1 && c.nh >= 0 ? 1 : 0, e.IPAT = 1, e.RSET = 1;
        if (bars == 1 && c.nh >= 0) tab.BRPAT[0][9] = static_cast<float>(c.nh);
        BeamContext cx{e, tab, sv};
        BELEM_A(cx, du, bars ? F : F0, bars ? K : K0, 7, 1, 1);
        if (bars == 0) continue;
        const int n = std::min(std::max(c.nh, 0), 6);
        double S[5] = {}, S11 = 0;
        for (int j = 1; j <= n; ++j) {
          const double s = (2.0 * j - 1) / (2.0 * n);
          for (int k = 1; k <= 4; ++k) S[k] += hermite(k, s, L);
          S11 += std::pow(hermite(1, s, L), 2);
          EXPECT_NEAR(e.h.BRSTAT[2][j + 1][4], Eb * u / R, 1e-5 * Eb * u / R) << "station " << j;
        }
        if (n < 6) {
          EXPECT_EQ(e.h.BRSTAT[2][n + 2][4], 0.0f) << "no station " << n + 1;
        }
        const double f = n > 0 ? A / n * Eb * u / R : 0.0;
        const int dof[4] = {1, 2, 4, 5};  // v_I, theta_I, v_J, theta_J
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(F[dof[k]] - F0[dof[k]], f * S[k + 1], 1e-5 * A * Eb * u / R) << k;
        EXPECT_NEAR(F[0] - F0[0], 0.0, 1e-9);
        EXPECT_NEAR(F[3] - F0[3], 0.0, 1e-9);
        EXPECT_NEAR(K[10] - K0[10], n > 0 ? A * Eb / (n * R) * S11 : 0.0, 1e-5 * A * Eb / R);
      }
      continue;
    }
    if (c.kind == MID) {
      const double th = 1e-3;
      const double du[9] = {0, c.mode == 1 ? -u : 0, c.mode == 0 ? th : 0, 0, c.mode == 1 ? -u : 0,
                            c.mode == 0 ? th : 0};
      double Fm[2][9], Km[2][81];
      for (int mid : {0, 1}) {
        BeamTables tab = btest::tables(2, 3, static_cast<float>(E), static_cast<float>(nu));
        tab.IBMID = mid;
        BMELEM e = element(R, 0, 1, L, 2, 0.2f, 1.0f, 3);
        BeamContext cx{e, tab, sv};
        BELEM_A(cx, du, Fm[mid], Km[mid], 7, 1, 1);
        if (mid == 1 && c.mode == 0) {
          for (int p = 0; p < 6; ++p) EXPECT_EQ(e.h.BLSTAT[0][p][1], 0.0f) << "point " << p + 1;
        }
      }
      double scale = 0;
      for (int k = 0; k < 6; ++k) scale = std::max(scale, std::fabs(Fm[0][k]));
      ASSERT_GT(scale, 0.0);
      for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(Fm[1][k], c.mode == 0 ? 0.0 : Fm[0][k], 1e-6 * scale) << "F " << k + 1;
      for (int k = 0; k < 81; ++k) EXPECT_NEAR(Km[1][k], Km[0][k], 1e-9 * std::fabs(Km[0][k]) + 1e-9) << "K " << k;
      continue;
    }
    // The E formulation: a uniaxial section (mode 3), zone 1 of set 2 (E',
    // nu', T' the link springs when the code is 3).
    BeamTables tab = btest::tables(3, 2, static_cast<float>(E), static_cast<float>(nu));
    const float ka = 100, ks = 50, kr = 20;
    tab.BLMAT.push_back({ka, ks, kr, 0, 0, 0, 0, 1, 1, 0, 0});
    const float d = 0.3f, b = 0.2f;
    BMELEM e = element(0, 1, 0, 2 * L, 4, d, b, 2);
    e.IREL = c.code, e.FS = c.fs;
    e.AREA = b * d, e.AI = b * d * d * d / 12, e.EMOD = static_cast<float>(E), e.PNU = static_cast<float>(nu);
    if (c.code == 3) e.LSET[0] = e.LSET[1] = e.LSET[2] = 2;
    const double Es = c.code == 3 ? ka : E;  // the layers' modulus
    const double Ll = 2 * L, EA = Es * b * d / Ll, EI = Es * (b * d * d * d / 12);
    const double diag[6] = {EA, 12 * EI / (Ll * Ll * Ll), 4 * EI / Ll, EA, 12 * EI / (Ll * Ll * Ll), 4 * EI / Ll};
    std::vector<double> Kx(81, 0.0);
    auto at = [](int i, int j) { return 9 * (j - 1) + (i - 1); };
    const double du1[9] = {1e-4, -2e-4, 3e-4, -1e-4, 4e-4, 2e-4}, du2[9] = {2e-4, 1e-4, -1e-4, 3e-4, -2e-4, 1e-4};
    if (c.code == 3) {
      const double k3[3] = {ka, ks, kr};
      for (int i = 1; i <= 3; ++i) {
        const double kk = c.fs <= 0 ? k3[i - 1] : diag[i - 1];
        Kx[at(i, i)] = Kx[at(i + 3, i + 3)] = kk;
        Kx[at(i, i + 3)] = Kx[at(i + 3, i)] = -kk;
      }
    } else {
      const int a = std::abs(c.code), p = a - 10 + (c.code < 0 ? 3 : 0);
      const double closed[3] = {E * b * d / Ll, 12 * E * (b * d * d * d / 12) / (Ll * Ll * Ll),
                                4 * E * (b * d * d * d / 12) / Ll};
      Kx[at(p, p)] = c.fs <= 0 ? closed[a - 11] : diag[p - 1];
    }
    BeamContext cx{e, tab, sv};
    BELEM_E(cx, du1, F, K, 7, 1);
    BELEM_E(cx, du2, F, K, 7, 1);
    double kmax = 0;
    for (double v : Kx) kmax = std::max(kmax, std::fabs(v));
    for (int k = 0; k < 81; ++k) EXPECT_NEAR(K[k], Kx[k], 1e-6 * kmax) << "K(" << k % 9 + 1 << ", " << k / 9 + 1 << ")";
    for (int i = 1; i <= 9; ++i) {
      double want = 0;
      for (int j = 1; j <= 6; ++j) want -= Kx[at(i, j)] * (du1[j - 1] + du2[j - 1]);
      if (c.fs > 0) {
        // The layered forms keep the section's forces (not checked here)
        // only at the link's or the spring's freedoms.
        const int a = std::abs(c.code), p = a - 10 + (c.code < 0 ? 3 : 0);
        if ((c.code == 3 && i > 6) || (c.code != 3 && i != p)) {
          EXPECT_EQ(F[i - 1], 0.0) << "F " << i;
        }
        continue;
      }
      EXPECT_NEAR(F[i - 1], want, 1e-6 * kmax * 1e-3) << "F " << i;
    }
  }
}
