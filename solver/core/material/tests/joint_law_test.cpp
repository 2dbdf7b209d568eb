// Joint law of class 11: the two slip kernels, the normal-stress curve, the
// class driver by joint type and the P and C joint stations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/material/joint_law.h"
#include "solver/core/material/tests/joint_open_cases.h"
#include "solver/core/material/tests/material_fixture.h"

namespace {

using namespace solver::material;
using mattest::Point;

constexpr float kPhi30 = 0.52359878f;

JointKernel kernel(float C, float PHI, float FLOW = 0.0f, float TLIM = -1.0e6f) {
  JointKernel k;
  k.KS = 100.0f;
  k.KN = 1000.0f;
  k.PHI = PHI;
  k.C = C;
  k.FLOW = FLOW;
  k.TLIM = TLIM;
  return k;
}

TEST(JointSubsteps, AtLeastTenCappedByNscmax) {
  const float d[3] = {0.0f, -1.0f, 0.5f};
  struct Case {
    float dsrnmax;
    int nscmax, n;
  } cases[] = {
      {0.0f, 1000, 10},     // no strain size: exactly 10
      {0.01f, 1000, 100},   // 1 / 0.01
      {0.01f, 50, 50},      // capped
      {0.01f, 3, 10},       // the cap never goes below 10
      {1.0f / 25.5f, 1000, 26},  // halves round away from zero
      {1.0e-12f, 2000000, 1000000},  // ratio capped at 1e6
  };
  for (const auto& c : cases) EXPECT_EQ(joint_substeps(d, 3, c.dsrnmax, c.nscmax), c.n) << c.dsrnmax;
}

TEST(CoupledKernel, StuckSlipOnSurfaceAndOpen) {
  // Elastic: far inside the surface.
  {
    float s[3] = {0.0f, 0.0f, 10.0f}, D[9];
    const float de[3] = {0.001f, 0.0f, 0.001f};
    int code = -1;
    DJOINT(code, de, s, D, kernel(1.0f, kPhi30));
    EXPECT_EQ(code, JOINT_STUCK);
    EXPECT_FLOAT_EQ(s[0], 0.1f);
    EXPECT_FLOAT_EQ(s[2], 11.0f);
    EXPECT_FLOAT_EQ(D[0], 100.0f);
    EXPECT_FLOAT_EQ(D[8], 1000.0f);
    EXPECT_EQ(D[1], 0.0f);
  }
  // A trial exactly on the surface (F = 0) slips; PHI 0 keeps g = C = 1.
  {
    float s[3] = {0.0f, 0.0f, 5.0f}, D[9];
    const float de[3] = {0.01f, 0.0f, 0.0f};
    int code = -1;
    DJOINT(code, de, s, D, kernel(1.0f, 0.0f));
    EXPECT_EQ(code, JOINT_SLIP);
    EXPECT_NEAR(s[0], 1.0f, 1e-6);
    EXPECT_NEAR(s[2], 5.0f, 1e-6);
  }
  // Shear plateau at C + sn tan(PHI) without dilation; the normal row stays
  // elastic, the shear tangent vanishes along the slip direction.
  {
    float s[3] = {0.0f, 0.0f, 10.0f}, D[9];
    const float de[3] = {0.5f, 0.0f, 0.0f};
    int code = -1;
    DJOINT(code, de, s, D, kernel(1.0f, kPhi30));
    const float g = 1.0f + 10.0f * std::tan(kPhi30);
    EXPECT_EQ(code, JOINT_SLIP);
    EXPECT_NEAR(s[0], g, 1e-5 * g);
    EXPECT_NEAR(s[1], 0.0f, 1e-6);
    EXPECT_NEAR(s[2], 10.0f, 1e-5);
    EXPECT_NEAR(D[0], 0.0f, 1e-3);       // d tau1 / d eps1
    EXPECT_NEAR(D[8], 1000.0f, 1e-3);    // normal stiffness kept
  }
  // Start stress outside the surface: no crossing search, ends on it.
  {
    float s[3] = {3.0f, 0.0f, 0.0f}, D[9];
    const float de[3] = {0.001f, 0.0f, 0.0f};
    int code = -1;
    DJOINT(code, de, s, D, kernel(1.0f, kPhi30));
    EXPECT_EQ(code, JOINT_SLIP);
    EXPECT_NEAR(std::hypot(s[0], s[1]), 1.0f, 1e-6);
  }
  // Opening: the trial normal stress reaches the tension limit.
  {
    float s[3] = {0.1f, 0.0f, 0.5f}, D[9];
    const float de[3] = {0.0f, 0.0f, -0.01f};
    int code = -1;
    DJOINT(code, de, s, D, kernel(1.0f, kPhi30, 0.0f, -2.0f));
    EXPECT_EQ(code, JOINT_OPEN);
    for (float v : s) EXPECT_EQ(v, 0.0f);
    for (float v : D) EXPECT_EQ(v, 0.0f);
  }
}

TEST(CoupledKernel, TangentAtTheApexIsElastic) {
  const float s[3] = {0.0f, 0.0f, 0.0f};
  float D[9];
  DJDMTRX(s, D, kernel(0.0f, kPhi30));
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(std::isfinite(D[i]));
  EXPECT_FLOAT_EQ(D[0], 100.0f);
  EXPECT_FLOAT_EQ(D[8], 1000.0f);
  float t[3] = {0.0f, 0.0f, 4.0f};
  DJDRFTB(t, kPhi30, 0.0f);
  EXPECT_EQ(t[0], 0.0f);
  EXPECT_EQ(t[1], 0.0f);
}

TEST(ShearKernel, ExactCrossingExplicitReturnAndOpenEntry) {
  // From zero shear with g 1 and an increment of 2: alpha 0.5, ends at (1, 0).
  {
    float t[2] = {0.0f, 0.0f}, D[4];
    const float dg[2] = {0.02f, 0.0f};
    const float shoot[2] = {2.0f, 0.0f};
    EXPECT_FLOAT_EQ(DSSHOOT(t, shoot, 1.0f), 0.5f);
    int code = JOINT_STUCK;
    DSJOINT(code, dg, t, D, 100.0f, 1.0f, 0.0f, 0.0f, 100);
    EXPECT_EQ(code, JOINT_SLIP);
    EXPECT_NEAR(t[0], 1.0f, 1e-6);
    EXPECT_NEAR(t[1], 0.0f, 1e-6);
    EXPECT_NEAR(D[0], 0.0f, 1e-4);
    EXPECT_NEAR(D[3], 100.0f, 1e-3);
  }
  // Start outside: scaled onto the circle first.
  {
    float t[2] = {0.0f, 4.0f}, D[4];
    const float dg[2] = {0.0f, 0.0001f};
    int code = JOINT_STUCK;
    DSJOINT(code, dg, t, D, 100.0f, 2.0f, 0.0f, 0.0f, 100);
    EXPECT_NEAR(t[1], 2.0f, 1e-6);
  }
  // Flow ratio -2.0: strength equal to the trial norm already slips, with a
  // zero matrix; above it the point sticks.
  {
    float t[2] = {0.0f, 0.0f}, D[4];
    const float dg[2] = {0.03f, 0.04f};  // trial norm 5
    int code = JOINT_STUCK;
    DSJOINT(code, dg, t, D, 100.0f, 5.0f, -2.0f, 0.0f, 100);
    EXPECT_EQ(code, JOINT_SLIP);
    EXPECT_FLOAT_EQ(std::hypot(t[0], t[1]), 5.0f);
    for (float v : D) EXPECT_EQ(v, 0.0f);
    t[0] = t[1] = 0.0f;
    DSJOINT(code, dg, t, D, 100.0f, 5.1f, -2.0f, 0.0f, 100);
    EXPECT_EQ(code, JOINT_STUCK);
    EXPECT_FLOAT_EQ(D[0], 100.0f);
    EXPECT_EQ(D[1], 0.0f);
  }
  // Entry code 0: already open.
  {
    float t[2] = {1.0f, 1.0f}, D[4] = {9, 9, 9, 9};
    const float dg[2] = {0.01f, 0.0f};
    int code = JOINT_OPEN;
    DSJOINT(code, dg, t, D, 100.0f, 5.0f, 0.0f, 0.0f, 100);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(D[0], 0.0f);
  }
  // Zero shear stress: the slipping tangent is the elastic block.
  {
    const float t[2] = {0.0f, 0.0f};
    float D[4];
    DSDMTRX(t, D, 50.0f);
    EXPECT_EQ(D[0], 50.0f);
    EXPECT_EQ(D[3], 50.0f);
    EXPECT_EQ(D[1], 0.0f);
  }
}

// A joint set: KN 1000, KS 100, C 1, PHI 30 degrees, a curve through
// (-0.01, -20) (0, 0) (0.01, 2) (0.02, 3): tensile strength 3.
Point joint_set(float nm, float flow) {
  Point p;
  p.P(2) = 11.0f;
  p.P(31) = nm;
  p.P(32) = 1000.0f;
  p.P(33) = 100.0f;
  p.P(35) = flow;
  p.P(36) = 1.0f;
  p.P(37) = kPhi30;
  const float x[4] = {-0.01f, 0.0f, 0.01f, 0.02f}, y[4] = {-20.0f, 0.0f, 2.0f, 3.0f};
  for (int i = 0; i < 4; ++i) {
    p.P(41 + i) = x[i];
    p.P(45 + i) = y[i];
  }
  return p;
}

TEST(NormalCurve, SegmentsSlopesAndLimit) {
  Point p = joint_set(1.0f, -1.0f);
  struct Case {
    float x, y, s;
  } cases[] = {
      {-0.02f, -40.0f, 2000.0f},  // first segment continues below x0
      {-0.005f, -10.0f, 2000.0f},
      {0.005f, 1.0f, 200.0f},
      {0.015f, 2.5f, 100.0f},
      {0.05f, 6.0f, 100.0f},      // last segment continues beyond x3
  };
  for (const auto& c : cases) {
    float slope, value, limit;
    const float r = NJOINT(p.props.data(), c.x, slope, value, limit);
    EXPECT_NEAR(r, -c.y, 1e-4) << c.x;
    EXPECT_EQ(value, r);
    EXPECT_NEAR(slope, c.s, 1e-2) << c.x;
    EXPECT_EQ(limit, -3.0f);
    float y, s;
    CJNSS(c.x, y, s, p.props.data());
    EXPECT_NEAR(y, c.y, 1e-4);
  }
  p.P(31) = 0.0f;  // below type 1 the C station is linear
  float y, s;
  CJNSS(0.002f, y, s, p.props.data());
  EXPECT_FLOAT_EQ(y, 2.0f);
  EXPECT_FLOAT_EQ(s, 1000.0f);
}

TEST(Mtpk11, LinearJointIsSecant) {
  Point p = joint_set(0.0f, 0.0f);
  p.S(23) = -0.002f;
  p.S(25) = 0.01f;
  p.S(26) = -0.03f;
  MTPK11(p.sig.data(), p.eps.data(), p.d.data(), 0, 1, p.props.data(), 6, 2.0f, 0.5f, 40);
  EXPECT_FLOAT_EQ(p.S(3), -4.0f);
  EXPECT_FLOAT_EQ(p.S(5), 2.0f);
  EXPECT_FLOAT_EQ(p.S(6), -6.0f);
  EXPECT_EQ(p.S(8), 1000.0f);  // normal stiffness at initialisation
  EXPECT_FLOAT_EQ(p.D(1, 1), 100.0f);   // ks PCFAC PCRAT
  EXPECT_FLOAT_EQ(p.D(3, 3), 1000.0f);
  EXPECT_EQ(p.D(1, 3), 0.0f);
  EXPECT_EQ(p.D(4, 4), -7.0f);  // outside the 3 x 3 block untouched
}

TEST(Mtpk11, CoupledJointSlidesAtItsStrength) {
  Point p = joint_set(1.0f, 0.0f);
  p.P(48) = 1.0f;
  p.S(3) = -10.0f;  // 10 in compression
  p.eps[5] = 0.5f;  // component 6: the first tangential direction
  MTPK11(p.sig.data(), p.eps.data(), p.d.data(), 1, 1, p.props.data(), 6, 1.0f, 1.0f, 40);
  const float g = 1.0f + 10.0f * std::tan(kPhi30);
  EXPECT_NEAR(p.S(6), g, 1e-5 * g);
  EXPECT_NEAR(p.S(5), 0.0f, 1e-6);
  EXPECT_NEAR(p.S(3), -10.0f, 1e-5);
  EXPECT_NEAR(p.D(3, 3), 1000.0f, 1e-3);
  EXPECT_NEAR(p.D(1, 1), 0.0f, 1e-3);
}

TEST(Mtpk11, SeparatedJointFollowsTheCurve) {
  // Closed, elastic in shear.
  Point p = joint_set(1.0f, -1.0f);
  p.S(23) = -0.005f;  // y = -10
  p.eps[4] = 0.001f;  // component 5
  MTPK11(p.sig.data(), p.eps.data(), p.d.data(), 1, 1, p.props.data(), 6, 1.0f, 1.0f, 40);
  EXPECT_NEAR(p.S(3), -10.0f, 1e-4);
  EXPECT_NEAR(p.S(5), 0.1f, 1e-6);
  EXPECT_NEAR(p.D(2, 2), 100.0f, 1e-4);  // component 5 row holds Ds(1,1)
  EXPECT_NEAR(p.D(3, 3), 2000.0f, 1e-2);
  // Past the tensile strength: the normal stress stays y, all else zero.
  Point q = joint_set(1.0f, -1.0f);
  q.S(23) = 0.03f;  // y = 4 >= 3
  q.S(5) = 1.0f;
  MTPK11(q.sig.data(), q.eps.data(), q.d.data(), 1, 1, q.props.data(), 6, 1.0f, 1.0f, 40);
  EXPECT_NEAR(q.S(3), 4.0f, 1e-4);
  EXPECT_EQ(q.S(5), 0.0f);
  EXPECT_EQ(q.D(3, 3), 0.0f);
  // Negative cohesion in tension: strength floored at 0, the shear slips to 0.
  Point r = joint_set(1.0f, -1.0f);
  r.P(36) = -1.0f;
  r.S(23) = 0.005f;  // y = 1, in tension
  r.eps[4] = 0.001f;
  MTPK11(r.sig.data(), r.eps.data(), r.d.data(), 1, 1, r.props.data(), 6, 1.0f, 1.0f, 40);
  EXPECT_NEAR(r.S(5), 0.0f, 1e-6);
}

TEST(Mtpk11, ThinLayerSeparatedIsIsotropicWhileElastic) {
  Point p = joint_set(4.0f, -1.0f);
  p.P(32) = 1000.0f;  // E
  p.P(33) = 400.0f;   // G
  p.P(47) = 0.25f;
  p.P(48) = 5.0f;
  p.S(21) = 0.001f;
  p.S(22) = -0.002f;
  p.S(23) = -0.003f;
  p.eps[3] = 0.001f;
  p.eps[4] = 0.0001f;
  MTPK11(p.sig.data(), p.eps.data(), p.d.data(), 0, 1, p.props.data(), 6, 1.0f, 1.0f, 40);
  const float l1 = 0.75f * 1000.0f / (1.25f * 0.5f), l2 = 0.25f * 1000.0f / (1.25f * 0.5f);
  EXPECT_NEAR(p.S(1), l1 * 0.001f + l2 * (-0.005f), 1e-3);
  EXPECT_NEAR(p.S(3), l1 * -0.003f + l2 * (-0.001f), 1e-3);
  EXPECT_NEAR(p.S(4), 0.4f, 1e-5);
  EXPECT_NEAR(p.S(5), 0.04f, 1e-5);
  EXPECT_NEAR(p.S(8), 1000.0f / 1.5f, 1e-2);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(p.D(i, j), i == j ? l1 : l2, 1e-2);
  for (int i = 4; i <= 6; ++i) EXPECT_NEAR(p.D(i, i), 400.0f, 1e-3);
  EXPECT_EQ(p.D(1, 4), 0.0f);
  // Tension past the strength: all stresses and the block zero.
  p.S(23) = 0.01f;
  MTPK11(p.sig.data(), p.eps.data(), p.d.data(), 1, 1, p.props.data(), 6, 1.0f, 1.0f, 40);
  for (int w = 1; w <= 6; ++w) EXPECT_EQ(p.S(w), 0.0f);
  EXPECT_EQ(p.D(1, 1), 0.0f);
}

TEST(StationLaws, PJointStationsAndCJointSlopes) {
  Point p = joint_set(2.0f, -1.0f);
  float D[36], work[12], de[12] = {};
  // Station 3 (words 21-23) closed at x = -0.005; station 4 open at x = 0.03.
  p.S(14) = -0.005f;
  p.S(15) = 0.03f;
  p.S(24) = 0.5f;
  de[6] = 0.001f;
  PJMTPK(p.sig.data(), D, p.props.data(), de, work);
  EXPECT_NEAR(p.S(21), 0.1f, 1e-6);     // station 3 shear 1: KS x 0.001
  EXPECT_NEAR(p.S(23), -10.0f, 1e-4);   // station 3 normal from the curve
  EXPECT_EQ(p.S(24), 0.0f);             // open station: zero stresses,
  EXPECT_EQ(p.S(26), 0.0f);             // the normal one included
  EXPECT_NEAR(D[18], 100.0f, 1e-4);     // station 3 block (1,1)
  EXPECT_NEAR(D[26], 2000.0f, 1e-2);    // station 3 block (3,3)
  EXPECT_FLOAT_EQ(p.S(10), 0.0f);       // station 1's shear increments
  Point c = joint_set(3.0f, 0.0f);
  c.S(21) = -0.005f;
  c.S(22) = 0.005f;
  c.S(23) = 0.015f;
  c.S(24) = 0.0f;
  std::array<float, 36> d{};
  d.fill(9.0f);
  CJMTPK(c.sig.data(), d.data(), c.props.data(), 6);
  const float y[4] = {-10.0f, 1.0f, 2.5f, 0.0f}, s[4] = {2000.0f, 200.0f, 100.0f, 200.0f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c.S(i + 1), y[i], 1e-4);
    EXPECT_NEAR(d[static_cast<std::size_t>(i * 7)], s[i], 1e-2);
  }
  EXPECT_EQ(d[1], 0.0f);
  EXPECT_EQ(d[4], 9.0f);  // outside the 4 x 4 block untouched
}

