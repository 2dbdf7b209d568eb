// The interval search and the load time functions: interpolation, interior
// points, two histories in one table, the refusal outside the table, the
// closing pass past its end, and the strided abscissae of the channels.
#include "solver/px/continuum/load_history.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace px = solver::px;

float pload(int step, const std::vector<float>& p, const std::vector<float>& t, int numlh, int h,
            bool closing = false) {
  float f = -99;
  px::PLOAD(f, step, p.data(), t.data(), numlh, h, static_cast<int>(t.size()), closing);
  return f;
}

// History 1 at (1, 0) and (11, 1); history 2 constant 3 from step 1 to 11,
// then 5 at 21; the table has NUMLH + 1 rows (the last one not filled).
TEST(LoadHistory, InterpolatesEachHistoryFromItsRow) {
  const std::vector<float> t = {1, 11, 21};
  const std::vector<float> p = {0, 3, -7, 1, 3, -7, 1, 5, -7};  // P(3, 3) by columns
  const struct {
    int step, h;
    float f;
  } cases[] = {{1, 1, 0.0f}, {6, 1, 0.5f}, {11, 1, 1.0f}, {16, 1, 1.0f}, {21, 1, 1.0f},
               {1, 2, 3.0f}, {7, 2, 3.0f}, {11, 2, 3.0f}, {16, 2, 4.0f}, {21, 2, 5.0f}};
  for (const auto& c : cases) EXPECT_EQ(pload(c.step, p, t, 2, c.h), c.f) << c.step << " " << c.h;
  px::LoadHistories table{t.data(), p.data(), 2, 3};
  float f = 0;
  px::GET_FR_TM(16, 2, f, table);
  EXPECT_EQ(f, 4.0f);
}

// Outside the table the step is refused naming history and step, except
// past its end in the closing pass, which holds the last point; equal
// neighbouring step values give no division by zero.
TEST(LoadHistory, StepsOutsideTheTable) {
  const std::vector<float> t = {0, 10, 20}, p = {0, 0, 1, 0, 1, 0};
  try {
    pload(21, p, t, 1, 1);
    FAIL() << "no refusal";
  } catch (const px::LoadHistoryNotCovering& e) {
    EXPECT_EQ(e.history, 1);
    EXPECT_EQ(e.step, 21);
    EXPECT_EQ(px::not_covering_message(e), " LOAD HISTORY     1 DOES NOT COVER STEP    21");
  }
  EXPECT_EQ(pload(21, p, t, 1, 1, true), 1.0f);
  EXPECT_THROW(pload(-1, {0, 0, 1, 0, 1, 0}, {0, 10, 20}, 1, 1, true), px::LoadHistoryNotCovering);
  EXPECT_THROW(pload(5, p, t, 1, 2), std::out_of_range);

  const std::vector<float> flat = {5, 5, 10}, q = {2, 0, 4, 0, 6, 0};
  EXPECT_EQ(pload(5, q, flat, 1, 1), 2.0f);
  EXPECT_EQ(pload(10, q, flat, 1, 1), 6.0f);
}

// The search on the abscissae of a history channel, three words a point.
TEST(LoadHistory, IntervalSearchOnStridedPoints) {
  const std::vector<float> curve = {0, 1, 1, 4, 0.5f, 1, 9, 0, 1};  // (step, f1, f2) x 3
  using W = px::StepInterval;
  const struct {
    float t;
    W::Where where;
    int j;
  } cases[] = {{-1, W::below, 0}, {0, W::inside, 1}, {4, W::inside, 1}, {5, W::inside, 2}, {9, W::inside, 2},
               {9.5f, W::above, 3}};
  for (const auto& c : cases) {
    const W k = px::find_interval(curve.data(), 3, 3, c.t);
    EXPECT_EQ(k.where, c.where) << c.t;
    EXPECT_EQ(k.j, c.j) << c.t;
  }
  const W one = px::find_interval(curve.data(), 3, 1, 0);
  EXPECT_EQ(one.where, W::inside);
  EXPECT_EQ(one.j, 1);
}

}  // namespace
