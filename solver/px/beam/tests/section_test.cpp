// Section points, strain-displacement rows and the closed-form stiffness
// and end forces of the PX beams.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/px/beam/section.h"
#include "solver/px/beam/tests/beam_fixture.h"

namespace solver::px::testing {
namespace {

struct SectionTest : BeamFixture, ::testing::Test {};

TEST_F(SectionTest, PointModeTakesTheRuleOfColumnNzMinusOne) {
  // Zone 1 of three points (column 2: the three-point Gauss rule) and zone
  // 3 of five (column 4: Gauss 3 with the zone edges at weight 0).
  BEAMRC& b = c.rc;
  b.KLAYB = 0;
  b.NLAYB[0] = 3, b.NLAYB[2] = 5;
  b.DEPB[0] = 0.3f, b.DEPB[2] = 0.2f;
  b.MSECB[0] = 4, b.MSECB[2] = 7;
  b.WIDB[0] = 2.0f, b.WIDB[2] = 3.0f;
  b.YTOPB = 0.2f;  // zone 1 on [-0.3, 0], zone 3 on [0, 0.2]
  const struct {
    float y, h;
    int ms;
    float wd;
  } want[8] = {{-0.15f - 0.774596f * 0.15f, 0.555555f * 0.15f, 4, 2.0f},
               {-0.15f, 0.888888f * 0.15f, 4, 2.0f},
               {-0.15f + 0.774596f * 0.15f, 0.555555f * 0.15f, 4, 2.0f},
               {0.0f, 0.0f, 7, 3.0f},
               {0.1f - 0.774596f * 0.1f, 0.555555f * 0.1f, 7, 3.0f},
               {0.1f, 0.888888f * 0.1f, 7, 3.0f},
               {0.1f + 0.774596f * 0.1f, 0.555555f * 0.1f, 7, 3.0f},
               {0.2f, 0.0f, 7, 3.0f}};
  float y = 0, h = 0, wd = 0;
  std::int32_t ms = 0;
  for (int L = 1; L <= 8; ++L) {
    BMPOINT(c, L, y, h, ms, wd);
    const auto& w = want[L - 1];
    EXPECT_NEAR(y, w.y, 1e-6) << L;
    EXPECT_NEAR(h, w.h, 1e-6) << L;
    EXPECT_EQ(ms, w.ms) << L;
    EXPECT_EQ(wd, w.wd) << L;
  }
}

TEST_F(SectionTest, EqualLayersRunUpwardAndAnEmptyZoneLosesItsDepth) {
  BEAMRC& b = c.rc;
  b.KLAYB = 1;
  b.NLAYB[0] = 2, b.NLAYB[1] = 0, b.NLAYB[2] = 2;
  b.DEPB[0] = 0.2f, b.DEPB[1] = 0.5f, b.DEPB[2] = 0.4f;
  b.YTOPB = 0.3f;
  float y = 99, h = 0, wd = 0;
  std::int32_t ms = 0;
  const float want_y[4] = {-0.25f, -0.15f, 0.0f, 0.2f}, want_h[4] = {0.1f, 0.1f, 0.2f, 0.2f};
  for (int L = 1; L <= 4; ++L) {
    BMPOINT(c, L, y, h, ms, wd);
    EXPECT_NEAR(y, want_y[L - 1], 1e-6) << L;
    EXPECT_NEAR(h, want_h[L - 1], 1e-6) << L;
  }
  EXPECT_EQ(b.DEPB[1], 0.0f);
}

// Strain rows against displacement fields the element reproduces exactly:
// rigid motion, constant axial strain, constant curvature and (nine
// freedoms) a constant shear angle.
TEST(BeamStrainRows, ReproduceRigidMotionStretchBendingAndShear) {
  const float L = 2.0f;
  struct Field {
    const char* name;
    std::vector<double> u6;  // node I x, y, rotation; node J x, y, rotation
    double u7, u8, u9;       // nine freedoms: mid-length axial, internal rotations
    double eps_at_y1, gamma;  // at y = 1 (scales with y for bending)
  };
  const std::vector<Field> fields = {
      {"translation", {1, 2, 0, 1, 2, 0}, 1, 0, 0, 0, 0},
      {"rotation", {0, 0, 0.3, 0, 0.3 * L, 0.3}, 0, 0, 0, 0, 0},
      {"stretch", {0, 0, 0, L, 0, 0}, L / 2, 0, 0, 1, 0},
      {"curvature 1", {0, 0, 0, 0, L * L / 2, L}, 0, 0, 0, -1, 0},
      {"shear angle", {0, 0, 0, 0, 0, 0}, 0, 0.1, 0.1, 0, 0.1},
  };
  for (std::int32_t N : {6, 9}) {
    for (const Field& f : fields) {
      if (N == 6 && f.gamma != 0) continue;
      std::vector<double> u = f.u6;
      u.insert(u.end(), {f.u7, f.u8, f.u9});
      for (float xi : {0.0f, 0.3f, 1.0f}) {
        double B[18] = {};
        BMTXB(B, xi, 1.0f, N, L);
        double e = 0, g = 0;
        for (int k = 0; k < N; ++k) e += B[2 * k] * u[k], g += B[2 * k + 1] * u[k];
        EXPECT_NEAR(e, f.eps_at_y1, 1e-6) << f.name << " N " << N << " xi " << xi;
        EXPECT_NEAR(g, f.gamma, 1e-6) << f.name << " N " << N << " xi " << xi;
      }
    }
  }
}

TEST_F(SectionTest, SpecialStiffnessForms) {
  rectangle(2.0f, 0.5f, 1.0f, 4, 1000.0f, 0.25f);
  std::array<double, 81> K;
  // A link of three springs, whatever A, I, E and L.
  c.rc.KRELB = 3;
  c.SPRB = {10.0f, 20.0f, 30.0f};
  K.fill(7.0);
  BMSTIF(c, K.data(), 1.0f);
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 9; ++j) {
      double want = 0;
      if (i <= 6 && j <= 6 && (i - j) % 3 == 0) want = (i == j ? 1 : -1) * 10.0 * ((i - 1) % 3 + 1);
      EXPECT_EQ(at(K, i, j), want) << i << "," << j;
    }
  // KRELB -12: 12 E' I / L^3 at (5, 5) and nothing else, however full the
  // matrix was.
  c.rc.KRELB = -12;
  K.fill(7.0);
  BMSTIF(c, K.data(), 2.0f);
  const double I = 0.5 * 0.5 * 0.5 / 12;
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 9; ++j)
      EXPECT_NEAR(at(K, i, j), i == 5 && j == 5 ? 12 * 2000.0 * I / 8 : 0.0, 1e-9) << i << "," << j;
}

