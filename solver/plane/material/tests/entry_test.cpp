// The 2D material entry: what the class table holds, the K0 rule of the 2D
// layout, and the stop for a class without a driver.
#include <gtest/gtest.h>

#include "solver/plane/material/tests/plane_fixture.h"

namespace planetest {
namespace {

TEST(PlaneEntry, ClassTableOfTheTwoDSolver) {
  for (int cls : {1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 15, 16, 17, 18, 21}) EXPECT_TRUE(plane_class_built(cls)) << cls;
  for (int cls : {-1, 0, 8, 9, 10, 13, 19, 20, 22}) EXPECT_FALSE(plane_class_built(cls)) << cls;
  // The step of the 2D solver takes the cofactor directions in the cut-off.
  EXPECT_EQ(plane_step().IPSDIR, 3);
}

TEST(PlaneEntry, KZeroRuleKeepsTheOutOfPlaneShears) {
  // Any class: the rule follows the driver. Class 1 with a vertical
  // compression to -100, then the rule.
  PlanePoint p(1);
  elastic_set(p);
  p.S(5) = 7.0f;
  p.S(6) = -3.0f;
  p.st.RKO = 0.4f;
  const float D11 = p.P(32) + 4.0f * p.P(33) / 3.0f;
  p.call({0.0f, -100.0f / D11, 0.0f, 1e-3f});
  EXPECT_FLOAT_EQ(p.S(2), -100.0f);
  EXPECT_FLOAT_EQ(p.S(1), -40.0f);
  EXPECT_FLOAT_EQ(p.S(3), -40.0f);
  EXPECT_EQ(p.S(4), 0.0f);
  EXPECT_EQ(p.S(5), 7.0f);
  EXPECT_EQ(p.S(6), -3.0f);
}

TEST_F(MaterialJob, PlaneClassesWithoutADriverStopNamingTheElement) {
  // Class 11 outside a joint routine (no joint law in the step) as well.
  for (float w : {9.0f, 13.0f, 0.0f, 22.0f, 11.0f}) {
    PlanePoint p(0);
    p.P(2) = w;
    try {
      p.call({});
      ADD_FAILURE() << "class " << w << " ran";
    } catch (const MaterialFailure& f) {
      EXPECT_EQ(std::string(f.what()), " Element number    12\n Material model " +
                                           fio::iwrite("(I5)", static_cast<std::int32_t>(w)) + " is not available");
    }
  }
  // As the element passes' caller ends it: the lines for the front end,
  // status 1.
  PlanePoint p(9);
  const int code = stop_code([&] {
    try {
      p.call({});
    } catch (const MaterialFailure& f) {
      solver::material::end_run(f);
    }
  });
  EXPECT_NE(code, 0);
  auto a60 = [](std::string s) { return s.append(60 - s.size(), ' ') + "\n"; };
  EXPECT_EQ(read(job / "MESSAGE.INP"), fio::liwrite(2) + "\n" + a60(" Element number    12") +
                                           a60(" Material model     9 is not available"));
  EXPECT_EQ(status(), fio::liwrite(1) + "\n");
}

}  // namespace
}  // namespace planetest
