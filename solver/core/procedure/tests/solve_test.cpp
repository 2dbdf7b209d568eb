// The driver on stub element passes: springs and lumped masses on a chain of
// equations (one node per equation, code column 1), loaded through the
// concentrated-force block.
#include "solver/core/procedure/solve.h"
#include "solver/core/runctl/fatal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <span>
#include <sstream>

#include <cmath>
#include <tuple>
#include <vector>

#include "solver/core/input/truss_record.h"
#include "solver/core/material/props.h"
#include "solver/core/procedure/integration.h"
#include "solver/core/procedure/structural_passes.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/runctl/partition.h"
#include "solver/core/runctl/trace.h"
#include "solver/core/structural/beam.h"
#include "solver/core/structural/truss.h"
#include "tests/support/temp_job.h"

namespace solver::procedure {
namespace {

// The test passes below add to the global arrays directly, not through the
// call's assembly log, so the element pass must not put them on threads:
// this binary's runs take one thread (the setting is read once, at the
// first run, after the environment is set up).
class OneThread : public ::testing::Environment {
 public:
  void SetUp() override { setenv("GRUV_THREADS", "1", 1); }
};
[[maybe_unused]] ::testing::Environment* const kOneThread = ::testing::AddGlobalTestEnvironment(new OneThread);

// Springs between equations (0 = ground) with lumped masses, a tridiagonal
// profile, and one tabulated force history per load.
struct Chain {
  runctl::Gruv3D s;
  int n = 0;
  struct Spring { int a, b; float k; };
  std::vector<Spring> springs;
  std::vector<float> mass;        // per equation
  std::vector<std::int32_t> act1, act2, kinds, elrec, cnfw;
  std::vector<std::int64_t> maxa;
  std::vector<float> vec[7], eqa, eqb, stiff, props, cnfv, t1, t2, elstat, uiold;
  std::vector<float> disv, dist1, dist2;
  std::vector<std::int32_t> disw1, disw2;
  int kinds_override = 0;         // a kind code for element 1 (refusal tests)
  int rebuilds = 0;               // element passes with IREFM 1 (counted on element 1)
  int passes_run = 0;
  int truss_updates = 0;          // TRUSS_DISP calls
  std::vector<int> iters_per_cycle;
  std::vector<float> u_at_cycle_end;

  Chain(int neq, std::vector<Spring> sp) : n(neq), springs(std::move(sp)) {
    runctl::RUNCTL& r = s.run;
    r.NUMNP = n, r.NEQ = n, r.NUMEL = static_cast<int>(springs.size()), r.IOPTDB = 0, r.NSYM = 0, r.IANAL = 1;
    r.IBATCH = 1, r.MBAND = 2, r.NPROPL = 133, r.NMATD = 1;
    s.NODINT.assign(static_cast<std::size_t>(12 * n), 0);
    for (int i = 1; i <= n; ++i) s.NODINT[static_cast<std::size_t>(i - 1)] = i;
    s.ptr.NODCOD = 1;
    maxa.resize(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j) maxa[static_cast<std::size_t>(j - 1)] = j == 1 ? 1 : maxa[static_cast<std::size_t>(j - 2)] + 2;
    s.eq.NAD = maxa.back();
    mass.assign(static_cast<std::size_t>(n), 0.0f);
    runctl::STEPCT& st = s.step;
    st.NSTEP = 3, st.DT = 1.0f, st.THETA = 1.0f, st.BETA = 0.25f, st.GAMMA = 0.5f;
    st.ITMAX = 10, st.TOLER = 1e-5f, st.RELAXF = 1.0f, st.ICONV = 1, st.IREFRM = 1, st.IRFORG = 1;
  }

  // Force c * f(t) on equation e with the history of the block's times and values.
  void history(std::vector<float> times, std::vector<float> values) {
    runctl::BlockCount& b = s.load.CNF;
    b.NUMLH = 1, b.NUMSP = static_cast<int>(times.size()), b.ITLIST = 2;
    t1.assign(static_cast<std::size_t>(2 * b.NUMSP), 0.0f);
    t2 = t1;
    for (int k = 0; k < b.NUMSP; ++k) t1[static_cast<std::size_t>(2 * k + 1)] = times[static_cast<std::size_t>(k)],
                                     t2[static_cast<std::size_t>(2 * k + 1)] = values[static_cast<std::size_t>(k)];
  }
  void force(int e, float c) {
    cnfw.insert(cnfw.end(), {e, 1, 0});
    cnfv.push_back(c);
    s.load.CNF.NUM = static_cast<int>(cnfv.size());
  }

  runctl::SolveSlices slices() {
    runctl::SolveSlices z{};
    const std::size_t ne = springs.size();
    z.NUMNP = n, z.NUMEL = static_cast<int>(ne), z.NEQ = n, z.MBAND = s.run.MBAND;
    z.NODCOD = std::span<std::int32_t>(s.NODINT);
    act1.assign(ne, 0), act2.assign(ne, 0), kinds.assign(ne, 3), elrec.assign(ne * 244, 0);
    z.ACT_FIRST = act1, z.ACT_LAST = act2, z.ELSTS = kinds, z.ELREC = elrec, z.NELWRD = 244;
    props.assign(133, 0.0f);
    z.PROPS = props, z.NPROPL = 133;
    for (auto& v : vec) v.assign(static_cast<std::size_t>(n), 0.0f);
    for (int k = 0; k < 7; ++k) z.VEC[k] = vec[k];
    eqa.assign(static_cast<std::size_t>(n), 0.0f), eqb = eqa;
    z.EQA = eqa, z.EQB = eqb;
    z.MAXA = maxa;
    stiff.assign(static_cast<std::size_t>(2 * s.eq.NAD + n), 0.0f);
    z.STIFF1 = z.STIFF2 = stiff;
    uiold.assign(static_cast<std::size_t>(n), 0.0f);
    z.UIOLD = uiold;
    z.CNF_NUMLH = s.load.CNF.NUMLH, z.CNF_WORDS = cnfw, z.CNF_VALUES = cnfv, z.CNF_T1 = t1, z.CNF_T2 = t2;
    z.DIS_NUMLH = s.load.DIS.NUMLH, z.DIS_W1 = disw1, z.DIS_W2 = disw2, z.DIS_VALUES = disv, z.DIS_T1 = dist1, z.DIS_T2 = dist2;
    z.NELSTW = 0;
    return z;
  }

  // The spring pass: stiffness on rebuild, internal force from U (and, in a
  // dynamic run, the lumped masses of the element's equations by Newmark-Wilson
  // words 1 and the predicted acceleration, once per equation on element 1).
  ElementPasses passes() {
    ElementPasses p;
    p.truss_disp = [this](ElementCall&) { ++truss_updates; };
    p.truss = [this](ElementCall& c) {
      const Spring& sp = springs[static_cast<std::size_t>(c.NEL - 1)];
      float* gk = c.sys.NSYM == 2 ? c.sys.GK : c.sys.GK;
      const float* u = c.z.VEC[2].data();
      float* rlv = c.sys.RLV;
      if (c.NEL == 1) {
        ++passes_run;
        if (c.IREFM == 1) ++rebuilds;
      }
      auto diag = [&](int e) -> float& { return gk[c.sys.NSYM == 2 ? e - 1 : maxa[static_cast<std::size_t>(e - 1)] - 1]; };
      const float ua = sp.a > 0 ? u[sp.a - 1] : 0.0f, ub = sp.b > 0 ? u[sp.b - 1] : 0.0f;
      const float f = sp.k * (ub - ua);
      if (c.IREFM == 1 && c.sys.NSYM != 2) {
        if (sp.a > 0) diag(sp.a) += sp.k;
        if (sp.b > 0) diag(sp.b) += sp.k;
        if (sp.a > 0 && sp.b > 0) {
          const std::int64_t at = maxa[static_cast<std::size_t>(std::max(sp.a, sp.b) - 1)] - 2;
          gk[at] -= sp.k;
          if (c.sys.NSYM == 1) gk[c.sys.NAD + at] -= sp.k;  // the lower triangle
        }
      }
      if (sp.a > 0) rlv[sp.a - 1] += f;
      if (sp.b > 0) rlv[sp.b - 1] -= f;
      if (c.NEL != 1 || c.s.run.IANAL == 1) return;
      const float* w = c.s.intcon.C.data();
      const float* v = c.z.VEC[3].data();
      const float* a = c.z.VEC[4].data();
      for (int e = 1; e <= n; ++e) {
        const float m = mass[static_cast<std::size_t>(e - 1)];
        if (c.sys.NSYM == 2) {
          // Central differences: m/dt^2 on the diagonal, UIOLD on the right.
          const float dt = c.s.step.DT;
          if (c.IREFM == 1) diag(e) += m / (dt * dt);
          rlv[e - 1] += m / (dt * dt) * c.z.UIOLD[static_cast<std::size_t>(e - 1)];
          continue;
        }
        // Newmark-Wilson over tau = theta dt: m a_tau = m (w1 du - w4/gamma v - (0.5/beta - 1) a).
        if (c.IREFM == 1) diag(e) += m * w[0];
        const float beta = w[16], tau = w[1];
        rlv[e - 1] -= m * (-v[e - 1] / (beta * tau) - (0.5f / beta - 1.0f) * a[e - 1]);
      }
    };
    return p;
  }

