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

#include "tests/e2e/displacement_print.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "vibration";

class VibrationTest : public JobTest {
 protected:
  // The job with main file `man`, run through the three programs; the
  // displacement print of every step.
  std::vector<PrintBlock> run_job(const std::string& man) {
    set_manual(0);
    for (const char* f : {"BRICK.INP", "BRICK.MES", "BRICK.POS"}) write_parent(f, read_file(kDeck / f));
    write_parent("BRICK.MAN", man);
    write_tfname("..\\BRICK.INP");
    EXPECT_EQ(run("Rgruv3D").exit_status, 0);
    EXPECT_EQ(run("Mepro3Di").exit_status, 0);
    const RunResult r = run("Gruv3Di");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    return displacement_blocks(read_parent("DISPLT.DAT"));
  }
};

// E = 30000, rho = 2, L = A = 1, nu = 0, F = 10. The top face moves as one
// (u = w z / L): stiffness k = E A / L, consistent mass m = rho A L / 3.
constexpr double E = 30000, rho = 2, L = 1, A = 1, F = 10, dt = 0.0005;
const double w = std::sqrt((E * A / L) / (rho * A * L / 3));
const double T = 2 * std::numbers::pi / w;
const double us = -F * L / (E * A);

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "not in the deck: " << from;
  else text.replace(at, from.size(), to);
  return text;
}

TEST_F(VibrationTest, SuddenlyLoadedBrickVibratesWithItsClosedFormPeriod) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const auto v = run_job(read_file(kDeck / "BRICK.MAN"));
  ASSERT_EQ(v.size(), 120u);  // a print at every step
  // The trapezoidal rule lengthens the period by w dt / (2 atan(w dt / 2)).
  const double Tnum = T * (w * dt) / (2 * std::atan(w * dt / 2));

  double peak = 0;
  std::vector<double> up;  // upward crossings of the static position
  for (std::size_t i = 0; i < v.size(); ++i) {
    for (int n = 4; n < 8; ++n) {
      // The four top nodes move together and only vertically; the base
      // nodes stay (tolerance 5e-8, 7.5e-5 of the peak: the print's
      // resolution near 1e-3 is 1e-8, the run is single precision).
      EXPECT_NEAR(v[i].uz(n + 1), v[i].uz(5), 5e-8) << "t " << v[i].t << " node " << n + 1;
      EXPECT_NEAR(v[i].ux(n + 1), 0.0, 5e-8);
      EXPECT_NEAR(v[i].uy(n + 1), 0.0, 5e-8);
      EXPECT_NEAR(v[i].uz(n - 3), 0.0, 1e-12);
    }
    peak = std::min(peak, v[i].uz(5));
    if (i > 0) {
      const double a = v[i - 1].uz(5) - us, b = v[i].uz(5) - us;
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

// Rayleigh damping with both frequencies at the brick's own (FREQ1 = w / 2
// pi, FREQ3 = -FREQ1: alpha = w, beta = 1 / w per unit ratio) and the set's
// damping factor 0.05: the damping ratio of the mode is 0.05 exactly, and
// successive peaks of u - u_static shrink by exp(-2 pi zeta / sqrt(1 -
// zeta^2)) per period.
TEST_F(VibrationTest, RayleighDampedBrickDecaysWithItsDampingRatio) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const double zeta = 0.05, f = w / (2 * std::numbers::pi);
  std::string man = read_file(kDeck / "BRICK.MAN");
  std::ostringstream c32;
  c32.precision(8);
  c32 << "1.0 0.25 0.5 0.0 0.0 " << f << " " << -f << " 0.0 0\n";
  man = replaced(man, "1.0 0.25 0.5 0.0 0.0\n", c32.str());
  man = replaced(man, "0.0 20.0 10.0 0.0 0.0 1.0\n", "0.0 20.0 10.0 0.0 0.05 1.0\n");
  const auto v = run_job(man);
  ASSERT_EQ(v.size(), 120u);
  // Peaks of y = u - u_static at the top, each refined by the parabola
  // through its sample and the two neighbours (the sampled value misses
  // the peak by up to 0.15 %, the parabola by far less than 1e-4).
  std::vector<double> peaks;
  for (std::size_t i = 1; i + 1 < v.size(); ++i) {
    const double a = v[i - 1].uz(5) - us, b = v[i].uz(5) - us, c = v[i + 1].uz(5) - us;
    if (std::fabs(b) >= std::fabs(a) && std::fabs(b) >= std::fabs(c) && std::fabs(b) > 0.1 * std::fabs(us)) {
      const double x = 0.5 * (a - c) / (a - 2 * b + c);
      peaks.push_back(b - 0.25 * (a - c) * x);
    }
  }
  ASSERT_GE(peaks.size(), 3u);
  for (std::size_t k = 0; k + 2 < peaks.size(); ++k) {
    const double d = std::log(peaks[k] / peaks[k + 2]);
    // The run gave 0.04990; a tolerance of 2 % of zeta covers the rule's
    // O((w dt)^2) error and the print's five digits.
    EXPECT_NEAR(d / std::sqrt(4 * std::numbers::pi * std::numbers::pi + d * d), zeta, 0.02 * zeta) << "peak " << k + 1;
  }
  // The first peak of y, half a damped period in: |u_static| exp(-zeta pi /
  // sqrt(1 - zeta^2)) (0.854 of the undamped one), to 1 %.
  EXPECT_NEAR(std::fabs(peaks[0]), std::fabs(us) * std::exp(-zeta * std::numbers::pi / std::sqrt(1 - zeta * zeta)),
              0.01 * std::fabs(us));
}

}  // namespace
}  // namespace e2e
