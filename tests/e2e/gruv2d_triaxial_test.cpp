// One quadrilateral with incompatible modes (card 5.2 value 3 = 1) in a
// triaxial-like test, the deck samples/2d/decks/solver/triaxial through
// tools/run-job 2d: a unit square on rollers, the cell pressure raised from
// 60 to 150 on the top and the outer side, then the top pushed down to a
// strain of 0.5 with the cell pressure held. The state must stay
// homogeneous: both corners of the outer side move alike, every point has
// the cell pressure as its lateral stress and the deviator of the model's
// closed form.
#include <cmath>
#include <string>
#include <vector>

#include "tests/e2e/plane_results.h"
#include "tests/e2e/result_files.h"

namespace e2e {
namespace {

using TriaxialElementTest = plane::DeckTest;
using plane::displacement;
using plane::element_points;

// The set of the deck (von Mises, model 2, c 100) or Mohr-Coulomb (model 3:
// phi 30, c 10, the meridian eccentricity of phi, no tension limit).
const std::string kVonMises = "2 0 0\n10000 0.3\n100\n";
const std::string kMohrCoulomb = "3 0 0\n10000 0.3\n30 10 0.714286 1.0E+6 1000 100\n";

// Plane strain (card 5.2 value 1 = 1) and axisymmetry (0), von Mises and
// Mohr-Coulomb, one, three and thirty passes a step; plane-strain von Mises
// also without the modes (card 5.2 value 3 = 0). At t = 32 the element
// is elastic under 150 all round: eps_xx = 90 (1 + nu)(1 - 2 nu) / E in
// plane strain, 90 (1 - 2 nu) / E in axisymmetry. At t = 64 both outer
// corners alike (1e-4), every point's lateral stress (and hoop stress) the
// cell pressure; von Mises has q = 100 at every point, and in plane strain
// sigma_zz at the mean of the other two, sigma_yy - sigma_xx = 2 x 100 /
// sqrt 3 (when a rounding-sized unloading of a point on the surface gave
// the elastic tangent, the next step solved with it and the passes left
// sigma_zz at -221.9 at three and thirty passes, with or without the
// modes); Mohr-Coulomb in axisymmetry (triaxial compression) sigma_1 = N
// sigma_3 + 2 c sqrt N (N = 3), the points' mean to 1e-3 and each point to
// 3e-3 (the element without modes scatters as much: 481.7 to 486.1 at
// ITMAX 30); a plane-strain Mohr-Coulomb state lies
// between the meridians of its rounded surface, with no closed form here.
// With each point's own tangent in the element's matrices, rounding put the
// points of one state on different branches: at ITMAX 30 the plane-strain
// von Mises corners ended at 0.4994 and 0.4747, the axisymmetric
// Mohr-Coulomb lateral stresses at 144.4 to 160.4. In axisymmetry the modes
// as taken at the points alone (before the element mean of their columns
// was removed) left the corners at 0.199 and 0.286.
TEST_F(TriaxialElementTest, HomogeneousStateStaysHomogeneous) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double nu = 0.3, E = 10000, cell = 150;
  enum class Check { von_mises, none, sigma1 };
  const struct {
    const char* name;
    const char* card52;
    const std::string* set;
    double ux32;  // the outer side at t = 32
    Check check;
    double lateral;  // the points' lateral stress within
  } cases[] = {
      {"plane strain, von Mises", "1 0 1", &kVonMises, -90 * (1 + nu) * (1 - 2 * nu) / E, Check::von_mises, 0.3},
      {"plane strain, von Mises, no modes", "1 0 0", &kVonMises, -90 * (1 + nu) * (1 - 2 * nu) / E, Check::von_mises,
       0.3},
      {"axisymmetric, von Mises", "0 0 1", &kVonMises, -90 * (1 - 2 * nu) / E, Check::von_mises, 0.3},
      {"plane strain, Mohr-Coulomb", "1 0 1", &kMohrCoulomb, -90 * (1 + nu) * (1 - 2 * nu) / E, Check::none, 0.3},
      {"axisymmetric, Mohr-Coulomb", "0 0 1", &kMohrCoulomb, -90 * (1 - 2 * nu) / E, Check::sigma1, 0.5},
  };
  const double sigma1 = 3 * cell + 2 * 10 * std::sqrt(3.0);
  for (const auto& c : cases)
    for (int itmax : {1, 3, 30}) {
      SCOPED_TRACE(std::string(c.name) + ", ITMAX " + std::to_string(itmax));
      const RunResult r =
          run_deck("triaxial", "TRIAX.MAN",
                   {{"\n1 0 1\n", std::string("\n") + c.card52 + "\n"},
                    {kVonMises, *c.set},
                    {"\n64 1.0 0 30 0", "\n64 1.0 0 " + std::to_string(itmax) + " 0"}});
      ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
      EXPECT_EQ(status("GRUVMS.DAT"), 0);
      const std::string displt = read_parent("DISPLT.DAT"), contss = read_parent("CONTSS.DAT");
      EXPECT_NEAR(displacement(displt, 2, 0)[0], c.ux32, 1e-4 * std::fabs(c.ux32));
      EXPECT_NEAR(displacement(displt, 4, 0)[0], c.ux32, 1e-4 * std::fabs(c.ux32));
      const double u2 = displacement(displt, 2, 1)[0], u4 = displacement(displt, 4, 1)[0];
      EXPECT_GT(u2, 0.1);
      EXPECT_NEAR(u4, u2, 1e-4 * u2);
      const auto pts = element_points(contss, 1, 1);
      ASSERT_EQ(pts.size(), 4u);
      const bool axisymmetric = c.card52[0] == '0';
      double mean_yy = 0;
      for (const auto& v : pts) {
        const double sx = v[1], sy = v[2], txy = v[3], sz = v[4];
        EXPECT_NEAR(sx, -cell, c.lateral);
        if (axisymmetric) EXPECT_NEAR(sz, -cell, c.lateral);  // the hoop stress
        if (c.check == Check::von_mises) {
          const double q =
              std::sqrt(0.5 * ((sx - sy) * (sx - sy) + (sy - sz) * (sy - sz) + (sz - sx) * (sz - sx)) + 3 * txy * txy);
          EXPECT_NEAR(q, 100, 0.1);
          const double deviator = axisymmetric ? 100 : 200 / std::sqrt(3.0);
          EXPECT_NEAR(sx - sy, deviator, 1e-3 * deviator);
        }
        if (c.check == Check::sigma1) EXPECT_NEAR(-sy, sigma1, 3e-3 * sigma1);
        mean_yy += sy / 4;
      }
      if (c.check == Check::sigma1) EXPECT_NEAR(-mean_yy, sigma1, 1e-3 * sigma1);
    }
}

// The cantilever of samples/2d/decks/solver/bending: ten plane-stress
// quadrilaterals, one through the depth, under a tip load. With the modes
// the tip has the beam's closed form, P L^3 / 3 E I + P L / (5/6 G A) =
// 4.024, and the rotation P L^2 / 2 E I = 0.6 (x of the tip nodes -+0.3);
// without them the mesh locks in shear.
TEST_F(TriaxialElementTest, CantileverOfModeQuadrilateralsBends) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double tip = 4.0 + 10.0 / (5.0 / 6 * 500);
  for (const char* card52 : {"2 0 1", "2 0 0"}) {
    SCOPED_TRACE(card52);
    const RunResult r = run_deck("bending", "BEND.MAN", {{"\n2 0 1\n", std::string("\n") + card52 + "\n"}});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const std::string displt = read_parent("DISPLT.DAT");
    const auto a = displacement(displt, 21), b = displacement(displt, 22);
    if (card52[4] == '1') {
      EXPECT_NEAR(a[1], -tip, 0.01 * tip);
      EXPECT_NEAR(b[1], a[1], 1e-5);
      EXPECT_NEAR(a[0], -0.3, 0.003);
      EXPECT_NEAR(b[0], 0.3, 0.003);
    } else {
      EXPECT_GT(a[1], -0.75 * tip);
    }
  }
}

// The axisymmetric von Mises element with three passes a step (the mode
// words carried from pass to pass in the state): the 32-bit builds give
// Gruv2Di's bytes.
TEST_F(TriaxialElementTest, FixedArrayBuildsGiveGruv2DiBytes) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const RunResult r = run_deck("triaxial", "TRIAX.MAN", {{"\n1 0 1\n", "\n0 0 1\n"}, {"\n64 1.0 0 30 0", "\n64 1.0 0 3 0"}});
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  builds_give(ResultFiles::read(parent));
}

}  // namespace
}  // namespace e2e
