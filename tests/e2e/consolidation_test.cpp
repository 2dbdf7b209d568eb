// Self-weight consolidation of a pore-fluid brick column through the whole 3D
// chain (TP formulation, analysis code 2): the pore pressures the solver
// prints in ..\CONTSS.DAT at the time factors 0.05 and 0.5 against the
// exact-solution program exsol02, run in the same job folder
// (samples/3d/decks/solver/NOTE.md).
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "consolidation";

// Per print block of CONTSS.DAT: element number -> the last field of its
// centre's second line (the pore stress, tension positive).
std::vector<std::map<int, double>> pore_stresses(const std::string& text) {
  std::vector<std::map<int, double>> v;
  std::vector<std::string> l;
  std::istringstream in(text);
  for (std::string s; std::getline(in, s);) l.push_back(s);
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (l[i].find("AT TIME =") != std::string::npos) {
      v.emplace_back();
      continue;
    }
    const std::string& s = l[i];
    if (v.empty() || s.empty() || s.find_first_not_of(' ') == std::string::npos ||
        s.find_first_not_of(" 0123456789") != std::string::npos || i + 2 >= l.size())
      continue;
    const std::string& second = l[i + 2];
    v.back()[std::stoi(s)] = std::stod(second.substr(second.size() - 11));
  }
  return v;
}

// exsol02's Pore_Pressure.out: two curves (Tv 0.05, then 0.5) of (depth,
// pressure) rows at depths 0.2 .. 10, each ended by the row 0.0, 123456.0.
std::vector<std::vector<std::pair<double, double>>> exact_curves(const std::string& text) {
  std::vector<std::vector<std::pair<double, double>>> c(1);
  std::istringstream in(text);
  double z = 0, u = 0;
  while (in >> z >> u) {
    if (u == 123456.0) {
      c.emplace_back();
      continue;
    }
    c.back().emplace_back(z, u);
  }
  c.pop_back();
  return c;
}

// Linear interpolation in a curve, with the drained top (depth 0, u 0).
double at_depth(const std::vector<std::pair<double, double>>& c, double z) {
  double z0 = 0, u0 = 0;
  for (const auto& [z1, u1] : c) {
    if (z <= z1) return u0 + (u1 - u0) * (z - z0) / (z1 - z0);
    z0 = z1, u0 = u1;
  }
  return u0;
}

class ConsolidationTest : public JobTest {};

TEST_F(ConsolidationTest, SelfWeightConsolidationFollowsExsol02) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di", "exsol02"}) E2E_REQUIRE_PROGRAM(p);
  set_manual(0);
  for (const char* f : {"CONSOL.INP", "CONSOL.MES", "CONSOL.MAN", "CONSOL.POS"}) write_parent(f, read_file(kDeck / f));
  write_tfname("..\\CONSOL.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const RunResult r = run("Gruv3Di");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  ASSERT_EQ(run("exsol02").exit_status, 0);
  const auto exact = exact_curves(read_job("Pore_Pressure.out"));
  ASSERT_EQ(exact.size(), 2u);
  ASSERT_EQ(exact[0].size(), 50u);

  // Prints at the ramp's end (t = 0.05) and at Tv = cv (t - 0.05) / H^2 =
  // 0.05 and 0.5 (cv = k E = 10, H = 10).
  const auto p = pore_stresses(read_parent("CONTSS.DAT"));
  ASSERT_EQ(p.size(), 3u);
  constexpr double gsat = 2.19, gb = 1.19, H = 10;
  for (int e = 1; e <= 20; ++e) {
    ASSERT_TRUE(p[0].count(e) && p[1].count(e) && p[2].count(e)) << "element " << e;
    const double z = H - (e - 0.5) * 0.5;  // depth of the element centre
    // The ramp is undrained (permeability factor 1e-8): the pore pressure
    // carries the whole weight above, gsat z, to 0.1 %.
    EXPECT_NEAR(-p[0].at(e), gsat * z, 1e-3 * gsat * z) << "element " << e;
    // Twenty linear elements against the series: within 1 % of the initial
    // excess gb H at Tv 0.05 (steep near the top), 0.3 % at Tv 0.5; the run
    // gave 0.56 % and 0.14 %.
    EXPECT_NEAR(-p[1].at(e), at_depth(exact[0], z), 0.01 * gb * H) << "element " << e << ", Tv 0.05";
    EXPECT_NEAR(-p[2].at(e), at_depth(exact[1], z), 0.003 * gb * H) << "element " << e << ", Tv 0.5";
  }
}

}  // namespace
}  // namespace e2e
