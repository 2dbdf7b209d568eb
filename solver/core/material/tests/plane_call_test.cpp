// The drivers the 2D solver calls with four strain components (xx, yy, zz,
// xy) give what their six-component form gives with the two other shears 0.
#include <gtest/gtest.h>

#include <functional>

#include "solver/core/material/cam_clay.h"
#include "solver/core/material/duncan_chang.h"
#include "solver/core/material/engineering_model.h"
#include "solver/core/material/tests/point_driver.h"

namespace mattest {
namespace {

using Driver = std::function<void(float* sig, const float* de, float* d, int iupd, float* props, int n, float* wrk,
                                  const MaterialStep& st)>;

void compare(PointDriver base, const Driver& drive) {
  std::vector<float> props4(base.props.begin(), base.props.end()), props6 = props4;
  std::vector<float> sig4(40, 0.0f), sig6(40, 0.0f);
  for (int i = 0; i < 3; ++i) sig4[i] = sig6[i] = -50.0f;
  float d4[16], d6[36], w4[6] = {}, w6[6] = {};
  const float zero[6] = {};
  drive(sig4.data(), zero, d4, 0, props4.data(), 4, w4, base.st);
  drive(sig6.data(), zero, d6, 0, props6.data(), 6, w6, base.st);
  for (int k = 0; k < 40; ++k) {
    const float s = k < 20 ? 1.0f : -1.0f;
    const float de4[4] = {-2e-4f * s, 1e-4f * s, 0.0f, 3e-4f * s};
    const float de6[6] = {de4[0], de4[1], de4[2], de4[3], 0.0f, 0.0f};
    drive(sig4.data(), de4, d4, 1, props4.data(), 4, w4, base.st);
    drive(sig6.data(), de6, d6, 1, props6.data(), 6, w6, base.st);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(sig4[i], sig6[i]) << k << " " << i;
      for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(d4[i + 4 * j], d6[i + 6 * j]) << k;
    }
    for (int w = 7; w < 15; ++w) EXPECT_FLOAT_EQ(sig4[w], sig6[w]) << k << " word " << w + 1;
  }
}

TEST(PlaneCalls, FourComponentsMatchSixWithZeroShears) {
  PointDriver eng(2);
  eng.P(31) = 1.0f;
  for (int i = 0; i < 4; ++i) eng.P(33 + i) = eng.P(37 + i) = std::array<float, 4>{-30, 20, 0.2f, 100}[i];
  eng.P(41) = 1.0f;
  eng.P(42) = 0.01f;
  eng.P(52) = 1000.0f;
  eng.P(72) = 0.3f;
  eng.P(82) = 1.0f;
  eng.P(93) = 3000.0f;
  eng.P(103) = -10.0f;
  eng.P(113) = 0.3f;
  compare(eng, [](float* s, const float* de, float* d, int iupd, float* p, int n, float*, const MaterialStep& st) {
    MTPK2(s, de, d, iupd, p, n, 1.0f, 1.0f, 40, st);
  });
  PointDriver dc(12);
  dc.P(34) = 20.0f;
  dc.P(35) = 1.0f;
  dc.P(36) = 0.9f;
  dc.P(41) = 1.0f;
  dc.P(42) = 0.01f;
  dc.P(52) = 1000.0f;
  dc.P(72) = 0.3f;
  dc.P(82) = 1.0f;
  dc.P(93) = 3000.0f;
  dc.P(103) = 0.0f;
  dc.P(113) = 0.3f;
  compare(dc, [](float* s, const float* de, float* d, int iupd, float* p, int n, float*, const MaterialStep& st) {
    MTPK12(s, de, d, iupd, p, n, 1.0f, 1.0f, 40, st);
  });
  PointDriver cc(4);
  cc.P(38) = 60.0f;
  cc.P(39) = 0.3f;
  cc.P(41) = 1.0f;
  cc.P(42) = 0.2f;
  cc.P(43) = 0.05f;
  cc.P(44) = 1.2f;
  compare(cc, [](float* s, const float* de, float* d, int iupd, float* p, int n, float* w, const MaterialStep& st) {
    MTPK4(s, de, d, w, iupd, 1, p, n, 1.0f, 1.0f, 40, st);
  });
}

}  // namespace
}  // namespace mattest
