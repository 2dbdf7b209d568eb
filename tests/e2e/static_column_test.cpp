// A linear elastic brick column run through the whole 3D chain (checker,
// pre-processor, solver): the displacements the solver prints in
// ..\DISPLT.DAT are compared with the closed form of a uniaxial column
// (samples/3d/decks/solver/NOTE.md).
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "column";

struct Motion {
  double ux = 0, uy = 0, uz = 0;
};

// The node lines of the last block of a displacement print: I10 node number
// then nine E12.5 values (displacement, velocity, acceleration); the pore
// fluid line that follows each starts with ten blanks and is passed over.
std::map<int, Motion> last_block(const std::string& text, int& blocks) {
  std::map<int, Motion> m;
  blocks = 0;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l.find("AT TIME =") != std::string::npos) ++blocks, m.clear();
    if (l.size() < 10 + 3 * 12 || l.substr(0, 10).find_first_not_of(' ') == std::string::npos) continue;
    const std::string head = l.substr(0, 10);
    if (head.find_first_not_of(" 0123456789") != std::string::npos) continue;
    Motion v;
    v.ux = std::stod(l.substr(10, 12)), v.uy = std::stod(l.substr(22, 12)), v.uz = std::stod(l.substr(34, 12));
    m[std::stoi(head)] = v;
  }
  return m;
}

class StaticColumnTest : public JobTest {};

TEST_F(StaticColumnTest, UniaxialColumnMatchesTheClosedForm) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  set_manual(0);
  for (const char* f : {"COLUMN.INP", "COLUMN.MES", "COLUMN.MAN", "COLUMN.POS"}) write_parent(f, read_file(kDeck / f));
  write_tfname("..\\COLUMN.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const RunResult r = run("Gruv3Di");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  int blocks = 0;
  const auto m = last_block(read_parent("DISPLT.DAT"), blocks);
  EXPECT_EQ(blocks, 1);  // one print time
  ASSERT_EQ(m.size(), 16u);
  // E = 30000, nu = 0.25, A = 1, F = 10 (compression) on the top face at
  // time 1.0: sigma_z = -10, eps_z = -1/3000, eps_x = eps_y = nu/3000.
  const double E = 30000, nu = 0.25, F = 10, A = 1;
  const double ez = -F / (E * A), ex = -nu * ez;
  for (const auto& [node, v] : m) {
    const int level = (node - 1) / 4, corner = (node - 1) % 4;
    const double x = corner % 2, y = corner / 2, z = level;
    SCOPED_TRACE("node " + std::to_string(node));
    // A homogeneous state is exact for the brick; the print keeps five
    // significant digits (E12.5) and the run is single precision, so the
    // tolerance is 2e-8, 2e-5 of the largest displacement (1e-3).
    EXPECT_NEAR(v.uz, ez * z, 2e-8);
    EXPECT_NEAR(v.ux, ex * x, 2e-8);
    EXPECT_NEAR(v.uy, ex * y, 2e-8);
  }
  // Stress print: every point line of every element holds the uniaxial
  // stress and strain (E10.4 / E14.4 fields: stresses to 1e-3, strains to
  // 1e-7, a unit of their last printed digit and a half).
  std::istringstream in(read_parent("CONTSS.DAT"));
  int points = 0;
  for (std::string l; std::getline(in, l);) {
    if (l.size() < 90 || l.substr(0, 9).find_first_not_of(' ') == std::string::npos) continue;
    if (l.substr(0, 9).find_first_not_of(" 0123456789") != std::string::npos) continue;
    std::string strain;
    ASSERT_TRUE(std::getline(in, strain));
    ++points;
    const double sig[6] = {std::stod(l.substr(9, 11)),  std::stod(l.substr(20, 14)), std::stod(l.substr(34, 14)),
                           std::stod(l.substr(48, 14)), std::stod(l.substr(62, 14)), std::stod(l.substr(76, 14))};
    const double eps[3] = {std::stod(strain.substr(10, 10)), std::stod(strain.substr(20, 14)),
                           std::stod(strain.substr(34, 14))};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(sig[k], k == 2 ? -F / A : 0.0, 1.5e-3) << l;
    EXPECT_NEAR(eps[0], ex, 1.5e-7) << strain;
    EXPECT_NEAR(eps[1], ex, 1.5e-7) << strain;
    EXPECT_NEAR(eps[2], ez, 1.5e-7) << strain;
  }
  EXPECT_GE(points, 3);  // at least the centre of each element
}

}  // namespace
}  // namespace e2e
