// The PX step check: requested steps against the multiples of the print
// interval.
#include <gtest/gtest.h>

#include <vector>

#include "preprocessor/mepropx/plot_requests.h"

namespace preppx {
namespace {

struct Case {
  std::vector<float> in;
  int nprnt, nstep;
  std::vector<float> kept;
};

TEST(CkstepTest, KeepsStepsNearMultiplesOfThePrintInterval) {
  const Case cases[] = {
      {{10.0f, 10.005f, 10.0005f, 55.0f, 9.995f, 15.0f, 50.0f}, 10, 50, {10.0f, 10.0005f, 9.995f, 50.0f}},
      {{0.0f}, 10, 50, {0.0f}},            // a single 0 passes unchanged
      {{0.0f, 10.0f}, 10, 50, {10.0f}},    // 0 in a longer list is no multiple
      {{20.0f, 10.0f}, 10, 5, {10.0f}},    // NPRNT tried beyond NSTEP, its multiples not
      {{3.0f, 1.0f, 4.0f}, 1, 4, {3.0f, 1.0f, 4.0f}},
      // wide step counts: the nearest multiples, inside and just outside the band
      {{5.0e8f, 5.06e8f, 3.0e9f}, 10000000, 2147483647, {5.0e8f}},
      {{100000.0f, 100050.0f, 100960.0f}, 1000, 2000000, {100000.0f, 100960.0f}},
      // above the last step, within the band of the last multiple
      {{10001.0f, 10002.0f}, 1, 10000, {10001.0f}},
      {{30002.0f, 30004.0f}, 1, 30000, {30002.0f}},
  };
  for (const Case& c : cases) {
    std::vector<float> v = c.in;
    int n = static_cast<int>(v.size());
    CKSTEP(n, v, c.nprnt, c.nstep);
    v.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(v, c.kept);
  }
}

TEST(CkstepTest, KeepsMoreThanAThousandSteps) {
  std::vector<float> v;
  for (int k = 1; k <= 1500; ++k) v.push_back(static_cast<float>(k));
  int n = 1500;
  CKSTEP(n, v, 1, 2000);
  EXPECT_EQ(n, 1500);
  EXPECT_EQ(v[1499], 1500.0f);
}

}  // namespace
}  // namespace preppx
