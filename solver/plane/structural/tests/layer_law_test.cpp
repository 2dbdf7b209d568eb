// The beam layer law BMAT2D on two of its branches against closed forms:
// the tension cut-off of a trial stress whose principal axes are turned
// (the cracked stress and the tangent T^T D_p T in the turned crack frame)
// and the plastic step of the constrained section modes on a von Mises
// surface (the out-of-plane, and in mode 3 the transverse, strain the flow
// takes, the stress kept, the tangent that gives no stress along the flow).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "solver/plane/structural/beam_laws.h"

using namespace solver::plane::structural;

namespace {

constexpr double PI = 3.14159265358979323846;

}  // namespace

// E 2e5, nu 0.25 (D1 = K + 4G/3, D2 = K - 2G/3, D3 = G with f_s 1).
//
// Cut-off (a cone, f_t 2, d_n 4, d_s 5, section mode 1): the trial stress
// R(phi) diag(s_A, s_B) R(phi)^T with s_C out of plane, reached from zero
// in one step. Every principal stress at or above 0 goes to 0 (s_C too
// when both in-plane ones did), the stress comes back in x, y, the point
// is cracked (state 3) and f_t is 0; the tangent is T^T D_p T with T the
// strain rotation to the crack frame (rows (c^2, s^2, cs, 0), (s^2, c^2,
// -cs, 0), (-2cs, 2cs, c^2 - s^2, 0), (0, 0, 0, 1)) and D_p the elastic
// matrix with the rows and columns of the opened directions divided by d_n
// (each entry once) and the shear entries by d_s.
//
// Plastic step (the circle: T 0, e 1, C0 99: von Mises at 100): from a
// stress on the surface, a strain increment along the flow direction keeps
// the stress, and the constrained components take the flow's strains:
// equibiaxial plane stress (mode 2) -(d1 + d2) out of plane (the elastic
// constraint would give -nu (d1 + d2) / (1 - nu)), uniaxial plane stress
// -d1 / 2, uniaxial with shear (mode 3) -d1 / 2 transverse and out of
// plane; the condensed tangent gives no stress along the flow (mode 3: no
// axial stiffness, the shear modulus kept).
TEST(LayerLaw, TurnedCrackAndConstrainedPlasticSteps) {
  enum Kind { CRACK, PLASTIC };
  struct Case {
    const char* name;
    Kind kind;
    int mode;
    double phi, sA, sB, sC;     // CRACK: the trial's principal stresses
    double sig[4], deps[4];     // PLASTIC: the start and the increment
    double constrained[2];      // PLASTIC: deps(2), deps(4) returned
  } cases[] = {
      {"one direction cracks, turned 30 degrees", CRACK, 1, PI / 6, 5, -10, -2, {}, {}, {}},
      {"both in-plane directions crack, turned -20 degrees", CRACK, 1, -PI / 9, 5, 3, -2, {}, {}, {}},
      {"the crack across the second axis, turned 35 degrees", CRACK, 1, 7 * PI / 36, -8, 4, 1, {}, {}, {}},
      {"equibiaxial plane stress", PLASTIC, 2, 0, 0, 0, 0, {100, 100, 0, 0}, {1e-4, 1e-4, 0, 0}, {1e-4, -2e-4}},
      {"uniaxial plane stress", PLASTIC, 2, 0, 0, 0, 0, {100, 0, 0, 0}, {1e-4, -0.5e-4, 0, 0}, {-0.5e-4, -0.5e-4}},
      {"uniaxial with shear (mode 3)", PLASTIC, 3, 0, 0, 0, 0, {100, 0, 0, 0}, {1e-4, 0, 0, 0}, {-0.5e-4, -0.5e-4}},
  };
  const double E = 2e5, nu = 0.25, G = E / (2 * (1 + nu)), K = E / (3 * (1 - 2 * nu));
  const double D1 = K + 4 * G / 3, D2 = K - 2 * G / 3, D3 = G;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.kind == CRACK) {
      const double dn = 4, ds = 5, cs = std::cos(c.phi), sn = std::sin(c.phi);
      // Words 1-10 of the set: E, nu, T (a cone), A, B, C0, e, d_n, d_s, f_t.
      const float set[10] = {2e5f, 0.25f, 1, 20, 0.5f, 0, 1, static_cast<float>(dn), static_cast<float>(ds), 0};
      BMCUR m;
      load_bmcur(m, set, 1.0);
      // The trial stress in x, y and the strain that reaches it from zero.
      const double t[4] = {c.sA * cs * cs + c.sB * sn * sn, c.sA * sn * sn + c.sB * cs * cs, (c.sA - c.sB) * cs * sn,
                           c.sC};
      double deps[4] = {(t[0] - nu * (t[1] + t[3])) / E, (t[1] - nu * (t[0] + t[3])) / E, t[2] / D3,
                        (t[3] - nu * (t[0] + t[1])) / E};
      std::int32_t state = 1;
      double eps[4] = {}, sig[4] = {}, D[16], ft = 2;
      BMAT2D(state, eps, deps, sig, 1, D, 1, ft, 1.0, m);
      EXPECT_EQ(state, 3);
      EXPECT_EQ(ft, 0.0);
      // The principal stresses after the cut and the divisions of D_p.
      double a = c.sA, b = c.sB, z = c.sC;
      double Dp[4][4] = {{D1, D2, 0, D2}, {D2, D1, 0, D2}, {0, 0, D3, 0}, {D2, D2, 0, D1}};
      Dp[0][2] /= ds, Dp[1][2] /= ds, Dp[2][2] /= ds, Dp[2][3] /= ds;
      bool cut12 = false, cut14 = false, cut24 = false;
      if (a >= 0) a = 0, Dp[0][0] /= dn, Dp[0][1] /= dn, Dp[0][3] /= dn, cut12 = cut14 = true;
      if (b >= 0) {
        b = 0, Dp[1][1] /= dn, Dp[1][3] /= dn, cut24 = true;
        if (!cut12) Dp[0][1] /= dn, cut12 = true;
      }
      if (a == 0 && b == 0) z = 0;
      if (z >= 0) {
        z = 0, Dp[3][3] /= dn;
        if (!cut14) Dp[0][3] /= dn;
        if (!cut24) Dp[1][3] /= dn;
      }
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < i; ++j) Dp[i][j] = Dp[j][i];
      const double want_sig[4] = {a * cs * cs + b * sn * sn, a * sn * sn + b * cs * cs, (a - b) * cs * sn, z};
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(sig[i], want_sig[i], 1e-9 * 10) << "sigma " << i + 1;
      const double T[4][4] = {{cs * cs, sn * sn, cs * sn, 0},
                              {sn * sn, cs * cs, -cs * sn, 0},
                              {-2 * cs * sn, 2 * cs * sn, cs * cs - sn * sn, 0},
                              {0, 0, 0, 1}};
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          double v = 0;
          for (int p = 0; p < 4; ++p)
            for (int q = 0; q < 4; ++q) v += T[p][i] * Dp[p][q] * T[q][j];
          EXPECT_NEAR(D[4 * j + i], v, 1e-9 * D1) << "D(" << i + 1 << ", " << j + 1 << ")";
        }
      continue;
    }
    const float set[10] = {2e5f, 0.25f, 0, 0, 0, 99, 1, 10, 10, 0};  // T 0, e 1, C0 99
    BMCUR m;
    load_bmcur(m, set, 1.0);
    std::int32_t state = 2;
    double eps[4] = {}, deps[4], sig[4], D[16], ft = 0;
    for (int i = 0; i < 4; ++i) deps[i] = c.deps[i], sig[i] = c.sig[i];
    BMAT2D(state, eps, deps, sig, c.mode, D, 1, ft, 1.0, m);
    EXPECT_EQ(state, 2);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(sig[i], c.sig[i], 1e-3) << "sigma " << i + 1;
    EXPECT_NEAR(deps[3], c.constrained[1], 1e-9) << "the out-of-plane strain of the flow";
    EXPECT_NEAR(eps[3], c.constrained[1], 1e-9);
    EXPECT_NEAR(eps[0], c.deps[0], 1e-15);
    if (c.mode == 3) {
      EXPECT_NEAR(deps[1], c.constrained[0], 1e-9) << "the transverse strain of the flow";
      EXPECT_NEAR(D[0], 0.0, 1e-6 * E);  // no axial stiffness
      EXPECT_NEAR(D[1], 0.0, 1e-6 * E);
      EXPECT_NEAR(D[5], D3, 1e-6 * E);  // the shear modulus
      continue;
    }
    // Mode 2: the condensed 3 x 3 tangent on the flow (d1, d2, 0) is 0.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(D[i] * c.deps[0] + D[4 + i] * c.deps[1], 0.0, 1e-6 * E * 1e-4) << "row " << i + 1;
    EXPECT_GT(D[10], 0.5 * D3);  // shear stays stiff
  }
}
