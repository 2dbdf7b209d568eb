// Temperature loads on shells through the whole 3D chain: the free plate of
// samples/3d/decks/solver/shell_heated (2 x 2 shells, t = 0.1, nu = 0.3,
// held only against rigid motion) heated by thermal law 1 (alpha = 1.0E-5)
// from 0 to 150 degrees on its top face and 50 on its bottom face over one
// time unit. A free plate expands by its mean thermal strain and curves by
// alpha dT / t without stress (NOTE.md beside the deck):
//   u = alpha Tm x, v = alpha Tm y, w = -kappa (x^2 + y^2) / 2,
//   Tm = (T1 + T2) / 2, kappa = alpha (T1 - T2) / t,
// the curvature being -d2w/dx2 of the plate operator, positive for a
// hotter top face (local +z).
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/displacement_print.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "shell_heated";

class ShellThermalTest : public JobTest {
 protected:
  // The deck through the three programs, with its mesh file `mes`.
  void run_job(const std::string& mes) {
    set_manual(0);
    for (const char* f : {"PLATE.INP", "PLATE.MAN", "PLATE.POS", "ELTEMP.DAT"}) write_parent(f, read_file(kDeck / f));
    write_parent("PLATE.MES", mes);
    write_tfname("..\\PLATE.INP");
    ASSERT_EQ(run("Rgruv3D").exit_status, 0);
    ASSERT_EQ(run("Mepro3Di").exit_status, 0);
    const RunResult r = run("Gruv3Di");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
  }
};

TEST_F(ShellThermalTest, FreePlateExpandsAndCurvesByItsThermalStrains) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  ASSERT_NO_FATAL_FAILURE(run_job(read_file(kDeck / "PLATE.MES")));
  const auto prints = displacement_blocks(read_parent("DISPLT.DAT"));
  ASSERT_EQ(prints.size(), 2u);
  const double alpha = 1.0e-5, t = 0.1;
  int checked = 0;
  for (const PrintBlock& b : prints) {
    // The temperatures rise linearly to (150, 50) at time 1.
    const double Tm = 100 * b.t, dT = 100 * b.t, kappa = alpha * dT / t;
    for (const auto& [node, u] : b.u) {
      const double x = (node - 1) % 3, y = (node - 1) / 3;
      SCOPED_TRACE("t " + std::to_string(b.t) + " node " + std::to_string(node));
      // Uniform strain and curvature are exact for the element; five printed
      // digits of values up to 4e-2 and a single-precision run: the
      // tolerance is 1e-5 of the largest value of each field.
      EXPECT_NEAR(u[0], alpha * Tm * x, 2e-8);
      EXPECT_NEAR(u[1], alpha * Tm * y, 2e-8);
      EXPECT_NEAR(u[2], -kappa * (x * x + y * y) / 2, 4e-7);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 18);  // 9 nodes at two print times
}

