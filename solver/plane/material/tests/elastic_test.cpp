// The 2D elastic model: plane stress and plane strain, the out-of-plane
// shears, the K0 and Poisson rules, the curve factors and the tension
// cut-off at every call.
#include <gtest/gtest.h>

#include "solver/plane/material/tests/plane_fixture.h"

namespace planetest {
namespace {

TEST(PlaneElastic, IncrementsByAnalysisType) {
  struct Case {
    int istyp;
    int n;
    bool szz_zero, shears_move;
  } cases[] = {{1, 4, true, false}, {2, 4, false, false}, {5, 4, false, false}, {5, 6, false, true},
               {2, 6, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ISTYP " << c.istyp << " N " << c.n);
    PlaneMaterialStep st = plane_step();
    std::vector<float> props(133, 0.0f);
    props[1] = 1.0f;
    props[31] = 1000.0f / 1.2f;   // K of E 1000, nu 0.3
    props[32] = 1000.0f / 2.6f;   // G
    MaterialPoint pt(plane_entry(st), props, 40, c.istyp, c.n);
    pt.setup({-10, -20, -30, 0, 4, 6});
    const Vec6 de = {1e-4f, -2e-3f, 5e-4f, 1e-3f, 2e-3f, -1e-3f};
    pt.step(de);
    const float G = props[32], D11 = props[31] + 4 * G / 3, D12 = D11 - 2 * G;
    EXPECT_FLOAT_EQ(pt.stress()[0], -10 + D11 * de[0] + D12 * (de[1] + de[2]));
    EXPECT_FLOAT_EQ(pt.stress()[1], -20 + D11 * de[1] + D12 * (de[0] + de[2]));
    const float szz = c.szz_zero ? 0.0f : -30 + D11 * de[2] + D12 * (de[0] + de[1]);
    EXPECT_FLOAT_EQ(pt.stress()[2], szz);
    EXPECT_FLOAT_EQ(pt.stress()[3], G * de[3]);
    EXPECT_FLOAT_EQ(pt.stress()[4], c.shears_move ? 4 + G * de[4] : 4.0f);
    EXPECT_FLOAT_EQ(pt.stress()[5], c.shears_move ? 6 + G * de[5] : 6.0f);
    EXPECT_FLOAT_EQ(pt.dmat(1, 1), D11);
    EXPECT_FLOAT_EQ(pt.dmat(1, 3), D12);
    EXPECT_FLOAT_EQ(pt.dmat(4, 4), G);
    EXPECT_FLOAT_EQ(pt.dmat(6, 6), c.n == 6 ? G : 0.0f);
  }
}

TEST(PlaneElastic, SetUpPoissonRuleAndCurveFactors) {
  PlanePoint p(1);
  elastic_set(p);
  // Set-up: word 8 the unscaled K, the cut-off flag cleared, with the
  // curve's factor 4 (second iteration: the end of the cycle).
  p.st.IPCRV = 1;
  p.st.ITER = 2;
  p.st.TOLD = 0.5f;
  p.st.TNEW = 1.0f;
  p.S(13) = 1.0f;
  p.call({1e-3f, 0, 0, 0}, 0);
  EXPECT_FLOAT_EQ(p.S(8), p.P(32));
  EXPECT_EQ(p.S(13), 0.0f);
  const float D11 = p.P(32) + 4 * p.P(33) / 3;
  EXPECT_FLOAT_EQ(p.S(1), 4 * D11 * 1e-3f);
  // First iteration with the curve 0 at TOLD: no increment, an all-zero matrix.
  p.st.ITER = 1;
  p.st.TOLD = 2.0f;
  p.st.TNEW = 1.5f;
  const float s1 = p.S(1);
  p.call({1e-3f, 1e-3f, 0, 1e-3f});
  EXPECT_EQ(p.S(1), s1);
  for (float x : p.d) EXPECT_EQ(x, 0.0f);
  // RKO 0.5 with IKOFLG 1: nu = 1/3 with E unchanged, and no K0 override.
  PlanePoint q(1);
  elastic_set(q);
  q.st.RKO = 0.5f;
  q.st.IKOFLG = 1;
  q.call({0, -1e-3f, 0, 0});
  EXPECT_FLOAT_EQ(q.D(1, 2) / q.D(1, 1), 0.5f);  // nu / (1 - nu)
  const float E = 1000.0f, Kp = E, Gp = E / (2.0f * (1.0f + 1.0f / 3.0f));  // K' = E/(3(1 - 2/3))
  EXPECT_FLOAT_EQ(q.S(2), -(Kp + 4 * Gp / 3) * 1e-3f);
  EXPECT_FLOAT_EQ(q.S(1), q.D(1, 2) * -1e-3f);
}

TEST(PlaneElastic, TensionCutOffAtEveryCall) {
  // A uniaxial pull past the limit 10: capped also when the matrix is not formed.
  for (int iform : {0, 1}) {
    PlanePoint p(1);
    elastic_set(p);
    p.P(34) = 1.0f;
    p.P(35) = 100.0f;
    p.P(36) = 50.0f;
    p.P(37) = 10.0f;
    p.call({}, 0);
    p.call({0, 0.01f, 0, 0}, 1, iform);  // sigma_yy 13.5, sigma_xx = sigma_zz 5.8
    EXPECT_NEAR(p.S(2), 10.0f, 1e-4f) << iform;
    EXPECT_NEAR(p.S(1), (p.P(32) - 2 * p.P(33) / 3) * 0.01f, 1e-4f);
    EXPECT_EQ(p.S(13), 1.0f);
    // The yy row is softened (the principal axes are the coordinate axes,
    // to the precision of the angle constants).
    const float D11 = p.P(32) + 4 * p.P(33) / 3;
    EXPECT_NEAR(p.D(2, 2), D11 / 100.0f, 1e-3f);
    EXPECT_NEAR(p.D(1, 1), D11, 1e-2f);
  }
}

}  // namespace
}  // namespace planetest
