// Integration constants, step groups, activity flags and range tests.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/procedure/activity.h"
#include "solver/core/procedure/integration.h"
#include "solver/core/procedure/run_checks.h"
#include "tests/support/temp_job.h"

namespace solver::procedure {
namespace {

// A MESSAGE.INP line: the message record blank-padded to 60 characters.
std::string padded(std::string s) {
  s.resize(60, ' ');
  return s;
}

TEST(Cnsts, ThetaOneGivesTheNewmarkWordsAndCopiesTheInputs) {
  runctl::STEPCT st;
  st.THETA = 1.0f, st.BETA = 0.25f, st.GAMMA = 0.5f, st.CVIS1 = 0.3f, st.CVIS2 = 0.07f;
  runctl::INTCON ic;
  const float dt = 0.1f;
  CNSTS(st, dt, ic);
  EXPECT_FLOAT_EQ(ic.C[1], dt);
  EXPECT_FLOAT_EQ(ic.C[6], 1.0f);
  EXPECT_FLOAT_EQ(ic.C[7], 0.0f);
  EXPECT_FLOAT_EQ(ic.C[8], 0.0f);
  EXPECT_FLOAT_EQ(ic.C[10], 1.0f - 0.5f / 0.25f);
  EXPECT_NEAR(ic.C[9], 0.5f / (0.25f * dt), 1e-3f);
  EXPECT_NEAR(ic.C[12], 1.0f / (0.25f * dt * dt), 1e-2f);
  EXPECT_NEAR(ic.C[13], -1.0f / (0.25f * dt), 1e-4f);
  EXPECT_FLOAT_EQ(ic.C[14], 1.0f - 1.0f / (2 * 0.25f));
  EXPECT_DOUBLE_EQ(ic.DC[12], 1.0 / (0.25 * static_cast<double>(dt) * static_cast<double>(dt)));
  const float in[5] = {1.0f, 0.25f, 0.5f, 0.3f, 0.07f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ic.C[static_cast<std::size_t>(15 + i)], in[i]);
    EXPECT_EQ(ic.DC[static_cast<std::size_t>(15 + i)], static_cast<double>(in[i]));
  }
}

runctl::TSTEPT groups(std::initializer_list<std::array<float, 4>> rows, int bytime) {
  runctl::TSTEPT t;
  for (const auto& r : rows) t.ROWS.insert(t.ROWS.end(), r.begin(), r.end());
  t.NDTTAB = static_cast<int>(rows.size());
  t.ITDT = bytime;
  t.TFIRST = t.ROWS[0];
  for (int i = 1; i <= 8; ++i) t.DTLIST.push_back(0.1f * static_cast<float>(i));
  t.NDTLST = 8;
  return t;
}

TEST(Comdt, ConstantLogarithmicAndTableGroups) {
  // Group 1 constant from cycle 1, group 2 logarithmic from cycle 3,
  // group 3 a table group (3 entries from index 5) from cycle 10.7 (cycle 10).
  runctl::TSTEPT t = groups({{1, 0, 0.5f, 0}, {3, 1, 0.01f, 0.1f}, {10.7f, 2, 3, 5}}, 0);
  std::int32_t igrp = 1, istp = 1;
  float dt = 0;
  std::vector<float> steps;
  for (int ncl = 1; ncl <= 14; ++ncl) {
    COMDT(t, ncl, 0.0f, igrp, istp, dt);
    steps.push_back(dt);
  }
  const float g = std::pow(10.0f, 0.1f) - 1.0f;
  EXPECT_FLOAT_EQ(steps[0], 0.5f);
  EXPECT_FLOAT_EQ(steps[1], 0.5f);
  EXPECT_FLOAT_EQ(steps[2], 0.01f);             // entering the log group
  EXPECT_FLOAT_EQ(steps[3], 0.01f * g);
  EXPECT_FLOAT_EQ(steps[4], 0.01f * (1 + g) * g);
  EXPECT_FLOAT_EQ(steps[9], 0.5f);              // cycle 10 enters the table group: DTTAB(5)
  EXPECT_FLOAT_EQ(steps[10], 0.6f);
  EXPECT_FLOAT_EQ(steps[11], 0.7f);
  EXPECT_FLOAT_EQ(steps[12], 0.7f);             // entries used up: the last repeats
  EXPECT_FLOAT_EQ(steps[13], 0.7f);
}

class StepGroupStop : public gruv::testing::TempJobTest {};

TEST_F(StepGroupStop, UnknownGroupTypeEndsTheRun) {
  runctl::TSTEPT t = groups({{0, 4, 0.5f, 0}}, 1);
  std::int32_t istp = 1;
  float dt = 0;
  EXPECT_EQ(stop_code([&] { FINDDT(t, 1, istp, dt); }), 1);
  EXPECT_EQ(read(job / "MESSAGE.INP"), "           1\n" + padded(" ITYPE =     4 IS NOT AVAILABLE IN FINDDT ") + "\n");
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), "           1\n");
}

