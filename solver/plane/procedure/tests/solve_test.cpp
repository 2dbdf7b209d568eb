// The 2D analysis procedure in-process on the truss decks with the test
// bar (bar_run.h). Closed forms and recurrences the test computes itself;
// the NOTE.md beside the decks derives them.
#include "solver/plane/procedure/solve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/plane/procedure/pass_table.h"
#include "solver/plane/procedure/tests/bar_run.h"

namespace solver::plane {
namespace {

TEST_F(PlaneSolveTest, StaticBarTakesFLOverEAAndEndsAfterTheElementPassesOfCycleNstepPlusOne) {
  load("bar");
  set_steps(3, "1.0", 4, 1, 0);
  ASSERT_EQ(run_bar(), -1) << console_text();
  // u = F L / (E A) = 5 x 2 / (1000 x 0.01) = 1.0 from the first cycle on.
  EXPECT_EQ(printed_uy(2), (std::vector<std::string>{" 0.10000E+01"}));
  EXPECT_EQ(read(job / "CYCLE.DAT"), "  STEP NO          TIME\n        1   0.1000000E+01\n        2   0.2000000E+01\n"
                                     "        3   0.3000000E+01\n        4   0.4000000E+01\n       -1  -0.1000000E+01\n");
  // Cycle 4 runs its element pass only; the matrix is formed once.
  ASSERT_EQ(log.calls.size(), 4u);
  EXPECT_EQ(log.calls.back().NCL, 4);
  EXPECT_FLOAT_EQ(log.calls.back().U1, 1.0f);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(log.calls[i].IFORM, i == 0 ? 1 : 0) << i;
  // Element and node histories of cycles 1 to 3: the truss record and node 2.
  const std::vector<std::string> th = lines_of(read(parent / "THSTR.DAT"));
  ASSERT_EQ(th.size(), 3u * 7u);
  EXPECT_EQ(th[0], fio::liwrite(1.0f));
  EXPECT_EQ(th[1], "         1");
  EXPECT_EQ(th[2], "                     0.5000E+01 0.5000E+03 0.5000E+00");
  EXPECT_EQ(th[7], fio::liwrite(2.0f));
  const std::vector<std::string> td = lines_of(read(parent / "THDIS.DAT"));
  ASSERT_EQ(td.size(), 3u * 3u);
  // The update forms V and A by the Newmark words in a static run too: c1 u
  // = GAMMA / (BETA DT) = 2, c4 u = 1 / (BETA DT^2) = 4 in cycle 1.
  EXPECT_EQ(td[1], "         2 0.00000E+00 0.10000E+01 0.00000E+00 0.20000E+01 0.00000E+00 0.40000E+01");
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(0) + "\n");
}

TEST_F(PlaneSolveTest, ReformationByKconvAndInterval) {
  struct Case {
    int nstep, irefrm, itmax, kconv;
    std::vector<std::array<int, 3>> want;  // cycle, pass, IFORM
  } cases[] = {
      // KCONV 0: the first pass of every cycle, never a later one (the second
      // pass of cycle 1 converges with an increment of 0; cycle 2, under the
      // same load, in its first).
      {2, 1, 3, 0, {{1, 1, 1}, {1, 2, 0}, {2, 1, 1}, {3, 1, 1}}},
      // KCONV 1: every pass.
      {2, 1, 3, 1, {{1, 1, 1}, {1, 2, 1}, {2, 1, 1}, {3, 1, 1}}},
      // IREFRM 3 with ITMAX 1: passes 1, 4, 7 of the run.
      {7, 3, 1, 0, {{1, 1, 1}, {2, 1, 0}, {3, 1, 0}, {4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 1}, {8, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.irefrm) + " " + std::to_string(c.kconv));
    log = {};
    load("bar");
    set_steps(c.nstep, "1.0", c.irefrm, c.itmax, c.kconv);
    ASSERT_EQ(run_bar(), -1) << console_text();
    std::vector<std::array<int, 3>> got;
    for (const Call& k : log.calls) got.push_back({k.NCL, k.ITER, k.IFORM});
    EXPECT_EQ(got, c.want);
    fio::close_all();
  }
}

TEST_F(PlaneSolveTest, DisplacementHistoryIsReachedExactlyWithSeveralPasses) {
  // ITMAX 3: the increment DT x slope is imposed in the first pass and held
  // in the second, which converges (cycle 3, of slope 0, in its first); the
  // node follows 0.5, 1.5, 1.5.
  load("history");
  ASSERT_EQ(run_bar(), -1) << console_text();
  EXPECT_EQ(printed_uy(2), (std::vector<std::string>{" 0.50000E+00", " 0.15000E+01", " 0.15000E+01"}));
  std::vector<std::array<int, 2>> passes;
  for (const Call& k : log.calls) passes.push_back({k.NCL, k.ITER});
  EXPECT_EQ(passes, (std::vector<std::array<int, 2>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {4, 1}}));
  // With KCONV -1 the first pass is discarded: the second imposes, the third holds.
  log = {};
  fio::close_all();
  load("history");
  set_steps(3, "0.10000E+01", 1, 3, -1);
  ASSERT_EQ(run_bar(), -1) << console_text();
  EXPECT_EQ(printed_uy(2), (std::vector<std::string>{" 0.50000E+00", " 0.15000E+01", " 0.15000E+01"}));
}

// The one-degree-of-freedom bar of the dynamic decks: k = E A / L = 5 and
// the mass at node 2, m = RHO A L / 2 = 1, under F = 5.
constexpr double K = 5, M = 1, F = 5;

// A cycle of the Newmark scheme (THETA 1) as the update and the bar pass's
// terms give it: (k + c4 m) du = F - k u - m (c5 v + c6 a); v and a by the
// update.
struct Newmark {
  double c1, c2, c3, c4, c5, c6;
  Newmark(double dt, double be, double ga)
      : c1(ga / (be * dt)), c2(1 - ga / be), c3((1 - ga / (2 * be)) * dt), c4(1 / (be * dt * dt)), c5(-1 / (be * dt)),
        c6(1 - 1 / (2 * be)) {}
  double step(double u, double& v, double& a) const {
    const double du = (F - K * u - M * (c5 * v + c6 * a)) / (K + c4 * M);
    const double v1 = c1 * du + c2 * v + c3 * a;
    a = c4 * du + c5 * v + c6 * a;
    v = v1;
    return du;
  }
};

TEST_F(PlaneSolveTest, NewmarkAndExplicitStepsFollowTheirRecurrences) {
  // Newmark (THETA 1, BETA 0.25, GAMMA 0.5), DT 0.05, as the update and the
  // pass's terms give it: (k + c4 m) du = F - k u - m (c5 v + c6 a).
  load("dynamic");
  ASSERT_EQ(run_bar(), -1) << console_text();
  const double dt = 0.05;
  const Newmark nm(dt, 0.25, 0.5);
  std::vector<double> want{0};
  double u = 0, v = 0, a = 0;
  for (int n = 1; n <= 20; ++n) {
    u += nm.step(u, v, a);
    want.push_back(u);
  }
  std::vector<float> got = cycle_starts();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 2e-5) << "cycle " << i;

