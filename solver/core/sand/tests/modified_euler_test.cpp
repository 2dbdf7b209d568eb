// The sub-stepped plastic part of the plane form: when word 61 chooses it,
// how close it stays to the forward-Euler step on small increments, and the
// start states it must return unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solver/core/sand/tests/sand_point.h"

using namespace solver::sand;
using namespace sandtest;

namespace {

// Undrained-like cyclic shear of a plane point (solver signs) from an
// anisotropic start, with word 61 and the switch as given; the SIGIP words
// after every step.
std::vector<std::vector<float>> cyclic_path(float word61, bool scheme_switch, float gamma) {
  Point pt;
  pt.plane = true;
  pt.props = sand_props(0.55f, 476.0f, 0.53f, 101.3f, 0.0f);
  pt.props[60] = word61;
  pt.ctl.SCHEME_WORD = scheme_switch;
  pt.init(Vec6{-80, -120, -100, -10, 0, 0});
  std::vector<std::vector<float>> out;
  for (int k = 0; k < 240; ++k) {
    const float g = (k / 60) % 2 == 0 ? gamma : -gamma;
    pt.step(Vec6{0, 0, 0, g, 0, 0});
    out.push_back(pt.sigip);
  }
  return out;
}

struct Call {
  SandWork w;
  float S0[6], E0[6], EE0[6], E1[6] = {}, S1[6], A1[6], Z1[6], EE1[6], R[6] = {}, DG = -1, VR, G, K;
  explicit Call(const SandWork& start) : w(start) {
    std::copy(w.Stress, w.Stress + 6, S0);
    std::copy(w.Strain, w.Strain + 6, E0);
    std::copy(w.ElasticStrain, w.ElasticStrain + 6, EE0);
    std::copy(E0, E0 + 6, E1);
  }
  void run() {
    SA2D_MODIFIEDEULER(w, S0, E0, EE0, w.s.BackRatio, w.s.Fabric, w.s.BackRatioIn, w.s.BackRatioInPrev, E1, EE1, S1,
                       A1, Z1, DG, VR, G, K, w.DEL, w.DEP, R, w.s.FabricAtRev, w.s.BackRatioAtRev, 3);
  }
  // The start state came back: stress, back ratio, fabric, and the whole
  // increment as elastic strain.
  void expect_start_returned() const {
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(S1[i], S0[i]) << i;
      EXPECT_EQ(A1[i], w.s.BackRatio[i]) << i;
      EXPECT_EQ(Z1[i], w.s.Fabric[i]) << i;
      EXPECT_FLOAT_EQ(EE1[i], EE0[i] + (E1[i] - E0[i])) << i;
    }
  }
};

}  // namespace

TEST(SandModifiedEuler, WordSixtyOneChoosesItOnlyUnderTheSwitch) {
  const auto fe = cyclic_path(0.0f, true, 2e-5f);
  // The switch off (the 3D solver): word 61 is not read.
  EXPECT_EQ(cyclic_path(1.0f, false, 2e-5f), fe);
  // Integer part 0 is the forward-Euler step.
  EXPECT_EQ(cyclic_path(0.5f, true, 2e-5f), fe);
  const auto me = cyclic_path(1.0f, true, 2e-5f);
  EXPECT_NE(me, fe);
  // Small increments: the two steppers follow the same stress path (the
  // words 1, 2, 4 against the size of the stress).
  float worst = 0.0f, plastic = 0.0f;
  for (std::size_t k = 0; k < fe.size(); ++k) {
    const float size = std::fabs(fe[k][0]) + std::fabs(fe[k][1]);
    for (int w : {0, 1, 3}) worst = std::max(worst, std::fabs(me[k][w] - fe[k][w]) / size);
    plastic = std::max(plastic, fe[k][36]);  // rmDGamma
  }
  EXPECT_GT(plastic, 0.0f);
  EXPECT_LT(worst, 2e-3f);
}

TEST(SandModifiedEuler, NegativePressureDownToTheSmallestStepKeepsTheStart) {
  Call c(loaded(true, Vec6{-1, -1, -1, 0, 0, 0}));
  // An extension that drives the pressure negative even over a ten-thousandth of it.
  c.E1[0] = c.E0[0] - 5.0f;
  c.E1[1] = c.E0[1] - 5.0f;
  c.w.s.DGamma = 0.3f;
  c.run();
  c.expect_start_returned();
  EXPECT_EQ(c.DG, 0.0f);
  EXPECT_EQ(c.w.s.DGamma, 0.0f);
}

TEST(SandModifiedEuler, ANonFiniteEstimateAbandonsTheIncrement) {
  Call c(loaded(true, Vec6{-80, -120, -100, -10, 0, 0}));
  c.w.mat.H0 = std::numeric_limits<float>::quiet_NaN();  // a plastic modulus that is not a number
  c.E1[2] = c.E0[2] + 1e-3f;
  c.run();  // returns, rather than sizing the sub-step down for ever
  c.expect_start_returned();
  EXPECT_EQ(c.DG, 0.0f);
}

TEST(SandModifiedEuler, AStartAtZeroPressureIsLiftedToAFifthOfTheFloor) {
  Call c(loaded(true, Vec6{-80, -120, -100, -10, 0, 0}));
  for (int i = 0; i < 3; ++i) c.S0[i] = 0.0f;
  for (int i = 0; i < 3; ++i) c.w.s.BackRatio[i] = 0.0f;
  c.run();  // no increment: a zero error, one sub-step to the end
  const float lift = c.w.s.Pmin / 5.0f;
  EXPECT_FLOAT_EQ(c.S1[0], lift);
  EXPECT_FLOAT_EQ(c.S1[1], lift);
  EXPECT_EQ(c.S1[2], 0.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.EE1[i], c.EE0[i]);
}
