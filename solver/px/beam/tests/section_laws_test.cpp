// The section point laws: von Mises in sigma and tau, the cracking and
// crushing law, and the point drivers of the planar beams.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "solver/px/beam/section_laws.h"
#include "solver/px/beam/tests/beam_fixture.h"

namespace solver::px::testing {
namespace {

TEST(BeamVonMises, ElasticBelowYieldThenHeldAtTheSurface) {
  const double E = 2e5, nu = 0.3, sy = 200;
  double D[4];
  std::int32_t status = 0;
  double sig = 0, tau = 0;
  VMISE(status, 0.5 * sy / E, 0.0, sig, tau, E, nu, sy, D, 1, 0.0, 1.0);
  EXPECT_EQ(status, 1);
  EXPECT_DOUBLE_EQ(sig, 0.5 * sy);
  EXPECT_DOUBLE_EQ(D[0], E);
  EXPECT_DOUBLE_EQ(D[3], E / 2.6);
  // Past yield in tension, then in shear: the stress stays on the surface
  // and the tangent along the flow has gone.
  VMISE(status, 2.0 * sy / E, 0.0, sig, tau, E, nu, sy, D, 1, 0.0, 1.0);
  EXPECT_EQ(status, 2);
  EXPECT_NEAR(sig, sy, 1e-6 * sy);
  EXPECT_NEAR(D[0], 0.0, 1e-6 * E);
  sig = 0, tau = 0;
  VMISE(status, 0.0, 4.0 * sy / E, sig, tau, E, nu, sy, D, 3, 0.0, 1.0);
  EXPECT_NEAR(3.0 * tau * tau, sy * sy, 1e-5 * sy * sy);
  EXPECT_NEAR(D[3], 0.0, 1e-5 * E);
  // NMAGE 2 and word 3 = -1 keep a bar elastic whatever its stress; a trial
  // state exactly on the surface is plastic.
  for (const auto& [nmage, sw] : {std::pair{2, 0.0}, std::pair{1, -1.0}}) {
    sig = tau = 0;
    VMISE(status, 3.0 * sy / E, 0.0, sig, tau, E, nu, sy, D, nmage, sw, 1.0);
    EXPECT_EQ(status, 1);
    EXPECT_DOUBLE_EQ(sig, 3.0 * sy);
  }
  sig = 0.5 * sy, tau = 0;
  VMISE(status, 0.5 * sy / E, 0.0, sig, tau, E, nu, sy, D, 1, 0.0, 1.0);
  EXPECT_EQ(status, 2);
}

// From the surface, an increment that unloads is elastic across to the far
// side and yields there: a bar at -sy stretched by 3 sy / E ends at +sy.
TEST(BeamVonMises, UnloadingFromTheSurfaceIsElastic) {
  const double E = 2e5, nu = 0.3, sy = 200;
  double D[4], sig = -sy, tau = 0;
  std::int32_t status = 2;
  VMISE(status, 3.0 * sy / E, 0.0, sig, tau, E, nu, sy, D, 1, 0.0, 1.0);
  EXPECT_EQ(status, 2);
  EXPECT_NEAR(sig, sy, 1e-6 * sy);
  // Loading on from the surface stays on it.
  VMISE(status, 1.0 * sy / E, 0.0, sig, tau, E, nu, sy, D, 1, 0.0, 1.0);
  EXPECT_NEAR(sig, sy, 1e-6 * sy);
}

// Just outside the surface (the drift the 100 sub-steps leave once a bar
// carries shear), a tiny increment of either sign moves the bar by no more
// than the increment: an unloading one whose far crossing lies beyond it
// takes no elastic fraction (as given it reached across by a fraction of
// some 1e8, to (44.8, 52.4) from (85.9, 29.6), to -100 from 100.00001).
TEST(BeamVonMises, TinyIncrementsFromJustOutsideStayPut) {
  const double E = 2e5, nu = 0.3, sy = 100;
  struct Case {
    double sig, tau, deps;
  };
  const Case cases[] = {{85.881120, 29.577450, -1e-12}, {85.881120, 29.577450, 1e-12},
                        {100.00001, 0.0, -4e-6 / E},     {100.00001, 0.0, 4e-6 / E}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sig << " " << c.tau << " " << c.deps);
    ASSERT_GT(c.sig * c.sig + 3 * c.tau * c.tau, sy * sy);
    double D[4], sig = c.sig, tau = c.tau;
    std::int32_t status = 2;
    VMISE(status, c.deps, 0.0, sig, tau, E, nu, sy, D, 1, 0.0, 1.0);
    EXPECT_EQ(status, 2);
    EXPECT_NEAR(sig, c.sig, 5e-6);
    EXPECT_NEAR(tau, c.tau, 5e-6);
  }
}

TEST(BeamVonMises, TangentCouplesOnlyThroughTheShearFactor) {
  double Dk[4], D1[4];
  VDPMX(150, 30, 2e5, 0.3, 200, Dk, 0.5);
  VDPMX(150, 30, 2e5, 0.3, 200, D1, 1.0);
  EXPECT_DOUBLE_EQ(Dk[0], D1[0]);
  EXPECT_DOUBLE_EQ(Dk[3], D1[3]);
  EXPECT_DOUBLE_EQ(Dk[2], 0.5 * D1[2]);
  EXPECT_DOUBLE_EQ(Dk[1], Dk[2]);
  EXPECT_LT(D1[2], 0.0);
}

// Rows of the cracking law with c = 1, phi = 30 degrees: fc = 2 c cos / (1 -
// sin) = 2 sqrt(3), ft = 2 sqrt(3) / 3; E = 1000, G = 400.
TEST(BeamCrackingLaw, PolylineCrackAndShearLimit) {
  const double E = 1000, G = 400, phi = std::asin(0.5), c = 1.0;
  const double fc = 2 * std::sqrt(3.0), ft = fc / 3, epc = -fc / E, ept = ft / E;
  struct Row {
    const char* name;
    std::int32_t nmage;
    double FT, eps, gam;
    double sig, FT_after;
    std::int32_t status;
  };
  const Row rows[] = {
      {"linear", 0, ft, 2 * ept, 0.0, 2 * ept * E, ft, 7},
      {"crushed", 1, ft, 2 * epc, 0.0, -fc, ft, 1},
      {"compressed", 1, ft, epc / 2, 0.0, -fc / 2, ft, 1},
      {"at zero", 1, ft, 0.0, 0.0, 0.0, ft, 1},
      {"tension", 1, ft, ept / 2, 0.0, ft / 2, ft, 1},
      {"cracks at eps_t", 2, ft, ept, 0.0, 0.0, 0.0, 2},
      {"stays cracked", 1, 0.0, ept / 2, 0.0, 0.0, 0.0, 2},
      {"shear past its limit", 1, ft, 0.0, 1.0, 0.0, ft, 2},
  };
  for (const Row& r : rows) {
    double FT = r.FT, sig = 0, tau = 0, et = -1, gt = -1;
    std::int32_t status = 7;
    MATBSS(r.nmage, E, G, FT, c, phi, r.eps, r.gam, status, sig, tau, et, gt);
    EXPECT_NEAR(sig, r.sig, 1e-12) << r.name;
    EXPECT_NEAR(FT, r.FT_after, 1e-12) << r.name;
    EXPECT_EQ(status, r.status) << r.name;
  }
  // The shear limit of an intact section at sigma = 0: (1 + sin) FT / (2 cos).
  double FT = ft, sig = 0, tau = 0, et = 0, gt = 0;
  std::int32_t status = 0;
  MATBSS(1, E, G, FT, c, phi, 0.0, -1.0, status, sig, tau, et, gt);
  EXPECT_NEAR(tau, -1.5 * ft / (2 * std::cos(phi)), 1e-12);
  EXPECT_EQ(gt, 0.0);
  // A material switched off (E = 0) carries nothing instead of 0 / 0.
  FT = ft;
  MATBSS(1, 0.0, 0.0, FT, c, phi, 1e-3, 1e-3, status, sig, tau, et, gt);
  EXPECT_EQ(sig, 0.0);
  EXPECT_EQ(tau, 0.0);
  EXPECT_EQ(et, 0.0);
}

struct BeamDriver : BeamFixture, ::testing::Test {};

// A main-body fibre of an elastic row: the stress and tangent of the plane
// type the beam's NBTYPE stands for (2: no strain out of the plane, its
// stress kept in word 4; any other: both lateral stresses zero).
TEST_F(BeamDriver, PlaneTypeOfTheFibre) {
  body(1, 1000.0f, 0.25f);
  for (const std::int32_t nbtype : {0, 1, 2, 3}) {
    c.st = BEAMST{};
    c.run.NBTYPE = nbtype;
    double D[4];
    MODLB(c, 1, 3, 2, 1e-3, 0.0, 1.0f, D, 1, 0);
    const double E = nbtype == 2 ? 1000.0 / (1 - 0.0625) : 1000.0;
    EXPECT_NEAR(D[0], E, 1e-9) << nbtype;
    EXPECT_NEAR(beam::FSB(c.st, 2, 3, 2), E * 1e-3, 1e-6) << nbtype;
    EXPECT_NEAR(beam::FSB(c.st, 4, 3, 2), nbtype == 2 ? 0.25 * E * 1e-3 : 0.0, 1e-6) << nbtype;
    EXPECT_FLOAT_EQ(beam::FEB(c.st, 1, 3, 2), 1e-3f);
  }
}

TEST_F(BeamDriver, ChannelFactorsScaleModulusAndTangent) {
  body(1, 1000.0f, 0.0f);
  c.run.CHFAC = {1.0f, 1.0f};
  c.run.CHFACO = {0.5f, 1.0f};
  double D[4];
  MODLB(c, 1, 1, 1, 1e-3, 0.0, 1.0f, D, 1, 0);
  EXPECT_NEAR(beam::FSB(c.st, 2, 1, 1), 0.5, 1e-6);  // E times CHFACO(1)
  EXPECT_NEAR(D[0], 2.0 * 500.0, 1e-9);             // times CHFAC(1) / CHFACO(1)
  c.run.CHFACO = {0.0f, 1.0f};
  MODLB(c, 1, 1, 1, 1e-3, 0.0, 1.0f, D, 1, 0);
  EXPECT_EQ(D[0], 0.0);
}

TEST_F(BeamDriver, SubStepsRunAtLeastOnceWhateverMaxcycl) {
  body(1, 1000.0f, 0.2f, 0.0f);
  tab.PMB(4, 1) = tab.PMB(6, 1) = 1e6f;  // a strength the fibre does not reach
  tab.PMB(7, 1) = 1.0f;
  c.run.NMAGE = 1;
  c.run.DSRNMAX = 1e-4f;
  c.run.MAXCYCL = 0;
  double D[4];
  MODLB(c, 1, 1, 1, 1e-3, 0.0, 1.0f, D, 1, 0);
  EXPECT_NEAR(beam::FSB(c.st, 2, 1, 1), 1.0, 1e-5);
}

// A ratio of the increment to DSRNMAX past the integer range takes MAXCYCL
// sub-steps, as a ratio of 10 cut to MAXCYCL 4 does (the same state, bit
// for bit), not the one sub-step of a wrapped count: a fibre of the von
// Mises words loaded past yield in tension and shear at once.
TEST_F(BeamDriver, SubStepCountIsCutBeforeItIsRounded) {
  const auto fibre = [&](float dsrnmax) {
    body(1, 1000.0f, 0.2f, 0.0f);
    tab.PMB(6, 1) = 0.5f;  // sy - 1: yield at Q = 1.5
    tab.PMB(7, 1) = 1.0f;
    c.st = BEAMST{};
    c.run.NMAGE = 1;
    c.run.DSRNMAX = dsrnmax;
    c.run.MAXCYCL = 4;
    double D[4];
    MODLB(c, 1, 1, 1, 1e-3, 2e-3, 1.0f, D, 1, 0);
    return std::array<float, 3>{beam::FSB(c.st, 2, 1, 1), beam::FSB(c.st, 3, 1, 1), beam::FSB(c.st, 1, 1, 1)};
  };
  const auto capped = fibre(1e-4f), one = fibre(0.0f);
  ASSERT_EQ(capped[2], 1.0f);  // yielding
  ASSERT_NE(capped, one);
  EXPECT_EQ(fibre(1e-13f), capped);
}

TEST_F(BeamDriver, BarsYieldByVonMisesOrByThePlaneLaw) {
  bar(2, 2e5f, 0.3f, 200.0f);
  c.run.NMAGE = 1;
  double D[4];
  MODLB(c, 2, 4, 1, 3e-3, 0.0, 1.0f, D, 0, 2);
  EXPECT_NEAR(beam::RSB(c.st, 2, 4, 1), 200.0, 1e-3);
  EXPECT_EQ(beam::RSB(c.st, 1, 4, 1), 1.0f);  // status 2, stored as 1
  EXPECT_FLOAT_EQ(beam::REB(c.st, 1, 4, 1), 3e-3f);
  // The third kind: MAT2D in plane type 2 (elastic row), no yield here.
  tab.PMR(3, 2) = -1.0f;
  MODLB(c, 3, 5, 1, 1e-3, 0.0, 1.0f, D, 0, 2);
  EXPECT_NEAR(D[0], 2e5 / (1 - 0.09), 1e-6 * 2e5);
  EXPECT_NEAR(beam::RSB(c.st, 2, 5, 1), 2e5 / 0.91 * 1e-3, 1e-3);
}

TEST_F(BeamDriver, ElasticDriverOfTheElasticBeam) {
  body(1, 1000.0f, 0.25f);
  c.run.NBTYPE = 2;
  double D[4];
  MODLB_E(c, 2, 1, 1e-3, 2e-3, D, 1, -0.5f);
  const double E = 1000.0 / (1 - 0.0625), G = 0.5 * E / 2.5;
  EXPECT_NEAR(D[0], E, 1e-9);
  EXPECT_NEAR(D[3], G, 1e-9);
  EXPECT_NEAR(beam::FSB(c.st, 2, 2, 1), E * 1e-3, 1e-6);
  EXPECT_NEAR(beam::FSB(c.st, 3, 2, 1), G * 2e-3, 1e-6);
  EXPECT_EQ(beam::FSB(c.st, 1, 2, 1), 0.0f);
}

}  // namespace
}  // namespace solver::px::testing