// The start check refuses a step group whose type, first cycle (a table by
// cycles) or type-2 table words lie past the integer range, before the
// procedure converts them.
TEST_F(StepGroupStop, WordsPastTheIntegerRangeAreRefusedAtTheStart) {
  struct Case {
    runctl::TSTEPT t;
    const char* line;
  };
  const Case cases[] = {
      {groups({{0, 1e38f, 0.5f, 0}}, 0), " STEP GROUP     1: WORD 2 =  1.00000E+38"},
      {groups({{0, 0, 0.5f, 0}, {-3e9f, 0, 0.5f, 0}}, 0), " STEP GROUP     2: WORD 1 = -3.00000E+09"},
      {groups({{0, 2, 1, 1e20f}}, 0), " STEP GROUP     1: WORD 4 =  1.00000E+20"},
  };
  for (const Case& c : cases) {
    const runctl::TSTEPT& t = c.t;
    EXPECT_EQ(stop_code([&] { check_step_table(t); }), 1);
    EXPECT_EQ(read(job / "MESSAGE.INP"),
              "           2\n" + padded(c.line) + "\n" + padded(" IS OUTSIDE THE INTEGER RANGE") + "\n");
  }
}

// The time of a long run: a million steps of 0.0005 reach 500 to the digits
// CYCLE.DAT prints (a single-precision sum reads 495.57), and a step far
// below the time still advances it.
TEST(RunningTime, SumsItsStepsInDoublePrecision) {
  double t = 0;
  float time = 0;
  for (int k = 0; k < 1000000; ++k) time = advance_time(t, 0.0005f);
  EXPECT_EQ(fio::iwrite("(E14.7)", time), " 0.5000000E+03");
  // At 10000 a single-precision sum no longer moves by a step of 0.0004.
  t = 10000.0;
  for (int k = 0; k < 100; ++k) time = advance_time(t, 0.0004f);
  EXPECT_EQ(fio::iwrite("(E14.7)", time), " 0.1000004E+05");
}

TEST(Adflg, BirthAndRemovalSequence) {
  // NCLON 3, NCLOFF 8; (cycle, iteration) -> flag.
  struct Case { int ncl, iter, want; };
  const Case cases[] = {{1, 1, 3}, {2, 2, 3}, {3, 1, 2}, {3, 2, 0}, {7, 1, 0}, {8, 1, 1}, {8, 2, 3}, {9, 1, 3}};
  for (const Case& c : cases) EXPECT_EQ(ADFLG(1, c.ncl, 3, 8, c.iter), c.want) << c.ncl << "/" << c.iter;
  EXPECT_EQ(ADFLG(0, 8, 3, 8, 1), 0);
}

TEST(Ranges, IterationRangesByCycleAndTimeAndReformationRanges) {
  runctl::STEPCT st;
  st.IRANGE = 1, st.NIRNG = 1, st.IRNG = {2.9f, 5.0f};
  EXPECT_EQ(CK_IRANGE(st, 1, 0), 1);
  EXPECT_EQ(CK_IRANGE(st, 2, 0), 0);
  EXPECT_EQ(CK_IRANGE(st, 5, 0), 0);
  EXPECT_EQ(CK_IRANGE(st, 6, 0), 1);
  st.IRANGE = 2, st.IRNG = {0.0f, 1.0f};
  EXPECT_EQ(CK_IRANGE(st, 9, 1.0f), 0);  // closed interval
  EXPECT_EQ(CK_IRANGE(st, 9, 1.01f), 1);

  runctl::STEPCT k;
  k.IRFORG = 7, k.KRANGE = 1, k.NKRNG = 1, k.KRNG = {1, 10, 3};
  EXPECT_EQ(CK_KRANGE(k, 4, 0, 1), 3);
  EXPECT_EQ(k.IREFRM, 3);
  EXPECT_EQ(CK_KRANGE(k, 11, 0, 1), 7);
  EXPECT_EQ(CK_KRANGE(k, 4, 0, 5), 7);  // iterating cycles keep the interval as read
  k.IRANGE = 1, k.NIRNG = 1, k.IRNG = {20, 30};
  EXPECT_EQ(CK_KRANGE(k, 4, 0, 5), 3);  // outside the iteration ranges
  EXPECT_EQ(CK_KRANGE(k, 25, 0, 5), 7);
}

}  // namespace
}  // namespace solver::procedure