  float u(int e) const { return vec[2][static_cast<std::size_t>(e - 1)]; }
};

namespace fs = std::filesystem;

class Solve : public gruv::testing::TempJobTest {};

// Dense solve of the chain's stiffness for the loads f.
std::vector<double> dense(int n, const std::vector<Chain::Spring>& sp, std::vector<double> f) {
  std::vector<double> k(static_cast<std::size_t>(n * n), 0.0);
  auto K = [&](int i, int j) -> double& { return k[static_cast<std::size_t>((i - 1) * n + j - 1)]; };
  for (const auto& s : sp) {
    if (s.a > 0) K(s.a, s.a) += s.k;
    if (s.b > 0) K(s.b, s.b) += s.k;
    if (s.a > 0 && s.b > 0) K(s.a, s.b) -= s.k, K(s.b, s.a) -= s.k;
  }
  for (int c = 1; c <= n; ++c)
    for (int r = c + 1; r <= n; ++r) {
      const double m = K(r, c) / K(c, c);
      for (int j = c; j <= n; ++j) K(r, j) -= m * K(c, j);
      f[static_cast<std::size_t>(r - 1)] -= m * f[static_cast<std::size_t>(c - 1)];
    }
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int r = n; r >= 1; --r) {
    double s = f[static_cast<std::size_t>(r - 1)];
    for (int j = r + 1; j <= n; ++j) s -= K(r, j) * x[static_cast<std::size_t>(j - 1)];
    x[static_cast<std::size_t>(r - 1)] = s / K(r, r);
  }
  return x;
}

const std::vector<Chain::Spring> kChain = {{0, 1, 100.0f}, {1, 2, 50.0f}, {2, 3, 80.0f}, {3, 4, 20.0f}};

TEST_F(Solve, SpringChainUnderARampMatchesADenseSolveAndWritesCycleDat) {
  Chain c(4, kChain);
  c.history({0.0f, 10.0f}, {0.0f, 10.0f});  // f(t) = t
  c.force(4, 2.0f);
  c.force(2, -1.0f);
  runctl::SolveSlices z = c.slices();
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  SOLVE(c.s, z, c.passes());
  // Step 3 ends at t = 3: loads 6 on equation 4, -3 on equation 2.
  const std::vector<double> x = dense(4, kChain, {0, -3, 0, 6});
  for (int e = 1; e <= 4; ++e) EXPECT_NEAR(c.u(e), x[static_cast<std::size_t>(e - 1)], 1e-5 * std::fabs(x[3])) << e;
  // Heading, cycles 1 to 4 (the last only recomputes the stresses) and the closing record.
  EXPECT_EQ(read(job / "CYCLE.DAT"),
            "  STEP NO          TIME\n"  // list-directed: the record's blank, then the text
            "        1   0.1000000E+01\n"
            "        2   0.2000000E+01\n"
            "        3   0.3000000E+01\n"
            "        4   0.4000000E+01\n"
            "       -1  -0.1000000E+01\n");
}

TEST_F(Solve, SpringChainInDoublePrecisionMatchesTheDenseSolve) {
  Chain c(4, kChain);
  c.s.run.IOPTDB = 1;
  c.history({0.0f, 10.0f}, {0.0f, 10.0f});
  c.force(4, 2.0f);
  c.force(2, -1.0f);
  runctl::SolveSlices z = c.slices();
  std::vector<double> dvec[7], dstiff(static_cast<std::size_t>(c.s.eq.NAD), 0.0), duiold(4, 0.0);
  for (int k = 0; k < 7; ++k) dvec[k].assign(4, 0.0), z.DVEC[k] = dvec[k], z.VEC[k] = {};
  z.DSTIFF1 = z.DSTIFF2 = dstiff, z.STIFF1 = z.STIFF2 = {};
  z.DUIOLD = duiold, z.UIOLD = {};
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  ElementPasses p;
  p.truss = [&](ElementCall& e) {
    const Chain::Spring& sp = kChain[static_cast<std::size_t>(e.NEL - 1)];
    double* gk = e.sys.GKDB;
    const double* u = e.z.DVEC[2].data();
    auto diag = [&](int q) -> double& { return gk[c.maxa[static_cast<std::size_t>(q - 1)] - 1]; };
    if (e.IREFM == 1) {
      if (sp.a > 0) diag(sp.a) += sp.k;
      diag(sp.b) += sp.k;
      if (sp.a > 0) gk[c.maxa[static_cast<std::size_t>(sp.b - 1)] - 2] -= sp.k;
    }
    const double f = sp.k * (u[sp.b - 1] - (sp.a > 0 ? u[sp.a - 1] : 0.0));
    if (sp.a > 0) e.sys.RLVDB[sp.a - 1] += f;
    e.sys.RLVDB[sp.b - 1] -= f;
  };
  SOLVE(c.s, z, p);
  const std::vector<double> x = dense(4, kChain, {0, -3, 0, 6});
  for (int e = 1; e <= 4; ++e) EXPECT_NEAR(dvec[2][static_cast<std::size_t>(e - 1)], x[static_cast<std::size_t>(e - 1)], 1e-12) << e;
}

TEST_F(Solve, RebuildCountsFollowIrefrmAndTheConvergenceOption) {
  struct Case { int irefrm, icnvop, itmax, want_rebuilds, want_passes; };
  // 3 cycles of 2 iterations (linear springs converge in the second) + the closing pass.
  const Case cases[] = {
      {1, 1, 10, 7, 7},  // every iteration rebuilds
      {3, 1, 10, 3, 7},  // the first pass, then every third counted iteration
      {1, 0, 10, 4, 7},  // only the first iteration of each cycle
  };
  for (const Case& k : cases) {
    Chain c(4, kChain);
    c.history({0.0f, 10.0f}, {0.0f, 10.0f});
    c.force(4, 2.0f);
    c.s.step.IREFRM = c.s.step.IRFORG = k.irefrm;
    c.s.step.ICONV = k.icnvop;
    c.s.step.ITMAX = k.itmax;
    runctl::SolveSlices z = c.slices();
    CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
    SOLVE(c.s, z, c.passes());
    EXPECT_EQ(c.rebuilds, k.want_rebuilds) << k.irefrm << "/" << k.icnvop;
    EXPECT_EQ(c.truss_updates, 0) << "no node output, so no embedded-node refresh";
    EXPECT_EQ(c.passes_run, k.want_passes) << k.irefrm << "/" << k.icnvop;
    const std::vector<double> x = dense(4, kChain, {0, 0, 0, 6});
    EXPECT_NEAR(c.u(4), x[3], 1e-4 * x[3]);
  }
}

TEST_F(Solve, TheCycleAfterTheRampRebuildsTheMatrix) {
  // A linear run that never re-forms by its interval (IREFRM 100, one
  // iteration per cycle): the first pass and, with a ramp of 1 cycle, the
  // first cycle after it (the ramp's matrix has no inertia terms and the
  // ramp's permeability factor); without a ramp only the first pass.
  for (int nramp : {0, 1}) {
    Chain c(4, kChain);
    c.history({0.0f, 10.0f}, {0.0f, 10.0f});
    c.force(4, 2.0f);
    c.s.step.IREFRM = c.s.step.IRFORG = 100;
    c.s.step.ICONV = 0, c.s.step.ITMAX = 1;
    c.s.load.NRAMP = nramp;
    runctl::SolveSlices z = c.slices();
    CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
    SOLVE(c.s, z, c.passes());
    EXPECT_EQ(c.rebuilds, nramp == 0 ? 1 : 2) << "NRAMP " << nramp;
  }
}

TEST_F(Solve, RelaxationAndAveragingScaleTheLaterIncrements) {
  // One spring, static load 1 at t >= 0: the first increment is whole, then
  // RELAXF 0.5 halves every later one; ITMAX 1234 averages with the previous one.
  for (float relax : {0.5f, 1.0f}) {
    for (int itmax : {2, 1234}) {
      if (relax == 1.0f && itmax == 2) continue;
      Chain c(1, {{0, 1, 10.0f}});
      c.history({0.0f, 100.0f}, {1.0f, 1.0f});
      c.force(1, 1.0f);
      c.s.step.NSTEP = 1;
      c.s.step.RELAXF = relax;
      c.s.step.ITMAX = itmax;
      c.s.step.TOLER = 1e-30f;  // never converged: every cycle runs ITMAX iterations
      runctl::SolveSlices z = c.slices();
      CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
      // Record U after each iteration through the pass (it sees U of the previous update).
      std::vector<float> seen;
      ElementPasses p = c.passes();
      auto base = p.truss;
      p.truss = [&](ElementCall& e) {
        seen.push_back(e.z.VEC[2][0]);
        base(e);
      };
      if (itmax == 1234) c.s.step.NSTEP = 0;  // a short run: one element pass only
      if (itmax == 1234) {
        // Average: u1 = 0.5 (0.1 + 0) with relaxation off in iteration 1.
        c.s.step.NSTEP = 1;
        c.s.step.ITMAX = 1234;
      }
      SOLVE(c.s, z, p);
      ASSERT_GE(seen.size(), 3u);
      if (itmax == 2) {
        EXPECT_FLOAT_EQ(seen[1], 0.1f);  // after iteration 1: the whole increment
        EXPECT_FLOAT_EQ(seen[2], 0.1f);  // iteration 2 solves 0 residual
      } else {
        // iteration 1: UI = 0.5 (0.1 * relax^0 + 0) = 0.05; iteration 2: solved 0.05,
        // relaxed by relax, averaged with 0.05.
        EXPECT_FLOAT_EQ(seen[1], 0.05f);
        EXPECT_FLOAT_EQ(seen[2], 0.05f + 0.5f * (relax * 0.05f + 0.05f));
      }
    }
  }
}

// u(t) = (F/k)(1 - cos wt) for a step load on an undamped oscillator.
struct Sdof {
  static constexpr float k = 400.0f, m = 1.0f, F = 2.0f;
};

TEST_F(Solve, SdofStepLoadByNewmarkAndCentralDifferencesMatchesTheClosedForm) {
  const double w = std::sqrt(Sdof::k / Sdof::m);  // 20 rad/s
  const float dt = 0.0025f;                          // w dt = 0.05
  for (int nsym : {0, 2}) {
    Chain c(1, {{0, 1, Sdof::k}});
    c.mass = {Sdof::m};
    c.history({0.0f, 100.0f}, {1.0f, 1.0f});
    c.force(1, Sdof::F);
    c.s.run.IANAL = 2;
    c.s.run.NSYM = nsym;
    c.s.step.DT = dt;
    c.s.step.NSTEP = 120;  // about two periods
    c.s.step.ITMAX = 1;
    runctl::SolveSlices z = c.slices();
    CNSTS(c.s.step, dt, c.s.intcon);
    std::vector<float> seen;
    ElementPasses p = c.passes();
    auto base = p.truss;
    p.truss = [&](ElementCall& e) {
      seen.push_back(e.z.VEC[2][0]);
      base(e);
    };
    SOLVE(c.s, z, p);
    // Independent double recurrence of the same scheme.
    double u = 0, v = 0, a = 0, uold = 0;
    const double h = dt, b = 0.25, g = 0.5;
    for (int n = 1; n <= 120; ++n) {
      double du;
      if (nsym == 2) {
        du = (Sdof::F - Sdof::k * u + Sdof::m / (h * h) * uold) / (Sdof::m / (h * h));
        v = (du + uold) / (2 * h), a = (du - uold) / (h * h), uold = du;
      } else {
        du = (Sdof::F - Sdof::k * u + Sdof::m * (v / (b * h) + (0.5 / b - 1) * a)) / (Sdof::k + Sdof::m / (b * h * h));
        const double an = du / (b * h * h) - v / (b * h) - (0.5 / b - 1) * a;
        v = v + h * ((1 - g) * a + g * an), a = an;
      }
      u += du;
      // seen[n] is U after cycle n's update (seen[0] the first pass).
      EXPECT_NEAR(seen[static_cast<std::size_t>(n)], u, 1e-4 * Sdof::F / Sdof::k) << nsym << " n " << n;
      // Closed form within the schemes' period error: a phase lag of about
      // w t (w dt)^2 / 12, at most 0.02 rad over two periods; 3 % of F/k.
      const double exact = Sdof::F / Sdof::k * (1 - std::cos(w * n * h));
      EXPECT_NEAR(u, exact, 0.03 * Sdof::F / Sdof::k) << nsym << " n " << n;
    }
  }
}

TEST_F(Solve, ProgressReportsAtTheTenPercentMarks) {
  struct Case { int iprog, nstep; std::vector<std::string> want; };
  const Case cases[] = {
      {-11, 25, {" FINISHED  10%  AT STEP #        3", " FINISHED  20%  AT STEP #        5", " FINISHED  30%  AT STEP #        8"}},
      {0, 25, {" FINISHED    4.00%  AT STEP #        1", " FINISHED   12.00%  AT STEP #        3",
               " FINISHED   20.00%  AT STEP #        5"}},
  };
  for (const Case& k : cases) {
    Chain c(1, {{0, 1, 10.0f}});
    c.history({0.0f, 100.0f}, {0.0f, 100.0f});
    c.force(1, 1.0f);
    c.s.run.IBATCH = k.iprog;
    c.s.step.NSTEP = k.nstep;
    runctl::SolveSlices z = c.slices();
    CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
    ::testing::internal::CaptureStdout();
    SOLVE(c.s, z, c.passes());
    fio::flush(fio::CONSOLE);
    const std::string out = ::testing::internal::GetCapturedStdout();
    std::size_t at = 0;
    for (const std::string& w : k.want) {
      const std::size_t f = out.find(w, at);
      EXPECT_NE(f, std::string::npos) << k.iprog << ": " << w << "\n" << out;
      if (f != std::string::npos) at = f;
    }
    if (k.iprog == -11) {
      EXPECT_EQ(out.find(" FINISHED  40%"), out.find(" FINISHED  40%  AT STEP #       10"));
    }
  }
}

TEST_F(Solve, PrescribedDisplacementRampRebuildsEveryIterationAndImposesSlopeTimesDt) {
  // Equation 3 of the chain follows 0.02 * t (a history of slope 1, amplitude 0.02).
  Chain c(4, kChain);
  c.history({0.0f, 10.0f}, {0.0f, 0.0f});
  c.force(1, 0.0f);
  runctl::BlockCount& b = c.s.load.DIS;
  b.NUM = 1, b.NUMLH = 1, b.NUMSP = 2;
  c.dist1 = {0, 0, 0, 10};
  c.dist2 = {0, 0, 0, 10};
  c.disw1 = {3}, c.disw2 = {1}, c.disv = {0.02f};
  c.s.step.DT = 0.5f;
  c.s.step.NSTEP = 4;
  runctl::SolveSlices z = c.slices();
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  SOLVE(c.s, z, c.passes());
  EXPECT_EQ(c.rebuilds, c.passes_run - 1 + 1);  // every iteration, and the closing pass
  EXPECT_NEAR(c.u(3), 0.02 * 2.0, 1e-6);      // t = 2 after four steps of 0.5, once per cycle
  // The free equations carry the displacement the springs hand on: 1 and 2
  // follow the ground spring and 4 is loaded by nothing but spring 3-4.
  const std::vector<double> x = dense(2, {{0, 1, 100.0f}, {1, 2, 50.0f}, {2, 0, 80.0f}}, {0, 80.0 * 0.04});
  EXPECT_NEAR(c.u(1), x[0], 1e-6);
  EXPECT_NEAR(c.u(2), x[1], 1e-6);
  EXPECT_NEAR(c.u(4), 0.04, 1e-6);
}

TEST_F(Solve, StageSwitchToCentralDifferencesSplitsOverTwoCycles) {
  // From NSYM 0 to NSYMS 2 at cycle 3: cycle 3 takes the new DT in the old
  // storage form, cycle 4 the new form.
  Chain c(1, {{0, 1, Sdof::k}});
  c.mass = {Sdof::m};
  c.history({0.0f, 100.0f}, {1.0f, 1.0f});
  c.force(1, Sdof::F);
  c.s.run.IANAL = 2;
  c.s.step.ITMAX = 1;
  c.s.step.DT = 0.002f;
  c.s.step.NSTEP = 5;
  runctl::STAGEC& sg = c.s.stage;
  sg.NSWCL = 3, sg.NSYNEW = 2, sg.NTCNEW = 2, sg.DTNEW = 0.001f, sg.IRFNEW = 1, sg.THNEW = 1, sg.BTNEW = 0.25f, sg.GMNEW = 0.5f;
  runctl::SolveSlices z = c.slices();
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  std::vector<std::pair<int, float>> seen;  // storage form and DT per element pass
  ElementPasses p = c.passes();
  auto base = p.truss;
  p.truss = [&](ElementCall& e) {
    seen.emplace_back(e.sys.NSYM, e.s.step.DT);
    base(e);
  };
  SOLVE(c.s, z, p);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[1], std::make_pair(0, 0.002f));
  EXPECT_EQ(seen[2], std::make_pair(0, 0.001f));
  EXPECT_EQ(seen[3], std::make_pair(2, 0.001f));
  EXPECT_EQ(c.s.run.NSYM, 2);
  EXPECT_EQ(sg.NSWCL, 0);
  EXPECT_EQ(read(job / "CYCLE.DAT").substr(0, 24 + 26 * 4),
            "  STEP NO          TIME\n"
            "        1   0.2000000E-02\n"
            "        2   0.4000000E-02\n"
            "        3   0.5000000E-02\n"
            "        4   0.6000000E-02\n");  // TIME is summed in double: 0.002 + 0.002 + 0.001 + 0.001
}

