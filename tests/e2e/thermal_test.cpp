// Temperature loads through the whole 3D chain: the bar of
// samples/3d/decks/solver/thermal (four bricks, x and y held at every
// node, nu = 0) heated uniformly from 0 to 100 degrees over one time unit
// by ..\ELTEMP.DAT (thermal law 1, alpha = 1.0E-5), in ten static steps.
// It lengthens freely along z: u_z = alpha T(t) z, sigma_z = 0, and the
// held lateral strains give sigma_x = sigma_y = -E alpha T (NOTE.md).
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/displacement_print.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "thermal";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class ThermalJobTest : public JobTest {
 protected:
  void run_deck(const std::string& man) {
    set_manual(0);
    for (const char* f : {"BAR.INP", "BAR.MES", "BAR.POS", "ELTEMP.DAT"}) write_parent(f, read_file(kDeck / f));
    write_parent("BAR.MAN", man);
    write_tfname("..\\BAR.INP");
    ASSERT_EQ(run("Rgruv3D").exit_status, 0);
    ASSERT_EQ(run("Mepro3Di").exit_status, 0);
    const RunResult r = run("Gruv3Di");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
  }
};

constexpr double alpha = 1.0e-5, E = 30000;

TEST_F(ThermalJobTest, HeatedBarLengthensByItsThermalStrain) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  // As given (one iteration a step), and with up to five iterations a step
  // to a tolerance of 1e-6: the thermal increment of a step enters once.
  const std::string man = read_file(kDeck / "BAR.MAN");
  const std::string card31 = "\n10 0.1\n";
  ASSERT_NE(man.find(card31), std::string::npos);
  std::string iterating = man;
  iterating.replace(iterating.find(card31), card31.size(), "\n10 0.1 0 5 1 1.0E-6 0 0 1.0\n");
  for (const std::string& deck : {man, iterating}) {
  SCOPED_TRACE(deck == man ? "as given" : "five iterations");
  run_deck(deck);
  // Displacements at t = 0.5 (T = 50) and t = 1.0 (T = 100): every node
  // at z = i moves alpha T i along z only. Five printed digits of values up
  // to 4e-3 (5e-8) and a single-precision run: tolerance 1e-7.
  const auto prints = displacement_blocks(read_parent("DISPLT.DAT"));
  ASSERT_EQ(prints.size(), 2u);
  int checked = 0;
  for (const PrintBlock& b : prints)
    for (const auto& [node, u] : b.u) {
      const int level = (node - 1) / 4;
      EXPECT_NEAR(u[2], alpha * 100 * b.t * level, 1e-7) << "t " << b.t << " node " << node;
      EXPECT_EQ(u[0], 0.0);
      EXPECT_EQ(u[1], 0.0);
      ++checked;
    }
  EXPECT_EQ(checked, 40);  // 20 nodes at two print times
  // Stresses at t = 1.0, the last print: -E alpha T = -30 in x and y, 0 in z,
  // and the strain eps_z = alpha T = 1e-3 (four printed digits: 0.005 and
  // 5e-8; sigma_z within 1e-4 of the lateral stress).
  const auto c = lines_of(read_parent("CONTSS.DAT"));
  std::size_t at = 0;
  for (std::size_t i = 0; i < c.size(); ++i)
    if (c[i].find("AT TIME =  0.10000E+01") != std::string::npos) at = i;
  ASSERT_GT(at, 0u);
  int elements = 0;
  for (std::size_t i = at; i + 1 < c.size(); ++i) {
    if (c[i].size() < 20 || c[i].substr(0, 9) != "        1") continue;
    std::istringstream s(c[i].substr(9)), e(c[i + 1]);
    double sx = 0, sy = 0, sz = 0, ex = 0, ey = 0, ez = 0;
    s >> sx >> sy >> sz;
    e >> ex >> ey >> ez;
    EXPECT_NEAR(sx, -E * alpha * 100, 0.005);
    EXPECT_NEAR(sy, -E * alpha * 100, 0.005);
    EXPECT_NEAR(sz, 0.0, 3e-3);
    EXPECT_NEAR(ez, alpha * 100, 5e-8);
    EXPECT_EQ(ex, 0.0);
    ++elements;
  }
  EXPECT_EQ(elements, 4);
  }
}

}  // namespace
}  // namespace e2e