TEST_F(SectionTest, NineFreedomShearTermTakesTheMagnitudeOfShfb) {
  rectangle(2.0f, 0.5f, 1.0f, 4, 1000.0f, 0.25f);
  nine_freedoms();
  std::array<double, 81> Kp, Km;
  c.rc.SHFB = 0.8f;
  BMSTIF(c, Kp.data(), 1.0f);
  c.rc.SHFB = -0.8f;
  BMSTIF(c, Km.data(), 1.0f);
  EXPECT_EQ(Kp, Km);
  const double G = 1000.0 / 2.5, A = 0.5, ei = 1000.0 * 0.5 * 0.5 * 0.5 / 12 / 2;
  EXPECT_NEAR(at(Kp, 8, 8), G * 0.8 * A * 2 / 3 + ei, 1e-3);
  EXPECT_NEAR(at(Kp, 8, 9), G * 0.8 * A * 2 / 6 - ei, 1e-3);
}

TEST_F(SectionTest, EndForcesAccumulateWithThePreviousThermalStepOnce) {
  rectangle(2.0f, 0.5f, 1.0f, 4, 1000.0f, 0.25f);
  std::array<double, 81> K;
  BMSTIF(c, K.data(), 1.0f);
  const double U[9] = {0, 0, 0, 0.001, 0.002, 0.003, 0, 0, 0};
  c.heated = true;
  c.temp = {0.0f, 0.0f, 1.0e-3f, 2.0e-3f};
  c.run.ITER = 1;
  BMFORCE(c, U, K.data(), 0.5f);
  const float* F = c.st.FELB;
  const double E = 1000, A = 0.5, I = 0.5 * 0.5 * 0.5 / 12;
  EXPECT_NEAR(F[3], at(K, 4, 4) * 0.001 - 1.0e-3 * 0.5 * E * A, 1e-6);
  EXPECT_EQ(F[0], -F[3]);
  EXPECT_NEAR(F[5], at(K, 6, 5) * 0.002 + at(K, 6, 6) * 0.003 + 2.0e-3 * 0.5 * E * I, 1e-6);
  EXPECT_FLOAT_EQ(F[2], -F[5] - F[4] * 2.0f);
  // A later iteration of the step adds the increment's forces only.
  const float f4 = F[3];
  c.run.ITER = 2;
  BMFORCE(c, U, K.data(), 0.5f);
  EXPECT_NEAR(F[3], f4 + at(K, 4, 4) * 0.001, 1e-6);
}

}  // namespace
}  // namespace solver::px::testing
