// The load-step procedure run in process on the truss chain of
// samples/px/decks/truss_chain (the solver input MeproPXi writes for it,
// checked byte for byte by the chain test) with the stand-in spring pass of
// tests/support: three springs of k = E A / L = 2.0E6 in a row under a tip
// load ramped from 0 at step 0 to 10 at step 4, so the tip moves 3.75E-6 a
// step. Variants of the control records show the step and iteration rules;
// the printers are stand-ins that note what they are called for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "solver/core/eqsolve/simd.h"
#include "solver/px/procedure/solve.h"
#include "solver/px/tests/px_job.h"
#include "tests/support/px_spring_pass.h"
#include "tests/support/text_lines.h"

namespace solver::px::testing {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "px" / "decks";

using gruv::testing::lines_of;

// The truss chain's solver input with its control records as given here
// (the defaults are the deck's own), nodes and trusses as MeproPXi wrote
// them.
struct Chain {
  int ibatch = 0, nstep = 4, nprnt = 1, irefrm = 1;
  int nmage = 0, iactiv = 0, nrelit = 1, nkotyp = 0, nummch = 0, niter = 10, mnewrp = 1;
  std::string toler = "0.001";
  int irange = 0, ntemp = 0, mxmch = 0, jmax = 1;
  std::string relaxf = "1.0";
  std::vector<std::string> ranges;    // "first last"
  std::vector<int> ipstep{2, 4};
  std::vector<std::string> activity;  // "NEL NAC NDAC ICHAN"
  std::string steps = "0.0 4.0", values = "0.0 1.0";
  std::string channels;               // the channel block

  std::string text(const std::string& deck) const {
    const auto base = lines_of(deck);
    const auto join = [](const std::vector<int>& v) {
      std::string s;
      for (int x : v) s += std::to_string(x) + " ";
      return s;
    };
    std::string t = std::to_string(ibatch) + "\n" + base[1] + "\n";
    t += "0 0 0 " + std::to_string(nstep) + " " + std::to_string(nprnt) + " " + std::to_string(irefrm) + " 0 0\n";
    t += std::to_string(nmage) + " " + std::to_string(iactiv) + " " + std::to_string(nrelit) + " " + std::to_string(nkotyp) + " " +
         std::to_string(nummch) + " " + std::to_string(niter) + " " + std::to_string(mnewrp) + " " + toler + "\n";
    t += std::to_string(irange) + " 0 " + std::to_string(ntemp) + " " + std::to_string(mxmch) + " " +
         std::to_string(jmax) + " " + relaxf + "\n" + base[5] + "\n";
    if (irange > 0) {
      t += std::to_string(ranges.size()) + "\n";
      for (const auto& r : ranges) t += r + "\n";
    }
    for (int k = 6; k <= 10; ++k) t += base[static_cast<std::size_t>(k)] + "\n";
    t += "0 3 1 1 " + std::to_string(ipstep.size()) + "\n" + base[12] + "\n" + base[13] + "\n";
    if (!ipstep.empty()) t += join(ipstep) + "\n";
    for (int k = 15; k <= 36; ++k) t += base[static_cast<std::size_t>(k)] + "\n";
    for (const auto& a : activity) t += a + "\n";
    t += base[37] + "\n" + steps + "\n" + values + "\n" + channels;
    return t + "0\n";
  }
};

// One call of the spring pass.
struct Call {
  int step, iter, nel, kact, kopass, ipass, iref;
  std::vector<float> DU, U;
};

class PxSolve : public PxJob {
 protected:
  std::vector<Call> calls;
  std::map<int, std::vector<float>> printed;          // DPRINT: step -> U
  std::map<int, std::vector<float>> element_results;  // SPRINT: step -> state word 3 of each truss
  std::vector<int> histories;                         // PTHDIS steps

