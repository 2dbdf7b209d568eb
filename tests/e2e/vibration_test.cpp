// An undamped brick under a suddenly applied top load, run through the whole
// 3D chain as an implicit dynamic analysis (trapezoidal rule, consistent
// mass): the period and the peak of the top displacement that the solver
// prints in ..\DISPLT.DAT are compared with the closed form of the
// one-degree-of-freedom system the brick forms
// (samples/3d/decks/solver/NOTE.md).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "vibration";

struct Sample {
  double t = 0;
  double u[8][3] = {};
};

// Every block of a displacement print: its time and the displacements of
// nodes 1-8 (I10 node number, then E12.5 fields).
std::vector<Sample> blocks(const std::string& text) {
  std::vector<Sample> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (const auto at = l.find("AT TIME ="); at != std::string::npos) {
      v.emplace_back().t = std::stod(l.substr(at + 9));
      continue;
    }
    if (v.empty() || l.size() < 46) continue;
    const std::string head = l.substr(0, 10);
    if (head.find_first_not_of(' ') == std::string::npos || head.find_first_not_of(" 0123456789") != std::string::npos)
      continue;
    const int node = std::stoi(head);
    if (node < 1 || node > 8) continue;
    for (int d = 0; d < 3; ++d) v.back().u[node - 1][d] = std::stod(l.substr(10 + 12 * d, 12));
  }
  return v;
}

class VibrationTest : public JobTest {};

TEST_F(VibrationTest, SuddenlyLoadedBrickVibratesWithItsClosedFormPeriod) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  set_manual(0);
  for (const char* f : {"BRICK.INP", "BRICK.MES", "BRICK.MAN", "BRICK.POS"}) write_parent(f, read_file(kDeck / f));
  write_tfname("..\\BRICK.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const RunResult r = run("Gruv3Di");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  const auto v = blocks(read_parent("DISPLT.DAT"));
  ASSERT_EQ(v.size(), 120u);  // a print at every step

  // E = 30000, rho = 2, L = A = 1, nu = 0, F = 10. The top face moves as
  // one (u = w z / L): stiffness k = E A / L, consistent mass m = rho A L / 3.
  const double E = 30000, rho = 2, L = 1, A = 1, F = 10, dt = 0.0005;
  const double w = std::sqrt((E * A / L) / (rho * A * L / 3));
  const double T = 2 * std::numbers::pi / w;
  // The trapezoidal rule lengthens the period by w dt / (2 atan(w dt / 2)).
  const double Tnum = T * (w * dt) / (2 * std::atan(w * dt / 2));
  const double us = -F * L / (E * A);

  double peak = 0;
  std::vector<double> up;  // upward crossings of the static position
  for (std::size_t i = 0; i < v.size(); ++i) {
    for (int n = 4; n < 8; ++n) {
      // The four top nodes move together and only vertically; the base
      // nodes stay (tolerance 5e-8, 7.5e-5 of the peak: the print's
      // resolution near 1e-3 is 1e-8, the run is single precision).
      EXPECT_NEAR(v[i].u[n][2], v[i].u[4][2], 5e-8) << "t " << v[i].t << " node " << n + 1;
      EXPECT_NEAR(v[i].u[n][0], 0.0, 5e-8);
      EXPECT_NEAR(v[i].u[n][1], 0.0, 5e-8);
      EXPECT_NEAR(v[i].u[n - 4][2], 0.0, 1e-12);
    }
    peak = std::min(peak, v[i].u[4][2]);
    if (i > 0) {
      const double a = v[i - 1].u[4][2] - us, b = v[i].u[4][2] - us;
      if (a < 0 && b >= 0) up.push_back(v[i - 1].t + (v[i].t - v[i - 1].t) * a / (a - b));
    }
  }
  // The load rises over the first step (from 0 at the start), so the peak is
  // that of a step load to 1e-3; the sampled maximum misses the true one by
  // at most (w dt)^2 / 8 (0.15 %): tolerance 0.5 % of 2 u_static.
  EXPECT_NEAR(peak, 2 * us, 0.005 * 2 * std::fabs(us));
  // Period between upward crossings (linear interpolation between prints,
  // error far below 1e-5 T): the rule's period to 1e-4, the exact one to
  // the rule's lengthening (0.094 % here) plus 1e-4.
  ASSERT_GE(up.size(), 2u);
  const double Tm = up[1] - up[0];
  EXPECT_NEAR(Tm, Tnum, 1e-4 * T);
  EXPECT_NEAR(Tm, T, (Tnum - T) + 1e-4 * T);
}

}  // namespace
}  // namespace e2e
