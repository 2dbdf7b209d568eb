// The 2D material entry in whole runs: the material decks of
// samples/2d/decks/solver through tools/run-job 2d (Rgruv2D, Mepro2Di,
// Gruv2Di) against the closed forms of their NOTE.md: an elastic
// plane-strain block (class 1, and class 18 through the 2D test library),
// a column pulled past the tension cut-off of a Mohr-Coulomb set (class 3)
// and the sand model (class 21) in simple shear in a linear run; the 32-bit
// builds give the same result files.
#include <string>
#include <vector>

#include "tests/e2e/plane_results.h"

namespace e2e {
namespace {

using plane::displacement;
using plane::point_stresses;

class PlaneMaterialDeckTest : public plane::DeckTest {
 protected:
  // The deck through the chain (Gruv2Di), then the 32-bit builds on the
  // same GV2DIP.DAT in the job folder: the same result files, byte for byte.
  void run_in_every_build(const std::string& deck) {
    const RunResult r = run_deck(deck);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const std::string displt = read_parent("DISPLT.DAT"), contss = read_parent("CONTSS.DAT");
    for (const char* solver : {"Gruv2Dx", "Gruv2Dw", "Gruv2DL"}) {
      SCOPED_TRACE(solver);
      if (!built(solver)) continue;
      for (const char* f : {"DISPLT.DAT", "CONTSS.DAT"}) fs::remove(parent / f);
      write_kvdata("GRUVMS.DAT", "0\n");
      const RunResult b = run(solver);
      EXPECT_EQ(b.exit_status, 0) << b.out << b.err;
      EXPECT_EQ(read_parent("DISPLT.DAT"), displt);
      EXPECT_EQ(read_parent("CONTSS.DAT"), contss);
    }
    write_parent("DISPLT.DAT", displt);
    write_parent("CONTSS.DAT", contss);
  }
};

// Uniaxial stress in plane strain: eps_yy = sigma (1 - nu^2) / E, eps_xx =
// nu (1 + nu) sigma / E, sigma_zz = nu sigma_yy. The user model of the 2D
// list (plugin/tests, usrmat2d_elastic) in the plug-in folder gives what
// the elastic model gives.
TEST_F(PlaneMaterialDeckTest, PlaneStrainBlockOfClassesOneAndEighteen) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double E = 1000, nu = 0.3, s = 10;
  fs::create_directories(root / "PLUGINS");
  for (const char* name : {"Usrmat18i.so", "Usrmat18.so"})
    fs::copy_file(fs::path(GRUV_PLUGIN_BUILD_DIR) / "usrmat2d_elastic.so", root / "PLUGINS" / name);
  std::vector<std::string> displt;
  for (const char* deck : {"block", "user_block"}) {
    SCOPED_TRACE(deck);
    run_in_every_build(deck);
    displt.push_back(read_parent("DISPLT.DAT"));
    const auto u = displacement(displt.back(), 4);
    EXPECT_NEAR(u[0], nu * (1 + nu) * s / E, 2e-7);
    EXPECT_NEAR(u[1], -s * (1 - nu * nu) / E, 2e-7);
    const auto pts = point_stresses(read_parent("CONTSS.DAT"));
    ASSERT_EQ(pts.size(), 4u);
    for (const auto& v : pts) {
      EXPECT_NEAR(v[1], 0.0, 1e-4);
      EXPECT_NEAR(v[2], -s, 1e-4);
      EXPECT_NEAR(v[3], 0.0, 1e-4);
      EXPECT_NEAR(v[4], -nu * s, 1e-4);
    }
  }
  // Agreement to one unit of the fifth printed digit (the two compute the
  // moduli in single precision by different routes).
  for (int n = 1; n <= 4; ++n) {
    const auto a = displacement(displt[0], n), b = displacement(displt[1], n);
    EXPECT_NEAR(a[0], b[0], 1.5e-7) << "node " << n;
    EXPECT_NEAR(a[1], b[1], 1.5e-7) << "node " << n;
  }
}

// The confined column lifted at its top by 0.017829 per step: each step
// adds M d_eps = 6 to sigma_yy and lambda d_eps = 2.5714 to sigma_xx and
// sigma_zz. Step 1 stays below the limit; from step 2 on sigma_yy is held
// at the limit 10 while the lateral stresses keep growing. In step 3 the
// softened matrix shares the lift unevenly between the elements, but their
// strain increments still add up to the lift, so the lateral stresses
// average 3 x 2.5714.
TEST_F(PlaneMaterialDeckTest, TensionCutOffHoldsTheColumnAtItsLimit) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double M = 1346.154, lambda = 576.923, lift = 0.017828571, de = lift / 4;
  run_in_every_build("cutoff");
  const std::string contss = read_parent("CONTSS.DAT"), displt = read_parent("DISPLT.DAT");
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    EXPECT_NEAR(displacement(displt, 10, k)[1], (k + 1) * lift, 2e-6);
    const auto pts = point_stresses(contss, k);
    ASSERT_EQ(pts.size(), 16u);
    const double lateral = (k + 1) * lambda * de;
    double sum = 0;
    for (const auto& v : pts) {
      EXPECT_NEAR(v[2], k == 0 ? M * de : 10.0, 1e-3);
      EXPECT_NEAR(v[4], v[1], 1e-3);
      if (k < 2) {
        EXPECT_NEAR(v[1], lateral, 1e-3);
      } else {
        EXPECT_GT(v[1], 2 * lambda * de);
        EXPECT_LT(v[1], 10.0);
      }
      sum += v[1];
    }
    EXPECT_NEAR(sum / 16, lateral, 1e-3);
  }
}

// Simple shear of the sand model with NLNR 0: elastic with G = G0 Patm
// (the set's Patm 100, G0 500), so tau = 5e4 gamma at gamma = 1e-4 t; the
// normal stresses stay at the pressure floor Patm / 200 of a point that
// starts unstressed.
TEST_F(PlaneMaterialDeckTest, SandModelInALinearRunShearsElastically) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double G = 500 * 100;
  run_in_every_build("sand_shear");
  const std::string contss = read_parent("CONTSS.DAT"), displt = read_parent("DISPLT.DAT");
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("t = " + std::to_string(k + 1));
    const double gamma = 1e-4 * (k + 1);
    EXPECT_NEAR(displacement(displt, 4, k)[0], gamma, 1e-9);
    const auto pts = point_stresses(contss, k);
    ASSERT_EQ(pts.size(), 4u);
    for (const auto& v : pts) {
      EXPECT_NEAR(v[3], G * gamma, 1e-3);
      for (int i : {1, 2, 4}) EXPECT_NEAR(v[i], -0.5, 1e-4);
    }
  }
}

}  // namespace
}  // namespace e2e