TEST_F(Solve, WilsonThetaFollowsAnIndependentRecurrenceOfTheExtendedStep) {
  // theta 1.4, beta 1/6, gamma 1/2: the solution is the increment over
  // tau = theta dt with the load extrapolated to tau; the update turns it
  // into the displacement, velocity and acceleration of the real step, and
  // the spring's force of the next cycle is that of the real displacement.
  const float dt = 0.0025f, th = 1.4f;
  Chain c(1, {{0, 1, Sdof::k}});
  c.mass = {Sdof::m};
  c.history({0.0f, 100.0f}, {1.0f, 1.0f});
  c.force(1, Sdof::F);
  c.s.run.IANAL = 2;
  c.s.step.DT = dt, c.s.step.THETA = th, c.s.step.BETA = 1.0f / 6.0f, c.s.step.GAMMA = 0.5f;
  c.s.step.NSTEP = 40;
  c.s.step.ITMAX = 1;
  runctl::SolveSlices z = c.slices();
  CNSTS(c.s.step, dt, c.s.intcon);
  std::vector<float> seen_u, seen_v;
  ElementPasses p = c.passes();
  auto base = p.truss;
  p.truss = [&](ElementCall& e) {
    seen_u.push_back(e.z.VEC[2][0]);
    seen_v.push_back(e.z.VEC[3][0]);
    base(e);
  };
  SOLVE(c.s, z, p);
  double u = 0, v = 0, a = 0;
  const double h = dt, t = th, b = 1.0 / 6.0, g = 0.5, tau = t * h;
  for (int n = 1; n <= 40; ++n) {
    const double F = Sdof::F;  // PCOLD + theta (PCNEW - PCOLD), PCOLD 0 in cycle 1
    const double Ft = n == 1 ? t * F : F;
    const double du = (Ft - Sdof::k * u + Sdof::m * (v / (b * tau) + (0.5 / b - 1) * a)) / (Sdof::k + Sdof::m / (b * tau * tau));
    const double vn = g / (t * t * b * tau) * du + (1 - g / (t * t * b)) * v + (1 - g / (2 * b * t)) * h * a;
    const double an = du / (t * b * tau * tau) - v / (t * b * tau) + (1 - 1 / (2 * b * t)) * a;
    // The real step: Newmark over dt with the acceleration interpolated
    // linearly from a to a_tau, a_real = a + (a_tau - a) / theta.
    const double atau = (du - tau * v - (0.5 - b) * tau * tau * a) / (b * tau * tau);
    const double areal = a + (atau - a) / t;
    u += h * v + (0.5 - b) * h * h * a + b * h * h * areal;
    EXPECT_NEAR(an, areal, 1e-9 * (std::fabs(areal) + 1));
    v = vn, a = an;
    EXPECT_NEAR(seen_u[static_cast<std::size_t>(n)], u, 1e-4 * Sdof::F / Sdof::k) << n;
    EXPECT_NEAR(seen_v[static_cast<std::size_t>(n)], v, 1e-4 * std::fabs(v) + 1e-7) << n;
  }
}

