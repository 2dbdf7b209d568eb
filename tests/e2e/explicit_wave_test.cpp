// A column of bricks under a suddenly applied top load, run through the whole
// 3D chain as an explicit analysis (NTCSF 4: diagonal lumped mass, central
// differences): the wave front, the reflected peak and the period that the
// solver prints in ..\DISPLT.DAT are compared with the one-dimensional wave
// solution of the column (samples/3d/decks/solver/NOTE.md).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/e2e/displacement_prints.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "explicit_wave";

using Print = NodePrint;

// Twenty bricks of height 0.5 (H = 10, A = 1), E = 30000, nu = 0, rho = 2,
// every node fixed laterally and the base fixed, F = 10 on the top face.
// With the column's constrained modulus Mc: Vp = sqrt(Mc / rho), static top
// displacement u_s = -F H / (Mc A).
constexpr double E = 30000, rho = 2, H = 10, A = 1, F = 10, dt = 0.002;
constexpr int kTop = 84, kMid = 44;  // a top node and a node at z = 5

class ExplicitWaveTest : public JobTest {
 protected:
  // The job of deck folder `folder` (files STEM.*) through the three
  // programs; the displacement prints.
  std::vector<Print> run_job(const fs::path& folder, const std::string& stem) {
    set_manual(0);
    for (const char* ext : {".INP", ".MES", ".MAN", ".POS"}) write_parent(stem + ext, read_file(folder / (stem + ext)));
    write_tfname("..\\" + stem + ".INP");
    EXPECT_EQ(run("Rgruv3D").exit_status, 0);
    EXPECT_EQ(run("Mepro3Di").exit_status, 0);
    const RunResult r = run("Gruv3Di");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    return node_prints(read_parent("DISPLT.DAT"));
  }
};

// The checks of a step-loaded column of constrained modulus Mc.
void expect_one_dimensional_wave(const std::vector<Print>& v, double Mc) {
  const double Vp = std::sqrt(Mc / rho), us = -F * H / (Mc * A);
  ASSERT_EQ(v.size(), 200u);  // a print at every step
  for (const Print& p : v) ASSERT_EQ(p.u.size(), 84u) << "t " << p.t;

  // Courant number Vp dt / h = 0.49 (0.69 undrained): the central-difference
  // step is below its limit h / Vp, and the run stays bounded (|u| <= 2.1
  // |u_s|).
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
  // particle velocity F / (rho Vp A): the displacement slope between 0.12
  // and 0.86 of 2H/Vp and the mean printed velocity there, within 2 % (the loaded
  // node rings about that velocity by some 10 %: the lumped-mass column
  // smears the front over a few elements).
  const double vp = -F / (rho * Vp * A);
  const auto at = [&](double t) -> const Print& {
    return *std::min_element(v.begin(), v.end(), [&](const Print& a, const Print& b) {
      return std::fabs(a.t - t) < std::fabs(b.t - t);
    });
  };
  const Print &p1 = at(0.12 * 2 * H / Vp), &p2 = at(0.86 * 2 * H / Vp);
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

TEST_F(ExplicitWaveTest, StepLoadedColumnFollowsTheOneDimensionalWave) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  expect_one_dimensional_wave(run_job(kDeck, "WAVE"), E);
}

// The column with pore fluid (KF 0: porosity 0.4, water modulus 12000, stiff
// grains, conductivity 1e-9): the fluid is locked to the skeleton and the
// wave is the undrained one, Mc = E + Kw / n = 60000 (Vp = 173.2, u_s
// halved); this runs the fluid residual, the fluid and coupling masses and
// the drag of the explicit passes. The run gave a peak of 1.971 u_s at
// t = 0.116 (2H / Vp = 0.1155).
TEST_F(ExplicitWaveTest, SaturatedColumnCarriesTheUndrainedWave) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  expect_one_dimensional_wave(run_job(kDeck.parent_path() / "wave_saturated", "WAVE"), E + 12000 / 0.4);
}

// The same column as twenty trusses along X (A = 1, RHO = 2, lumped truss
// mass in the explicit diagonal, which the truss pass adds in every call):
// the lumped brick column is the same discrete system, so every node of the
// bar moves as the brick column's node at its height, to the print's
// resolution (1e-7 near 6e-3), at every step. This also shows that the
// diagonal is formed anew in every step (an accumulating truss mass would
// slow the bar down step by step).
TEST_F(ExplicitWaveTest, TrussBarMovesAsTheBrickColumn) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const std::vector<Print> bricks = run_job(kDeck, "WAVE");
  const std::vector<Print> bar = run_job(kDeck.parent_path() / "wave_truss", "TWAVE");
  ASSERT_EQ(bricks.size(), 200u);
  ASSERT_EQ(bar.size(), 200u);
  for (std::size_t i = 0; i < bar.size(); ++i)
    for (int k = 0; k <= 20; ++k) {
      ASSERT_TRUE(bar[i].u.count(k + 1));
      // Bar node k + 1 at x = 0.5 k, brick node 4k + 4 at z = 0.5 k; the bar
      // is pulled (+X), the column pushed (-Z).
      EXPECT_NEAR(bar[i].u.at(k + 1)[0], -bricks[i].u.at(4 * k + 4)[2], 2e-7) << "t " << bar[i].t << " node " << k + 1;
      EXPECT_EQ(bar[i].u.at(k + 1)[1], 0.0);
    }
}

}  // namespace
}  // namespace e2e
