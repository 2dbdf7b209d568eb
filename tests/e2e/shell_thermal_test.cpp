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
#include <string>

#include "tests/e2e/displacement_print.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "shell_heated";

class ShellThermalTest : public JobTest {};

TEST_F(ShellThermalTest, FreePlateExpandsAndCurvesByItsThermalStrains) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  set_manual(0);
  for (const char* f : {"PLATE.INP", "PLATE.MES", "PLATE.MAN", "PLATE.POS", "ELTEMP.DAT"})
    write_parent(f, read_file(kDeck / f));
  write_tfname("..\\PLATE.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const RunResult r = run("Gruv3Di");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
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

}  // namespace
}  // namespace e2e