TEST_F(Solve, WilsonThetaKeepsAPrescribedDisplacementOnItsHistory) {
  // A mass on a spring whose displacement follows 0.02 t, theta 1.4, one
  // iteration a cycle: the imposed extended increment is the one the update
  // turns into the real step's 0.02 dt. (The velocity and acceleration of a
  // prescribed equation under linear acceleration grow from step to step,
  // so the run is kept short: their rounding reaches U.)
  Chain c(1, {{0, 1, Sdof::k}});
  c.mass = {Sdof::m};
  c.history({0.0f, 10.0f}, {0.0f, 0.0f});
  c.force(1, 0.0f);
  runctl::BlockCount& b = c.s.load.DIS;
  b.NUM = 1, b.NUMLH = 1, b.NUMSP = 2;
  c.dist1 = {0, 0, 0, 10};
  c.dist2 = {0, 0, 0, 10};
  c.disw1 = {1}, c.disw2 = {1}, c.disv = {0.02f};
  c.s.run.IANAL = 2;
  c.s.step.DT = 0.01f, c.s.step.THETA = 1.4f, c.s.step.BETA = 1.0f / 6.0f, c.s.step.GAMMA = 0.5f;
  c.s.step.NSTEP = 8;
  c.s.step.ITMAX = 1;
  runctl::SolveSlices z = c.slices();
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  std::vector<float> seen;
  ElementPasses p = c.passes();
  auto base = p.truss;
  p.truss = [&](ElementCall& e) {
    seen.push_back(e.z.VEC[2][0]);
    base(e);
  };
  SOLVE(c.s, z, p);
  ASSERT_EQ(seen.size(), 9u);
  // Single precision: 1e-7 of 1.6e-3.
  for (std::size_t n = 1; n < seen.size(); ++n) EXPECT_NEAR(seen[n], 0.02 * 0.01 * n, 1e-7) << n;
}

TEST_F(Solve, ACycleEndingAtItmaxWithoutConvergenceGetsANotice) {
  // ITMAX 3 after a failed test, and ITMAX 2 under ICNVOP -1, whose two
  // iterations are never tested: both end without convergence and say so
  // on the console and in ERROR.TMP.
  const struct {
    std::int32_t ITMAX, ICONV;
  } cases[] = {{3, 0}, {2, -1}};
  std::string notices;  // ERROR.TMP after the cases before
  for (const auto& k : cases) {
    SCOPED_TRACE(k.ITMAX);
    Chain c(1, {{0, 1, 10.0f}});
    c.history({0.0f, 100.0f}, {1.0f, 1.0f});
    c.force(1, 1.0f);
    c.s.step.NSTEP = 1;
    c.s.step.ITMAX = k.ITMAX;
    c.s.step.ICONV = k.ICONV;
    c.s.step.TOLER = 1e-3f;
    runctl::SolveSlices z = c.slices();
    CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
    // A tangent twice the true stiffness: every iteration halves the error,
    // three iterations stay above the tolerance.
    ElementPasses p = c.passes();
    auto base = p.truss;
    p.truss = [&](ElementCall& e) {
      base(e);
      if (e.IREFM == 1) e.sys.GK[0] += 10.0f;
    };
    ::testing::internal::CaptureStdout();
    SOLVE(c.s, z, p);
    fio::flush(fio::CONSOLE);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string notice = " CYCLE        1 ENDS AT ITMAX WITHOUT CONVERGENCE: RATIO (DU/U) = ";
    EXPECT_NE(out.find(notice), std::string::npos) << out;
    // ERROR.TMP holds the same line, its ratio an E12.5 field.
    fio::flush(runctl::MESSAGE_UNIT);
    const std::string err = read(job / "ERROR.TMP");
    EXPECT_EQ(err.size(), notices.size() + notice.size() + 13) << err;
    EXPECT_EQ(err.rfind(notice), notices.size()) << err;
    notices = err;
  }
}

TEST_F(Solve, ASupportReleasedAtCycleTwoTakesItsReleaseForce) {
  // Two springs, ground-1 (k 100) and 1-2 (k 50), whose equations come from
  // the truss records; node 2 is held until the change at cycle 2 releases
  // it, and the reaction vector then loads the released equation with 5.
  Chain c(2, {{0, 1, 100.0f}, {1, 2, 50.0f}});
  c.history({0.0f, 10.0f}, {0.0f, 0.0f});
  c.s.nodcod(2, 1) = -2;
  c.s.run.NTRUSS = 2;
  c.s.ndchg.COUNT = 1, c.s.ndchg.STEP = 2, c.s.ndchg.ENTRY = {{2, 1, 0}};
  c.s.step.NSTEP = 2;
  runctl::SolveSlices z = c.slices();
  auto record = [&](int nel, int i, int j) {
    std::int32_t* rec = &c.elrec[static_cast<std::size_t>(nel - 1) * 244];
    rec[0] = nel, rec[1] = i, rec[2] = j;
    rec[3] = i > 0 ? c.s.nodcod(i, 1) : 0;
    rec[6] = c.s.nodcod(j, 1);
  };
  record(1, 0, 1);
  record(2, 1, 2);
  fio::open(3, "F3.TMP", fio::Status::Unknown, fio::Form::Unformatted);
  for (int e = 0; e < 2; ++e) fio::uwrite(3, fio::arr(&c.elrec[static_cast<std::size_t>(e) * 244], 244));
  c.vec[6][1] = 5.0f;  // REACT
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  std::vector<std::int32_t> old_eq;  // equation J of element 2 read back from unit 888
  ElementPasses p;
  p.truss = [&](ElementCall& e) {
    const std::int32_t* rec = &e.z.ELREC[static_cast<std::size_t>(e.NEL - 1) * 244];
    if (e.release) {
      std::vector<std::int32_t> prev(244);
      fio::uread(888, prev);
      if (e.NEL == 2) old_eq.push_back(prev[6]);
    }
    const float k = e.NEL == 1 ? 100.0f : 50.0f;
    const int a = rec[3], b = rec[6];
    const float* u = e.z.VEC[2].data();
    const float ua = a > 0 ? u[a - 1] : 0.0f, ub = b > 0 ? u[b - 1] : 0.0f;
    float* gk = e.sys.GK;
    auto diag = [&](int q) -> float& { return gk[c.maxa[static_cast<std::size_t>(q - 1)] - 1]; };
    if (e.IREFM == 1) {
      if (a > 0) diag(a) += k;
      if (b > 0) diag(b) += k;
      if (a > 0 && b > 0) gk[c.maxa[static_cast<std::size_t>(b - 1)] - 2] -= k;
    }
    const float f = k * (ub - ua);
    if (a > 0) e.sys.RLV[a - 1] += f;
    if (b > 0) e.sys.RLV[b - 1] -= f;
  };
  SOLVE(c.s, z, p);
  EXPECT_EQ(old_eq, (std::vector<std::int32_t>{-2}));
  EXPECT_EQ(c.elrec[244 + 6], 2);  // the renewed record was loaded
  EXPECT_NEAR(c.u(1), 5.0 / 100.0, 1e-6);
  EXPECT_NEAR(c.u(2), 5.0 / 100.0 + 5.0 / 50.0, 1e-6);
}

TEST_F(Solve, StageSwitchWithinOneStorageFormAppliesEveryWordAtOnce) {
  Chain c(1, {{0, 1, Sdof::k}});
  c.mass = {Sdof::m};
  c.history({0.0f, 100.0f}, {1.0f, 1.0f});
  c.force(1, Sdof::F);
  c.s.run.IANAL = 2;
  c.s.step.ITMAX = 1;
  c.s.step.DT = 0.002f;
  c.s.step.NSTEP = 4;
  runctl::STAGEC& sg = c.s.stage;
  sg.NSWCL = 3, sg.NSYNEW = 0, sg.NTCNEW = 1, sg.DTNEW = 0.001f, sg.IRFNEW = 5, sg.THNEW = 1, sg.BTNEW = 0.25f, sg.GMNEW = 0.5f;
  runctl::SolveSlices z = c.slices();
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  std::vector<std::tuple<int, float>> seen;  // analysis code and DT per pass
  ElementPasses p = c.passes();
  auto base = p.truss;
  p.truss = [&](ElementCall& e) {
    seen.emplace_back(e.s.run.IANAL, e.s.step.DT);
    base(e);
  };
  SOLVE(c.s, z, p);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[1], std::make_tuple(2, 0.002f));
  EXPECT_EQ(seen[2], std::make_tuple(1, 0.001f));
  EXPECT_FLOAT_EQ(c.s.intcon.C[1], 0.001f);  // the constants follow the new step
  // The stage's re-formation interval holds in the cycles after the switch
  // (CK_KRANGE restores the interval of the run, which the switch replaced).
  EXPECT_EQ(c.s.step.IREFRM, 5);
}

