// A column of bricks under a suddenly applied top load, run through the whole
// 3D chain as an explicit analysis (NTCSF 4: diagonal lumped mass, central
// differences): the wave front, the reflected peak and the period that the
// solver prints in ..\DISPLT.DAT are compared with the one-dimensional wave
// solution of the column (samples/3d/decks/solver/NOTE.md).
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "explicit_wave";

struct Print {
  double t = 0;
  std::map<int, std::array<double, 6>> u;  // node: UX UY UZ VX VY VZ
};

// Every block of a displacement print: its time and, per node, the first
// six fields (I10 node number, then E12.5 fields).
std::vector<Print> prints(const std::string& text) {
  std::vector<Print> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (const auto at = l.find("AT TIME ="); at != std::string::npos) {
      v.emplace_back().t = std::stod(l.substr(at + 9));
      continue;
    }
    if (v.empty() || l.size() < 82) continue;
    const std::string head = l.substr(0, 10);
    if (head.find_first_not_of(' ') == std::string::npos || head.find_first_not_of(" 0123456789") != std::string::npos)
      continue;
    auto& u = v.back().u[std::stoi(head)];
    for (int d = 0; d < 6; ++d) u[static_cast<std::size_t>(d)] = std::stod(l.substr(10 + 12 * static_cast<std::size_t>(d), 12));
  }
  return v;
}

// Twenty bricks of height 0.5 (H = 10, A = 1), E = 30000, nu = 0, rho = 2,
// every node fixed laterally and the base fixed, F = 10 on the top face:
// Vp = sqrt(E / rho), static top displacement u_s = -F H / (E A).
constexpr double E = 30000, rho = 2, H = 10, A = 1, F = 10, dt = 0.002;
const double Vp = std::sqrt(E / rho);
const double us = -F * H / (E * A);
constexpr int kTop = 84, kMid = 44;  // a top node and a node at z = 5

class ExplicitWaveTest : public JobTest {};

TEST_F(ExplicitWaveTest, StepLoadedColumnFollowsTheOneDimensionalWave) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  set_manual(0);
  for (const char* f : {"WAVE.INP", "WAVE.MES", "WAVE.MAN", "WAVE.POS"}) write_parent(f, read_file(kDeck / f));
  write_tfname("..\\WAVE.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const RunResult r = run("Gruv3Di");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  const std::vector<Print> v = prints(read_parent("DISPLT.DAT"));
  ASSERT_EQ(v.size(), 200u);  // a print at every step
  for (const Print& p : v) ASSERT_EQ(p.u.size(), 84u) << "t " << p.t;

  // Courant number Vp dt / h = 0.49: the central-difference step is below
  // its limit h / Vp, and the run stays bounded (|u| <= 2.1 |u_s|).
  double peak = 0, t_peak = 0;
  for (const Print& p : v) {
    const auto& top = p.u.at(kTop);
    for (int n = 81; n <= 84; ++n) {
      // The top face moves as one and only vertically (print resolution
      // near 3e-3 is 1e-7, the run is single precision).
      EXPECT_NEAR(p.u.at(n)[2], top[2], 2e-7) << "t " << p.t << " node " << n;
      EXPECT_EQ(p.u.at(n)[0], 0.0);
      EXPECT_EQ(p.u.at(n)[1], 0.0);
    }
    ASSERT_LE(std::fabs(top[2]), 2.1 * std::fabs(us)) << "t " << p.t;
    if (top[2] < peak) peak = top[2], t_peak = p.t;
  }
  // Until the wave comes back from the base (t < 2H/Vp) the top moves at the
  // particle velocity F / (rho Vp A): the displacement slope between t = 0.02
  // and 0.14 and the mean printed velocity there, within 2 % (the loaded
  // node rings about that velocity by some 10 %: the lumped-mass column
  // smears the front over a few elements).
  const double vp = -F / (rho * Vp * A);
  const auto at = [&](double t) -> const Print& {
    return *std::min_element(v.begin(), v.end(), [&](const Print& a, const Print& b) {
      return std::fabs(a.t - t) < std::fabs(b.t - t);
    });
  };
  const Print &p1 = at(0.02), &p2 = at(0.14);
  EXPECT_NEAR((p2.u.at(kTop)[2] - p1.u.at(kTop)[2]) / (p2.t - p1.t), vp, 0.02 * std::fabs(vp));
  double vsum = 0;
  int vn = 0;
  for (const Print& p : v)
    if (p.t >= p1.t && p.t <= p2.t) vsum += p.u.at(kTop)[5], ++vn;
  EXPECT_NEAR(vsum / vn, vp, 0.02 * std::fabs(vp));
  // The peak: twice the static displacement at t = 2H/Vp (the sampled peak
  // of the discrete column is 1.97 u_s: 3 %, and within three steps).
  EXPECT_NEAR(peak, 2 * us, 0.03 * 2 * std::fabs(us));
  EXPECT_NEAR(t_peak, 2 * H / Vp, 3 * dt);
  // Wave arrival at mid-height, t_a = H / (2 Vp): the node is still at rest
  // (below 1 % of u_s) at 0.85 t_a, and reaches half its plateau u_s (the
  // middle of the front) at t_a + 0.5 u_s / v = 2 t_a within 3 %.
  const double ta = H / (2 * Vp);
  double t_half = -1;
  for (const Print& p : v) {
    const double u = p.u.at(kMid)[2];
    if (p.t <= 0.85 * ta) {
      EXPECT_LE(std::fabs(u), 0.01 * std::fabs(us)) << "t " << p.t;
    }
    if (t_half < 0 && u <= 0.5 * us) t_half = p.t;
  }
  EXPECT_NEAR(t_half, 2 * ta, 0.03 * 2 * ta);
  // Period 4H/Vp: the top comes back to rest (within 6 % of u_s) at the
  // first minimum of |u| after the peak, at 4H/Vp within 3 %.
  double t_back = 0, u_back = 1e30;
  for (const Print& p : v)
    if (p.t > t_peak && p.t < 1.25 * 4 * H / Vp && std::fabs(p.u.at(kTop)[2]) < u_back)
      u_back = std::fabs(p.u.at(kTop)[2]), t_back = p.t;
  EXPECT_LE(u_back, 0.06 * std::fabs(us));
  EXPECT_NEAR(t_back, 4 * H / Vp, 0.03 * 4 * H / Vp);
}

}  // namespace
}  // namespace e2e
