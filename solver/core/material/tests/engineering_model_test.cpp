// Engineering model through the material entry: the hydrostat loop on its
// tables, the initial state, yield at sqrt(J2) = Y' + S' I1, softening
// halfway, the tension gap opening and closing, the cut-off mode chosen by
// the last unloading value, and the set checks.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/material/engineering_model.h"
#include "solver/core/material/set_checks.h"
#include "solver/core/material/tests/soil_sets.h"

namespace mattest {
namespace {

Vec6 vol(float dev) { return {-dev / 3.0f, -dev / 3.0f, -dev / 3.0f, 0, 0, 0}; }
// Deviatoric strain at constant volume (axial shortening).
Vec6 shear(float d) { return {-d, d / 2.0f, d / 2.0f, 0, 0, 0}; }
float sqrt_j2(const PointDriver& pt) { return pt.q() / std::sqrt(3.0f); }

TEST(EngineeringModel, HydrostatLoopOnItsTables) {
  PointDriver pt = engineering();
  pt.setup(iso(0.0f));
  EXPECT_EQ(pt.S(13), 0.0f);
  EXPECT_FLOAT_EQ(pt.S(8), 1000.0f);  // segment 1 at zero stress
  struct Step {
    float dev, p, K;
    const char* what;
  } steps[] = {
      {0.02f, 30.0f, 2000.0f, "loading to ev 0.02"},
      {-0.001f, 25.0f, 5000.0f, "unloading from (0.02, 30)"},
      {-0.004f, 11.0f, 3000.0f, "second unloading line from ev 0.018"},
      {0.004f, 25.0f, 5000.0f, "reloading on the same path"},
      {0.006f, 40.0f, 2000.0f, "virgin loading past ev_max"},
  };
  for (const Step& s : steps) {
    pt.strain_step(vol(s.dev));
    EXPECT_NEAR(pt.p(), s.p, 2e-3f) << s.what;
    EXPECT_NEAR(pt.S(8), s.K, 1e-2f) << s.what;
  }
  EXPECT_NEAR(pt.S(9), 40.0f, 1e-3f);
  EXPECT_NEAR(pt.S(13), 0.025f, 1e-6f);
}

TEST(EngineeringModel, PcfacScalesModuliNotTheUnloadingPressures) {
  PointDriver pt = engineering();
  float sig[40] = {}, d[36];
  const float zero[6] = {};
  MTPK2(sig, zero, d, 0, pt.props.data(), 6, 2.0f, 0.5f, 40, pt.st);
  EXPECT_FLOAT_EQ(sig[7], 0.5f * 2.0f * 1000.0f);  // PCRAT x PCFAC x BKL(1)
  const Vec6 load = vol(0.02f), unload = vol(-0.001f);
  MTPK2(sig, load.data(), d, 1, pt.props.data(), 6, 2.0f, 1.0f, 40, pt.st);
  EXPECT_NEAR(-sig[0], 2.0f * 30.0f, 1e-3f);  // the loading curve doubles
  // Unloading from (0.02, 60): the first break point stays at 20, reached
  // with 2 x 5000.
  MTPK2(sig, unload.data(), d, 1, pt.props.data(), 6, 2.0f, 1.0f, 40, pt.st);
  EXPECT_NEAR(-sig[0], 60.0f - 10000.0f * 0.001f, 1e-3f);
  for (int k = 0; k < 4; ++k) MTPK2(sig, unload.data(), d, 1, pt.props.data(), 6, 2.0f, 1.0f, 40, pt.st);
  // ev 0.015: past 20 at 0.016, on the second line with 2 x 3000.
  EXPECT_NEAR(-sig[0], 20.0f - 6000.0f * 0.001f, 1e-3f);
}

TEST(EngineeringModel, InitialStateOnTheLoadingCurve) {
  PointDriver pt = engineering();
  pt.setup(iso(30.0f));  // between PML 10 and 50
  EXPECT_NEAR(pt.S(13), 0.01f + 20.0f / 2000.0f, 1e-7f);
  EXPECT_EQ(pt.S(14), pt.S(13));
  EXPECT_EQ(pt.S(15), pt.S(13));
  EXPECT_FLOAT_EQ(pt.S(8), 2000.0f);
  EXPECT_FLOAT_EQ(pt.S(1), -30.0f);  // stresses left as they are
  pt.setup(iso(80.0f));  // above the last point: the last segment continues
  EXPECT_NEAR(pt.S(13), 0.03f + 30.0f / 2000.0f, 1e-7f);
}

TEST(EngineeringModel, YieldAtTheStrengthLineWithSoftenedMatrix) {
  PointDriver pt = engineering();
  pt.setup(iso(40.0f));  // on the loading curve, G = 3000 on the unloading path
  for (int k = 0; k < 50; ++k) pt.strain_step(shear(1.0e-3f));
  EXPECT_NEAR(pt.p(), 40.0f, 1e-3f);
  EXPECT_NEAR(sqrt_j2(pt), 20.0f + 0.2f * 120.0f, 1e-3f);  // Y + S I1
  EXPECT_GT(pt.S(12), 0.0f);                                // GAMP
  EXPECT_NEAR(pt.D(4, 4), 30.0f, 1e-3f);                    // G/100 in gap mode
  EXPECT_NEAR(pt.S(8), 5000.0f, 1e-2f);                     // K unchanged
}

TEST(EngineeringModel, SofteningHalfwayBetweenPeakAndResidual) {
  PointDriver pt = engineering();
  pt.P(31) = 2.0f;
  pt.P(32) = 0.01f;  // EPSOFT
  pt.P(38) = 10.0f;  // YR
  pt.P(39) = 0.1f;   // SR
  pt.P(40) = 50.0f;  // VMR
  pt.setup(iso(40.0f));
  pt.S(12) = 0.005f;  // GAMP = EPSOFT / 2
  pt.strain_step(shear(0.05f));
  EXPECT_NEAR(sqrt_j2(pt), 15.0f + 0.15f * 120.0f, 1e-3f);
  EXPECT_GT(pt.S(12), 0.005f);
  // From GAMP = EPSOFT on, the residual values hold.
  pt.S(12) = 0.02f;
  pt.strain_step(shear(0.05f));
  EXPECT_NEAR(sqrt_j2(pt), 10.0f + 0.1f * 120.0f, 1e-3f);
}

TEST(EngineeringModel, TensionGapOpensAndCloses) {
  PointDriver pt = engineering();
  pt.setup(iso(0.0f));
  pt.strain_step(vol(0.025f));  // p 40, unloading path 0.021 (20), 0.011 (-10)
  pt.strain_step(vol(-0.008f));
  EXPECT_NEAR(pt.p(), 20.0f - 3000.0f * (0.021f - 0.017f), 2e-3f);  // 8
  pt.strain_step(vol(-0.0065f));  // ev 0.0105: below -10 = ST/3, the gap opens
  const float zero = 0.021f - 20.0f / 3000.0f;  // zero mean stress on the path
  EXPECT_NEAR(pt.S(10), 0.0105f - zero, 1e-6f);
  EXPECT_EQ(pt.p(), 0.0f);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(pt.d[static_cast<std::size_t>(i)], 0.0f);
  pt.strain_step(vol(0.002f));  // smaller than the gap: still open
  EXPECT_EQ(pt.p(), 0.0f);
  EXPECT_NEAR(pt.S(10), 0.0105f - zero + 0.002f, 1e-6f);
  pt.strain_step(vol(0.003f));  // overshoot loaded at BKU(NUNLD)
  const float overlap = 0.0105f - zero + 0.005f;
  EXPECT_EQ(pt.S(10), 0.0f);
  EXPECT_NEAR(pt.p(), overlap * 3000.0f, 2e-3f);
  pt.strain_step(vol(0.0f));  // the path at the accumulated strain agrees
  EXPECT_NEAR(pt.p(), 20.0f - 3000.0f * (0.021f - 0.0155f), 2e-3f);
}

TEST(EngineeringModel, CutOffModeFromTheLastUnloadingValue) {
  // PMU(NUNLD) -5 differs from ST/3: the principal-stress cut-off holds the
  // mean stress at TCUT/3 instead of opening a gap, and the matrix stays
  // the elastic one after yield.
  PointDriver pt = engineering(-5.0f);
  pt.setup(iso(0.0f));
  pt.strain_step(vol(0.025f));
  pt.strain_step(vol(-0.0145f));  // the path would give -11.5
  EXPECT_NEAR(pt.p(), -10.0f, 2e-3f);
  EXPECT_EQ(pt.S(10), 0.0f);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(pt.S(i), 10.0f, 2e-3f);
  EXPECT_NEAR(pt.S(8), 3000.0f, 1e-2f);
  PointDriver y = engineering(-5.0f);
  y.setup(iso(40.0f));
  for (int k = 0; k < 50; ++k) y.strain_step(shear(1.0e-3f));
  EXPECT_NEAR(sqrt_j2(y), 44.0f, 1e-3f);
  EXPECT_NEAR(y.D(4, 4), 3000.0f, 1e-2f);
}

TEST(EngineeringModel, SetChecks) {
  const SetRefusal check = set_refusal_check(2);
  ASSERT_NE(check, nullptr);
  struct Case {
    float isoft, epsoft;
    bool ok;
  } cases[] = {{1, 0, true}, {2, 0.01f, true}, {2, 0, false}, {2, -1, false}, {3, 1, false}, {0, 1, false}};
  for (const Case& c : cases) {
    PointDriver pt = engineering();
    pt.P(31) = c.isoft;
    pt.P(32) = c.epsoft;
    EXPECT_EQ(check(pt.props.data()) == nullptr, c.ok) << c.isoft << " " << c.epsoft;
  }
}

}  // namespace
}  // namespace mattest
