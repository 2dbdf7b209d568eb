// Class 21 through the material entry: the form by the sign of PROPS word 62,
// the run words of the step context, and the K0 rule after the sand call.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/material/material.h"
#include "solver/core/sand/tests/sand_point.h"
#include "tests/support/material_point.h"

using namespace solver::material;

namespace {

struct Call {
  std::vector<float> props, sigip = std::vector<float>(110, 0.0f);
  float D[36] = {};
  float wrk[6] = {};
  MaterialStep st;
  void run(const sandtest::Vec6& de, int iupd) {
    SKMODL(sigip.data(), de.data(), D, iupd, 1, props.data(), 6, wrk, 110, st);
  }
  float d(int i, int j) const { return D[(j - 1) * 6 + (i - 1)]; }
};

}  // namespace

TEST(SandDispatch, SignOfTheCardPressureChoosesTheForm) {
  for (float pa : {101.3f, 0.0f, -101.3f}) {
    SCOPED_TRACE(pa);
    Call c;
    c.props = sandtest::sand_props(0.55f, 476.0f, 0.53f, pa, 4.0f);
    EXPECT_EQ(c.props[35], 101.3f);  // |value|, 101.3 for 0
    c.sigip[0] = -50, c.sigip[1] = -100, c.sigip[2] = -70;
    c.run(sandtest::Vec6{}, 0);
    EXPECT_EQ(c.sigip[11], 1.0f);
    c.run(sandtest::Vec6{0, 0, 0, 1e-4f, 0, 0}, 1);
    if (pa >= 0.0f) {  // plane strain: zz is the in-plane mean, no out-of-plane shear stiffness
      EXPECT_FLOAT_EQ(c.sigip[2], (c.sigip[0] + c.sigip[1]) / 2);
      EXPECT_EQ(c.d(5, 5), 0.0f);
      EXPECT_EQ(c.d(3, 3), c.d(1, 1));
    } else {
      EXPECT_NE(c.sigip[2], (c.sigip[0] + c.sigip[1]) / 2);  // a component of its own
      EXPECT_GT(c.d(5, 5), 0.0f);
      EXPECT_EQ(c.d(5, 5), c.sigip[39]);
    }
  }
}

TEST(SandDispatch, RunWordsAndTheK0Rule) {
  Call c;
  c.props = sandtest::sand_props(0.55f, 476.0f, 0.53f, -101.3f, 4.0f);
  c.st.NLNR = 0;
  c.sigip[1] = -100;
  c.run(sandtest::Vec6{}, 0);
  EXPECT_EQ(c.sigip[35], 0.0f);  // elastic point
  EXPECT_FLOAT_EQ(c.sigip[39], 476.0f * 101.3f);

  Call k;
  k.props = c.props;
  k.st.RKO = 0.5f;
  k.sigip[1] = -100;
  k.run(sandtest::Vec6{}, 0);
  k.run(sandtest::Vec6{0, -1e-4f, 0, 2e-4f, 0, 0}, 1);
  EXPECT_FLOAT_EQ(k.sigip[0], 0.5f * k.sigip[1]);
  EXPECT_FLOAT_EQ(k.sigip[2], 0.5f * k.sigip[1]);
  EXPECT_EQ(k.sigip[3], 0.0f);
}

TEST(SandDispatch, SubSteppedUndrainedTriaxialReachesTheCriticalState) {
  // The shared material point drives SKMODL with the element pass's
  // sub-steps (DSRNMAX 1e-5, at most 100): 2000 increments of 1e-4 along y
  // at constant volume (in the plane form: of the xx, yy plane).
  for (bool plane : {true, false}) {
    SCOPED_TRACE(plane ? "plane strain" : "3D");
    auto props = sandtest::sand_props(0.55f, 476.0f, 0.53f, plane ? 101.3f : -101.3f, plane ? 4.0f : 1.0f);
    props[2] = 1e-5f;
    props[3] = 100.0f;
    MaterialStep st;
    gruv::testing::MaterialPoint pt(
        [&](float* s, const float* d, float* D, int iupd, int iform, const float* p, int n, float* w, int ns) {
          SKMODL(s, d, D, iupd, iform, p, n, w, ns, st);
        },
        props, 110);
    pt.setup({-100, -100, -100, 0, 0, 0});
    if (plane) {
      for (int n = 0; n < 2000; ++n) pt.step({1e-4f, -1e-4f, 0, 0, 0, 0});
    } else {
      gruv::testing::undrained_triaxial(pt, std::vector<float>(2000, -1e-4f), 1);
    }
    const auto s = pt.stress();
    const float p = plane ? -(s[0] + s[1]) / 2 : -(s[0] + s[1] + s[2]) / 3;
    const float q = std::fabs(s[1] - s[0]);  // the model's stress-ratio measure on these paths
    EXPECT_NEAR(q / p, 1.0892781f, 0.015f);  // MC
  }
}
