// The drivers the 2D solver calls with four strain components (xx, yy, zz,
// xy) give what their six-component form gives with the two other shears 0.
#include <gtest/gtest.h>

#include <functional>

#include "solver/core/material/cam_clay.h"
#include "solver/core/material/duncan_chang.h"
#include "solver/core/material/engineering_model.h"
#include "solver/core/material/tests/soil_sets.h"

namespace mattest {
namespace {

using Driver = std::function<void(float* sig, const float* de, float* d, int iupd, float* props, int n, float* wrk,
                                  const MaterialStep& st)>;

// Drives one model twice along the same strain path, with n = 4 and with n = 6, and compares
// stresses, tangent and state words after every step, so a difference shows at the step where it
// first arises.
void compare(PointDriver base, const Driver& drive) {
  // Each run gets its own property column, because the drivers take it as writable and one run
  // must not affect the other.
  std::vector<float> props4(base.props.begin(), base.props.end()), props6 = props4;
  std::vector<float> sig4(40, 0.0f), sig6(40, 0.0f);
  for (int i = 0; i < 3; ++i) sig4[i] = sig6[i] = -50.0f;
  float d4[16], d6[36], w4[6] = {}, w6[6] = {};
  const float zero[6] = {};
  // Both points get a set-up call (iupd 0) with zero strain at the -50 isotropic stress before the
  // first update.
  drive(sig4.data(), zero, d4, 0, props4.data(), 4, w4, base.st);
  drive(sig6.data(), zero, d6, 0, props6.data(), 6, w6, base.st);
  for (int k = 0; k < 40; ++k) {
    // Twenty steps out and twenty back: xx reaches -4e-3 and returns to zero, so unloading is
    // compared as well.
    const float s = k < 20 ? 1.0f : -1.0f;
    const float de4[4] = {-2e-4f * s, 1e-4f * s, 0.0f, 3e-4f * s};
    const float de6[6] = {de4[0], de4[1], de4[2], de4[3], 0.0f, 0.0f};
    drive(sig4.data(), de4, d4, 1, props4.data(), 4, w4, base.st);
    drive(sig6.data(), de6, d6, 1, props6.data(), 6, w6, base.st);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(sig4[i], sig6[i]) << k << " " << i;
      // The tangent is packed by n, so entry (0, 1) is at index 4 in one array and 6 in the other.
      for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(d4[i + 4 * j], d6[i + 6 * j]) << k;
    }
    for (int w = 7; w < 15; ++w) EXPECT_FLOAT_EQ(sig4[w], sig6[w]) << k << " word " << w + 1;
  }
}

TEST(PlaneCalls, FourComponentsMatchSixWithZeroShears) {
  // The last unloading value -5 differs from ST/3: the cut-off mode.
  compare(engineering(-5.0f), [](float* s, const float* de, float* d, int iupd, float* p, int n, float*,
                                 const MaterialStep& st) { MTPK2(s, de, d, iupd, p, n, 1.0f, 1.0f, 40, st); });
  PointDriver dc = duncan_chang();
  dc.P(34) = 20.0f;  // q_f 21: the shear reaches failure
  compare(dc, [](float* s, const float* de, float* d, int iupd, float* p, int n, float*, const MaterialStep& st) {
    MTPK12(s, de, d, iupd, p, n, 1.0f, 1.0f, 40, st);
  });
  // Of the three drivers, only this one is handed the work array w.
  compare(cam_clay(60.0f), [](float* s, const float* de, float* d, int iupd, float* p, int n, float* w,
                              const MaterialStep& st) { MTPK4(s, de, d, w, iupd, 1, p, n, 1.0f, 1.0f, 40, st); });
}

}  // namespace
}  // namespace mattest