TEST_F(Solve, StageSwitchToTheNonSymmetricFormFindsItsStorageInThePartition) {
  // The matrix as the partition sizes it, for a static run whose stage
  // switches from the symmetric profile (NAD words) to the non-symmetric
  // one (2 NAD) at cycle 2: the chain's displacements at the end are those
  // of the dense solve (a matrix of the run's form alone is overrun).
  Chain c(4, kChain);
  c.history({0.0f, 10.0f}, {0.0f, 10.0f});
  c.force(4, 2.0f);
  runctl::STAGEC& sg = c.s.stage;
  sg.NSWCL = 2, sg.NSYNEW = 1, sg.NTCNEW = 1, sg.DTNEW = 1.0f, sg.IRFNEW = 1, sg.THNEW = 1, sg.BTNEW = 0.25f,
  sg.GMNEW = 0.5f;
  runctl::SolveSlices z = c.slices();
  runctl::layout_second_partition(c.s);
  runctl::allocate_second_partition(c.s);
  z.STIFF1 = z.STIFF2 = std::span<float>(c.s.STIFF);
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  SOLVE(c.s, z, c.passes());
  EXPECT_EQ(c.s.run.NSYM, 1);
  const std::vector<double> x = dense(4, kChain, {0, 0, 0, 6});
  for (int e = 1; e <= 4; ++e) EXPECT_NEAR(c.u(e), x[static_cast<std::size_t>(e - 1)], 1e-5 * x[3]) << e;
}

TEST_F(Solve, FirstPassSetsUpContinuumStatesAndAbsentElementsKeepTheirs) {
  // Element 1 a solid (30 words a point record, 1 + 8 records), element 2
  // absent (kind -1): its state goes over unchanged and no routine runs.
  Chain c(1, {{0, 1, 10.0f}, {0, 1, 10.0f}});
  c.s.step.NSTEP = 0;  // one element pass, no solution
  runctl::SolveSlices z = c.slices();
  c.kinds[0] = 1, c.kinds[1] = -1;
  c.elrec[144] = 1;  // MATC
  c.props[11] = 0.4f;
  z.NPTEL = 30, z.NPTMAX = 1, z.NPTREC = 1, z.NSTBAS = 8, z.NELSTW = 270;
  c.elstat.assign(270 * 2 * 2, 0.0f);
  std::fill_n(c.elstat.begin() + 270, 270, 7.0f);  // copy 10 of element 2
  std::fill_n(c.elstat.begin() + 540, 270, -1.0f);   // copy 11 of element 1, before the pass
  z.ELSTAT = c.elstat;
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  int solid_calls = 0, iupd = -1;
  ElementPasses p;
  p.solid = [&](ElementCall& e) {
    ++solid_calls;
    iupd = e.IUPD;
    EXPECT_EQ(e.NEL, 1);
  };
  SOLVE(c.s, z, p);
  EXPECT_EQ(solid_calls, 1);
  EXPECT_EQ(iupd, 0);  // first element pass of the run
  const float* st = &c.elstat[540];
  for (int pt = 0; pt < 9; ++pt) {
    EXPECT_EQ(st[pt * 30 + 29], 10.0f) << pt;
    EXPECT_FLOAT_EQ(st[pt * 30 + 16], 0.4f) << pt;
    EXPECT_EQ(st[pt * 30 + 0], 0.0f) << pt;
  }
  EXPECT_EQ(c.elstat[810], 7.0f);
  EXPECT_EQ(c.elstat[810 + 269], 7.0f);
}

TEST_F(Solve, AZeroDiagonalBecomesOneWithAZeroIncrement) {
  // Equation 2 has no spring at all.
  Chain c(2, {{0, 1, 10.0f}});
  c.history({0.0f, 10.0f}, {0.0f, 10.0f});
  c.force(1, 1.0f);
  c.force(2, 5.0f);
  c.s.step.NSTEP = 1;
  runctl::SolveSlices z = c.slices();
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  SOLVE(c.s, z, c.passes());
  EXPECT_FLOAT_EQ(c.u(1), 0.1f);
  EXPECT_EQ(c.u(2), 0.0f);
}

TEST_F(Solve, PrintTimesAndHistoriesReachTheResultFiles) {
  // u = t / 10 on the spring; print time 2.0, every cycle a history step.
  Chain c(1, {{0, 1, 10.0f}});
  c.history({0.0f, 10.0f}, {0.0f, 10.0f});
  c.force(1, 1.0f);
  c.s.run.NUMNPU = 1;
  c.s.run.NTIME = 1, c.s.run.TIMLST = {2.0f};
  c.s.run.NTHINT = 1, c.s.run.NTHND = 1, c.s.run.THND = {1}, c.s.run.NTHEL = 1, c.s.run.THEL = {1};
  for (auto [u, name] : {std::pair{8, "DISPLT.DAT"}, {13, "THSTR.DAT"}, {14, "THDIS.DAT"}, {41, "TRUSS.DAT"}, {42, "T66.DAT"}})
    fio::open(u, name, fio::Status::Unknown);
  runctl::SolveSlices z = c.slices();
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  SOLVE(c.s, z, c.passes());
  fio::close_all();
  auto lines = [&](const char* name) {
    std::vector<std::string> v;
    std::stringstream ss(read(job / name));
    for (std::string l; std::getline(ss, l);) v.push_back(l);
    return v;
  };
  const auto disp = lines("DISPLT.DAT"), hist = lines("THDIS.DAT"), elem = lines("THSTR.DAT"), truss = lines("TRUSS.DAT");
  // The embedded-node table is refreshed once per cycle end with a node
  // output (a history step in each of the three cycles, the print in one).
  EXPECT_EQ(c.truss_updates, 3);
  ASSERT_EQ(disp.size(), 12u);  // one block: header and the two lines of node 1
  EXPECT_EQ(disp[3], "       AT TIME =  0.20000E+01");
  EXPECT_EQ(disp[10].substr(0, 22), "         1 0.20000E+00");
  ASSERT_EQ(hist.size(), 9u);  // three history steps: time label and the node's two lines
  EXPECT_EQ(hist[1].substr(0, 22), "         1 0.10000E+00");
  EXPECT_EQ(hist[7].substr(0, 22), "         1 0.30000E+00");
  // Element records of steps 1 to 3 in the first iterations of cycles 2 to 4;
  // the stress print of time 2.0 in cycle 3.
  EXPECT_EQ(std::count(elem.begin(), elem.end(), "         1"), 3);
  EXPECT_EQ(std::count(truss.begin(), truss.end(), "    1         0     -0.0000E+00     -0.0000E+00"), 1);  // the signs of a zero state reversed
}

// The eigen pass on the chain: the truss mode pass assembles the springs and
// the lumped masses; a chain of n masses m fixed at one end has
// w_j = 2 sqrt(k/m) sin((2j - 1) pi / (2 (2n + 1))).
ElementPass chain_mode_pass(Chain& c) {
  return [&c](ElementCall& e) {
    const Chain::Spring& sp = c.springs[static_cast<std::size_t>(e.NEL - 1)];
    if (e.NEL == 1) ++c.passes_run;
    auto diag = [&](int q) -> float& { return e.sys.GK[c.maxa[static_cast<std::size_t>(q - 1)] - 1]; };
    if (sp.a > 0) diag(sp.a) += sp.k;
    if (sp.b > 0) diag(sp.b) += sp.k;
    if (sp.a > 0 && sp.b > 0) e.sys.GK[c.maxa[static_cast<std::size_t>(std::max(sp.a, sp.b) - 1)] - 2] -= sp.k;
    if (sp.b > 0) e.sys.RLV[sp.b - 1] += c.mass[static_cast<std::size_t>(sp.b - 1)];
  };
}

