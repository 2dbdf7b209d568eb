// The truss decks of the 2D analysis procedure end to end with the
// program's own truss pass (samples/2d/decks/solver, NOTE.md there): the
// node-code change, the displacement history and the dynamic bar, each
// through tools/run-job 2d, against its closed form.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/plane_results.h"
#include "tests/e2e/wilson_recurrence.h"

namespace e2e {
namespace {

using TrussDeckTest = plane::DeckTest;
using plane::displacement;

// Uy of node 2 at every history step of THDIS.DAT (its (I10, 6E12.5)
// records; the fluid record after each starts with blanks).
std::vector<double> history_uy(const std::string& thdis) {
  std::vector<double> v;
  std::istringstream in(thdis);
  for (std::string l; std::getline(in, l);)
    if (l.size() >= 34 && l.substr(0, 10) == "         2") v.push_back(std::stod(l.substr(22, 12)));
  return v;
}

// Bars 1-2 and 2-3 (k = 5 each), node 3 held in y until the node-code change
// at cycle 3, F on node 2. Cycles 1 and 2: u2 = F / 2k, u3 = 0. At the change
// the support is replaced by its reaction (the force of bar 2-3 at node 3
// goes into REACV and the load): under the same F nothing moves; a force
// raised to 9 in cycle 3 moves both nodes by the 4 more over k (bar 2-3
// carries no more of it): u2 = 0.5 + 0.8, u3 = 0.8, where a support still
// there would give u2 = 0.5 + 4 / 2k = 0.9, u3 = 0.
TEST_F(TrussDeckTest, ReleasedNodeKeepsItsReactionAndTakesLaterLoads) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const struct {
    const char* name;
    const char* history;  // the force's history: count, times, factors
    double u2[3], u3[3];
  } cases[] = {
      {"held force", "2 1 0\n0 100\n1 1\n", {0.5, 0.5, 0.5}, {0, 0, 0}},
      {"force raised after the change", "3 1 0\n0 2 3\n1 1 1.8\n", {0.5, 0.5, 1.3}, {0, 0, 0.8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_deck("release", "RELEASE.MAN", {{"2 1 0\n0 100\n1 1\n", c.history}});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const std::string displt = read_parent("DISPLT.DAT");
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE("t = " + std::to_string(k + 1));
      EXPECT_NEAR(displacement(displt, 2, k)[1], c.u2[k], 1e-5);
      EXPECT_NEAR(displacement(displt, 3, k)[1], c.u3[k], 1e-5);
    }
  }
}

// Node 2 prescribed in y by the history 0, 0.5, 1.5, 1.5 at t = 0 to 3 with
// three passes a cycle: the node is on the history at every cycle end,
// statically and in a dynamic run with Wilson's theta (analysis code 3,
// THETA 1.4), whose update turns the solved extended increment into the
// real one.
TEST_F(TrussDeckTest, PrescribedDisplacementFollowsItsHistory) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
  } cases[] = {
      {"static", {}},
      {"Wilson theta 1.4",
       {{"\n1 0 0 0\n", "\n3 0 0 0\n"}, {"* Card 3.3.1", "* Card 3.2\n1.4 0.1666667 0.5 0 0\n* Card 3.3.1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_deck("history", c.edits.empty() ? "" : "HISTORY.MAN", c.edits);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string displt = read_parent("DISPLT.DAT");
    const double u[3] = {0.5, 1.5, 1.5};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(displacement(displt, 2, k)[1], u[k], 1e-5) << "t = " << k + 1;
  }
}

// The dynamic bar (k = 5, rho A L = 2, F = 5 held from t = 0), its free end
// in THDIS.DAT at every cycle. The implicit schemes form the bar's
// consistent mass, rho A L / 3 = 2/3 at the free end; the explicit scheme
// (card 2.1 analysis code 4) its lumped mass, rho A L / 2 = 1. Newmark
// (THETA 1, BETA 0.25, GAMMA 0.5), Wilson's theta (THETA 1.4, BETA 1/6,
// GAMMA 0.5: U takes the real step's increment, not the extended one) and
// the central differences m du / DT^2 = F - k u + m d / DT^2 (d the
// previous increment).
TEST_F(TrussDeckTest, DynamicBarFollowsTheRecurrenceOfItsScheme) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double k = 5, F = 5, dt = 0.05;
  const int n = 20;
  std::vector<double> central(n + 1, 0.0);
  double d = 0;
  for (int i = 0; i < n; ++i) {
    d = (F - k * central[static_cast<std::size_t>(i)]) * dt * dt / 1.0 + d;  // lumped m = 1
    central[static_cast<std::size_t>(i) + 1] = central[static_cast<std::size_t>(i)] + d;
  }
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    std::vector<double> u;
  } cases[] = {
      {"Newmark", {}, wilson_displacements(k, 2.0 / 3.0, F, dt, 1.0, 0.25, 0.5, n)},
      {"Wilson theta 1.4",
       {{"1.0 0.25 0.5 0 0\n", "1.4 0.1666667 0.5 0 0\n"}},
       wilson_displacements(k, 2.0 / 3.0, F, dt, static_cast<float>(1.4), static_cast<float>(0.1666667), 0.5, n)},
      // Analysis code 4 has no stage switch card.
      {"central differences", {{"3 0 0 0\n", "4 0 0 0\n"}, {"* Card 3.3.1: no stage switch\n0\n", ""}}, central},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_deck("dynamic", c.edits.empty() ? "" : "DYNAMIC.MAN", c.edits);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::vector<double> got = history_uy(read_parent("THDIS.DAT"));
    ASSERT_EQ(got.size(), static_cast<std::size_t>(n));
    // Five printed digits of values up to 2, single precision over 20 steps.
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(got[static_cast<std::size_t>(i)], c.u[static_cast<std::size_t>(i) + 1], 1e-4) << "cycle " << i + 1;
  }
}

}  // namespace
}  // namespace e2e
