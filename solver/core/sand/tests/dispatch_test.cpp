// Class 21 through the material entry: the form by the sign of PROPS word 62,
// the run words of the step context, and the K0 rule after the sand call.
#include <gtest/gtest.h>

#include <vector>

#include "solver/core/material/material.h"
#include "solver/core/sand/tests/sand_point.h"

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
