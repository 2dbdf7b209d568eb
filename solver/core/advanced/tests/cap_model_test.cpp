// Class 6 at a material point: the collapse cap on the isotropic path, the
// expansive surface's peak, elastic steps and the set-up words.
#include <cmath>
#include <vector>

#include "solver/core/advanced/tests/model_fixture.h"

namespace adv_test {
namespace {

using namespace solver::advanced;
using CapModelPoint = PointTest;
using CapModelSetup = PointTest;

constexpr int NSTRES = 13;

MaterialPoint point6(std::vector<float> props = class6_props()) { return MaterialPoint(entry6(), props, NSTRES); }

// The stress term of the expansive function in double: (1 - AEY S)(tau/pa)(pa/p' + AMY).
double expansive_ratio(const Vec6& s, double aey, double amy, double pa) {
  const double p = -(s[0] + s[1] + s[2]) / 3.0;
  const double d[3] = {-s[0] - p, -s[1] - p, -s[2] - p};
  const double sh[3] = {-s[3], -s[4], -s[5]};
  const double j2 = 0.5 * (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + sh[0] * sh[0] + sh[1] * sh[1] + sh[2] * sh[2];
  const double j3 = d[0] * d[1] * d[2] + 2 * sh[0] * sh[1] * sh[2] - d[0] * sh[1] * sh[1] - d[1] * sh[2] * sh[2] -
                    d[2] * sh[0] * sh[0];
  const double lode = std::clamp(j3 / 2.0 * std::pow(3.0 / j2, 1.5), -1.0, 1.0);
  const double tau = std::sqrt(2.0 * j2 / 3.0);
  return (1.0 - aey * lode) * (tau / pa) * (pa / p + amy);
}

TEST_F(CapModelSetup, SetUpCallDerivesTheCollapseWorkAndIntegrates) {
  ConsoleCapture con;
  auto pt = point6();
  pt.setup(iso(200.0f));
  const auto& s = pt.sigip();
  // Wc = C pa (3 p^2 / pa^2)^P on the isotropic axis.
  const double wc = 1e-3 * 100.0 * std::pow(3.0 * 4.0, 1.2);
  EXPECT_NEAR(s[11], wc, 1e-5 * wc);
  EXPECT_EQ(s[8], 200.0f);
  EXPECT_EQ(s[9], 0.0f);
  EXPECT_EQ(s[12], 1e-15f);
  EXPECT_EQ(s[7], 0.0f);  // word 8 is left alone
  // The zero increment of the set-up call was integrated from the cap.
  EXPECT_EQ(con.paths().size(), 1u);
}

TEST_F(CapModelSetup, SetUpBelowTheModulusFloorUsesItsPressure) {
  ConsoleCapture con;
  auto pt = point6();
  pt.setup(iso(1.0f));
  // pmin = pa (3 (1 - 2 nu) EKMIN / (AKE pa))^(1/ANE) = 100 (0.03)^2 = 0.09.
  const double pmin = 100.0 * std::pow(3 * 0.5 * 1000.0 / (500.0 * 100.0), 2.0);
  ASSERT_LT(pmin, 1.0);
  auto pt2 = point6();
  pt2.setup(iso(0.05f));
  const double wc = 1e-3 * 100.0 * std::pow(3.0 * (pmin / 100) * (pmin / 100), 1.2);
  EXPECT_NEAR(pt2.sigip()[11], wc, 1e-4 * wc);
  EXPECT_EQ(pt2.sigip()[8], 0.05f);
}

TEST_F(CapModelPoint, IsotropicLoadingStaysOnTheCap) {
  ConsoleCapture con;
  auto pt = point6();
  pt.setup(iso(100.0f));
  gruv::testing::isotropic_compression(pt, -0.0005f, 40);
  const double p = -pt.stress()[0];
  ASSERT_GT(p, 150.0);
  const double wc = 1e-3 * 100.0 * std::pow(3.0 * (p / 100) * (p / 100), 1.2);
  EXPECT_NEAR(pt.sigip()[11], wc, 2e-3 * wc);
  const auto paths = con.paths();  // the set-up call's zero increment: 21
  for (size_t i = 1; i < paths.size(); ++i) EXPECT_EQ(paths[i], 22);
}

TEST_F(CapModelPoint, DrainedShearPeaksAtTheExpansiveRatio) {
  ConsoleCapture con;
  auto pt = point6();
  pt.setup(iso(100.0f));
  const auto path = gruv::testing::drained_triaxial(pt, std::vector<float>(400, -1e-4f));
  for (const auto& p : path) ASSERT_NEAR(p.stress[1], -100.0, 0.1);
  EXPECT_EQ(pt.sigip()[12], 1.0f);  // the expansive work has reached its peak
  const double r = expansive_ratio(path.back().stress, 0.3, 0.5, 100.0);
  EXPECT_NEAR(r, 0.5, 1e-3);
}

TEST_F(CapModelPoint, ElasticStepIsTheMatrixTimesTheIncrement) {
  ConsoleCapture con;
  auto pt = point6();
  pt.setup(iso(200.0f));
  pt.step({2e-4f, 2e-4f, 2e-4f, 0, 0, 0});  // unload off the cap
  // Any shear meets the expansive surface of a fresh point: unload further
  // along the isotropic axis.
  const Vec6 d = {1e-5f, 1e-5f, 1e-5f, 0, 0, 0};
  const Vec6 s0 = pt.stress();
  pt.step(d);
  EXPECT_EQ(con.paths().back(), 11);
  for (int i = 1; i <= 6; ++i) {
    double ds = 0;
    for (int j = 1; j <= 6; ++j) ds += pt.dmat(i, j) * d[j - 1];
    EXPECT_NEAR(pt.stress()[i - 1] - s0[i - 1], ds, 1e-4 * std::fabs(ds) + 1e-5) << i;
  }
}

}  // namespace
}  // namespace adv_test