TEST_F(Solve, EigenPassFindsTheChainFrequenciesAndEndsTheRun) {
  write(kvdata / "DAMPING.TIT", read(fs::path(GRUV_SOURCE_DIR) / "data/kvdata/DAMPING.TIT"));
  const int n = 3;
  const double k = 100, m = 2;
  auto closed = [&](int j) { return 2 * std::sqrt(k / m) * std::sin((2 * j - 1) * std::acos(-1.0) / (2 * (2 * n + 1))); };
  struct Case { const char* what; int IANAL, RUNNO; float RDAMP; int IEIGM; };
  const Case cases[] = {{"eigen only, subspace", 5, 1, 0.0f, 0},
                        {"eigen only, inverse iteration", 5, 1, 0.0f, 2},
                        {"damping pre-run, run 1", 2, 1, 0.05f, 0}};
  for (const Case& cs : cases) {
    Chain c(n, {{0, 1, 100.0f}, {1, 2, 100.0f}, {2, 3, 100.0f}});
    c.mass = {2.0f, 2.0f, 2.0f};
    c.s.run.NUMNPU = n;
    c.s.run.IANAL = cs.IANAL, c.s.run.RUNNO = cs.RUNNO;
    c.s.eig.IEIGON = 1, c.s.eig.IEIGM = cs.IEIGM, c.s.eig.NMODE = 0;
    c.s.damp.RDAMP = c.s.damp.RDORG = cs.RDAMP;
    c.s.step.NSTEP = 5;
    fio::open(8, "..\\DISPLT.DAT", fio::Status::Unknown);
    runctl::SolveSlices z = c.slices();
    CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
    ElementPasses p = c.passes();
    p.truss_mode = chain_mode_pass(c);
    const std::vector<float> velo0 = {1.0f, 2.0f, 3.0f};
    c.vec[3] = velo0;
    SOLVE(c.s, z, p);
    fio::close_all();
    // One element pass, then the branch: the heading and cycle 1 in
    // CYCLE.DAT, no closing record; VELO and ACCE zero; all three modes.
    EXPECT_EQ(c.passes_run, 1) << cs.what;
    EXPECT_EQ(read(job / "CYCLE.DAT"), "  STEP NO          TIME\n        1   0.1000000E+01\n") << cs.what;
    EXPECT_EQ(c.vec[3], std::vector<float>(n, 0.0f)) << cs.what;
    EXPECT_EQ(c.s.eig.NMODE, 3) << cs.what;
    std::stringstream ml(read(job / "ModeList.Dat"));
    int count = 0;
    ml >> count;
    ASSERT_EQ(count, 3) << cs.what;
    std::vector<double> w(3);
    for (int j = 1; j <= 3; ++j) {
      ml >> w[static_cast<std::size_t>(j - 1)];
      // Single precision: relative 1e-4 (inverse iteration settles the
      // shapes to 1e-4, whose errors carry over to the swept modes: 1e-3).
      const double tol = (cs.IEIGM == 2 && j > 1 ? 1e-3 : 1e-4) * closed(j);
      EXPECT_NEAR(w[static_cast<std::size_t>(j - 1)], closed(j), tol) << cs.what << " mode " << j;
    }
    EXPECT_NE(read(parent / "ModeList.Dat").find(cs.IEIGM == 2 ? "MODAL = 2" : "MODAL = 0"), std::string::npos) << cs.what;
    // The Rayleigh pair of run 2: xi(w1) = xi(w3) = RDORG.
    if (cs.RDAMP > 0) {
      auto xi = [&](double x) { return (c.s.damp.AD + c.s.damp.BD * x * x) / (2 * x); };
      EXPECT_NEAR(xi(w[0]), 0.05, 1e-6) << cs.what;
      EXPECT_NEAR(xi(w[2]), 0.05, 1e-6) << cs.what;
    }
    for (const char* f : {"CYCLE.DAT", "ModeList.Dat"}) fs::remove(job / f);
  }
}

TEST_F(Solve, EmbeddedTrussEndsReachTheDisplacementPrint) {
  // Two springs in a chain (u = t / 10 at node 1, 2 t / 10 at node 2 under a
  // force 1 at node 2); truss 1's record makes its end I node 3, embedded at
  // the middle of an edge from node 1 to node 2 in x (shape values 0.5,
  // 0.5), and truss 2 repeats node 3 with other values (the first entry
  // holds). The installed TRUSS_DISP fills the table that DPRINT prints for
  // node 3 at the print time 2.0.
  Chain c(3, {{0, 1, 10.0f}, {1, 2, 10.0f}});
  c.history({0.0f, 10.0f}, {0.0f, 10.0f});
  c.force(2, 1.0f);
  c.s.run.NUMNPU = 3;
  c.s.run.NTIME = 1, c.s.run.TIMLST = {2.0f};
  for (auto [u, name] : {std::pair{8, "DISPLT.DAT"}, {41, "TRUSS.DAT"}, {42, "T66.DAT"}})
    fio::open(u, name, fio::Status::Unknown);
  runctl::SolveSlices z = c.slices();
  for (int e = 0; e < 2; ++e) {
    structural::TRUSDT t{};
    t.NEL = e + 1, t.I = 3, t.J = 2, t.NELPI = 1, t.IEMB = 1;
    t.SFI[0] = e == 0 ? 0.5f : 1.0f, t.SFI[1] = e == 0 ? 0.5f : 1.0f;
    t.LMT[0] = 1, t.LMT[1] = 2;
    std::memcpy(&c.elrec[static_cast<std::size_t>(244 * e)], &t, sizeof t);
  }
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  ElementPasses passes = c.passes(), installed;
  add_structural_passes(installed);
  passes.truss_disp = installed.truss_disp;
  SOLVE(c.s, z, passes);
  fio::close_all();
  std::vector<std::string> disp;
  std::stringstream ss(read(job / "DISPLT.DAT"));
  for (std::string l; std::getline(ss, l);) disp.push_back(l);
  auto line_of = [&](const char* head) {
    for (const std::string& l : disp)
      if (l.rfind(head, 0) == 0) return l;
    return std::string();
  };
  // At t = 2: u1 = 0.2, u2 = 0.4, node 3 = (u1 + u2) / 2 = 0.3 in x; y, z 0.
  EXPECT_EQ(line_of("         1").substr(0, 22), "         1 0.20000E+00");
  EXPECT_EQ(line_of("         2").substr(0, 22), "         2 0.40000E+00");
  EXPECT_EQ(line_of("         3").substr(0, 46), "         3 0.30000E+00 0.00000E+00 0.00000E+00");
}

// The per-element trace of the driver: with the detail switch and element 2
// chosen, element 2's lines in every iteration of the listing; element 1
// gets none.
TEST_F(Solve, ElementTraceLinesFollowTheChosenElement) {
  Chain c(2, {{0, 1, 10.0f}, {1, 2, 10.0f}});
  c.history({0.0f, 10.0f}, {0.0f, 10.0f});
  c.force(2, 1.0f);
  c.s.step.NSTEP = 1, c.s.step.ITMAX = 1;
  runctl::TIMDBG& d = c.s.dbg;
  d.DBGLEV = 1, d.DBGFIL = 1, d.DBGDET = 1, d.DBGNEL = 2, d.DBGNCL = 100;
  fio::open(runctl::LISTING_UNIT, "Gruv_3D.deb", fio::Status::Unknown);
  runctl::SolveSlices z = c.slices();
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  SOLVE(c.s, z, c.passes());
  fio::close_all();
  std::vector<std::string> el;
  std::stringstream ss(read(job / "Gruv_3D.deb"));
  for (std::string l; std::getline(ss, l);)
    if (l.rfind(" NEL = ", 0) == 0) el.push_back(l);
  // Two cycles (NSTEP + 1), one iteration each, the last without a solution.
  const std::vector<std::string> one = {" NEL =     2  AF Do 500 in SOLVE: IELTP =         3.",
                                        " NEL =     2  BF TELPC in SOLVE: ", " NEL =     2  AF TELPC in SOLVE: "};
  std::vector<std::string> want = one;
  want.insert(want.end(), one.begin(), one.end());
  EXPECT_EQ(el, want);
}

TEST_F(Solve, RefusalsEndTheRunNamingWhatIsMissing) {
  struct Case { const char* what; std::function<void(Chain&)> set; const char* line1; };
  const Case cases[] = {
      {"element", [](Chain& c) { c.kinds_override = 2; }, " ELEMENT NUMBER        1 OF KIND     2:"},
      {"eigen mode pass", [](Chain& c) { c.s.run.IANAL = 5; }, " ELEMENT NUMBER        1 OF KIND     3:"},
      {"eigen, NSYM 2",
       [](Chain& c) { c.s.run.IANAL = 5, c.s.run.NSYM = 2; },
       " AN EIGEN ANALYSIS NEEDS THE SKYLINE MATRIX (NSYM 0 OR 1):"},
      {"history", [](Chain& c) { c.cnfw[1] = 2; }, " LOAD HISTORY NUMBER        2 IS OUTSIDE 1 TO        1"},
      {"theta", [](Chain& c) { c.s.step.THETA = 0; }, " THETA OR BETA IS ZERO WITH NSYM 0 OR 1:"},
      {"negative step", [](Chain& c) { c.s.step.DT = -0.1f; }, " THE TIME STEP DT IS NOT POSITIVE:"},
  };
  for (const Case& k : cases) {
    Chain c(1, {{0, 1, 10.0f}});
    c.history({0.0f, 10.0f}, {0.0f, 10.0f});
    c.force(1, 1.0f);
    k.set(c);
    runctl::SolveSlices z = c.slices();
    if (c.kinds_override != 0) c.kinds[0] = c.kinds_override;
    EXPECT_EQ(stop_code([&] { SOLVE(c.s, z, c.passes()); }), 1) << k.what;
    const std::string msg = read(job / "MESSAGE.INP");
    EXPECT_NE(msg.find(k.line1), std::string::npos) << k.what << ": " << msg;
    if (std::string(k.what) == "element") {
      auto line = [](std::string t) { t.resize(60, ' '); return t + "\n"; };
      EXPECT_EQ(msg, "           3\n" + line(k.line1) + line(" ITS ELEMENT ROUTINE IS NOT AVAILABLE") +
                         line(" THE ANALYSIS IS NOT RUN"));
    }
    EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), "           1\n") << k.what;
    EXPECT_FALSE(fs::exists(job / "CYCLE.DAT")) << k.what;
    fio::close_all();
    fs::remove(job / "ERROR.TMP");
    fs::remove(job / "MESSAGE.INP");
  }
}

TEST_F(Solve, ANonFiniteSolutionEndsTheRunNamingTheCycle) {
  // The spring pass puts a NaN load on equation 2 from cycle 2 on; cycle 1
  // runs as usual.
  Chain c(2, {{0, 1, 10.0f}, {1, 2, 10.0f}});
  c.history({0.0f, 10.0f}, {0.0f, 10.0f});
  c.force(2, 1.0f);
  runctl::SolveSlices z = c.slices();
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  ElementPasses passes = c.passes();
  passes.truss = [spring = passes.truss](ElementCall& k) {
    spring(k);
    if (k.p.NCL >= 2 && k.NEL == 1) k.sys.RLV[1] = std::nanf("");
  };
  EXPECT_EQ(stop_code([&] { SOLVE(c.s, z, passes); }), 1);
  const std::string msg = read(job / "MESSAGE.INP");
  EXPECT_NE(msg.find(" THE DISPLACEMENT SOLUTION IS NOT FINITE"), std::string::npos) << msg;
  EXPECT_NE(msg.find(" IN CYCLE        2 ITERATION     1 EQUATION        1"), std::string::npos) << msg;
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), "           1\n");
}

