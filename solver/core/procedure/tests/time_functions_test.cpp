// Time functions: the six analytic types, the table walk and the factors.
#include "solver/core/procedure/time_functions.h"

#include "solver/core/procedure/solve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/temp_job.h"

namespace solver::procedure {
namespace {

// A MESSAGE.INP line: the message record blank-padded to 60 characters.
std::string padded(std::string s) {
  s.resize(60, ' ');
  return s;
}

TEST(Fdpre, ValuesAtArrivalAndBranchEdges) {
  // P1..P5 with arrival time P5 = 1: tau = 0 at T = 1.
  const float p[5] = {2.0f, 4.0f, 3.0f, 0.5f, 1.0f};
  struct Case { int type; float T; float want; };
  const Case cases[] = {
      {1, 1.0f, 0.0f}, {2, 1.0f, 6.0f}, {3, 1.0f, 3.0f}, {4, 1.0f, 0.0f}, {5, 1.0f, 0.0f}, {6, 1.0f, -0.5f},
      {1, 5.0f, 2.0f},   // tau = P2: decay branch starts at P1
      {1, 8.0f, 0.0f},   // tau = P2 + P3
      {1, 3.0f, 1.0f},   // ramp: P1/P2 * tau
      {3, 1.5f, 2.0f * std::sin(2.0f) + 3.0f * std::cos(2.0f)},  // tau = P4: still harmonic
      {3, 1.5001f, 0.0f},
      {4, 20.0f, 3.0f * 2.0f / 1.5f + 0.5f * 2.0f * 4.0f},
      {6, 9.0f, -(2.0f / 4.0f) * std::cos(4.0f * 0.5f) + (3.0f / 4.0f) * std::sin(4.0f * 0.5f)},  // held at P4
      {7, 0.5f, 0.0f},   // before the arrival any type gives 0
  };
  for (const Case& c : cases) EXPECT_NEAR(FDPRE(c.T, p, c.type), c.want, 1e-5f) << "type " << c.type << " T " << c.T;
}

class FdpreStop : public gruv::testing::TempJobTest {};

TEST_F(FdpreStop, UnknownTypeEndsTheRunWithItsMessage) {
  const float p[5] = {1, 1, 1, 1, 0};
  EXPECT_EQ(stop_code([&] { FDPRE(1.0f, p, 0); }), 1);
  EXPECT_EQ(read(job / "MESSAGE.INP"), "           1\n" + padded(" LOAD FUNCTION TYPE =     0 IS NOT IMPLEMENTATED ") + "\n");
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), "           1\n");
}

// Two histories of three points; row 0 is spare.
struct Tables {
  std::vector<float> t, v;
  std::vector<std::int32_t> types{0, 0, 0};
  float dtk = -1;
  HistoryView view(int itmode) {
    HistoryView h;
    h.NUMLH = 2, h.NPTS = 3, h.ITMODE = itmode, h.HTIME = t.data(), h.HVAL = v.data(), h.DTK = &dtk;
    h.IFTYP = types.data();
    return h;
  }
  Tables() {
    // By columns: point k of rows 0, 1, 2.
    t = {0, 0, 10, 1, 1, 20, 3, 2, 40};
    v = {0, 0, 5, 0, 10, 6, 0, 30, 8};
  }
};

TEST(Pload, WalkInterpolatesExtrapolatesAndUsesTheRowOfItsMode) {
  Tables tb;
  const HistoryView own = tb.view(2);
  EXPECT_FLOAT_EQ(PLOAD(own, 0.5f, 1), 5.0f);
  EXPECT_FLOAT_EQ(tb.dtk, 1.0f);
  EXPECT_FLOAT_EQ(PLOAD(own, 1.0f, 1), 10.0f);   // an inner time: end of the earlier interval
  EXPECT_FLOAT_EQ(tb.dtk, 1.0f);
  EXPECT_FLOAT_EQ(PLOAD(own, 3.0f, 1), 50.0f);   // beyond the last time: last segment extended
  EXPECT_FLOAT_EQ(PLOAD(own, 30.0f, 2), 7.0f);
  EXPECT_FLOAT_EQ(PLOAD(own, -1.0f, 1), -10.0f); // below the first time: first interval
  const HistoryView shared = tb.view(1);
  EXPECT_FLOAT_EQ(PLOAD(shared, 1.5f, 2), 7.0f);  // history 2 on the times of row 1
}

