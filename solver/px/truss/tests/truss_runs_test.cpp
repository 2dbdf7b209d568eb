// The truss decks of samples/px/decks/solver run in process through the
// load-step loop with the truss pass (the solver input MeproPXi writes for
// each, checked byte for byte by the chain test): the element states the
// first pass of the next step leaves (SPRINT's view), the displacements and
// truss-node list at the end of each step (DPRINT's), against the closed
// forms of the decks' NOTE.md.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "solver/core/structural/elastica.h"
#include "solver/px/procedure/solve.h"
#include "solver/px/tests/px_job.h"
#include "solver/px/truss/truss_pass.h"

namespace solver::px::testing {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "px" / "decks" / "solver";

class PxTrussRuns : public PxJob {
 protected:
  std::map<int, std::vector<TRUSST>> states;  // step -> the truss states, in element order
  std::map<int, std::vector<float>> U;        // step -> U
  std::map<int, TrussNodes> ends;             // step -> the truss-node list
  std::vector<std::array<float, 3>> seen;     // KSTEP, ITER, U(1) at each call of the first truss

  static std::string deck(const char* name) { return read(kDecks / name / "expected" / "GVPXIP.DAT"); }

  Outcome solve(const std::string& gvpxip) {
    states.clear(), U.clear(), ends.clear(), seen.clear();
    Printers p;
    p.SPRINT = [this](GruvPX& s, const SolveSlices& z) {
      std::vector<TRUSST>& v = states[s.iter.KSTEP - 1];
      fio::rewind(s.ctrl.NTNEW);
      for (std::int32_t e = 1; e <= z.NUMEL; ++e) {
        const int kind = std::abs(z.ITYPE[static_cast<std::size_t>(e - 1)]);
        std::vector<float> w(static_cast<std::size_t>(state_words(kind)));
        fio::uread(s.ctrl.NTNEW, fio::arr(w.data(), w.size()));
        if (kind != 3) continue;
        TRUSST t;
        std::memcpy(&t, w.data(), sizeof t);
        v.push_back(t);
      }
    };
    p.DPRINT = [this](GruvPX& s, const SolveSlices& z) {
      U[s.iter.KSTEP].assign(z.U.begin(), z.U.end());
      ends[s.iter.KSTEP] = s.iter.trusses;
    };
    ElementPasses passes;
    const ElementPasses::Pass telpc = truss_pass();
    passes.truss = [this, telpc](GruvPX& s, ElementCall& c) {
      if (c.NEL == s.ctrl.NCONT + s.ctrl.NBEAM + 1)
        seen.push_back({static_cast<float>(s.iter.KSTEP), static_cast<float>(s.iter.ITER), c.slices->U[0]});
      telpc(s, c);
    };
    return run_with(gvpxip, small(), analysis(p), passes);
  }
};

// Bars at -45, 0 and 45 degrees, E A = 2e5, L = 1 for the middle one. At
// P = 150 all elastic, N_mid = P / (1 + 2 cos^3 45) = 87.87, the outer
// bars N_mid cos^2 45; at P = 200 the middle bar holds its yield stress 100
// (state 1) and each outer bar carries (P - 100) / (2 cos 45) = 70.71.
TEST_F(PxTrussRuns, ThreeBarTrussYieldsInItsMiddleBar) {
  const Outcome o = solve(deck("trusses"));
  ASSERT_EQ(o.stop, -1) << o.console;
  const double c = std::sqrt(0.5), nmid = 150 / (1 + 2 * c * c * c);
  const std::vector<TRUSST>& s1 = states.at(1);
  ASSERT_EQ(s1.size(), 3u);
  EXPECT_NEAR(s1[0].SIG, -nmid, 1e-3);
  for (int k : {1, 2}) EXPECT_NEAR(s1[k].SIG, -nmid * c * c, 1e-3);
  for (const TRUSST& t : s1) EXPECT_EQ(t.ISTATE, 0);
  EXPECT_NEAR(U.at(1)[1], -nmid / 2.0e5, 1e-9);
  const std::vector<TRUSST>& s2 = states.at(2);
  EXPECT_EQ(s2[0].ISTATE, 1);
  EXPECT_FLOAT_EQ(s2[0].SIG, -100.0f);
  for (int k : {1, 2}) {
    EXPECT_EQ(s2[k].ISTATE, 0);
    EXPECT_NEAR(s2[k].SIG, -(200.0 - 100.0) / (2 * c), 1e-3);
  }
  // The outer bars stretch by 70.71 sqrt(2) / E A, the node drops that over
  // cos 45.
  EXPECT_NEAR(U.at(2)[1], -(100 / (2 * c)) / 2.0e5 * std::sqrt(2.0) / c, 1e-9);
  EXPECT_NEAR(U.at(2)[0], 0.0, 1e-12);
}

// L = 2, I = 2e-6, A = 0.02, E = 1e8: P_cr = pi^2 E I / L^2 = 493.48 (the
// deck's load unit, written 0.49348E+03). Half of it: elastic; 1.05 P_cr:
// on the elastica, state 5, the strain eps_cr + x with x from the table at
// y = P L^2 / (E I); back to half: state 0 again.
TEST_F(PxTrussRuns, StrutBucklesAndComesBack) {
  const Outcome o = solve(deck("strut"));
  ASSERT_EQ(o.stop, -1) << o.console;
  const double P = 493.48, EA = 1.0e8 * 0.02f;
  const double ecr = std::numbers::pi * std::numbers::pi * 2.0e-6f / (4 * 0.02f);
  const auto& e = structural::ELASTICA();
  const double y = 1.05 * P * 4 / (1.0e8 * 2.0e-6f);
  EXPECT_NEAR(y, 1.05 * std::numbers::pi * std::numbers::pi, 1e-5);
  int i = 1;
  while (e.P[i] < y) ++i;
  const double x = e.S[i - 1] + (y - e.P[i - 1]) * (e.S[i] - e.S[i - 1]) / (e.P[i] - e.P[i - 1]);
  for (const int step : {1, 3}) {
    const TRUSST& t = states.at(step).at(0);
    EXPECT_EQ(t.ISTATE, 0) << step;
    EXPECT_NEAR(t.SIG, 0.5 * P / 0.02, 1e-2) << step;
    // U is REAL: after the excursion to 0.2 and back it keeps about 1e-7.
    EXPECT_NEAR(U.at(step)[0], -0.5 * P / EA * 2, 1e-7) << step;
  }
  const TRUSST& b = states.at(2).at(0);
  EXPECT_EQ(b.ISTATE, 5);
  EXPECT_NEAR(b.EPS, ecr + x, 1e-6 * (ecr + x));
  EXPECT_NEAR(b.SIG, 1.05 * P / 0.02, 1e-3);
  EXPECT_NEAR(U.at(2)[0], -(ecr + x) * 2, 1e-5);
}

// The embedded truss 2 (ends at corners 1 and 2 of its host) and its plain
// twin 3 under the same pull of 100: the same strain, stress and end
// displacement P L / (E A) = 5e-5; the truss-node list holds the embedded
// truss's end nodes 1 and 2 with the host-interpolated displacements.
TEST_F(PxTrussRuns, EmbeddedTrussAtHostNodesIsItsPlainTwin) {
  const Outcome o = solve(deck("embedded"));
  ASSERT_EQ(o.stop, -1) << o.console;
  const std::vector<TRUSST>& s = states.at(1);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_FLOAT_EQ(s[0].EPS, s[1].EPS);
  EXPECT_FLOAT_EQ(s[0].SIG, s[1].SIG);
  EXPECT_NEAR(s[0].SIG, -100 / 0.01, 1e-2);
  const std::vector<float>& u = U.at(1);
  ASSERT_EQ(u.size(), 2u);  // the x of nodes 2 and 6
  EXPECT_NEAR(u[0], 5.0e-5, 1e-11);
  EXPECT_FLOAT_EQ(u[0], u[1]);
  const TrussNodes& n = ends.at(1);
  ASSERT_EQ(n.ITDN, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(n.TDDSP[0][0], 0.0f);
  EXPECT_FLOAT_EQ(n.TDDSP[1][0], u[0]);
  EXPECT_EQ(n.TDDSP[1][1], 0.0f);
}

// Slip MS 1 with the slips of both ends loaded by 5 along the bar: the bar
// is not strained, the bond stress tau = Kslip s stays below Cmax, and the
// bond force A_s tau (A_s = 3.14156 Dslip L0 = 0.314156) carries the load
// 10.
TEST_F(PxTrussRuns, BondCarriesTheLoadOfTheSlipTruss) {
  const Outcome o = solve(deck("slip"));
  ASSERT_EQ(o.stop, -1) << o.console;
  const double As = 3.14156 * 0.1, s = 10 / (As * 1000);
  const TRUSST& t = states.at(1).at(0);
  EXPECT_NEAR(t.SLIP, s, 1e-7);
  EXPECT_NEAR(t.TAU, 1000 * s, 1e-4);
  EXPECT_NEAR(As * t.TAU, 10.0, 1e-4);
  EXPECT_EQ(t.KS, 1000.0f);
  EXPECT_NEAR(t.EPS, 0.0, 1e-12);
  EXPECT_NEAR(U.at(1)[0], s, 1e-7);
  EXPECT_NEAR(U.at(1)[1], s, 1e-7);
}

// Bar 2 removed at step 2 with NRELIT 4: its residual is released as 3/4,
// 2/4, 1/4 and 0 of the first iteration's, so node 2 (P / 2k at step 1)
// moves by P / 8k per iteration to P / k; with NRELIT 1 it gets there in
// the first iteration. Both end with bar 1 alone carrying P.
TEST_F(PxTrussRuns, RemovedBarIsReleasedOverNrelitIterations) {
  const double uk = 100 / 2.0e5;  // P / k
  for (const int nrelit : {4, 1}) {
    SCOPED_TRACE(nrelit);
    std::string g = deck("release");
    const std::string rec4 = "    0     1     4     0     0    10     1";
    ASSERT_NE(g.find(rec4), std::string::npos);
    if (nrelit == 1) g.replace(g.find(rec4), rec4.size(), "    0     1     1     0     0    10     1");
    const Outcome o = solve(g);
    ASSERT_EQ(o.stop, -1) << o.console;
    std::map<std::pair<int, int>, float> u;
    for (const auto& [step, iter, u1] : seen) u[{static_cast<int>(step), static_cast<int>(iter)}] = u1;
    EXPECT_NEAR(u.at({2, 1}), uk / 2, 1e-9);
    if (nrelit == 4) {
      for (int it = 2; it <= 4; ++it) EXPECT_NEAR(u.at({2, it}), uk * (4 + it - 1) / 8.0, 1e-9) << it;
      EXPECT_FALSE(u.count({2, 5}));
    } else {
      EXPECT_NEAR(u.at({2, 2}), uk, 1e-9);
    }
    EXPECT_NEAR(u.at({3, 1}), uk, 1e-9);
    EXPECT_NEAR(states.at(2).at(0).SIG, -100.0, 1e-3);
    EXPECT_NEAR(U.at(3)[0], uk, 1e-9);
  }
}

// Both bars heated by 10 degrees with alpha 1e-5 at step 1 and held: the
// stress is E alpha dT = 20 in compression at both listed steps, whether a
// step iterates once or four times.
TEST_F(PxTrussRuns, HeatedFixedBarCarriesItsThermalStress) {
  write(parent / "ELTEMP.DAT", read(kDecks / "heated_bar" / "ELTEMP.DAT"));
  for (const int niter : {4, 1}) {
    SCOPED_TRACE(niter);
    std::string g = deck("heated_bar");
    const std::string rec4 = "    0     0     1     0     0     4     1";
    ASSERT_NE(g.find(rec4), std::string::npos);
    if (niter == 1) g.replace(g.find(rec4), rec4.size(), "    0     0     1     0     0     1     1");
    const Outcome o = solve(g);
    ASSERT_EQ(o.stop, -1) << o.console;
    for (const int step : {1, 2})
      for (const TRUSST& t : states.at(step)) EXPECT_NEAR(t.SIG, 2.0e5 * 1.0e-5 * 10, 1e-4) << step;
    EXPECT_EQ(U.at(2)[0], 0.0f);
  }
}

TEST_F(PxTrussRuns, TrussPushedOntoItsOtherEndEndsTheRun) {
  const Outcome o = solve(deck("zero_length"));
  EXPECT_EQ(o.stop, 1);
  EXPECT_EQ(status(), 1);
  EXPECT_EQ(messages().at(0).substr(0, 37), " TRUSS ELEMENT      1 HAS ZERO LENGTH");
}

}  // namespace
}  // namespace solver::px::testing