  Outcome solve(const std::string& gvpxip, Sizes sizes = small(), gruv::testing::SpringPassOptions o = {},
                ElementPasses passes = {}) {
    calls.clear(), printed.clear(), element_results.clear(), histories.clear();
    o.observe = [this](const GruvPX& s, const ElementCall& c) {
      const SolveSlices& z = *c.slices;
      calls.push_back({s.iter.KSTEP, s.iter.ITER, c.NEL, c.KACT, c.KOPASS, c.IPASS, s.iter.IREF,
                       {z.DU.begin(), z.DU.end()}, {z.U.begin(), z.U.end()}});
    };
    if (!passes.truss) passes.truss = gruv::testing::px_spring_pass(o);
    Printers p;
    p.DPRINT = [this](GruvPX& s, const SolveSlices& z) {
      if (s.iter.KPRINT != 0) return;
      printed[s.iter.KSTEP].assign(z.U.begin(), z.U.end());
      fio::lwrite(7, " STEP ", s.iter.KSTEP);
      for (const float u : z.U) fio::fwrite(7, "(E16.9)", u);
    };
    p.SPRINT = [this](GruvPX& s, const SolveSlices& z) {
      if (s.iter.KPRINT != 0) return;
      std::vector<float>& v = element_results[s.iter.KSTEP - 1];
      fio::rewind(s.ctrl.NTNEW);
      for (std::int32_t e = 1; e <= z.NUMEL; ++e) {
        float st[50];
        fio::uread(s.ctrl.NTNEW, fio::arr(st, 50));
        v.push_back(st[2]);
      }
    };
    p.PTHDIS = [this](GruvPX& s, const SolveSlices&) { histories.push_back(s.iter.KSTEP); };
    return run_with(gvpxip, sizes, analysis(p), passes);
  }

  std::string deck(const Chain& c) const { return c.text(read(kDecks / "truss_chain" / "expected" / "GVPXIP.DAT")); }