  // The explicit scheme (NSYM 2): m du / DT^2 = F - k u + m d / DT^2, d the
  // previous increment, 0 at the start.
  log = {};
  fio::close_all();
  load("dynamic");
  set_scheme(3, 2);
  set_steps(20, "0.50000E-01", 1, 1, 0);
  ASSERT_EQ(run_bar(), -1) << console_text();
  want = {0};
  u = 0;
  double d = 0;
  for (int n = 1; n <= 20; ++n) {
    d = (F - K * u) * dt * dt / M + d;
    u += d;
    want.push_back(u);
  }
  got = cycle_starts();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 2e-5) << "cycle " << i;
  for (const Call& k : log.calls) EXPECT_EQ(k.NSYM, 2);
}

TEST_F(PlaneSolveTest, StageSwitchToTheExplicitSchemeTakesTwoCycles) {
  // NSYM 0 to 2 at ISWCYC 10: cycle 10 runs Newmark with the stage's DT,
  // cycle 11 the diagonal scheme with d = the increment of cycle 10; the
  // matrix is re-formed in the first pass of cycles 10 and 11.
  load("stage");
  ASSERT_EQ(run_bar(), -1) << console_text();
  const double dt = 0.01;
  const Newmark nm(dt, 0.25, 0.5);
  std::vector<double> want{0};
  double u = 0, v = 0, a = 0, d = 0;
  for (int n = 1; n <= 20; ++n) {
    d = n <= 10 ? nm.step(u, v, a) : (F - K * u) * dt * dt / M + d;
    u += d;
    want.push_back(u);
  }
  const std::vector<float> got = cycle_starts();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 2e-5) << "cycle " << i;
  for (const Call& k : log.calls) {
    EXPECT_EQ(k.NSYM, k.NCL <= 10 ? 0 : 2) << k.NCL;
    EXPECT_EQ(k.IFORM, k.NCL == 1 || k.NCL >= 10 ? 1 : 0) << k.NCL;
  }
}

