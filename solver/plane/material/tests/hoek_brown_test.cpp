// The plane Hoek-Brown model: the strength of a cone fitted to a friction
// angle and cohesion in triaxial compression and extension, the update
// against the 3D model on four components, the modulus tables and the
// cut-off.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/plane/material/tests/plane_fixture.h"

namespace planetest {
namespace {

// Form 1 fitted to phi 30, c 10 at the compression and extension meridians:
// A1 = 6 sin(phi)/(3 - sin(phi)), A0 = 6 c cos(phi)/(3 - sin(phi)),
// e = (3 - sin(phi))/(3 + sin(phi)); K 1e4, G 6e3, associated flow.
std::vector<float> cone_props() {
  std::vector<float> p(133, 0.0f);
  p[1] = 3.0f;
  p[31] = 1.0e4f;
  p[32] = 6.0e3f;
  p[40] = 1.0f;
  p[41] = 6.0f * 10.0f * std::cos(0.52359878f) / 2.5f;
  p[42] = 1.2f;
  p[43] = 0.0f;
  p[44] = 0.714286f;
  p[45] = 1.0e6f;
  p[47] = 1.0f;
  return p;
}

float deviator(const Vec6& s) {
  const float a = s[0] - s[1], b = s[1] - s[2], c = s[2] - s[0];
  return std::sqrt((a * a + b * b + c * c) / 2.0f + 3.0f * s[3] * s[3]);
}

TEST(PlaneHoekBrown, TriaxialStrengthOfTheFittedCone) {
  // Lateral stresses held at 100 (compression), axial strain along y: the
  // Mohr-Coulomb strengths q = 234.641 in compression, 78.214 in extension.
  for (auto [de, q] : {std::pair{-5e-4f, 234.641f}, std::pair{5e-4f, 78.214f}}) {
    PlaneMaterialStep st = plane_step();
    MaterialPoint pt(plane_entry(st), cone_props(), 40, 2);
    pt.setup({-100, -100, -100, 0, 0, 0});
    const auto path = gruv::testing::drained_triaxial(pt, std::vector<float>(80, de), 1);
    ASSERT_TRUE(path.back().converged);
    EXPECT_NEAR(deviator(path.back().stress), q, 0.05f) << de;
    EXPECT_NEAR(path.back().stress[0], -100.0f, 1e-3f);
    EXPECT_EQ(pt.sigip()[11], 2.0f);  // plastic
  }
}

TEST(PlaneHoekBrown, FourComponentsMatchTheThreeDModel) {
  PlanePoint p2(3);
  mattest::Point p3;
  const std::vector<float> props = cone_props();
  std::copy(props.begin(), props.end(), p2.props.begin());
  std::copy(props.begin(), props.end(), p3.props.begin());
  for (int i = 0; i < 3; ++i) p2.sig[i] = p3.sig[static_cast<std::size_t>(i)] = -100.0f;
  solver::material::MaterialStep st3 = mattest::step();
  auto both = [&](const Vec4& de, int iupd) {
    p2.call(de, iupd);
    p3.eps = {de[0], de[1], de[2], de[3], 0.0f, 0.0f};
    solver::material::SKMODL(p3.sig.data(), p3.eps.data(), p3.d.data(), iupd, 1, p3.props.data(), 6,
                             p3.wrk.data(), 40, st3);
  };
  both({}, 0);
  for (int k = 0; k < 30; ++k) {
    both({-2e-4f, 4e-4f, -1e-4f, k < 20 ? 6e-4f : -6e-4f}, 1);
    for (int i = 1; i <= 4; ++i) {
      EXPECT_FLOAT_EQ(p2.S(i), p3.S(i)) << k;
      for (int j = 1; j <= 4; ++j) EXPECT_FLOAT_EQ(p2.D(i, j), p3.D(i, j)) << k;
    }
    for (int w : {9, 12}) EXPECT_EQ(p2.S(w), p3.S(w)) << k;
  }
  EXPECT_EQ(p2.S(12), 2.0f);
}

// Tables: loading pressures 0, 50, 100 with moduli 1000, 2000, 3000;
// unloading pressures 0, 1000 with 5000, 6000. Poisson's ratio from K, G.
PlanePoint table_point() {
  PlanePoint p(3);
  const std::vector<float> props = cone_props();
  std::copy(props.begin(), props.end(), p.props.begin());
  p.P(49) = 1.0f;
  p.P(50) = 1.0f;
  const float t[] = {3, 0, 50, 100, 1000, 2000, 3000, 2, 0, 1000, 5000, 6000};
  for (int i = 0; i < 12; ++i) p.P(51 + i) = t[i];
  return p;
}

// The bulk modulus the call used, from the matrix with nu 0.25 of K, G.
float table_modulus(const PlanePoint& p) { return p.D(1, 1) * (1.0f + 0.25f) / (3.0f * (1.0f - 0.25f)); }

TEST_F(MaterialJob, PlaneHoekBrownModulusTables) {
  struct Case {
    const char* what;
    float p, pmax;  // pressure of the state, largest past pressure (0: first call)
    float K;
  } cases[] = {
      {"key on an interior point takes the lower modulus", 50, 0, 1000},
      {"between points", 75, 0, 2000},
      {"below the first pressure: the first modulus", -10, 0, 1000},
      {"unloading: second table at the largest past pressure", 30, 80, 5000},
  };
  for (const Case& c : cases) {
    PlanePoint p = table_point();
    for (int i = 1; i <= 3; ++i) p.S(i) = -c.p;
    p.S(9) = c.pmax == 0 ? 1.0e20f : -c.pmax;
    p.call({}, 1);
    EXPECT_NEAR(table_modulus(p), c.K, c.K * 1e-5f) << c.what;
  }
  PlanePoint p = table_point();
  for (int i = 1; i <= 3; ++i) p.S(i) = -150.0f;
  p.S(9) = 1.0e20f;
  try {
    p.call({}, 1);
    ADD_FAILURE() << "a key above the table ran";
  } catch (const MaterialFailure& f) {
    EXPECT_EQ(std::string(f.what()), " K IS GREATER THAN NBP IN BMDLUS \n K =     3 NBP =     3");
  }
}

TEST(PlaneHoekBrown, RatioZeroAndTheCutOffWithoutTheMatrix) {
  PlanePoint p(3);
  const std::vector<float> props = cone_props();
  std::copy(props.begin(), props.end(), p.props.begin());
  const Vec4 de = {0, -1e-3f, 0, 0};
  MTPK3(p.sig.data(), de.data(), p.d.data(), 0, 0, 2, p.props.data(), 1.0f, 0.0f, 40, p.st);
  for (float x : p.d) EXPECT_EQ(x, 0.0f);
  EXPECT_LT(p.S(2), -10.0f);  // the stresses moved
  // The cut-off caps a pull also when the global matrix is not re-formed.
  PlanePoint q(3);
  std::copy(props.begin(), props.end(), q.props.begin());
  q.P(34) = 1.0f;
  q.P(35) = q.P(36) = 10.0f;
  q.P(37) = 0.5f;
  for (int i = 1; i <= 3; ++i) q.S(i) = -100.0f;
  q.call({}, 0, 0);
  q.call({0, 1.5e-2f, 0, 0}, 1, 0);
  EXPECT_NEAR(q.S(2), 0.5f, 1e-4f);  // the model's own strength is 1.16
  EXPECT_EQ(q.S(13), 1.0f);
}

}  // namespace
}  // namespace planetest
