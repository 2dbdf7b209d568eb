// Wilson's theta through the whole 3D chain: the brick of
// samples/3d/decks/solver/vibration (one degree of freedom, k = E A / L,
// consistent mass m = rho A L / 3) under its held top load, integrated with
// THETA 1.4, BETA 1/6, GAMMA 1/2 (card 3.2 edited). The top displacement
// of every printed step and the element's stress at the step end are
// compared with the Wilson-theta recurrence of that system
// (wilson_recurrence.h: its textbook form in double precision; the 2D
// family's test, gruv2d_truss_decks_test.cpp, holds the same recurrence).
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/displacement_print.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/wilson_recurrence.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "vibration";

class WilsonThetaTest : public JobTest {};

TEST_F(WilsonThetaTest, SuddenlyLoadedBrickFollowsTheWilsonRecurrence) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  // Single precision as the deck gives it, and double precision (card 1.1
  // value 3, IOPTDB 1).
  for (const char* precision : {"0 0 0 0", "0 0 1 0"}) {
  SCOPED_TRACE(std::string("card 1.1: ") + precision);
  std::string man = read_file(kDeck / "BRICK.MAN");
  const std::string card32 = "1.0 0.25 0.5 0.0 0.0\n", card11 = "run switches\n0 0 0 0\n";
  ASSERT_NE(man.find(card32), std::string::npos);
  ASSERT_NE(man.find(card11), std::string::npos);
  man.replace(man.find(card32), card32.size(), "1.4 0.1666667 0.5 0.0 0.0\n");
  man.replace(man.find(card11), card11.size(), std::string("run switches\n") + precision + "\n");
  set_manual(0);
  for (const char* f : {"BRICK.INP", "BRICK.MES", "BRICK.POS"}) write_parent(f, read_file(kDeck / f));
  write_parent("BRICK.MAN", man);
  write_tfname("..\\BRICK.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const RunResult r = run("Gruv3Di");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  const auto prints = displacement_blocks(read_parent("DISPLT.DAT"));
  ASSERT_EQ(prints.size(), 120u);

  // The system and the run's parameters as the solver holds them (REAL).
  const double E = 30000, k = E, m = 2.0 / 3.0, F = -10.0;
  const double dt = static_cast<float>(0.0005), th = static_cast<float>(1.4), b = static_cast<float>(0.1666667), g = 0.5;
  const std::vector<double> u = wilson_displacements(k, m, F, dt, th, b, g, 120);
  double peak = 0;
  for (std::size_t i = 0; i < prints.size(); ++i) {
    const double want = u[i + 1];
    peak = std::max(peak, std::fabs(want));
    // Four top nodes together (five printed digits near 7e-4 are 1e-8; the
    // run is single precision over 120 steps): 5e-8, 7.5e-5 of the peak.
    for (int node = 5; node <= 8; ++node) EXPECT_NEAR(prints[i].uz(node), want, 5e-8) << "t " << prints[i].t << " node " << node;
  }
  // Wilson's theta damps and lengthens, but over 120 steps of w dt = 0.106
  // the peak stays within a few per cent of twice the static value.
  EXPECT_NEAR(peak, 2 * 10.0 / E, 0.05 * 2 * 10.0 / E);

  // Stresses at the step end: with nu = 0 the field is u_z = w z / L, so the
  // centre stress is sigma_z = E w. The print of time t comes from the pass
  // of the next cycle, which applies the step's real increment; four printed
  // digits of values up to 20 (0.005) give a tolerance of 0.006.
  std::istringstream in(read_parent("CONTSS.DAT"));
  std::map<long, double> sz;  // by step number
  double t = -1;
  for (std::string l; std::getline(in, l);) {
    if (const auto at = l.find("AT TIME ="); at != std::string::npos) {
      t = std::stod(l.substr(at + 9));
      continue;
    }
    if (t > 0 && l.size() >= 48 && l.substr(0, 9) == "        1") sz[std::lround(t / dt)] = std::stod(l.substr(34, 14));
  }
  ASSERT_GE(sz.size(), 100u);
  for (const auto& [n, s] : sz) EXPECT_NEAR(s, E * u[static_cast<std::size_t>(n)], 0.006) << "step " << n;
  }
}

}  // namespace
}  // namespace e2e
