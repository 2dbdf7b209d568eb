// Transmitting-face dashpots on a unit cube: the lumped coefficients of one
// face in global axes, the base-face test and the base input matrix, faces
// of joint kinds, and the degenerate densities.
#include <gtest/gtest.h>

#include <vector>

#include "solver/core/continuum/tests/fixtures.h"
#include "solver/core/continuum/transmitting_boundary.h"

namespace {

using namespace solver::continuum;
namespace er = solver::runctl::elrec::cont;

struct Cube {
  std::vector<std::int32_t> rec = ctest::element_record({1, 2, 3, 4, 5, 6, 7, 8}, 8, 2, 2, 2);
  CurrentElement ce;
  StepWords st;
  float DCEN[36] = {};
  std::vector<float> props = std::vector<float>(133, 0.0f);
  static float BIN[3600], C[3600], Csf[3600], Cfs[3600], Cff[3600];
  int nbase = 0;
  Cube() {
    ce.ELREC = rec.data();
    for (int i = 0; i < 8; ++i) {
      ce.XEL[i] = 0.5f * (ctest::CR[i] + 1);
      ce.YEL[i] = 0.5f * (ctest::CS[i] + 1);
      ce.ZEL[i] = 0.5f * (ctest::CT[i] + 1);
    }
    DCEN[0] = 32.0f;   // D(1,1)
    DCEN[21] = 8.0f;   // D(4,4)
  }
  void faces(int a, int b = 0) {
    rec[er::TBFACE - 1] = a;
    rec[er::TBFACE] = b;
  }
  void run(float rho) { ELTBS(BIN, C, Csf, Cfs, Cff, props.data(), DCEN, rho, nbase, st, ce); }
  static float at(const float* E, int i, int j) { return E[(j - 1) * 60 + i - 1]; }
};
float Cube::BIN[3600], Cube::C[3600], Cube::Csf[3600], Cube::Cfs[3600], Cube::Cff[3600];

TEST(Dashpots, UnitSquareFaceInGlobalAxes) {
  // Face 5 (slots 1-4) lies at z = 1: z is its normal, x and y tangential.
  Cube c;
  c.faces(5);
  c.run(2.0f);  // Vs 2, Vp 4; each corner L 0.25
  for (int a = 1; a <= 8; ++a) {
    const float tang = a <= 4 ? 1.0f : 0.0f, norm = a <= 4 ? 2.0f : 0.0f;
    EXPECT_NEAR(Cube::at(Cube::C, a, a), tang, 1e-6) << a;                  // x
    EXPECT_NEAR(Cube::at(Cube::C, 8 + a, 8 + a), tang, 1e-6) << a;          // y
    EXPECT_NEAR(Cube::at(Cube::C, 16 + a, 16 + a), norm, 1e-6) << a;        // z
    EXPECT_NEAR(Cube::at(Cube::C, a, 16 + a), 0.0f, 1e-6);
  }
  EXPECT_EQ(c.nbase, 0);
  // Face 1 (slots 5 6 2 1) lies at y = 1: y is now the normal direction,
  // and a second face adds on the shared edge (slots 1, 2).
  Cube d;
  d.faces(1, 5);
  d.run(2.0f);
  EXPECT_NEAR(Cube::at(Cube::C, 8 + 5, 8 + 5), 2.0f, 1e-6);
  EXPECT_NEAR(Cube::at(Cube::C, 5, 5), 1.0f, 1e-6);
  EXPECT_NEAR(Cube::at(Cube::C, 8 + 1, 8 + 1), 2.0f + 1.0f, 1e-6);  // normal of face 1, tangent of face 5
  EXPECT_NEAR(Cube::at(Cube::C, 16 + 1, 16 + 1), 1.0f + 2.0f, 1e-6);
}

TEST(Dashpots, BaseFacesTakeTheMediumBelow) {
  struct Case {
    int ibase;
    float offset;
    bool is_base, input_matrix;
  } cases[] = {
      {1, 0.5e-4f, true, false}, {1, 2.0e-4f, false, false}, {2, 0.5e-4f, true, true},
      {-2, 0.0f, true, true},    {0, 0.0f, false, false},
  };
  for (const auto& k : cases) {
    Cube c;
    c.faces(1);  // y = 1
    c.st.IBASE = k.ibase;
    c.st.YBASE = 1.0f + k.offset;
    c.st.RHOBAS = 1.0f;
    c.st.VSBAS = 4.0f;
    c.st.VPBAS = 8.0f;
    c.run(2.0f);
    EXPECT_EQ(c.nbase, k.is_base ? 1 : 0) << k.ibase << " " << k.offset;
    // The base medium here has the element's impedances (rho Vp 8, rho Vs 4).
    EXPECT_NEAR(Cube::at(Cube::C, 8 + 1, 8 + 1), 2.0f, 1e-6);
    EXPECT_NEAR(Cube::at(Cube::C, 1, 1), 1.0f, 1e-6);
    EXPECT_NEAR(Cube::at(Cube::BIN, 8 + 1, 8 + 1), k.input_matrix ? 2.0f : 0.0f, 1e-6) << k.ibase;
  }
  // Different base properties show in the coefficients.
  Cube c;
  c.faces(1);
  c.st.IBASE = 1;
  c.st.YBASE = 1.0f;
  c.st.RHOBAS = 3.0f;
  c.st.VSBAS = 1.0f;
  c.st.VPBAS = 2.0f;
  c.run(2.0f);
  EXPECT_NEAR(Cube::at(Cube::C, 8 + 1, 8 + 1), 3.0f * 2.0f * 0.25f, 1e-6);
  EXPECT_NEAR(Cube::at(Cube::C, 1, 1), 3.0f * 1.0f * 0.25f, 1e-6);
}

TEST(Dashpots, NoneForJointKindsNoFacesOrNoDensity) {
  for (int ks : {1, 6, -1}) {
    Cube c;
    c.faces(5);
    c.rec[er::KS - 1] = ks;
    Cube::C[0] = 5.0f;
    c.run(2.0f);
    EXPECT_EQ(Cube::at(Cube::C, 1, 1), 0.0f) << ks;
  }
  Cube z;
  z.faces(5);
  z.rec[er::KF - 1] = 0;  // pore fluid: the fluid terms need Vp
  z.props[11] = 0.4f;
  z.props[15] = 100.0f;
  z.props[22] = 1000.0f;
  for (float rho : {0.0f, -1.0f}) {
    z.run(rho);
    for (int i = 0; i < 3600; ++i) {
      ASSERT_EQ(Cube::C[i], 0.0f) << rho;
      ASSERT_EQ(Cube::Cff[i], 0.0f) << rho;
    }
  }
}

TEST(Dashpots, PoreFluidTermsFollowTheBiotModuli) {
  Cube c;
  c.faces(5);
  c.rec[er::KF - 1] = 0;
  const float n = 0.4f, Kf = 100.0f, Ks = 1000.0f;
  c.props[11] = n;
  c.props[15] = Kf;
  c.props[22] = Ks;
  // An isotropic D with lambda 16, mu 8: D(1,1) 32, K = (3 x 32 + 6 x 16) / 9.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c.DCEN[j * 6 + i] = i == j ? 32.0f : 16.0f;
  c.run(2.0f);
  const double K = (3 * 32.0 + 6 * 16.0) / 9.0;
  const double Q = Ks * Kf / (Kf + (Ks - Kf) * n);
  const double M = 1.0 / (1.0 / Q - K / (double(Ks) * Ks));
  const double alpha = 1.0 - K / Ks;
  const double Vp = std::sqrt((32.0 + alpha * alpha * M) / 2.0);  // Mc = D11 + alpha^2 M
  EXPECT_NEAR(Cube::at(Cube::C, 17, 17), 2.0 * Vp * 0.25, 1e-4);
  EXPECT_NEAR(Cube::at(Cube::Cff, 17, 17), M / Vp * 0.25, 1e-4);
  EXPECT_NEAR(Cube::at(Cube::Csf, 17, 17), alpha * M / Vp * 0.25, 1e-4);
  EXPECT_EQ(Cube::at(Cube::Csf, 17, 17), Cube::at(Cube::Cfs, 17, 17));
  EXPECT_EQ(Cube::at(Cube::Cff, 1, 1), 0.0f);  // normal terms only
}

TEST(Dashpots, TriangleRuleAndQuadraticFaceAreas) {
  // A triangle's lumped shares sum to its area; the eight-slot square's too.
  const float X[4] = {1, 0, 0, 9.99e30f}, Y[4] = {0, 1, 0, 9.99e30f}, Z[4] = {0, 0, 0, 0};
  FaceFrame3 f;
  float xp[8], yp[8], C[576], A1[576], A2[576];
  TBCTRANS(2, X, Y, Z, f, xp, yp, 0);
  TBMATX(2, xp, yp, 1.0f, 1.0f, 1.0f, C, A1, A2, 4);
  EXPECT_NEAR(A1[2 * 24 + 2] + A1[5 * 24 + 5] + A1[8 * 24 + 8], 0.5f, 1e-6);
  EXPECT_EQ(A1[11 * 24 + 11], 0.0f);
  const float Xq[4] = {2, 0, 0, 2}, Yq[4] = {3, 3, 0, 0};
  TBCTRANS(1, Xq, Yq, Z, f, xp, yp, 1);
  TBMATX(1, xp, yp, 1.0f, 1.0f, 1.0f, C, A1, A2, 8);
  float sum = 0.0f;
  for (int i = 0; i < 8; ++i) sum += A1[(3 * i + 2) * 24 + 3 * i + 2];
  EXPECT_NEAR(sum, 6.0f, 1e-5);
}

}  // namespace