  // The largest iteration the pass saw in each step.
  std::map<int, int> iterations() const {
    std::map<int, int> m;
    for (const Call& c : calls) m[c.step] = std::max(m[c.step], c.iter);
    return m;
  }
  std::vector<std::string> progress_lines(const std::string& console) const {
    std::vector<std::string> v;
    for (const auto& l : lines_of(console))
      if (contains(l, " FINISHED ")) v.push_back(l);
    return v;
  }
};

// The closed form in core and out of core (DDIM 9, one word below the
// in-core need (MBAND + 1) NEQ + 1 = 10): u = (1, 2, 3) x 1.25E-6 x step at
// the listed steps 2 and 4, each truss at a stress of 250 x step (tension:
// -250 x step, compression positive) in the element results of that step,
// which the first pass of the next step writes; DISPLT.DAT the same bytes.
TEST_F(PxSolve, TrussChainGivesTheClosedFormInAndOutOfCore) {
  std::string displt[2];
  for (const bool out_of_core : {false, true}) {
    SCOPED_TRACE(out_of_core ? "out of core" : "in core");
    const Sizes sizes = out_of_core ? Sizes{100000, 100000, 9} : small();
    const Outcome o = solve(deck(Chain{}), sizes);
    ASSERT_EQ(o.stop, -1) << o.console;
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(read(job / "ERROR.TMP"), " Program is finished successfully\n");
    EXPECT_EQ(last->part.NSOL, out_of_core ? 1 : 0);
    EXPECT_EQ(fs::exists(job / "STIFF.TMP"), out_of_core);
    if (out_of_core) {
      EXPECT_EQ(fs::file_size(job / "STIFF.TMP"), 3u * 8u * 2u);
    }
    ASSERT_EQ(printed.size(), 2u);
    for (const int step : {2, 4}) {
      ASSERT_EQ(printed[step].size(), 3u);
      for (int n = 1; n <= 3; ++n)
        EXPECT_NEAR(printed[step][static_cast<std::size_t>(n - 1)], 1.25e-6 * n * step, 1e-5 * 1.25e-6 * n * step)
            << step << " " << n;
      ASSERT_EQ(element_results[step].size(), 3u);
      for (const float sigma : element_results[step]) EXPECT_NEAR(sigma, -250.0 * step, 1e-3) << step;
    }
    EXPECT_EQ(histories, (std::vector<int>{1, 2, 3, 4}));
    displt[out_of_core] = read(parent / "DISPLT.DAT");
  }
  EXPECT_FALSE(displt[0].empty());
  EXPECT_EQ(displt[0], displt[1]);
}

// The chain on a spring 10^15 times softer than the others (E 0.2E-6
// instead of 0.2E9 for the first truss, k 2E-9 against 2E6): that spring is
// a few units of the round-off of the first pivot, so even the double-
// precision factorisation keeps at most one digit, and the run says so at
// step 1 on the console and in ERROR.TMP, without the single-precision
// solvers' advice, in and out of core alike. The loss is that of the fused
// kernel copies' rounding (the baseline copy's rounding happens to keep this
// chain's digits, and rightly does not warn), so the test runs the best
// fused copy of the processor.
TEST_F(PxSolve, IllConditionedChainWarnsThatItsDigitsAreLost) {
  namespace simd = solver::simd;
  if (simd::best_isa() == simd::Isa::base) GTEST_SKIP() << "needs a processor with a fused kernel copy";
  struct Restore {
    simd::Isa before;
    ~Restore() { simd::use_isa(before); }
  } restore{simd::use_isa(simd::best_isa())};
  Chain c;
  c.nstep = 1, c.niter = 1, c.ipstep = {1}, c.steps = "0.0 1.0";
  std::string d = deck(c);
  const std::string stiff = "\n 0.10000E-01  0.00000E+00  0.20000E+09  0.00000E+00\n";
  const auto at = d.find(stiff);
  ASSERT_NE(at, std::string::npos);
  d.replace(at, stiff.size(), "\n 0.10000E-01  0.00000E+00  0.20000E-06  0.00000E+00\n");
  std::string warning[2];
  for (const bool out_of_core : {false, true}) {
    SCOPED_TRACE(out_of_core ? "out of core" : "in core");
    const Outcome o = solve(d, out_of_core ? Sizes{100000, 100000, 9} : small());
    ASSERT_EQ(o.stop, -1) << o.console;
    const std::string err = read(job / "ERROR.TMP");
    const std::string head = " WARNING: STEP        1 KEEPS ABOUT ";
    ASSERT_EQ(err.rfind(head, 0), 0u) << err;
    EXPECT_LE(err[head.size()], '1') << err;
    EXPECT_TRUE(contains(err, "\n LARGEST AT NODE ")) << err;
    EXPECT_FALSE(contains(err, "DOUBLE PRECISION")) << err;
    EXPECT_TRUE(err.ends_with("\n Program is finished successfully\n")) << err;
    EXPECT_TRUE(contains(o.console, err.substr(0, err.find("\n Program")))) << o.console;
    warning[out_of_core] = err;
  }
  EXPECT_EQ(warning[0], warning[1]);
}

// NMAGE 2 moves the nodes by every increment (each increment is the DU a
// pass of the next iteration sees), and the springs (along the moved axis,
// on their stress-free length) give the same closed form.
TEST_F(PxSolve, GeometricUpdateMovesTheNodes) {
  Chain ch;
  ch.nmage = 2;
  const Outcome o = solve(deck(ch));
  ASSERT_EQ(o.stop, -1) << o.console;
  const SolveSlices z = solve_slices(*last);
  std::vector<float> x = {1, 2, 3};
  bool first = true;
  for (const Call& c : calls) {
    if (c.nel != 1) continue;
    if (!first)
      for (std::size_t k = 0; k < 3; ++k) x[k] += c.DU[k];
    first = false;
  }
  for (int n = 2; n <= 4; ++n) {
    const auto k = static_cast<std::size_t>(n - 2);
    EXPECT_NEAR(z.U[k], 1.25e-6 * (n - 1) * 4, 1e-5 * 1.25e-6 * (n - 1) * 4) << n;
    EXPECT_NE(z.X[k + 1], static_cast<float>(n - 1)) << n;
    EXPECT_EQ(z.X[k + 1], x[k]) << n;
    EXPECT_EQ(z.Y[k + 1], 0.0f);
  }
  EXPECT_EQ(z.X[0], 0.0f);
}

// Temperatures of truss 1 at 20 and 10 degrees at time 0, 30 and 30 at
// steps 2 and 4: the passes see the increments 5 and 10 in steps 1 and 2,
// 0 from step 3 on (the closing pass past the last block too), and the
// previous step's increments beside them.
TEST_F(PxSolve, TemperatureIncrementsReachThePasses) {
  write(parent / "ELTEMP.DAT", "T\nT\n1 1.0E-5\n-1 0\nB\n0.0\nH\n1 1 20.0 10.0\n-1 0 0 0\nB\n2.0\nH\n"
                               "1 1 30.0 30.0\n-1 0 0 0\nB\n4.0\nH\n1 1 30.0 30.0\n-1 0 0 0\nE\n-1.0\n");
  Chain ch;
  ch.ntemp = 1;
  std::map<int, std::array<float, 3>> seen;  // step: DTA, DTB, DTAO of element 1
  gruv::testing::SpringPassOptions o;
  o.observe = [&](const GruvPX& s, const ElementCall& c) {
    if (c.NEL == 1 && s.iter.ITER == 1) seen[s.iter.KSTEP] = {s.temp.DTA[1], s.temp.DTB[1], s.temp.DTAO[1]};
  };
  ElementPasses passes;
  passes.truss = gruv::testing::px_spring_pass(o);
  const Outcome out = solve(deck(ch), small(), {}, passes);
  ASSERT_EQ(out.stop, -1) << out.console;
  using A = std::array<float, 3>;
  EXPECT_EQ(seen, (std::map<int, A>{{1, A{5, 10, 0}}, {2, A{5, 10, 5}}, {3, A{0, 0, 5}}, {4, A{0, 0, 0}},
                                    {5, A{0, 0, 0}}}));
}

// With the solver lines on (IDEBUG -1) each factorisation writes one
// " B CALL TRIA IN MATSOL" line: full Newton rebuilds in both iterations of
// a step, modified Newton only in the first, MNEWRP -1 (NITER 1 raised to
// 2) in both; the closing pass solves nothing. Each gives the closed form at
// the listed steps 2 and 4 (under MNEWRP -1 the second iteration solves
// the step from the states the first left).
TEST_F(PxSolve, FactorisationsPerStepFollowTheNewtonRule) {
  struct Case {
    int mnewrp, niter, per_step;
  };
  debug_file("-1 1000 0 0 -1");
  for (const Case& c : {Case{1, 10, 2}, Case{0, 10, 1}, Case{-1, 1, 2}}) {
    SCOPED_TRACE(c.mnewrp);
    Chain ch;
    ch.mnewrp = c.mnewrp, ch.niter = c.niter;
    const Outcome o = solve(deck(ch));
    ASSERT_EQ(o.stop, -1) << o.console;
    std::map<int, int> tria;
    int step = 0;
    for (const auto& l : lines_of(o.console)) {
      if (contains(l, " ====================== STEP = ")) step = std::stoi(l.substr(l.find("STEP =") + 6));
      if (contains(l, " B CALL TRIA IN MATSOL: NSOL = ")) ++tria[step];
    }
    EXPECT_EQ(tria, (std::map<int, int>{{1, c.per_step}, {2, c.per_step}, {3, c.per_step}, {4, c.per_step}}));
    EXPECT_EQ(iterations()[4], 2);
    for (const int step : {2, 4}) {
      ASSERT_EQ(printed[step].size(), 3u);
      EXPECT_NEAR(printed[step][2], 3.75e-6 * step, 1e-5 * 3.75e-6 * step) << step;
    }
  }
}

// Re-formation by steps (IREFRM) over nine steps: the matrix is formed in
// every iteration of steps 1, 3, 6, 9 under IREFRM 3 and full Newton, of
// steps 1, 2, 4, 6, 8 under IREFRM 2; under modified Newton the second
// iteration of every step restarts the count, so IREFRM 3 forms in step 1
// only (its first iteration). Every case gives the closed form at step 9.
TEST_F(PxSolve, ReformationIntervalAboveOne) {
  struct Case {
    int irefrm, mnewrp;
    std::set<std::pair<int, int>> formed;  // (step, iteration)
  };
  const auto every = [](std::initializer_list<int> steps) {
    std::set<std::pair<int, int>> v;
    for (const int s : steps) v.insert({s, 1}), v.insert({s, 2});
    return v;
  };
  for (const Case& c : {Case{3, 1, every({1, 3, 6, 9})}, Case{2, 1, every({1, 2, 4, 6, 8})}, Case{3, 0, {{1, 1}}}}) {
    SCOPED_TRACE(::testing::Message() << "IREFRM " << c.irefrm << " MNEWRP " << c.mnewrp);
    Chain ch;
    ch.nstep = 9, ch.irefrm = c.irefrm, ch.mnewrp = c.mnewrp, ch.steps = "0.0 9.0", ch.ipstep = {9};
    const Outcome o = solve(deck(ch));
    ASSERT_EQ(o.stop, -1) << o.console;
    std::set<std::pair<int, int>> formed;
    for (const Call& k : calls)
      if (k.nel == 1 && k.step <= 9 && k.iref == 0) formed.insert({k.step, k.iter});
    EXPECT_EQ(formed, c.formed);
    for (int step = 1; step <= 9; ++step) EXPECT_EQ(iterations()[step], 2) << step;
    ASSERT_EQ(printed[9].size(), 3u);
    EXPECT_NEAR(printed[9][2], 1.5e-5, 1e-5 * 1.5e-5);  // the load 10 on the compliance 3 / k
  }
}

// The step cut-off of level 1 in the load-step loop (IDBSTEP 2): the step
// lines of steps 1 and 2 and none after, nor the main program's lines after
// SOLVE; with IDBSTEP past the closing pass every step and the last line.
// Level 2 is not cut off: DBG_0000.OUT holds the run's last line alone.
TEST_F(PxSolve, TraceStepCutOffAndLevelTwo) {
  const fs::path ring = root / "gruv" / "GRUV3D" / "DEBUG" / "DBG_0000.OUT";
  struct Case {
    const char* settings;
    std::vector<int> steps;  // the step lines on the console
    bool solve_line;         // " A CALL SOLVE IN GRUVPX" on the console
    bool ring;
  };
  for (const Case& c : {Case{"1 2 0 0 -1", {1, 2}, false, false}, Case{"1 9 0 0 -1", {1, 2, 3, 4, 5}, true, false},
                        Case{"2 1 0 0 -1", {}, false, true}}) {
    SCOPED_TRACE(c.settings);
    debug_file(c.settings);
    fs::remove(ring);
    const Outcome o = solve(deck(Chain{}));
    ASSERT_EQ(o.stop, -1) << o.console;
    std::vector<int> steps;
    for (const auto& l : lines_of(o.console))
      if (contains(l, " ====================== STEP = ")) steps.push_back(std::stoi(l.substr(l.find("STEP =") + 6)));
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(contains(o.console, " A CALL SOLVE IN GRUVPX: ELTIME = "), c.solve_line);
    EXPECT_EQ(fs::exists(ring), c.ring);
    if (c.ring) {
      const std::string r = read(ring);
      EXPECT_EQ(r.size(), 127u);
      EXPECT_EQ(r.substr(0, 35), "  A CALL SOLVE IN GRUVPX: ELTIME = ");
    }
  }
}

// An element chosen for the element trace (IDBELEM 2) gets a line before
// and after each of its passes; the others none.
TEST_F(PxSolve, ElementTraceNamesThePass) {
  debug_file("1 1000 0 0 2");
  Chain ch;
  ch.nstep = 1;
  const Outcome o = solve(deck(ch));
  ASSERT_EQ(o.stop, -1) << o.console;
  std::vector<std::string> lines;
  for (const auto& l : lines_of(o.console))
    if (contains(l, " NEL = ")) lines.push_back(l);
  // Step 1 (two iterations) and the closing pass.
  const std::vector<std::string> pair = {" NEL =     2  BF TELPC in ELPAC: ", " NEL =     2  AF TELPC in ELPAC: "};
  std::vector<std::string> want;
  for (int pass = 0; pass < 3; ++pass) want.insert(want.end(), pair.begin(), pair.end());
  EXPECT_EQ(lines, want);
}

// The progress interval is NSTEP / 10 + 1: with 25 steps reports at steps
// 4, 7, ..., 25 (3, 6, ..., 24 steps done) and at step 26 (100.00 %, 25),
// on the console and in GRUVTIME.DAT; IBATCH -12 reports nothing.
TEST_F(PxSolve, ProgressReportsAndGruvtime) {
  for (const int ibatch : {-11, -12, 5}) {
    SCOPED_TRACE(ibatch);
    fs::remove(kvdata / "GRUVTIME.DAT");
    Chain ch;
    ch.ibatch = ibatch, ch.nstep = 25, ch.steps = "0.0 25.0", ch.ipstep = {};
    const Outcome o = solve(deck(ch));
    ASSERT_EQ(o.stop, -1) << o.console;
    const auto lines = progress_lines(o.console);
    if (ibatch == -12) {
      EXPECT_TRUE(lines.empty());
      EXPECT_FALSE(fs::exists(kvdata / "GRUVTIME.DAT"));
      continue;
    }
    std::vector<std::string> want;
    for (const int done : {3, 6, 9, 12, 15, 18, 21, 24, 25})
      want.push_back(fio::iwrite("(1X,' FINISHED ',F7.2,'% AT LOAD STEP',' # ',I5,'  : ELAPSED TIME = ')",
                                 100.0f * static_cast<float>(done) / 25.0f, done));
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(lines[k].substr(0, want[k].size()), want[k]);
    EXPECT_EQ(want.back(), "  FINISHED  100.00% AT LOAD STEP #    25  : ELAPSED TIME = ");
    const std::string t = read(kvdata / "GRUVTIME.DAT");
    EXPECT_EQ(t.substr(11), fio::iwrite("(10X,I6,10X,F10.2)", 25, 100.0f) + "\n") << t;
  }
}

// NSTEP 0 is refused where the reader reads it (the run would compute
// nothing and end with status 0): no element pass, no print.
TEST_F(PxSolve, NoStepsAreRefused) {
  Chain ch;
  ch.nstep = 0;
  const Outcome o = solve(deck(ch));
  EXPECT_EQ(o.stop, 1) << o.console;
  EXPECT_EQ(status(), 1);
  const auto m = messages();
  EXPECT_TRUE(std::any_of(m.begin(), m.end(), [](const std::string& l) { return l.find(" NSTEP = 0 IS OUTSIDE 1 TO") == 0; }))
      << o.console;
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(printed.empty());
  EXPECT_TRUE(histories.empty());
}

// A matrix of twice the stiffness halves each correction (u/2, u/4, u/8);
// RELAXF 0.5 scales the solutions of iterations 2 and later only: u/2,
// then u/4 x 0.5 = u/8, then the remaining 3u/8 halved and scaled, 3u/32.
TEST_F(PxSolve, RelaxationScalesTheLaterSolutions) {
  struct Case {
    const char* relaxf;
    double want[3];  // tip corrections of iterations 1-3, in units of the step's u
  };
  const double u = 3.75e-6;
  for (const Case& c : {Case{"1.0", {0.5, 0.25, 0.125}}, Case{"0.5", {0.5, 0.125, 3.0 / 32}}}) {
    SCOPED_TRACE(c.relaxf);
    Chain ch;
    ch.nstep = 1, ch.niter = 4, ch.toler = "1.0E-9", ch.relaxf = c.relaxf, ch.ipstep = {};
    const Outcome o = solve(deck(ch), small(), {2.0, {}});
    ASSERT_EQ(o.stop, -1) << o.console;
    // The pass of iteration i (of element 1) holds the correction of i - 1.
    std::map<int, double> du;
    for (const Call& k : calls)
      if (k.step == 1 && k.nel == 1) du[k.iter] = k.DU[2];
    ASSERT_EQ(du.size(), 4u);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(du[i + 1], c.want[i - 1] * u, 1e-5 * u) << i;
  }
}

// IRANGE 1 with the range (3.7, 5.2): steps 3 to 5 iterate, the others make
// one pass; IRANGE 2 with the same range solves every step with one pass.
TEST_F(PxSolve, StepRangesLimitTheIteration) {
  for (const int irange : {1, 2}) {
    SCOPED_TRACE(irange);
    Chain ch;
    ch.irange = irange, ch.ranges = {"3.7 5.2"}, ch.nstep = 7, ch.steps = "0.0 7.0", ch.ipstep = {};
    const Outcome o = solve(deck(ch), small(), {2.0, {}});
    ASSERT_EQ(o.stop, -1) << o.console;
    const auto it = iterations();
    for (int step = 1; step <= 7; ++step) {
      if (irange == 1 && step >= 3 && step <= 5)
        EXPECT_GT(it.at(step), 2) << step;
      else
        EXPECT_EQ(it.at(step), 1) << step;
    }
  }
}

// Truss 3 active from step 3 until step 6 (NAC 3, NDAC 6): its change codes
// 3, 3, 2, 0, 0, 1, 3 in steps 1 to 7; the removal step iterates exactly
// NRELIT = 4 times whatever the tolerance, and with NRELIT 1 it converges
// like any step. While the truss is out, the tip freedom has no stiffness:
// it is guarded, its load never moves it, and the chain before it carries
// nothing (in steps 1 and 2 no node moves; from step 6 on the tip stays
// where step 5 left it and the others return to 0).
TEST_F(PxSolve, RemovalIteratesNrelitTimes) {
  for (const int nrelit : {4, 1}) {
    SCOPED_TRACE(nrelit);
    Chain ch;
    ch.iactiv = 1, ch.nrelit = nrelit, ch.toler = "1.0E5", ch.nstep = 7, ch.steps = "0.0 7.0";
    ch.activity = {"3 3 6 0"}, ch.ipstep = {2, 4, 7};
    const Outcome o = solve(deck(ch));
    ASSERT_EQ(o.stop, -1) << o.console;
    std::vector<int> kact;
    for (const Call& c : calls)
      if (c.nel == 3 && c.iter == 1 && c.step <= 7) kact.push_back(c.kact);
    EXPECT_EQ(kact, (std::vector<int>{3, 3, 2, 0, 0, 1, 3}));
    const auto it = iterations();
    EXPECT_EQ(it.at(6), nrelit == 4 ? 4 : 1);
    EXPECT_EQ(it.at(5), 1);  // converged at once under the loose tolerance
    // The load ramps to 10 at step 7: node n at n (10 s / 7) / k.
    const auto u = [](int n, int step) { return n * (10.0 * step / 7.0) / 2.0e6; };
    EXPECT_EQ(printed.at(2), std::vector<float>(3, 0.0f));
    for (int n = 1; n <= 3; ++n) EXPECT_NEAR(printed.at(4)[static_cast<std::size_t>(n - 1)], u(n, 4), 1e-5 * u(n, 4)) << n;
    EXPECT_NEAR(printed.at(7)[0], 0.0, 1e-11);
    EXPECT_NEAR(printed.at(7)[1], 0.0, 1e-11);
    EXPECT_NEAR(printed.at(7)[2], u(3, 5), 1e-5 * u(3, 5));
  }
}

// The K0 steps (NKOTYP 2): steps 1 and 2 make one iteration each and pass
// no end of step (their list entries print nothing); the continuum switch
// KOPASS is 2 in the first iteration of step 2 only; U is 0 after step 2.
TEST_F(PxSolve, InSituStepsMakeOneIterationAndNoDisplacement) {
  Chain ch;
  ch.nkotyp = 2, ch.ipstep = {1, 2, 3};
  const Outcome o = solve(deck(ch));
  ASSERT_EQ(o.stop, -1) << o.console;
  const auto it = iterations();
  EXPECT_EQ(it.at(1), 1);
  EXPECT_EQ(it.at(2), 1);
  EXPECT_EQ(it.at(3), 2);
  for (const Call& c : calls) {
    // The spring pass is a truss pass; ELPAC hands every pass the switch.
    EXPECT_EQ(c.kopass, c.step == 2 && c.iter == 1 ? 2 : 0) << c.step << " " << c.iter;
    if (c.step == 3 && c.iter == 1) {
      EXPECT_EQ(c.U, std::vector<float>(3, 0.0f));
    }
  }
  EXPECT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed.count(3), 1u);
}

