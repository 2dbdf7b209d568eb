// Duncan-Chang through the material entry: hydrostatic loading, unloading
// and reloading on the tables, the zero state and its closure, the lowest
// admitted pressure, triaxial shear at constant p against the hyperbola up to
// q_f, and the set checks.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/material/duncan_chang.h"
#include "solver/core/material/set_checks.h"
#include "solver/core/material/tests/soil_sets.h"

namespace mattest {
namespace {

// Isotropic volumetric strain increment (compression positive).
Vec6 vol(float dev) { return {-dev / 3.0f, -dev / 3.0f, -dev / 3.0f, 0, 0, 0}; }

TEST(DuncanChang, HydrostaticLoopZeroStateAndClosure) {
  PointDriver pt = duncan_chang();
  pt.setup(iso(0.0f));
  struct Step {
    float dev;        // increment
    float p;          // pressure after it
    float K;          // tangent bulk modulus (SIGIP(8))
    const char* what;
  } steps[] = {
      {0.005f, 5.0f, 1000.0f, "virgin segment 1"},
      {0.015f, 30.0f, 2000.0f, "virgin segment 2 to ev 0.02"},
      {-0.001f, 25.0f, 5000.0f, "unloading line 1 from (0.02, 30)"},
      {-0.004f, 11.0f, 3000.0f, "line 2 below C 20 at X 0.018"},
      {0.004f, 25.0f, 5000.0f, "reloading on the same lines"},
      {0.006f, 40.0f, 2000.0f, "past ev_max on the virgin curve"},
      {-0.012f, 0.0f, 1000.0f, "below the zero crossing X2 = 0.014333: zero state"},
      {-0.001f, 0.0f, 1000.0f, "further extension"},
      {0.003f, 2.0f, 3000.0f, "closure: overlap 0.000667 loaded with KU_m"},
  };
  for (const Step& s : steps) {
    pt.strain_step(vol(s.dev));
    EXPECT_NEAR(pt.p(), s.p, 2e-3f) << s.what;
    EXPECT_NEAR(pt.S(8), s.K, 1e-2f) << s.what;
    EXPECT_NEAR(pt.q(), 0.0f, 1e-3f) << s.what;
  }
  EXPECT_EQ(pt.S(10), 0.0f);
  EXPECT_NEAR(pt.S(13), 0.025f, 1e-6f);  // ev_max
  EXPECT_NEAR(pt.S(14), 0.015f, 1e-6f);  // current strain
}

TEST(DuncanChang, TensionStrainOfTheZeroState) {
  PointDriver pt = duncan_chang();
  pt.setup(iso(0.0f));
  pt.strain_step(vol(0.025f));   // p 40
  pt.strain_step(vol(-0.012f));  // ev 0.013, zero crossing at 0.0143333
  EXPECT_NEAR(pt.S(10), 0.013f - (0.021f - 20.0f / 3000.0f), 1e-6f);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(pt.S(i), 0.0f);
  EXPECT_EQ(pt.S(12), 0.0f);
  // Zero-state matrix: K_1 and G from K_1 with the first virgin ν.
  const float G = 1.5f * 1000.0f * 0.4f / 1.3f;
  EXPECT_NEAR(pt.D(4, 4), G, 1e-2f);
}

TEST(DuncanChang, LowestAdmittedPressureOfCriterion1) {
  // T = 1 with a = 10, b = 1, c = 10: pressures down to -(a + c)/b = -20;
  // one unloading point (C 0) extended along KU 5000.
  PointDriver pt = duncan_chang();
  pt.P(31) = 1.0f;
  pt.P(32) = 10.0f;
  pt.P(33) = 1.0f;
  pt.P(34) = 10.0f;
  pt.P(82) = 1.0f;
  pt.P(103) = 0.0f;
  pt.setup(iso(40.0f));
  pt.strain_step(vol(-0.011f));  // 40 - 55 = -15: a mean tension
  EXPECT_NEAR(pt.p(), -15.0f, 2e-3f);
  pt.strain_step(vol(-0.0015f));  // -22.5: below the limit, zero state
  EXPECT_EQ(pt.p(), 0.0f);
  EXPECT_NEAR(pt.S(10), -0.0045f, 1e-6f);  // beyond the crossing at ev_max - pm/KU
}

TEST(DuncanChang, TriaxialShearAtConstantPressureFollowsTheHyperbola) {
  PointDriver pt = duncan_chang();
  pt.setup(iso(40.0f));  // ev_max 0.025, G0 from KU_1 = 3000
  const float G0 = 3000.0f, qf = 101.0f, Rf = 0.9f;
  const float de = 1.0e-5f;
  float worst = 0.0f;
  for (int k = 0; k < 13000; ++k) {
    pt.strain_step({-de, de / 2.0f, de / 2.0f, 0, 0, 0});
    ASSERT_NEAR(pt.p(), 40.0f, 1e-3f) << k;
    const float q = pt.q();
    const float es = -(pt.eps[0] - pt.eps[1]) * 2.0f / 3.0f;
    if (q < 0.98f * qf) worst = std::fmax(worst, std::fabs(es - q / (3.0f * G0 * (1.0f - Rf * q / qf))) / es);
    ASSERT_LE(q, qf * (1.0f + 1e-6f)) << k;
  }
  // Within 0.5 % of the closed form below 0.98 q_f; at q_f at the end with
  // the failure modulus G0 (1 - Rf)^2.
  EXPECT_LT(worst, 5.0e-3f);
  EXPECT_NEAR(pt.q(), qf, 1e-3f);
  EXPECT_NEAR(pt.S(12), qf, 1e-3f);
  EXPECT_NEAR(pt.D(4, 4), G0 * 0.01f, 1e-3f);
}

TEST(DuncanChang, PcratScalesTheMatrixAndWordEight) {
  PointDriver pt = duncan_chang();
  float sig[40] = {}, d[36];
  const float deps[6] = {};
  MTPK12(sig, deps, d, 0, pt.props.data(), 6, 1.0f, 0.0f, 40, pt.st);
  for (float v : d) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(sig[7], 0.0f);
  MTPK12(sig, deps, d, 0, pt.props.data(), 6, 1.0f, 0.5f, 40, pt.st);
  EXPECT_FLOAT_EQ(sig[7], 500.0f);
}

TEST(ClassicSets, TableCountsOfClasses2And12) {
  for (int cls : {2, 12}) {
    const SetRefusal check = set_refusal_check(cls);
    ASSERT_NE(check, nullptr);
    PointDriver pt = duncan_chang();
    pt.P(31) = 1.0f;  // ISOFT 1 for class 2
    for (auto [w41, w82, ok] : std::initializer_list<std::tuple<float, float, bool>>{
             {1, 1, true}, {10, 10, true}, {0, 2, false}, {11, 2, false}, {2, 0, false}, {2, 11, false}}) {
      pt.P(41) = w41;
      pt.P(82) = w82;
      EXPECT_EQ(check(pt.props.data()) == nullptr, ok) << cls << " " << w41 << " " << w82;
    }
  }
  EXPECT_EQ(set_refusal_check(1), nullptr);
}

}  // namespace
}  // namespace mattest