// The same plate with its edge nodes held in u, v, w, rx and ry: nothing
// moves, and every point carries the restrained thermal state
//   sigma = -E alpha Tm / (1 - nu),  M = -D (1 + nu) kappa,
//   D = E t^3 / (12 (1 - nu^2)),
// so the top face (hotter) is the more compressed: sigma + 6 M / t^2.
TEST_F(ShellThermalTest, RestrainedPlateCarriesItsThermalStresses) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  std::istringstream in(read_file(kDeck / "PLATE.MES"));
  std::string mes;
  int row = 0;
  for (std::string l; std::getline(in, l); ++row) {
    // Node records are rows 5 to 13; node 5 (the centre) stays free.
    if (row >= 5 && row <= 13 && row != 9) l.replace(7, 19, "1 1 1  1 1 1  1 1 1");
    mes += l + "\n";
  }
  ASSERT_NO_FATAL_FAILURE(run_job(mes));
  const double E = 1000, nu = 0.3, t = 0.1, alpha = 1.0e-5;
  const double D = E * t * t * t / (12 * (1 - nu * nu));
  // SHELSMN.DAT: per element its "(I5)" line, then per point a moment line,
  // a membrane line and the two surface lines ("(7X,I2,6(E11.4,3X),F5.1)",
  // Mxx and Myy first); two print blocks, at t = 0.5 and 1.0.
  std::istringstream sm(read_parent("SHELSMN.DAT"));
  std::vector<int> seen(5, 0);
  for (std::string l; std::getline(sm, l);) {
    if (l != "    1" && l != "    2" && l != "    3" && l != "    4") continue;
    const int e = std::stoi(l);
    const double f = ++seen[static_cast<std::size_t>(e)] == 1 ? 0.5 : 1.0;  // the block's time
    const double sigma = -E * alpha * 100 * f / (1 - nu), M = -D * (1 + nu) * alpha * 100 * f / t;
    std::string mom, mem, top;
    ASSERT_TRUE(std::getline(sm, mom) && std::getline(sm, mem) && std::getline(sm, top));
    SCOPED_TRACE("element " + l + " block " + std::to_string(seen[static_cast<std::size_t>(e)]));
    // Four printed digits: 1e-3 of each value (and 1e-6 for M).
    EXPECT_NEAR(std::stod(mom.substr(9, 11)), M, 1e-3 * std::fabs(M) + 1e-7);
    EXPECT_NEAR(std::stod(mom.substr(23, 11)), M, 1e-3 * std::fabs(M) + 1e-7);
    EXPECT_NEAR(std::stod(mem.substr(9, 11)), sigma, 1e-3 * std::fabs(sigma));
    EXPECT_NEAR(std::stod(mem.substr(23, 11)), sigma, 1e-3 * std::fabs(sigma));
    EXPECT_NEAR(std::stod(top.substr(9, 11)), sigma + 6 * M / (t * t), 1e-3 * std::fabs(sigma));
  }
  for (int e = 1; e <= 4; ++e) EXPECT_EQ(seen[static_cast<std::size_t>(e)], 2) << e;
  for (const PrintBlock& b : displacement_blocks(read_parent("DISPLT.DAT")))
    for (const auto& [node, u] : b.u) EXPECT_NEAR(std::fabs(u[0]) + std::fabs(u[1]) + std::fabs(u[2]), 0.0, 1e-9) << node;
}

// The reinforced strip of samples/3d/decks/solver/shell_reinforced (4 x 1
// shells, nu 0, two bar layers along x, pulled at x = 4 by 44: u = 0.01 x)
// with temperature loads (card 2.1 NTEMP 1) from the heated plate's
// ELTEMP.DAT (four shells, mean 100 degrees at t = 1, the gradient held by
// the deck's rotation codes): bars and shell expand alike, so the thermal
// strain alpha Tm = 1.0E-3 adds to the load's in x and stands alone in y.
// The bars' force stresses take the cycle's thermal increment, as the
// shell's own resultants do; without it the bars would hold back the
// expansion of the step.
TEST_F(ShellThermalTest, HeatedReinforcedStripExpandsWithItsBars) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const fs::path strip = kDeck.parent_path() / "shell_reinforced";
  std::string man = read_file(strip / "STRIP.MAN");
  const std::string card21 = "three switches\n1 0 0 0\n";
  ASSERT_NE(man.find(card21), std::string::npos);
  man.replace(man.find(card21), card21.size(), "three switches\n1 0 0 0 1 0 0\n");
  set_manual(0);
  for (const char* f : {"STRIP.INP", "STRIP.MES", "STRIP.POS"}) write_parent(f, read_file(strip / f));
  write_parent("STRIP.MAN", man);
  write_parent("ELTEMP.DAT", read_file(kDeck / "ELTEMP.DAT"));
  write_tfname("..\\STRIP.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const RunResult r = run("Gruv3Di");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const auto prints = displacement_blocks(read_parent("DISPLT.DAT"));
  ASSERT_EQ(prints.size(), 1u);
  const double eT = 1.0e-5 * 100;
  // Nodes i + 1 at y = 0 and i + 6 at y = 1, x = i; five printed digits of
  // values up to 4.4e-2: 1e-5 of that.
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 1; ++j) {
      const int node = i + 1 + 5 * j;
      EXPECT_NEAR(prints[0].ux(node), 0.01 * i + eT * i, 5e-7) << "node " << node;
      EXPECT_NEAR(prints[0].uy(node), eT * j, 5e-7) << "node " << node;
    }
}

}  // namespace
}  // namespace e2e
