// The 2D joint law: the two-component kernel on its reference cases (and
// the 3D kernel on the same pairs at zero second shear), the shear-only
// law, the class-11 driver on the solver's signs, the curve and the strut
// forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/material/joint_law.h"
#include "solver/core/material/tests/joint_open_cases.h"
#include "solver/plane/continuum/joint_law.h"

namespace {

using namespace solver::plane::continuum;

constexpr float DEG30 = 0.52359878f;

// A class-11 set: NM, kn, ks, t, psi, C, PHI; the curve (x, y) 0, 0; 1e-3,
// -5; 2e-3, -5; 3e-3, TENSTR.
std::vector<float> joint_set(float NM, float psi, float C, float PHI, float TENSTR = 1.0f) {
  std::vector<float> P(133, 0.0f);
  P[1] = 11.0f;
  P[30] = NM, P[31] = 1000.0f, P[32] = 100.0f, P[33] = 0.1f, P[34] = psi, P[35] = C, P[36] = PHI;
  const float x[4] = {0.0f, 1e-3f, 2e-3f, 3e-3f}, y[4] = {0.0f, -5.0f, -5.0f, TENSTR};
  for (int k = 0; k < 4; ++k) P[40 + k] = x[k], P[44 + k] = y[k];
  return P;
}

// One class-11 point through MTPK11 with a joint block.
struct Point {
  std::vector<float> P;
  float S[30] = {}, D[16] = {};
  JointBlock jb;
  solver::plane::material::PlaneMaterialStep st;
  explicit Point(std::vector<float> props) : P(std::move(props)) {
    jb.DSRNMAX = P[2];
    jb.NSCMAX = static_cast<std::int32_t>(P[3]);
    st.JNTBLK = &jb;
  }
  void call(float dn, float dt, int IUPD = 1, float PCFAC = 1.0f, float PCRAT = 1.0f, float d1 = 0, float d3 = 0) {
    const float e[4] = {d1, dn, d3, dt};
    MTPK11(S, e, D, IUPD, 1, 2, P.data(), 4, PCFAC, PCRAT, 30, st);
  }
  float Dm(int i, int j) const { return D[(j - 1) * 4 + (i - 1)]; }
};

// DJOINT on compression-positive pairs, against the closed forms and the 3D
// kernel with the pair as (shear, 0, normal).
TEST(PlaneJointLaw, TwoComponentKernel) {
  const float ks = 100.0f, kn = 1000.0f;
  struct Case {
    const char* what;
    float s[2], e[2], PHI, C, psi, T, DSRNMAX;
    int NSCMAX, flag;
    float tau, p;  // expected; NAN: not checked here
  };
  const Case cases[] = {
      // From rest to a trial shear of 15 against C = 10: slip at 10.
      {"slip at the cohesion", {0, 5}, {0.15f, 0}, 0, 10, 0, -1, 0, 0, JOINT_PLASTIC, 10, 5},
      {"elastic", {2, 5}, {0.05f, 0.002f}, DEG30, 10, 0, -1, 0, 0, JOINT_ELASTIC, 7, 7},
      // A trial normal stress of exactly -TENSTR inside the limit opens.
      {"open at the tension limit", {0, 0}, {0, -0.001f}, 0, 10, 0, -1, 0, 0, JOINT_OPEN, 0, 0},
      // Friction only, sigma_n 10: the plateau at 10 tan 30.
      {"friction", {0, 10}, {0.2f, 0}, DEG30, 0, 0, -1, 0, 0, JOINT_PLASTIC, 5.7735027f, 10},
      // Dilatant slip against a held normal displacement: the compression grows.
      {"dilatant", {0, 10}, {0.2f, 0}, DEG30, 0, 1, -1, 0, 0, JOINT_PLASTIC, NAN, NAN},
      {"dilatant, DSRNMAX 1e-3 capped at 10", {0, 10}, {0.2f, 0}, DEG30, 0, 1, -1, 1e-3f, 10, JOINT_PLASTIC, NAN, NAN},
      {"dilatant, 40 sub-steps", {0, 10}, {0.2f, 0}, DEG30, 0, 1, -1, 5e-3f, 100, JOINT_PLASTIC, NAN, NAN},
  };
  float dilatant[3][2] = {};
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float s[2] = {c.s[0], c.s[1]}, D[4];
    int flag = -1;
    DJOINT(flag, c.e, s, D, ks, kn, c.PHI, c.C, c.psi, c.T, c.DSRNMAX, c.NSCMAX);
    EXPECT_EQ(flag, c.flag);
    if (!std::isnan(c.tau)) {
      EXPECT_NEAR(s[0], c.tau, 1e-5f * std::max(1.0f, c.tau));
      EXPECT_NEAR(s[1], c.p, 1e-5f * std::max(1.0f, c.p));
    }
    if (c.flag == JOINT_PLASTIC && c.psi == 0) {
      EXPECT_NEAR(D[0], 0.0f, 1e-4f);  // no shear stiffness while slipping
      EXPECT_FLOAT_EQ(D[3], kn);       // the normal one kept
    }
    if (c.flag == JOINT_OPEN) {
      for (float d : D) EXPECT_EQ(d, 0.0f);
    }
    if (c.psi == 1) {
      dilatant[k][0] = s[0], dilatant[k][1] = s[1];
      ++k;
    }
    // The 3D kernel at zero second shear gives the same numbers.
    solver::material::JointKernel k3;
    k3.KS = ks, k3.KN = kn, k3.PHI = c.PHI, k3.C = c.C, k3.FLOW = c.psi, k3.TLIM = c.T;
    k3.DSRNMAX = c.DSRNMAX, k3.NSCMAX = c.NSCMAX;
    float s3[3] = {c.s[0], 0, c.s[1]}, D3[9];
    const float e3[3] = {c.e[0], 0, c.e[1]};
    int flag3 = -1;
    solver::material::DJOINT(flag3, e3, s3, D3, k3);
    EXPECT_EQ(flag3, flag);
    EXPECT_EQ(s3[0], s[0]);
    EXPECT_EQ(s3[1], 0.0f);
    EXPECT_EQ(s3[2], s[1]);
    const float D32[4] = {D3[0], D3[2], D3[6], D3[8]};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(D32[i], D[i]) << i;
  }
  // Ten sub-steps whatever a DSRNMAX capped at 10 asks; forty differ.
  EXPECT_EQ(dilatant[0][1], dilatant[1][1]);
  EXPECT_NE(dilatant[0][1], dilatant[2][1]);
  EXPECT_GT(dilatant[0][1], 10.0f);

