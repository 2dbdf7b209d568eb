// Class 5 at a material point: set-up words, elastic steps, hardening on the
// isotropic path, failure in triaxial compression, the path codes and the
// open-tension and apex handling.
#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/core/advanced/shared_terms.h"
#include "solver/core/advanced/tests/model_fixture.h"

namespace adv_test {
namespace {

using namespace solver::advanced;
using SingleHardeningPoint = PointTest;
using SingleHardeningSetup = PointTest;

constexpr int NSTRES = 18;

MaterialPoint point5(std::vector<float> props = class5_props()) { return MaterialPoint(entry5(), props, NSTRES); }

// Exact plastic volumetric strain of isotropic compression from a to b (double).
double exact_evp(double C, double P, double pa, double a, double b) {
  // integral of 9 C P / pa (3p/pa)^(P-2) dp = 3 C P/(P-1) [(3p/pa)^(P-1)]
  return 3.0 * C * P / (P - 1.0) * (std::pow(3.0 * b / pa, P - 1.0) - std::pow(3.0 * a / pa, P - 1.0));
}
// Exact elastic volumetric strain from 0 to b with the modulus pressure floored at f.
double exact_eve(double ke, double ne, double nu, double pa, double b, double f) {
  const double c = 3.0 * (1.0 - 2.0 * nu) / (ke * pa);
  const double lo = std::min(b, f);
  const double below = c * std::pow(f / pa, -ne) * lo;
  const double above = b > f ? c * pa / (1.0 - ne) * (std::pow(b / pa, 1.0 - ne) - std::pow(f / pa, 1.0 - ne)) : 0.0;
  return below + above;
}

TEST_F(SingleHardeningSetup, NormallyConsolidatedStartLiesOnTheYieldSurface) {
  ConsoleCapture con;
  auto pt = point5();
  pt.setup(iso(200.0f));
  const auto& s = pt.sigip();
  EXPECT_EQ(s[17], 1.0f);  // on the yield surface
  // Hardening law on the isotropic axis: Wp = C pa (I1/pa)^p, I1 = 600.
  const double wp = 2e-4 * 100.0 * std::pow(6.0, 1.5);
  EXPECT_NEAR(s[11], wp, 2e-4 * wp);
  EXPECT_NEAR(s[8], 200.0, 0.05);  // equivalent preconsolidation = p
  // Set-up volumetric strain: midpoint sums near the exact integrals (1 %);
  // the plastic part counts only pressures at or above APC0 = 100.
  const double ev = exact_eve(500, 0.5, 0.25, 100, 200, 100) + exact_evp(2e-4, 1.5, 100, 100, 200);
  EXPECT_NEAR(s[13], ev, 0.01 * ev);
  EXPECT_EQ(s[13], s[14]);
  // Stresses untouched, word 8 the bulk modulus of the returned matrix.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(s[k], -200.0f);
  double bulk = 0;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) bulk += pt.dmat(i, j);
  EXPECT_NEAR(s[7], bulk / 9.0, 1e-3 * s[7]);
  EXPECT_TRUE(con.paths().empty());
}

// Set-up on a piecewise hardening law (segments meeting at the mean
// stresses 120 and 180) from a stress that is not hydrostatic: the plastic
// strain takes each segment over its own range up to p, and the work is
// that of the segment holding the equivalent preconsolidation pc, which the
// deviatoric stress pushes past the segment of p.
TEST_F(SingleHardeningSetup, PiecewiseHardeningSegmentsOfPAndOfPc) {
  const float C[3] = {2e-4f, 3e-4f, 4e-4f}, P[3] = {1.5f, 1.3f, 1.2f}, plim[2] = {120.0f, 180.0f};
  const struct {
    int nhseg;
    Vec6 stress;  // solver signs
  } cases[] = {{2, {-130, -100, -100, -25, 0, 0}}, {3, {-180, -135, -135, -35, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.nhseg << " segments");
    auto props = class5_props();
    props[40] = static_cast<float>(c.nhseg);
    for (int i = 0; i < c.nhseg; ++i) {
      props[41 + i] = C[i];
      props[46 + i] = P[i];
      // WLIM: the work per pa at the segment's upper mean stress.
      props[51 + i] = i + 1 < c.nhseg ? C[i] * std::pow(3.0f * plim[i] / 100.0f, P[i]) : 1e30f;
    }
    Model5Block B;
    std::vector<float> sig(NSTRES, 0.0f);
    std::copy(c.stress.begin(), c.stress.end(), sig.begin());
    PRP5(B, props.data(), sig.data(), 0);
    const float p = -(c.stress[0] + c.stress[1] + c.stress[2]) / 3.0f;
    const auto segment = [&](float x) {
      int i = 0;
      while (i + 1 < c.nhseg && x > plim[i]) ++i;
      return i;
    };
    const int k = segment(p);
    ASSERT_EQ(k, c.nhseg - 2);  // p below the last segment
    // Elastic strain from 0 and each segment's plastic strain over its own range.
    float ev = 0;
    EVESTRN(500.0f, 0.5f, 0.25f, 100.0f, p, ev, 100.0f);
    for (int j = 0; j <= k; ++j) {
      float evp = 0;
      EVPSTRN(100.0f, C[j], P[j], j == 0 ? 0.0f : B.PLIM5[j - 1], j < k ? B.PLIM5[j] : p, evp, 100.0f);
      ev += evp;
    }
    EXPECT_NEAR(sig[13], ev, 1e-6 * ev);
    EXPECT_EQ(sig[14], sig[13]);
    EXPECT_EQ(sig[17], 1.0f);
    // pc from segment k, the work from pc's segment m (here the next one).
    const float fps = yield_stress_term(B, B.SIG5);
    const auto D = [&](int j) { return C[j] / std::pow(3.0f + 27.0f * 0.01f, P[j] / 0.75f); };
    const float pc = 100.0f / 3.0f * std::pow(std::pow(fps, P[k] / 0.75f) * D(k) / C[k], 1.0f / P[k]);
    const int m = segment(pc);
    ASSERT_EQ(m, k + 1);
    EXPECT_NEAR(sig[8], pc, 1e-5f * pc);
    const float wp = 100.0f * std::pow(fps, P[m] / 0.75f) * D(m);
    EXPECT_NEAR(sig[11], wp, 1e-5f * wp);
    // The tangent bulk modulus of segment k at p.
    const float K = 1.0f / (3.0f * 0.5f / (500.0f * 100.0f) * std::pow(p / 100.0f, -0.5f) +
                            9.0f * C[k] * P[k] / 100.0f * std::pow(3.0f * p / 100.0f, P[k] - 2.0f));
    EXPECT_NEAR(sig[7], K, 1e-5f * K);
  }
}

TEST_F(SingleHardeningSetup, OverconsolidatedStartIsElasticWithTheReferenceModulus) {
  ConsoleCapture con;
  auto props = class5_props();
  props[67] = 300.0f;  // APC0 above the equivalent preconsolidation of p = 100
  auto pt = point5(props);
  pt.setup(iso(100.0f));
  const auto& s = pt.sigip();
  const float ekref = 500.0f * 100.0f * std::sqrt(3.0f) / (3.0f * 0.5f);
  EXPECT_EQ(s[17], 0.0f);
  EXPECT_EQ(s[8], 300.0f);
  EXPECT_NEAR(s[7], ekref, 1e-4 * ekref);
  EXPECT_NEAR(s[13], 100.0f / ekref, 1e-9);
  EXPECT_NEAR(s[11], 100.0 * 2e-4 * std::pow(9.0, 1.5), 1e-6);
}

// From an overconsolidated state a small increment stays elastic: the stress
// change is the returned matrix times the increment (NPATH 11).
TEST_F(SingleHardeningPoint, ElasticStepIsTheMatrixTimesTheIncrement) {
  ConsoleCapture con;
  auto props = class5_props();
  props[67] = 400.0f;
  auto pt = point5(props);
  pt.setup(iso(100.0f));
  const Vec6 d = {-1e-5f, 2e-6f, 3e-6f, 4e-6f, -2e-6f, 1e-6f};
  const Vec6 s0 = pt.stress();
  pt.step(d);
  ASSERT_EQ(con.paths(), std::vector<int>{11});
  for (int i = 1; i <= 6; ++i) {
    double ds = 0;
    for (int j = 1; j <= 6; ++j) ds += pt.dmat(i, j) * d[j - 1];
    EXPECT_NEAR(pt.stress()[i - 1] - s0[i - 1], ds, 1e-4 * std::fabs(ds) + 1e-5) << i;
  }
  // Shear entry of the solver-form matrix is G = E / (2 (1 + nu)).
  EXPECT_NEAR(pt.dmat(4, 4), pt.dmat(1, 1) * (1 - 2 * 0.25f) / (2 * (1 - 0.25f)), 1e-3 * pt.dmat(4, 4));
}

TEST_F(SingleHardeningPoint, IsotropicLoadingFollowsTheHardeningLaw) {
  ConsoleCapture con;
  auto pt = point5();
  pt.setup(iso(100.0f));
  const auto path = gruv::testing::isotropic_compression(pt, -0.0005f, 40);
  const auto& s = pt.sigip();
  const double p = -pt.stress()[0];
  ASSERT_GT(p, 150.0);
  // FP = 0: Wp = C pa (3p/pa)^P within the sub-step error (0.5 %).
  const double wp = 2e-4 * 100.0 * std::pow(3.0 * p / 100.0, 1.5);
  EXPECT_NEAR(s[11], wp, 5e-3 * wp);
  EXPECT_EQ(s[17], 1.0f);
  // PMAX5 is raised from the stress at the start of each call.
  EXPECT_NEAR(s[8], -path[path.size() - 2].stress[0], 1e-6 * p);
  for (int k : con.paths()) EXPECT_EQ(k, 32);
  // Volumetric strain word accumulates the applied strain.
  EXPECT_NEAR(s[13] - s[14], 40 * 0.0005, 1e-6);
}

// Closed-form deviator stress at failure in drained triaxial compression at
// cell pressure sc (compression positive): FU = 0 on the compression meridian.
double failure_q(double sc, double apex, double amy, double pa, double eta1) {
  const double r = std::sqrt(2.0), s = sc - apex;
  const double a = r * amy / (9.0 * pa), b = r * amy * s / (3.0 * pa) + r / 3.0 - eta1 / 3.0, c = -eta1 * s;
  return a == 0.0 ? -c / b : (-b + std::sqrt(b * b - 4.0 * a * c)) / (2.0 * a);
}

TEST_F(SingleHardeningPoint, DrainedTriaxialFailsAtTheClosedFormStrengthWithIsochoricFlow) {
  ConsoleCapture con;
  auto props = class5_props();
  props[57] = 0.1f;     // AMY
  props[32] = 5e-5f;    // DEPSUB: several sub-steps per call
  auto pt = point5(props);
  pt.setup(iso(100.0f));
  const auto path = gruv::testing::drained_triaxial(pt, std::vector<float>(300, -2e-4f));
  const double qf = failure_q(100, 0, 0.1, 100, 0.6);
  const auto& last = path.back();
  // The cell pressure is held (to 0.1 %; at a switch between loading and
  // unloading the response jumps and Newton stops at the nearest point).
  for (const auto& p : path) {
    ASSERT_NEAR(p.stress[1], -100.0, 0.1);
    ASSERT_NEAR(p.stress[2], -100.0, 0.1);
  }
  const double q = last.stress[2] - last.stress[0];
  EXPECT_NEAR(q, qf, 2e-3 * qf);
  EXPECT_NEAR(last.stress[1], -100.0, 1e-3);
  // On the failure surface the plastic flow has no volume change and the
  // stress no longer changes: the volumetric strain stops (0.1 % of the axial).
  const auto& before = path[path.size() - 11];
  const double dv = (last.strain[0] + last.strain[1] + last.strain[2]) -
                    (before.strain[0] + before.strain[1] + before.strain[2]);
  EXPECT_LT(std::fabs(dv), 1e-3 * 10 * 2e-4);
  const float iy = pt.sigip()[17];
  EXPECT_TRUE(iy == 2.0f || iy == 3.0f);
}

TEST_F(SingleHardeningPoint, UnloadReloadIsElasticAndUndrainedKeepsTheVolume) {
  ConsoleCapture con;
  auto props = class5_props();
  props[33] = 1;  // NOSCAL: the first unloading step is the plain elastic one
  auto pt = point5(props);
  pt.setup(iso(100.0f));
  const auto path = gruv::testing::drained_triaxial(pt, gruv::testing::unload_reload(-2e-4f, 20, 5, 5));
  // Unloading and reloading by the same strain along the elastic line brings
  // the stress back to where the unloading began (0.01 %).
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(path[29].stress[k], path[19].stress[k], 1e-4 * 150) << k;
  const auto codes = con.paths();
  EXPECT_EQ(codes[codes.size() - 10], 31);
  for (size_t i = codes.size() - 9; i < codes.size(); ++i) EXPECT_EQ(codes[i], 11);
  // Undrained: the volume does not change, the mean stress does.
  auto u = point5();
  u.setup(iso(100.0f));
  const auto up = gruv::testing::undrained_triaxial(u, std::vector<float>(15, -2e-4f));
  const auto& e = up.back().strain;
  EXPECT_NEAR(e[0] + e[1] + e[2], 0.0f, 1e-7f);
  EXPECT_GT(std::fabs(up.back().stress[0] + up.back().stress[1] + up.back().stress[2] + 300.0f), 1.0f);
}

TEST_F(SingleHardeningPoint, VolumeConstantShearFromIsotropicLoadsAndReverses) {
  // Shear at constant volume from the normally consolidated isotropic state,
  // then back past the start: each call loads on the yield surface (its first
  // with a loading index of exactly 0) and the reversal runs on.
  ConsoleCapture con;
  auto pt = point5();
  pt.setup(iso(100.0f));
  std::vector<float> de(8, 2e-4f);
  de.resize(24, -2e-4f);
  const int code = stop_code([&] {
    for (const float e : de) {
      pt.step({e, -e, 0, 0, 0, 0});
      if (e > 0.0f) ASSERT_EQ(pt.sigip()[17], 1.0f) << pt.strain()[0];
    }
  });
  EXPECT_EQ(code, -1);  // no stop
  const auto codes = con.paths();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 32);
  // The volume is unchanged and the shear reversed past the start.
  EXPECT_NEAR(pt.strain()[0] + pt.strain()[1], 0.0f, 1e-9f);
  EXPECT_LT(pt.stress()[0] - pt.stress()[1], 0.0f);
}

}  // namespace
}  // namespace adv_test