// The open-state cases (joint_open_cases.h) through MTPK11, and a station
// of the P joint (its gap in words 27 to 30) through PJMTPK.
TEST(Mtpk11, OpenPointStaysOpenWhileItsGapGrows) {
  using joint_open::Case;
  std::vector<Case> cases = joint_open::cases();
  const float d = joint_open::d;
  cases.push_back({"PJointStation", 2, 0, {d, d, d, d, -d, -d, -d, -2.5f * d}, {0.4f, 0.8f, 0, 0, 0, 0, 0, -0.6f}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point p = joint_set(c.NM, 0.0f);
    p.P(36) = c.C;
    p.P(47) = 0.0f;  // the layer's Poisson's ratio
    p.P(48) = 1.0f;  // TENSTR
    for (std::size_t k = 0; k < c.de.size(); ++k) {
      float sn = 0.0f, kn = 0.0f;
      if (c.NM == 2) {
        float D[36], work[12], de[12] = {};
        de[2] = c.de[k];
        PJMTPK(p.sig.data(), D, p.props.data(), de, work, 40);
        sn = p.S(3), kn = D[8];
      } else {
        p.eps = {0, 0, c.de[k], 0, 0, 0};
        MTPK11(p.sig.data(), p.eps.data(), p.d.data(), 1, 1, p.props.data(), 6, 1.0f, 1.0f, 40);
        sn = p.S(3), kn = p.D(3, 3);
        if (c.sigma[k] == 0.0f) {
          EXPECT_EQ(p.D(1, 1), 0.0f);
        }
      }
      EXPECT_NEAR(sn, c.sigma[k], 1e-5f) << "increment " << k + 1;
      EXPECT_EQ(kn, c.sigma[k] == 0.0f ? 0.0f : 1000.0f) << "increment " << k + 1;
    }
  }
}

}  // namespace
