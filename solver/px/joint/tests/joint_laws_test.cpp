// The PX joint laws against their closed forms: the elastic case, the normal
// curve with its extended end segments, the Coulomb limit, the PJ and CJ end
// laws, the driver's sub-steps and tangent scaling, and the averages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "solver/px/joint/joint_laws.h"
#include "solver/px/runctl/substeps.h"

namespace solver::px {
namespace {

// KN 1000, KS 400, TJ 0.1, C 5, PHI 30 degrees; the curve (-0.03, -300),
// (-0.01, -40), (0, 0), (0.01, 1) with slopes 13000, 4000, 100.
constexpr float kPhi = 0.5235988f;
std::array<float, 11> set_row(float jtype) { return {jtype, 1000, 400, 0.1f, 0, 5, kPhi, 0, 0, 0, 0}; }
constexpr std::array<float, 8> kCurve = {-0.03f, -0.01f, 0.0f, 0.01f, -300, -40, 0, 1};

CURMAT curmat(float jtype) {
  CURMAT c;
  const auto row = set_row(jtype);
  fill_curmat(c, row.data(), 1.0);
  return c;
}
std::array<double, 8> curve() {
  std::array<double, 8> h{};
  for (int k = 0; k < 8; ++k) h[k] = kCurve[k];
  return h;
}

// One call of the face law from zero accumulated strain.
struct Face {
  double sig[5] = {}, D[16] = {};
  std::int32_t state = 7;
};
Face face(std::int32_t iopt, float jtype, double en, double g) {
  Face f;
  double X[4] = {}, DE[4] = {0, en, g, 0};
  const auto H = curve();
  MTPK11(iopt, static_cast<std::int32_t>(jtype), f.state, X, DE, f.sig, f.D, H.data(), curmat(jtype));
  EXPECT_EQ(X[1], en);
  EXPECT_EQ(X[2], g);
  return f;
}

TEST(PxJointLaws, ElasticCaseUsesTheStiffnessesAndKeepsTheState) {
  for (const auto& [iopt, jtype] : {std::pair{0, 1.0f}, std::pair{1, 0.0f}, std::pair{3, 0.5f}}) {
    SCOPED_TRACE(iopt);
    const Face f = face(iopt, jtype, -0.02, 0.5);
    EXPECT_DOUBLE_EQ(f.sig[1], -20.0);
    EXPECT_DOUBLE_EQ(f.sig[2], 200.0);
    EXPECT_EQ(f.sig[0], 0.0);
    EXPECT_EQ(f.sig[3], 0.0);
    EXPECT_EQ(f.D[0], 400.0);
    EXPECT_EQ(f.D[5], 1000.0);
    EXPECT_EQ(f.D[1], 0.0);
    EXPECT_EQ(f.D[4], 0.0);
    EXPECT_EQ(f.state, 7);
  }
}

// The normal curve: the first segment extends below e2 (below e1 too), the
// third above e3 (above e4 too); the shear sticks while far below its limit.
TEST(PxJointLaws, FaceNormalStressFollowsTheCurve) {
  struct Case {
    double en, sn, dn;
  };
  const Case cases[] = {
      {-0.05, -40 - 0.04 * 13000, 13000}, {-0.02, -40 - 0.01 * 13000, 13000}, {kCurve[1], -40, 4000},
      {-0.005, -20, 4000},               {0.0, 0.0, 100},                     {0.02, 2.0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.en);
    const Face f = face(1, 1.0f, c.en, 1.0e-6);
    // The curve's REAL values widened: within 2e-6.
    EXPECT_NEAR(f.sig[1], c.sn, 2e-6 * std::fabs(c.sn) + 1e-12);
    EXPECT_NEAR(f.D[5], c.dn, 2e-6 * c.dn);
    EXPECT_EQ(f.state, 0);  // sticking
    EXPECT_NEAR(f.sig[2], 400 * 1.0e-6, 1e-15);
    EXPECT_EQ(f.D[0], 400.0);
  }
}

// The shear limit C - tan(PHI) sn under compression, C without it; at and
// beyond the slip strain the joint slips at the limit with no shear tangent.
TEST(PxJointLaws, FaceShearSlipsAtTheCoulombLimit) {
  const double t30 = std::tan(static_cast<double>(kPhi));
  struct Case {
    double en, g, tau;
    std::int32_t state;
  };
  const double tmax_c = 5 + t30 * 20;  // sn = -20
  const Case cases[] = {
      {-0.005, 0.9 * tmax_c / 400, 0.9 * tmax_c, 0}, {-0.005, 1.000001 * tmax_c / 400, tmax_c, 1},
      {-0.005, -0.1, -tmax_c, 1},
      {0.0, 0.0125, 5.0, 1},  // sn 0: the limit is C; exactly at the slip strain it slips
      {0.005, 0.0124, 400 * 0.0124, 0},               {0.005, -0.02, -5.0, 1},
      {0.005, 1.0e-21, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.en << " " << c.g);
    const Face f = face(1, 1.0f, c.en, c.g);
    EXPECT_NEAR(f.sig[2], c.tau, 2e-6 * std::fabs(c.tau) + 1e-18);
    EXPECT_EQ(f.state, c.state);
    EXPECT_EQ(f.D[0], c.state == 1 ? 0.0 : 400.0);
  }
}

// No cohesion: in tension any shear strain slips with no shear stress.
TEST(PxJointLaws, NoCohesionInTensionCarriesNoShear) {
  CURMAT c = curmat(1.0f);
  c(6) = 0.0;
  double X[4] = {}, DE[4] = {0, 0.005, 1.0e-6, 0}, sig[5] = {}, D[16];
  std::int32_t state = 0;
  const auto H = curve();
  MTPK11(1, 1, state, X, DE, sig, D, H.data(), c);
  EXPECT_EQ(sig[2], 0.0);
  EXPECT_EQ(state, 1);
}

// PJ ends: the face law at each end, the tangents in D(1,1), D(1,2) (end A)
// and D(2,1), D(2,2) (end B); the state is left alone. CJ ends: the normal
// curve only, the state code that of end B.
TEST(PxJointLaws, PjAndCjEndLaws) {
  const CURMAT c = curmat(2.0f);
  const auto H = curve();
  double X[4] = {}, DE[4] = {1.0e-3, -0.005, 0.2, 0.005}, sig[5] = {}, D[16];
  std::int32_t state = 9;
  PJMTPK(1, 2, state, X, DE, sig, D, H.data(), c);
  EXPECT_EQ(state, 9);
  EXPECT_NEAR(sig[0], 0.4, 1e-12);
  EXPECT_NEAR(sig[1], -20.0, 1e-5);
  EXPECT_NEAR(sig[2], 5.0, 1e-12);  // end B in tension slips at C
  EXPECT_NEAR(sig[3], 0.5, 1e-6);
  EXPECT_EQ(D[0], 400.0);
  EXPECT_EQ(D[1], 0.0);
  EXPECT_NEAR(D[4], 4000.0, 1e-3);
  EXPECT_NEAR(D[5], 100.0, 1e-4);

  const CURMAT cj = curmat(3.0f);
  struct Case {
    double a, b;
    std::int32_t state;
  };
  for (const Case& k : {Case{0.005, -0.005, 0}, Case{-0.005, 0.005, 1}}) {
    double Xc[4] = {}, DEc[4] = {k.a, k.b, 0, 0}, s[5] = {}, Dc[16];
    std::int32_t st = 5;
    CJMTPK(1, 3, st, Xc, DEc, s, Dc, H.data(), cj);
    EXPECT_EQ(st, k.state);
    EXPECT_NEAR(s[0], k.a > 0 ? 0.5 : -20.0, 1e-5);
    EXPECT_NEAR(s[1], k.b > 0 ? 0.5 : -20.0, 1e-5);
    EXPECT_EQ(s[2], 0.0);
    EXPECT_EQ(Dc[4], 0.0);
    EXPECT_EQ(Dc[1], 0.0);
  }
}

// The driver: the point's block and strains in the state record, stored
// code = working code - 1 (a fresh point works with 1), KN and KS scaled by
// fEprev, the tangent by fE / fEprev; sub-steps do not change the result.
class PxJointDriver : public ::testing::Test {
 protected:
  std::vector<float> state = std::vector<float>(234, 0.0f);
  std::array<float, 11> row = set_row(1.0f);
  JointRun run;
  double D[16] = {};