// Entries passed, repeated or at steps that are no print steps are passed
// over by both lists, so the displacements and the element results show
// the same steps: NPRNT 2 with the list 1, 2, 2, 3, 4 prints steps 2 and 4
// once each.
// NPRNT 0 leaves KPRINT at -1 after every step, so nothing is printed.
TEST_F(PxSolve, BothOutputListsShowTheSameSteps) {
  struct Case {
    int nprnt;
    std::set<int> steps;
  };
  for (const Case& c : {Case{2, {2, 4}}, Case{0, {}}}) {
    SCOPED_TRACE(c.nprnt);
    Chain ch;
    ch.nprnt = c.nprnt, ch.ipstep = {1, 2, 2, 3, 4};
    const Outcome o = solve(deck(ch));
    ASSERT_EQ(o.stop, -1) << o.console;
    std::set<int> d, e;
    for (const auto& [step, u] : printed) d.insert(step);
    for (const auto& [step, s] : element_results) e.insert(step);
    EXPECT_EQ(d, c.steps);
    EXPECT_EQ(e, c.steps);
    EXPECT_EQ(histories, std::vector<int>(c.steps.begin(), c.steps.end()));
  }
}

// A history channel that ends at step 2 cannot give the factors of step 3:
// the run ends with the message, status 1 and MESSAGE.INP.
TEST_F(PxSolve, ChannelPastItsLastPointEndsTheRun) {
  Chain ch;
  ch.iactiv = 1, ch.nummch = 1, ch.mxmch = 1, ch.jmax = 2;
  ch.activity = {"1 1 32000 1"};
  ch.channels = "1\n2\n0.0 1.0 1.0\n2.0 1.0 1.0\n";
  const Outcome o = solve(deck(ch));
  EXPECT_EQ(o.stop, 1) << o.console;
  EXPECT_EQ(status(), 1);
  const std::string msg = "0*** Error J exceeds JMAX for History Numch  MCH (    1)";
  EXPECT_TRUE(contains(o.console, msg + "\n")) << o.console;
  EXPECT_EQ(messages(), (std::vector<std::string>{msg + std::string(60 - msg.size(), ' ')}));
  for (const Call& c : calls) EXPECT_LE(c.step, 2);
}