TEST(Pload, AnalyticBlockIgnoresTheShiftAndFindKReturnsTheInterval) {
  Tables tb;
  tb.types = {0, 2, 0};
  HistoryView h = tb.view(2);
  h.IFUNC = 1;
  h.TSHIFT = 100.0f;
  // History 1 parameters P1..P5 = 0, 10, 0, 5, 30 (type 2: P1 + P2 exp(P3 tau)).
  std::vector<float> v(15, 0.0f);
  const float par[5] = {0, 10, 0, 5, 30};
  for (int k = 0; k < 5; ++k) v[static_cast<std::size_t>(k * 3 + 1)] = par[k];
  h.HVAL = v.data();
  h.NPTS = 5;
  EXPECT_FLOAT_EQ(PLOAD(h, 31.0f, 1), 10.0f);
  std::int32_t k = 0;
  float dtk = 0;
  FIND_K(15.0f, tb.t.data(), 2, 3, 2, k, dtk);
  EXPECT_EQ(k, 1);
  EXPECT_FLOAT_EQ(dtk, 10.0f);
  FIND_K(99.0f, tb.t.data(), 2, 3, 2, k, dtk);
  EXPECT_EQ(k, 2);
}

// FIND_K on a table of rows 0 to 2 (leading dimension N + 1 = 3, row LH at
// offset LH of each point): row 1 holds a vertical step (points 2 and 3 at
// time 1), rows 0 and 2 other times, so a search on the wrong row shows.
TEST(FindK, FirstPointInnerPointsVerticalStepAndTheEnd) {
  const float HTIME[] = {100, 0, 10, 200, 1, 20, 300, 1, 30, 400, 3, 40, 500, 6, 50};
  struct Case {
    float T;
    std::int32_t LH, K;
    float DTK;
  } cases[] = {
      {0.0f, 1, 1, 1.0f},    // the first point: the first interval
      {0.5f, 1, 1, 1.0f},
      {1.0f, 1, 1, 1.0f},    // on the step: the first interval holding it
      {2.0f, 1, 3, 2.0f},    // past the step
      {3.0f, 1, 3, 2.0f},    // an inner point: the interval ending there
      {6.0f, 1, 4, 3.0f},    // the last point
      {7.0f, 1, 4, 3.0f},    // beyond: the last interval
      {30.0f, 2, 2, 10.0f},
      {10.0f, 2, 1, 10.0f},
      {250.0f, 0, 2, 100.0f},
  };
  for (const Case& c : cases) {
    std::int32_t k = -1;
    float dtk = -1;
    FIND_K(c.T, HTIME, 2, 5, c.LH, k, dtk);
    EXPECT_EQ(k, c.K) << "T " << c.T << " row " << c.LH;
    EXPECT_EQ(dtk, c.DTK) << "T " << c.T << " row " << c.LH;
  }
}

TEST(Ymodh, ValueRatioAndZeroGuard) {
  Tables tb;
  const HistoryView h = tb.view(2);
  EXPECT_FLOAT_EQ(YMODH(h, 1, 1, 0.5f, 1.0f, 1), 2.0f);   // 10 / 5
  EXPECT_FLOAT_EQ(YMODH(h, 1, 1, 0.0f, 1.0f, 1), 0.0f);   // curve 0 at T1
  EXPECT_FLOAT_EQ(YMODH(h, 1, 1, 0.5f, 1.0f, 0), 5.0f);
  EXPECT_FLOAT_EQ(YMODH(h, 1, 2, 0.5f, 1.0f, 1), 10.0f);
  const HistoryView* data = &h;
  EXPECT_FLOAT_EQ(history_service(data, 1, 0.5f), 5.0f);
  // The material entry's history service is this lookup on the run's general set.
  ProcState p;
  p.general = h;
  runctl::Gruv3D s;
  const material::MaterialStep m = material_step(s, p);
  EXPECT_FLOAT_EQ(m.load_factor(1, 0.5f), 5.0f);
}

TEST(GetFrXyz, HistoryFactorOnlyWithAHistory) {
  Gravity g;
  g.GRAV[0] = 1, g.GRAV[1] = -9.81f, g.GRAV[2] = 2;
  g.LHGRAV[1] = 1, g.FGRAV[1] = 0.5f, g.FGRAV[0] = 7;
  float v1, v2, v3;
  GET_FR_XYZ(g, 3.0f, 4.0f, 5.0f, v1, v2, v3);
  EXPECT_FLOAT_EQ(v1, 1.0f);
  EXPECT_FLOAT_EQ(v2, -9.81f + 2.0f);
  EXPECT_FLOAT_EQ(v3, 2.0f);
}

}  // namespace
}  // namespace solver::procedure
