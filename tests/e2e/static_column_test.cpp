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

class StaticColumnTest : public JobTest {
 protected:
  // The column job with main file `man` through the three programs.
  void run_job(const std::string& man) {
    set_manual(0);
    for (const char* f : {"COLUMN.INP", "COLUMN.MES", "COLUMN.POS"}) write_parent(f, read_file(kDeck / f));
    write_parent("COLUMN.MAN", man);
    write_tfname("..\\COLUMN.INP");
    ASSERT_EQ(run("Rgruv3D").exit_status, 0);
    ASSERT_EQ(run("Mepro3Di").exit_status, 0);
    const RunResult r = run("Gruv3Di");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
  }
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "not in the deck: " << from;
  else text.replace(at, from.size(), to);
  return text;
}

TEST_F(StaticColumnTest, UniaxialColumnMatchesTheClosedForm) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  ASSERT_NO_FATAL_FAILURE(run_job(read_file(kDeck / "COLUMN.MAN")));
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

// With the detail trace on for element 2 (debug control: level -1, listing
// file, element 2), the solid pass writes its trace lines for that element
// only, and the results stay those of the untraced run.
TEST_F(StaticColumnTest, DetailTraceNamesTheChosenElementOnly) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  write_kvdata("DEBUG/Gruv_3D.dat", "-1 1000 1 0 2 100 1\n");
  ASSERT_NO_FATAL_FAILURE(run_job(read_file(kDeck / "COLUMN.MAN")));
  const std::string deb = read_job("Gruv_3D.deb");
  for (const char* label : {"BEG. in TPKSTIF: NSYM = ", "AF ELSDK in TPKSTIF: NSYM = ", "END in TPKSTIF: NSYM = "})
    EXPECT_NE(deb.find(std::string(" NEL =     2  ") + label), std::string::npos) << label;
  EXPECT_EQ(deb.find(" NEL =     1  "), std::string::npos);
  EXPECT_EQ(deb.find(" NEL =     3  "), std::string::npos);
  int blocks = 0;
  const auto m = last_block(read_parent("DISPLT.DAT"), blocks);
  ASSERT_EQ(m.size(), 16u);
  EXPECT_NEAR(m.at(16).uz, -1.0e-3, 2e-8);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The same column under its own weight instead of the top load: nu = 0,
// unit weight 20 (card 5.3.2.2) carried by gravity -1.0 in Z with one ramp
// cycle (cards 9.1.1, 9.1.2; the fifth value of card 5.3.2.3.1 is the unit
// weight factor of the gravity load). Exact: sigma_z = -gamma (H - z),
// u_z = -gamma (H z - z^2 / 2) / E, no lateral motion; linear bricks with
// their consistent body loads are exact at the nodes of this one-dimensional
// field, and the centre stress of each element is the exact value there.
TEST_F(StaticColumnTest, ColumnUnderItsOwnWeightMatchesTheClosedForm) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  std::string man = read_file(kDeck / "COLUMN.MAN");
  man = replaced(man, "30000.0 0.25\n", "30000.0 0.0\n");
  man = replaced(man, "0.0 0.0 1.0 0.0 0.0\n", "0.0 0.0 1.0 0.0 1.0\n");
  man = replaced(man, "no specified displacements\n0\n0\n", "no specified displacements\n1\n1 0.0 0.0 -1.0\n0\n");
  man = replaced(man, "4\n13 3 1 -2.5\n14 3 1 -2.5\n15 3 1 -2.5\n16 3 1 -2.5\n* Card 9.2.3.1: table histories, one history\n0 1\n"
                      "* Card 9.2.3.2: NPTLH = 3, ITLH = 2 (times with every history)\n3 2 0.0\n0.0 1.0 2.0\n0.0 1.0 1.0\n",
                 "0\n");
  ASSERT_NO_FATAL_FAILURE(run_job(man));
  int blocks = 0;
  const auto m = last_block(read_parent("DISPLT.DAT"), blocks);
  ASSERT_EQ(m.size(), 16u);
  const double E = 30000, gamma = 20, H = 3;
  for (const auto& [node, v] : m) {
    const double z = (node - 1) / 4;
    SCOPED_TRACE("node " + std::to_string(node));
    // Print resolution 1e-8 near 3e-3; tolerance 5e-8 (1.7e-5 of the top value).
    EXPECT_NEAR(v.uz, -gamma * (H * z - z * z / 2) / E, 5e-8);
    EXPECT_NEAR(v.ux, 0.0, 5e-8);
    EXPECT_NEAR(v.uy, 0.0, 5e-8);
  }
  // Centre stresses of elements 1 to 3 (z = 0.5, 1.5, 2.5): -50, -30, -10.
  std::istringstream in(read_parent("CONTSS.DAT"));
  std::vector<double> szz;
  for (std::string l; std::getline(in, l);)
    if (l.size() >= 48 && l.substr(0, 9) == "        1") szz.push_back(std::stod(l.substr(34, 14)));
  ASSERT_EQ(szz.size(), 3u);
  for (int e = 0; e < 3; ++e) EXPECT_NEAR(szz[static_cast<std::size_t>(e)], -gamma * (H - (e + 0.5)), 5e-3) << "element " << e + 1;
}

}  // namespace
}  // namespace e2e