// What a pass brings that the band cannot take ends the run naming where:
// a force that is not finite (the solution names step, iteration and the
// first equation it reaches), an element matrix wider than the band (the
// element).
TEST_F(PxSolve, PassFailuresEndTheRunNamingWhere) {
  struct Case {
    const char* name;
    std::int32_t lm[2];
    double force;
    std::string message;
  };
  const Case cases[] = {
      {"not finite", {1, 2}, std::nan(""), "0*** Error Solution not finite at step     1, iteration    1, equation        1"},
      {"outside the band", {1, 3}, 1.0, "0*** Error Element      2 couples equations        1 and        3 outside MBAND =      2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ElementPasses passes;
    // Element 2 assembles a unit matrix and the force on equations lm.
    passes.truss = [&c](GruvPX&, ElementCall& k) {
      TRUSRC t{};
      read_record(k.record_unit, t);
      float state[50] = {};
      fio::uwrite(k.new_unit, fio::arr(static_cast<const float*>(state), 50));
      const double S[4] = {1, 0, 0, 1}, F[2] = {c.force, 0};
      if (k.NEL == 2) ASMBL(*k.band, k.slices->RHS.data(), S, F, c.lm, 2, 1, 2, 2);
    };
    const Outcome o = run_with(deck(Chain{}), small(), analysis(), passes);
    EXPECT_EQ(o.stop, 1) << o.console;
    EXPECT_EQ(status(), 1);
    EXPECT_TRUE(contains(o.console, c.message + "\n")) << o.console;
    EXPECT_EQ(messages(), handed({c.message}));
  }
}

// The no-data deck (every element given without data, a nodal load on a
// node no element holds): the element loop carries every element's state
// through both state files in element order, and the run ends normally.
TEST_F(PxSolve, NoDataDeckRunsToItsEnd) {
  const Outcome o = solve(read(kDecks / "no_data" / "expected" / "GVPXIP.DAT"), small(), {},
                          ElementPasses{{}, {}, {}, [](GruvPX&, ElementCall&) { FAIL() << "no pass is due"; }});
  ASSERT_EQ(o.stop, -1) << o.console;
  EXPECT_EQ(status(), 0);
  EXPECT_EQ(read(job / "ERROR.TMP"), " Program is finished successfully\n");
  EXPECT_EQ(last->ctrl.NEQ, 0);
  EXPECT_EQ(printed.size(), 2u);
  // T10.TMP and T11.TMP: two continuum states, two beam states, one truss state.
  for (const char* f : {"T10.TMP", "T11.TMP"}) {
    const std::string b = read(job / f);
    std::size_t at = 0;
    std::vector<int> words;
    while (at + 4 <= b.size()) {
      std::int32_t len = 0;
      std::memcpy(&len, b.data() + at, 4);
      words.push_back(len / 4);
      EXPECT_EQ(b.find_first_not_of('\0', at + 4), at + 4 + static_cast<std::size_t>(len)) << f;
      at += 8 + static_cast<std::size_t>(len);
    }
    EXPECT_EQ(words, (std::vector<int>{234, 234, 4097, 4097, 50})) << f;
  }
}

}  // namespace
}  // namespace solver::px::testing