  void call(int ip, int jp, const std::array<double, 4>& eps, int kind = 0) {
    JMATPC(ip, jp, eps.data(), D, 0, kind, state.data(), JointMaterial{row.data(), kCurve.data()}, run);
  }
  float& word(int n) { return state[static_cast<std::size_t>(n - 1)]; }
};

TEST_F(PxJointDriver, PointWordsAndScaledStiffness) {
  run.IOPT = 0;
  run.fEprev = 0.5f;
  run.fE = 0.25f;
  word(27 * 1 + 9 * 0 + 2 + 5) = 7.5f;  // the fifth word of point (2, 1)
  call(2, 1, {0, -0.02, 0.5, 0});
  const int block = 27 + 2, strain = 83 + 12;
  EXPECT_FLOAT_EQ(word(block + 2), -10.0f);  // KN 1000 x 0.5 x -0.02
  EXPECT_FLOAT_EQ(word(block + 3), 100.0f);  // KS 400 x 0.5 x 0.5
  EXPECT_EQ(word(block + 5), 7.5f);
  EXPECT_EQ(word(block), 0.0f);  // elastic: the fresh code 1 stored as 0
  EXPECT_FLOAT_EQ(word(strain + 1), -0.02f);
  EXPECT_FLOAT_EQ(word(strain + 2), 0.5f);
  EXPECT_DOUBLE_EQ(D[5], 1000.0 * 0.25);
  EXPECT_DOUBLE_EQ(D[0], 400.0 * 0.25);
  // A group without stiffness at the previous step: no tangent.
  run.fEprev = 0.0f;
  call(2, 1, {0, 0.001, 0, 0});
  EXPECT_EQ(D[5], 0.0);
  EXPECT_FLOAT_EQ(word(block + 2), 0.0f);
}

TEST_F(PxJointDriver, SubStepsGiveTheOneStepResult) {
  run.IOPT = 1;
  run.DSRNMAX = 0.001f;
  run.NSCMAX = 10;
  for (const double en : {-0.0034, -0.05}) {
    SCOPED_TRACE(en);
    std::fill(state.begin(), state.end(), 0.0f);
    call(1, 1, {0, en, 0.2 * en, 0});
    const std::vector<float> sub = state;
    run.IOPT = 2;  // the non-linear laws in one step
    std::fill(state.begin(), state.end(), 0.0f);
    call(1, 1, {0, en, 0.2 * en, 0});
    run.IOPT = 1;
    for (int k : {2, 3, 4, 5, 84, 85}) EXPECT_NEAR(sub[k - 1], state[k - 1], 1e-5 * std::fabs(state[k - 1])) << k;
    EXPECT_EQ(word(2), -1.0f);  // sticking: the working code 0 stored as -1
  }
}

// The sub-step count of the joint laws and MATPC: the nearest integer of
// the ratio, 1 to MAXCYCL; a ratio past the integer range (DSRNMAX 1e-30)
// takes MAXCYCL (its rounding overflowed), a NaN one, and a MAXCYCL of 0
// or below one.
TEST(PxSubSteps, NearestIntegerCappedBeforeRounding) {
  const struct {
    float ratio;
    std::int32_t maxcycl, n;
  } cases[] = {{3.4f, 10, 3},  {2.5f, 10, 3},   {0.2f, 10, 1},       {50.0f, 10, 10},         {9.6f, 10, 10},
               {3.4e27f, 10, 10}, {3e9f, 2000000, 2000000}, {std::nanf(""), 10, 1}, {5.0f, 0, 1}, {5.0f, -3, 1}};
  for (const auto& c : cases) EXPECT_EQ(substep_count(c.ratio, c.maxcycl), c.n) << c.ratio << " " << c.maxcycl;
}

TEST(PxJointAverages, RectangleGivesTheWeightedMeans) {
  // A face from x = 1 to x = 0 (c = -1, s = 0); end A from (1, h) down to
  // (1, 0), end B from (0, h) to (0, 0): both (0, -1).
  const double EA[4] = {-1, 0, 0, -1}, EB[4] = {-1, 0, 0, -1}, FF[4] = {-1, 0, 0, -1};
  const double S[4] = {3, -50, 1, -30}, W[2] = {1, 3};
  double sn = 0, tau = 0;
  PJAVSTRS(S, EA, EB, FF, W, sn, tau);
  EXPECT_DOUBLE_EQ(sn, (-50 * 1 + -30 * 3) / 4.0);
  EXPECT_DOUBLE_EQ(tau, (3 * 1 + 1 * 3) / 4.0);
  const double C[2] = {-50, -30};
  CJAVSTRS(C, EA, EB, FF, W, sn, tau);
  EXPECT_DOUBLE_EQ(sn, -35.0);
  EXPECT_EQ(tau, 0.0);
  const double none[2] = {0, 0};
  PJAVSTRS(S, EA, EB, FF, none, sn, tau);
  EXPECT_EQ(sn, 0.0);
  EXPECT_EQ(tau, 0.0);
}

}  // namespace
}  // namespace solver::px