#include "solver/core/continuum/coupled_passes.h"

namespace {

// Through the EP mass pass: with a face, the diagonal gains f1 times the
// dashpot diagonal and the load -f1 C dS; the base input needs |IBASE| 2.
TEST(Dashpots, EpMassPassAddsTheFaceDampingAndTheBaseInput) {
  auto run = [](int face, int ibase, std::vector<float>& DIAG, std::vector<float>& RLV) {
    Cube c;
    c.faces(face);
    c.props[21] = 2.0f;  // dry density
    solver::EQNDAT eq;
    for (int j = 1; j <= 24; ++j) eq.MAXA.push_back(std::int64_t(j) * (j + 1) / 2);
    eq.NAD = eq.MAXA.back();
    c.st.rc.NEQ = 24;
    c.st.rc.NSYM = 2;
    c.st.eq = &eq;
    c.st.IBASE = ibase;
    c.st.YBASE = 1.0f;  // face 1 lies on the base
    c.st.RHOBAS = 2.0f;
    c.st.VSBAS = 2.0f;
    c.st.VPBAS = 4.0f;
    c.st.base_vel[1] = 0.5f;
    ElementWork w(9, 8);
    std::vector<float> state(17 * 30, 0.0f), DN(24, 0.0f), V(24, 0.0f), A(24, 0.0f);
    for (int i = 0; i < 24; ++i) DN[i] = 1e-3f * float(i % 8 + 1);
    DIAG.assign(24, 0.0f);
    RLV.assign(24, 0.0f);
    EPMASS(state.data(), c.props.data(), 1, 1, 0, 0, DN.data(), nullptr, 3, V.data(), nullptr, 0, 0, 0, DIAG.data(),
           nullptr, RLV.data(), nullptr, A.data(), nullptr, 0, 0.01f, 1.0f, c.DCEN, nullptr, c.st, c.ce, w);
  };
  std::vector<float> D0, R0, D1, R1, D2, R2;
  run(0, 0, D0, R0);
  run(1, 1, D1, R1);
  run(1, 2, D2, R2);
  // Face 1 (y = 1, slots 5 6 2 1): the normal is y; L 0.25 per corner.
  const float f1 = 1.0f / (2.0f * 0.01f);
  const float Vs = 2.0f, Vp = 4.0f;  // the base medium (rho 2) on the base face
  const int slot = 1;
  EXPECT_NEAR(D1[8 + slot - 1] - D0[8 + slot - 1], f1 * 2.0f * Vp * 0.25f, 1e-3);
  EXPECT_NEAR(D1[slot - 1] - D0[slot - 1], f1 * 2.0f * Vs * 0.25f, 1e-3);
  EXPECT_NEAR(D1[2] - D0[2], 0.0f, 1e-6);  // slot 3 is off the face
  const float dS = 1e-3f;  // DN of slot 1's y freedom
  EXPECT_NEAR(R1[8] - R0[8], -f1 * 2.0f * Vp * 0.25f * dS, 1e-5);
  // |IBASE| 2: the base velocity drives the base face through its dashpots.
  EXPECT_NEAR(R2[8] - R1[8], 2.0f * Vp * 0.25f * 0.5f, 1e-5);
  EXPECT_NEAR(R2[2 * 8 + 2] - R1[2 * 8 + 2], 0.0f, 1e-6);
}

}  // namespace