TEST_F(PlaneSolveTest, BaseAccelerationIntegratesToBaseVelocityAndDisplacement) {
  // a = 1 from t = 0 and a previous acceleration of 0 at the start: over
  // each step the acceleration is linear, so v(t) = t - h / 2 and
  // d(t) = t^2 / 2 - h t / 2 + h^2 / 6 (h = DT = 0.1); BaseACC.dat 1.
  load("base");
  ASSERT_EQ(run_bar(), -1) << console_text();
  const std::vector<std::string> vel = lines_of(read(parent / "BaseVEL.dat"));
  const std::vector<std::string> dis = lines_of(read(parent / "BaseDIS.dat"));
  const std::vector<std::string> acc = lines_of(read(parent / "BaseACC.dat"));
  // One record per cycle 1 to 11 (cycle 11's first pass evaluates it too).
  ASSERT_EQ(vel.size(), 11u);
  ASSERT_EQ(dis.size(), 11u);
  const double h = 0.1;
  for (std::size_t n = 1; n <= vel.size(); ++n) {
    const double t = h * static_cast<double>(n);
    EXPECT_NEAR(std::stod(words_of(vel[n - 1])[0]), t, 1e-6);
    EXPECT_NEAR(std::stod(words_of(vel[n - 1])[1]), t - h / 2, 2e-6) << n;
    EXPECT_NEAR(std::stod(words_of(dis[n - 1])[1]), t * t / 2 - h * t / 2 + h * h / 6, 2e-6) << n;
    EXPECT_EQ(words_of(acc[n - 1])[1], "1.000000E+00");
  }
  EXPECT_EQ(vel[0], "  1.000000E-01   5.000000E-02");
}

TEST_F(PlaneSolveTest, NodeHeldUntilTheChangeCycleIsReleasedWithItsReaction) {
  // Bars 1-2 and 2-3 (k = 5 each), F = 5 on node 2, node 3 held in y until
  // KCHG 3: u2 = F / 2k = 0.5 in cycles 1 and 2; at the release the bar
  // 2-3 force at node 3 goes over REACV into the load, where it stands for
  // the support: the residual at node 3 is 0 and nothing moves. (The
  // program's passes end to end, with a load that changes after the
  // release: tests/e2e/gruv2d_truss_decks_test.cpp.)
  load("release");
  ASSERT_EQ(run_bar(), -1) << console_text();
  EXPECT_EQ(printed_uy(2), (std::vector<std::string>{" 0.50000E+00", " 0.50000E+00", " 0.50000E+00"}));
  EXPECT_EQ(printed_uy(3), (std::vector<std::string>{" 0.00000E+00", " 0.00000E+00", " 0.00000E+00"}));
  // Re-formation in cycles KCHG - 1 and KCHG besides the first.
  std::vector<int> forms;
  for (const Call& k : log.calls) forms.push_back(k.IFORM);
  EXPECT_EQ(forms, (std::vector<int>{1, 1, 1, 0}));
  // Every element read its pre-change record in element order in the first
  // pass of cycle 3: element 2's node 3 held (-2), now active in ELREC.
  EXPECT_EQ(log.prev, (std::vector<std::vector<std::int32_t>>{{1, 0, 0, 0, 1}, {2, 0, 1, 0, -2}}));
}