TEST_F(Solve, ANonFiniteElementStateEndsTheRunNamingCycleAndElement) {
  // The spring's state (twelve words, the first two integers) takes an
  // infinite force in cycle 2, as a load past the range of REAL would give.
  Chain c(2, {{0, 1, 10.0f}, {1, 2, 10.0f}});
  c.history({0.0f, 10.0f}, {0.0f, 10.0f});
  c.force(2, 1.0f);
  runctl::SolveSlices z = c.slices();
  std::vector<float> elstat(2 * 2 * 12, 0.0f);
  z.NELSTW = 12, z.ELSTAT = elstat;
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  ElementPasses passes = c.passes();
  passes.truss = [spring = passes.truss](ElementCall& k) {
    spring(k);
    float* st = &k.z.ELSTAT[static_cast<std::size_t>(((k.p.ICOPYW - 10) * 2 + k.NEL - 1) * 12)];
    st[1] = std::bit_cast<float>(-1);  // integer word: no real, never refused
    if (k.p.NCL >= 2 && k.NEL == 2) st[2] = std::numeric_limits<float>::infinity();
  };
  EXPECT_EQ(stop_code([&] { SOLVE(c.s, z, passes); }), 1);
  const std::string msg = read(job / "MESSAGE.INP");
  EXPECT_NE(msg.find(" THE STATE OF ELEMENT        2 IS NOT FINITE"), std::string::npos) << msg;
  EXPECT_NE(msg.find(" IN CYCLE        2 ITERATION     1 (WORD      3)"), std::string::npos) << msg;
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), "           1\n");
}

// Output times: one the steps pass over without meeting it ends the run at
// that step, one beyond the last step at the end; a time listed twice is met
// by the one print.
TEST_F(Solve, AnOutputTimeNoStepMeetsEndsTheRun) {
  struct Case { std::vector<float> times; const char* line1; const char* line2; };
  const Case cases[] = {
      {{0.5f}, " OUTPUT TIME  0.50000E+00 IS MET BY NO STEP:", " THE STEP TO TIME  0.10000E+01 PASSES IT"},
      {{-1.0f, 2.0f}, " OUTPUT TIME -0.10000E+01 IS MET BY NO STEP:", " THE STEP TO TIME  0.10000E+01 PASSES IT"},
      {{2.0f, 2.0f, 1.0e38f}, " OUTPUT TIME  0.10000E+39 IS MET BY NO STEP:", " THE LAST STEP ENDS AT TIME  0.30000E+01"},
      {{1.0f, 2.0f, 2.0f, 3.0f}, nullptr, nullptr},
  };
  for (const Case& k : cases) {
    Chain c(1, {{0, 1, 10.0f}});
    c.history({0.0f, 10.0f}, {0.0f, 10.0f});
    c.force(1, 1.0f);
    c.s.run.NUMNPU = 1;
    c.s.run.NTIME = static_cast<int>(k.times.size()), c.s.run.TIMLST = k.times;
    for (auto [u, name] : {std::pair{8, "DISPLT.DAT"}, {41, "TRUSS.DAT"}, {42, "T66.DAT"}}) fio::open(u, name, fio::Status::Unknown);
    runctl::SolveSlices z = c.slices();
    CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
    const int code = stop_code([&] { SOLVE(c.s, z, c.passes()); });
    fio::close_all();
    const std::string disp = read(job / "DISPLT.DAT");
    const auto prints = [&disp] {
      int n = 0;
      for (auto at = disp.find("AT TIME"); at != std::string::npos; at = disp.find("AT TIME", at + 1)) ++n;
      return n;
    }();
    if (k.line1 == nullptr) {
      EXPECT_EQ(code, -1);
      EXPECT_EQ(prints, 3);
      continue;
    }
    EXPECT_EQ(code, 1) << k.line1;
    const std::string msg = read(job / "MESSAGE.INP");
    EXPECT_NE(msg.find(k.line1), std::string::npos) << msg;
    EXPECT_NE(msg.find(k.line2), std::string::npos) << msg;
    EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), "           1\n");
    fs::remove(job / "ERROR.TMP");
    fs::remove(job / "MESSAGE.INP");
  }
}

TEST_F(Solve, TrussBarUnderAnEndLoadStretchesByFLOverEA) {
  // A bar along X from node 1 (fixed) at the origin to node 2 at x = L, its
  // end load F along X rising with the history to its full value at t = 1
  // (three static cycles of 1.0, the later two at the full load). The truss
  // pass of the installed table gives u = F L / (E A) and nothing across
  // the bar.
  const float L = 2.0f, E = 2.0e5f, A = 0.01f, F = 50.0f;
  Chain c(3, {{0, 1, 0.0f}});
  c.maxa = {1, 3, 6};  // node 2's three equations coupled (full profile)
  c.s.eq.NAD = 6, c.s.eq.MAXA = c.maxa, c.s.run.MBAND = 3;
  c.history({0.0f, 1.0f, 10.0f}, {0.0f, 1.0f, 1.0f});
  c.force(1, F);
  runctl::SolveSlices z = c.slices();
  input::TrussInput in;
  in.nel = 1, in.ni = 1, in.nj = 2;
  const float a2[6] = {A, 0, 0, E, 0, 0};
  std::copy_n(a2, 6, in.a2);
  input::TrussGeometry g;
  g.xi = {0, 0, 0}, g.xj = {L, 0, 0};
  const float yfr[3] = {0, 0, 0};
  input::fill_truss_record(in, g, yfr, c.elrec.data());
  const int lmt[6] = {0, 0, 0, 1, 2, 3};
  for (int k = 0; k < 6; ++k) c.elrec[static_cast<std::size_t>(runctl::elrec::truss::LMT - 1 + k)] = lmt[k];
  std::vector<float> X = {0, L}, Y = {0, 0}, Zc = {0, 0};
  z.X = X, z.Y = Y, z.Z = Zc;
  std::vector<float> elstat(2 * 27, 0.0f);
  z.ELSTAT = elstat, z.NELSTW = 27;
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  ElementPasses passes;
  add_structural_passes(passes);
  SOLVE(c.s, z, passes);
  // Linear bar: exact up to single-precision round-off (1e-5 relative).
  const float u = F * L / (E * A);
  EXPECT_NEAR(c.u(1), u, 1e-5f * u);
  EXPECT_NEAR(c.u(2), 0.0f, 1e-5f * u);
  EXPECT_NEAR(c.u(3), 0.0f, 1e-5f * u);
}

// The same bar without a load, heated by 100 degrees over the first cycle
// (..\ELTEMP.DAT, law 1, alpha 1.0E-5) and held after it: the truss pass
// gets its thermal terms from TEMPGET and the free end moves alpha T L.
TEST_F(Solve, HeatedTrussBarLengthensByItsThermalStrain) {
  write(parent / "ELTEMP.DAT",
        "1\n2\n3\n4\n5\n6\n7\n1 1\n0 0\n0 0 0 0\n1.0E-5\n-1 0\n0 0\n0 0 0 0\n"
        "A\n0.0\nB\n1 1 0 0 0 0 1\n-1 0 0 0 0 0 0\n"
        "C\n1.0\nD\n1 1 100 100 0 0 1\n-1 0 0 0 0 0 0\nE\n-1\n");
  const float L = 2.0f, E = 2.0e5f, A = 0.01f;
  Chain c(3, {{0, 1, 0.0f}});
  c.maxa = {1, 3, 6};
  c.s.eq.NAD = 6, c.s.eq.MAXA = c.maxa, c.s.run.MBAND = 3;
  c.s.run.NTEMP = 1;
  c.history({0.0f, 10.0f}, {0.0f, 0.0f});
  c.force(1, 0.0f);
  runctl::SolveSlices z = c.slices();
  input::TrussInput in;
  in.nel = 1, in.ni = 1, in.nj = 2;
  const float a2[6] = {A, 0, 0, E, 0, 0};
  std::copy_n(a2, 6, in.a2);
  input::TrussGeometry g;
  g.xi = {0, 0, 0}, g.xj = {L, 0, 0};
  const float yfr[3] = {0, 0, 0};
  input::fill_truss_record(in, g, yfr, c.elrec.data());
  const int lmt[6] = {0, 0, 0, 1, 2, 3};
  for (int k = 0; k < 6; ++k) c.elrec[static_cast<std::size_t>(runctl::elrec::truss::LMT - 1 + k)] = lmt[k];
  std::vector<float> X = {0, L}, Y = {0, 0}, Zc = {0, 0};
  z.X = X, z.Y = Y, z.Z = Zc;
  std::vector<float> elstat(2 * 27, 0.0f);
  z.ELSTAT = elstat, z.NELSTW = 27;
  CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  ElementPasses passes;
  add_structural_passes(passes);
  std::vector<float> seen;
  auto truss = passes.truss;
  passes.truss = [&](ElementCall& e) {
    seen.push_back(e.z.VEC[2][0]);
    truss(e);
  };
  SOLVE(c.s, z, passes);
  // U as each pass saw it: 0, then alpha T L from the second iteration of
  // cycle 1 on (which finds the first converged), in cycles 2 to 4 too
  // (single-precision round-off, 1e-5 relative).
  const float u = 1.0e-5f * 100.0f * L;
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], 0.0f);
  for (std::size_t k = 1; k < seen.size(); ++k) EXPECT_NEAR(seen[k], u, 1e-5f * u) << "pass " << k + 1;
  EXPECT_NEAR(c.u(2), 0.0f, 1e-5f * u);
}