  // The bisection: the crossing of the slip case at 2/3 within 2^-10.
  const float s0[2] = {0, 5}, s1[2] = {15, 5};
  float at[2];
  EXPECT_NEAR(DJSHOOT(s0, s1, 0, 10, at), 2.0f / 3.0f, 1.0f / 1024.0f);
  EXPECT_NEAR(at[0], 10.0f, 15.0f / 1024.0f);
}

TEST(PlaneJointLaw, ShearOnlyLaw) {
  struct Case {
    const char* what;
    int flag_in;
    float tau, dg, strength;
    int flag;
    float tau_out, D;
  };
  const Case cases[] = {
      {"open on entry", JOINT_OPEN, 3, 0.1f, 10, JOINT_OPEN, 0, 0},
      {"elastic", JOINT_ELASTIC, 3, 0.05f, 10, JOINT_ELASTIC, 8, 100},
      {"slip", JOINT_ELASTIC, 3, 0.1f, 10, JOINT_PLASTIC, 10, 0},
      {"slip backwards", JOINT_ELASTIC, -3, -0.1f, 10, JOINT_PLASTIC, -10, 0},
      // No cohesion, no compression: the shear vanishes.
      {"zero strength", JOINT_ELASTIC, 0, 0.1f, 0, JOINT_PLASTIC, 0, 0},
      {"zero strength, zero shear", JOINT_ELASTIC, 0, 0, 0, JOINT_PLASTIC, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int flag = c.flag_in;
    float tau = c.tau, D = -1;
    DSJOINT(flag, c.dg, tau, D, 100.0f, c.strength);
    EXPECT_EQ(flag, c.flag);
    EXPECT_FLOAT_EQ(tau, c.tau_out);
    EXPECT_EQ(D, c.D);
  }
}

// MTPK11 on the solver's signs (tension positive): compression raises the
// strength and never opens the joint; a normal stress reaching TENSTR does.
TEST(PlaneJointLaw, ClassElevenDriver) {
  {  // the joint law, DJOINT option: closing by -10 / kn, then a slip
    Point p(joint_set(1, 0, 0, DEG30));
    p.call(-0.01f, 0, 0);
    EXPECT_EQ(p.S[7], 1000.0f);  // word 8 = kn in the first cycle
    EXPECT_FLOAT_EQ(p.S[1], -10.0f);
    EXPECT_FLOAT_EQ(p.Dm(2, 2), 1000.0f);
    p.call(0, 0.2f);
    EXPECT_NEAR(p.S[3], 5.7735027f, 1e-5f);
    EXPECT_FLOAT_EQ(p.S[1], -10.0f);
    EXPECT_NEAR(p.Dm(1, 1), 0.0f, 1e-4f);
    // Pulled from rest to a normal stress of 2 > TENSTR = 1: open.
    Point q(joint_set(1, 0, 0, DEG30));
    q.call(0.002f, 0);
    EXPECT_EQ(q.S[1], 0.0f);
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j) EXPECT_EQ(q.Dm(i, j), 0.0f);
    // 0.5 stays closed.
    Point r(joint_set(1, 0, 0, DEG30));
    r.call(0.0005f, 0);
    EXPECT_FLOAT_EQ(r.S[1], 0.5f);
  }
  {  // the linear joint: secant on the accumulated strains
    Point p(joint_set(0, -1, 0, 0));
    p.S[21] = -0.002f, p.S[23] = 0.01f;
    p.call(0, 0, 1, 2.0f, 0.5f);
    EXPECT_FLOAT_EQ(p.S[1], -4.0f);
    EXPECT_FLOAT_EQ(p.S[3], 2.0f);
    EXPECT_FLOAT_EQ(p.Dm(1, 1), 100.0f);
    EXPECT_FLOAT_EQ(p.Dm(2, 2), 1000.0f);
  }
  {  // the curve option: on the second segment (-5) the strength is 5 tan 30
    Point p(joint_set(1, -1, 0, DEG30));
    p.S[21] = 1.5e-3f;
    p.call(0, 1.0f);
    EXPECT_FLOAT_EQ(p.S[1], -5.0f);
    EXPECT_NEAR(p.S[3], 5.0f * 0.57735027f, 1e-5f);
    EXPECT_EQ(p.Dm(1, 1), 0.0f);
    EXPECT_EQ(p.Dm(2, 2), 0.0f);  // the curve's slope there
    // Beyond x4 the third segment goes on: open at f >= TENSTR, the normal
    // stress keeps the curve value.
    p.S[21] = 4e-3f;
    p.call(0, 0);
    EXPECT_FLOAT_EQ(p.S[1], 1.0f + 6000.0f * 1e-3f);
    EXPECT_EQ(p.S[3], 0.0f);
    // Below x1 the first segment.
    p.S[21] = -1e-4f;
    p.call(0, 0);
    EXPECT_NEAR(p.S[1], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(p.Dm(2, 2), -5000.0f);
  }
  {  // the layer law, DJOINT form: normal and shear at (2, 2) and (4, 4)
    Point p(joint_set(4, 0, 10, 0));
    p.P[46] = 0.3f;  // Poisson's ratio (word 47)
    p.call(-0.001f, 0.01f, 0, 1.0f, 1.0f, 0.001f, 0);
    const float E = 1000.0f, nu = 0.3f, den = (1 + nu) * (1 - 2 * nu);
    EXPECT_FLOAT_EQ(p.S[7], E / (3 * (1 - 2 * nu)));
    EXPECT_FLOAT_EQ(p.S[1], -1.0f);
    EXPECT_FLOAT_EQ(p.S[3], 1.0f);
    EXPECT_FLOAT_EQ(p.S[0], (1 - nu) * E / den * 0.001f);
    EXPECT_FLOAT_EQ(p.Dm(4, 4), 100.0f);
    EXPECT_FLOAT_EQ(p.Dm(2, 2), 1000.0f);
    EXPECT_FLOAT_EQ(p.Dm(1, 3), nu * E / den);
    EXPECT_FLOAT_EQ(p.Dm(1, 1), (1 - nu) * E / den);
    // The elastic layer with its cut-off: sigma_y from the accumulated strains.
    Point q(joint_set(4, -1, 10, 0));
    q.P[46] = 0.3f;
    q.S[21] = 0.01f;  // sigma_y = A e2 >= TENSTR: open
    q.call(0, 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(q.S[k], 0.0f);
    EXPECT_EQ(q.Dm(1, 1), 0.0f);
  }
  {  // without a joint block the class is refused
    Point p(joint_set(1, 0, 0, 0));
    p.st.JNTBLK = nullptr;
    EXPECT_THROW(p.call(0, 0), solver::plane::material::MaterialFailure);
  }
}

TEST(PlaneJointLaw, StrutForms) {
  // Form PJ, curve option: the end in tension beyond TENSTR carries nothing;
  // the other end slips on the second segment's strength.
  JointBlock jb;
  float S[30] = {};
  S[12] = 4e-3f;  // end 2 accumulated axial strain
  S[11] = 1.5e-3f;
  const auto P = joint_set(2, -1, 0, DEG30);
  const float eps[4] = {0.1f, 0, 0, 0};  // transverse end 1
  PJMTPK(S, jb, P.data(), eps);
  EXPECT_FLOAT_EQ(S[21], -5.0f);
  EXPECT_NEAR(S[20], 5.0f * 0.57735027f, 1e-5f);
  EXPECT_EQ(S[22], 0.0f);
  EXPECT_EQ(S[23], 0.0f);
  for (float d : jb.D2) EXPECT_EQ(d, 0.0f);
  EXPECT_FLOAT_EQ(S[13], 0.1f);  // accumulated transverse strain of end 1
  // Form CJ: the curve at the accumulated strut strains, the slopes on the
  // diagonal; NM 0 would be linear.
  float C[30] = {}, D[16] = {};
  C[20] = 0.5e-3f, C[21] = 2.5e-3f;
  CJMTPK(C, D, joint_set(3, -1, 0, 0).data(), 4);
  EXPECT_FLOAT_EQ(C[0], -2.5f);
  EXPECT_NEAR(C[1], -2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(D[0], -5000.0f);
  EXPECT_FLOAT_EQ(D[5], 6000.0f);
  EXPECT_EQ(D[1], 0.0f);
}


// The open-state cases of the joint law (joint_open_cases.h) through the
// 2D MTPK11: the line interface (DJOINT option) and the layer law.
TEST(PlaneJointLaw, OpenPointStaysOpenWhileItsGapGrows) {
  using joint_open::Case;
  const std::vector<Case> cases = joint_open::cases();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point p(joint_set(c.NM, 0, c.C, DEG30));
    p.P[46] = 0.0f;  // the layer's Poisson's ratio: A = E
    for (std::size_t k = 0; k < c.de.size(); ++k) {
      p.call(c.de[k], 0);
      EXPECT_NEAR(p.S[1], c.sigma[k], 1e-5f) << "increment " << k + 1;
      if (c.sigma[k] == 0.0f) {
        EXPECT_EQ(p.S[3], 0.0f);
        EXPECT_EQ(p.Dm(2, 2), 0.0f) << "increment " << k + 1;
        EXPECT_EQ(p.Dm(1, 1), 0.0f);
      } else {
        EXPECT_FLOAT_EQ(p.Dm(2, 2), 1000.0f) << "increment " << k + 1;
      }
    }
  }
}

// Form PJ: each end keeps its own gap (words 9 and 10 of point record 1).
TEST(PlaneJointLaw, StrutEndsKeepTheirGaps) {
  std::vector<float> P = joint_set(2, 0, 0, DEG30);
  float S[30] = {};
  JointBlock jb;
  const float d = 4e-4f;
  // End 1 pulled open, end 2 pressed: end 1 carries nothing after it opens.
  const float want1[5] = {0.4f, 0.8f, 0, 0, 0};
  for (int k = 0; k < 5; ++k) {
    const float eps[4] = {0, d, 0, -d};
    PJMTPK(S, jb, P.data(), eps);
    EXPECT_NEAR(S[21], want1[k], 1e-5f) << k;
    EXPECT_NEAR(S[23], -0.4f * static_cast<float>(k + 1), 1e-4f) << k;
  }
  EXPECT_NEAR(S[8], 5 * d, 1e-7f);  // end 1's gap: its faces' distance from their start
  EXPECT_EQ(S[9], 0.0f);
}

}  // namespace