TEST_F(PlaneSolveTest, DataTheRunCannotUseEndsItNamingWhat) {
  struct Case {
    const char* what;
    std::function<void(PlaneSolveTest&)> edit;
    const char* message;
  } cases[] = {
      {"DT 0", [](PlaneSolveTest& t) { t.set_steps(1, "0.0", 2, 1, 0); }, " THE TIME STEP DT IS NOT POSITIVE"},
      {"NSTEP 0", [](PlaneSolveTest& t) { t.set_steps(0, "1.0", 2, 1, 0); }, "NSTEP"},
      {"BETA 0", [](PlaneSolveTest& t) { t.deck[16] = " 0.1E+01 0.0 0.5 0.0 0.0 0.0 0.0 0.0 0"; },
       " THETA OR BETA IS ZERO WITH NSYM 0 OR 1"},
      {"equal force times", [](PlaneSolveTest& t) { t.deck[29] = "  0.0000000E+00  0.0000000E+00"; },
       " THE TIMES OF LOAD HISTORY     1 DO NOT INCREASE"},
      {"eigen with NSYM 2", [](PlaneSolveTest& t) { t.set_scheme(5, 2); },
       " AN EIGEN ANALYSIS NEEDS THE SKYLINE MATRIX (NSYM 0 OR 1):"},
      {"eigen without the branch", [](PlaneSolveTest& t) { t.set_scheme(5, 0); }, " THE EIGEN ANALYSIS IS NOT AVAILABLE"},
      // An output time that no cycle meets (the Parts' cursor would wait on
      // it and print nothing).
      {"missed print time", [](PlaneSolveTest& t) { t.deck[12] = "  0.500000E+00"; }, " IS MET BY NO STEP"},
      // A load past the range of REAL: the solution is not finite.
      {"infinite load",
       [](PlaneSolveTest& t) {
         t.deck[28] = "    2     2     1  0.30000E+39";
         t.deck[30] = "  0.3000000E+02  0.3000000E+02";
       },
       " IN CYCLE        1 ITERATION     1 EQUATION        1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load("bar");
    c.edit(*this);
    EXPECT_EQ(run_bar(), 1);
    const std::string m = read(job / "MESSAGE.INP");
    EXPECT_NE(m.find(c.message), std::string::npos) << m;
    EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
    fio::close_all();
  }
}

TEST_F(PlaneSolveTest, ProgramTableRunsTheBarWithItsTrussPass) {
  // The program's own truss pass gives the test bar's results: u = F L /
  // (E A) = 1.0, the force 5, stress 500 and strain 0.5 in THSTR.DAT.
  load("bar");
  set_steps(3, "1.0", 4, 1, 0);
  ASSERT_EQ(run_deck(program_analysis()), -1) << console_text();
  EXPECT_EQ(printed_uy(2), (std::vector<std::string>{" 0.10000E+01"}));
  const std::vector<std::string> th = lines_of(read(parent / "THSTR.DAT"));
  ASSERT_EQ(th.size(), 3u * 7u);
  EXPECT_EQ(th[2], "                     0.5000E+01 0.5000E+03 0.5000E+00");
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(0) + "\n");
}

}  // namespace
}  // namespace solver::plane