// A beam along X from node 1 (fixed) to node 2 at x = L, orientation node 3
// on the Y axis, the six equations of node 2 coupled (full profile), an end
// load P in Y on history 1; NEFUN the beam's modulus time function.
struct Cantilever {
  static constexpr float L = 2.0f, E = 2.0e5f, I = 1.0e-4f, P = 3.0f;
  Chain c{6, {{0, 1, 0.0f}}};
  runctl::SolveSlices z;
  std::vector<float> X = {0, L, 0}, Y = {0, 0, 1}, Zc = {0, 0, 0}, elstat = std::vector<float>(2 * 27, 0.0f);

  // Histories with the same NUMSP times each: hist[h] = {times, values}.
  explicit Cantilever(const std::vector<std::pair<std::vector<float>, std::vector<float>>>& hist, float nefun = 0) {
    c.maxa = {1, 3, 6, 10, 15, 21};
    c.s.eq.NAD = 21, c.s.eq.MAXA = c.maxa, c.s.run.MBAND = 6;
    runctl::BlockCount& bc = c.s.load.CNF;
    const int nh = static_cast<int>(hist.size()), np = static_cast<int>(hist[0].first.size());
    bc.NUMLH = nh, bc.NUMSP = np, bc.ITLIST = 2;
    c.t1.assign(static_cast<std::size_t>((nh + 1) * np), 0.0f);
    c.t2 = c.t1;
    for (int h = 0; h < nh; ++h)
      for (int k = 0; k < np; ++k) {
        const std::size_t at = static_cast<std::size_t>((nh + 1) * k + h + 1);
        c.t1[at] = hist[static_cast<std::size_t>(h)].first[static_cast<std::size_t>(k)];
        c.t2[at] = hist[static_cast<std::size_t>(h)].second[static_cast<std::size_t>(k)];
      }
    c.force(2, P);
    z = c.slices();
    c.kinds[0] = 2;
    structural::BEAMDT b{};
    b.NEL = 1, b.I = 1, b.J = 2, b.K = 3;
    for (int k = 0; k < 6; ++k) b.LM[6 + k] = k + 1;
    b.AREA = 0.01f, b.EMOD = E, b.GMOD = E / 2.6f, b.TORJ = 2 * I, b.AIY = I, b.AIZ = I;
    b.BLEN = L;
    b.NEFUN = nefun;
    std::memcpy(c.elrec.data(), &b, sizeof b);
    const float xyz[6] = {0, 0, 0, L, 0, 0};
    for (int k = 0; k < 6; ++k) runctl::elrec::set_real_word(c.elrec.data(), runctl::elrec::beam::XI + k, xyz[k]);
    z.X = X, z.Y = Y, z.Z = Zc;
    z.ELSTAT = elstat, z.NELSTW = 27;
    CNSTS(c.s.step, c.s.step.DT, c.s.intcon);
  }
  void solve() {
    ElementPasses passes;
    add_structural_passes(passes);
    SOLVE(c.s, z, passes);
  }
};

TEST_F(Solve, CantileverBeamUnderAnEndLoadDeflectsByPL3Over3EI) {
  // End load at full value from t = 1 (three static cycles). The beam pass
  // of the installed table gives the tip deflection P L^3 / (3 E I) and
  // rotation P L^2 / (2 E I) of the slender cantilever.
  Cantilever k({{{0.0f, 1.0f, 10.0f}, {0.0f, 1.0f, 1.0f}}});
  k.solve();
  using C = Cantilever;
  // Linear Euler-Bernoulli member: exact up to single-precision round-off
  // (1e-4 relative for the stiffness terms of order 1e4 apart).
  const float v = C::P * C::L * C::L * C::L / (3 * C::E * C::I), theta = C::P * C::L * C::L / (2 * C::E * C::I);
  EXPECT_NEAR(k.c.u(2), v, 1e-4f * v);
  EXPECT_NEAR(k.c.u(6), theta, 1e-4f * theta);
  for (int e : {1, 3, 4, 5}) EXPECT_NEAR(k.c.u(e), 0.0f, 1e-4f * v) << e;
}

TEST_F(Solve, BeamModulusTimeFunctionScalesTheStiffnessOfEachStep) {
  // History 1 the load factor, history 2 the modulus factor f(t); the beam's
  // end forces grow by f K du in each step, so the tip deflection is the sum
  // of the load increments over f k (k = 3 E I / L^3).
  using C = Cantilever;
  const float v = C::P * C::L * C::L * C::L / (3 * C::E * C::I);
  // A modulus factor of 2 throughout: half the deflection.
  {
    Cantilever k({{{0.0f, 1.0f, 2.0f, 10.0f}, {0.0f, 1.0f, 1.0f, 1.0f}},
                  {{0.0f, 1.0f, 2.0f, 10.0f}, {2.0f, 2.0f, 2.0f, 2.0f}}},
                 2.0f);
    k.solve();
    EXPECT_NEAR(k.c.u(2), v / 2, 1e-4f * v);
  }
  // Load and modulus both doubling over the second step (t 1 to 2): the
  // first step gives v, the second P / (2 k) = v / 2 more (first iteration:
  // the start value with the ratio end / start as the matrix factor, then
  // the end value), the third holds.
  {
    Cantilever k({{{0.0f, 1.0f, 2.0f, 10.0f}, {0.0f, 1.0f, 2.0f, 2.0f}},
                  {{0.0f, 1.0f, 2.0f, 10.0f}, {1.0f, 1.0f, 2.0f, 2.0f}}},
                 2.0f);
    k.solve();
    EXPECT_NEAR(k.c.u(2), 1.5f * v, 1e-4f * v);
  }
  // A time function that is no history of the run is refused before the
  // first cycle, naming the beam.
  {
    Cantilever k({{{0.0f, 1.0f, 10.0f}, {0.0f, 1.0f, 1.0f}}}, 3.0f);
    EXPECT_EQ(stop_code([&] { k.solve(); }), 1);
    const std::string msg = read(job / "MESSAGE.INP");
    EXPECT_NE(msg.find(" LOAD HISTORY NUMBER        3 IS OUTSIDE 1 TO        1"), std::string::npos) << msg;
    EXPECT_NE(msg.find(" IN THE BEAM ELEMENT BLOCK, RECORD        1"), std::string::npos) << msg;
  }
}

// The K0 words of a continuum element: the raw K0 (word 131) in the ramp
// cycles 1 to NRAMP + 1 when some set has one, a negative K0 of at most 1
// a Poisson-ratio override of classes 1, 2, 3 and 12 capped at 0.95, the
// property curve and history (words 132, 133) truncated, nothing in the
// eigen pass.
TEST(K0Words, RampWindowClassesCapAndEigenPass) {
  struct Case {
    float k0, cls, sumko;
    std::int32_t nramp, ncl;
    bool eigen;
    float rko;
    std::int32_t ikoflg;
  };
  const Case cases[] = {
      {-0.98f, 2, 1, 3, 1, false, 0.95f, 1},   // capped
      {-1.0f, 1, 1, 3, 1, false, 0.95f, 1},    // |K0| 1 still an override
      {-0.5f, 3, 1, 3, 2, false, 0.5f, 1},
      {-0.96f, 12, 1, 3, 3, false, 0.95f, 1},
      {-0.9f, 2.9f, 1, 3, 1, false, 0.9f, 1},  // class truncated to 2
      {-1.2f, 1, 1, 3, 1, false, 1.2f, 0},     // above 1: no override, no cap
      {-0.5f, 4, 1, 3, 1, false, 0.5f, 0},     // other classes: no override
      {-0.98f, 11, 1, 3, 1, false, 0.98f, 0},
      {0.98f, 2, 1, 3, 1, false, 0.98f, 0},    // positive: the stress ratio
      {-0.5f, 1, 1, 3, 4, false, 0.5f, 1},     // cycle NRAMP + 1 still in
      {-0.5f, 1, 1, 3, 5, false, 0.0f, 0},     // past the window
      {0.7f, 1, 1, -3, 1, false, 0.0f, 0},     // NRAMP -3: NCL above -2
      {0.7f, 1, 1, 0, 1, false, 0.0f, 0},      // no ramp
      {0.7f, 1, 0, 3, 1, false, 0.0f, 0},      // SUMKO 0
      {-0.5f, 1, 1, 3, 1, true, 0.0f, 0},      // eigen pass
  };
  for (const Case& c : cases) {
    std::vector<float> props(200, 0.0f);
    props[props::MODEL_CLASS - 1] = c.cls;
    props[props::K0 - 1] = c.k0;
    props[props::IPCRV - 1] = 2.7f;
    props[props::IPHIS - 1] = 3.2f;
    STEPST st;
    st.SUMKO = c.sumko;
    st.RKO = 9.0f, st.IKOFLG = 7, st.IPCRV = 7, st.IPHIS = 7;  // left from another element
    set_k0_words(st, props.data(), c.eigen, c.nramp, c.ncl);
    SCOPED_TRACE(::testing::Message() << "K0 " << c.k0 << " class " << c.cls << " NRAMP " << c.nramp << " NCL "
                                      << c.ncl << (c.eigen ? " eigen" : ""));
    EXPECT_EQ(st.RKO, c.rko);
    EXPECT_EQ(st.IKOFLG, c.ikoflg);
    EXPECT_EQ(st.IPCRV, c.eigen ? 0 : 2);
    EXPECT_EQ(st.IPHIS, c.eigen ? 0 : 3);
  }
}

}  // namespace
}  // namespace solver::procedure
