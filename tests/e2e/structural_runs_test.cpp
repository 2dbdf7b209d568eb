// Trusses and beams through the whole 3D chain (Rgruv3D, Mepro3Di, Gruv3Di):
// a truss bar under an end force and a cantilever of beams under an end
// force and an end moment, their ..\DISPLT.DAT and element prints against
// the closed forms (samples/3d/decks/solver/NOTE.md).
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver";

// The displacement line (UX, UY, UZ) of every node in each print block.
std::vector<std::map<int, std::array<double, 3>>> displacements(const std::string& text) {
  std::vector<std::map<int, std::array<double, 3>>> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l.find("AT TIME =") != std::string::npos) {
      v.emplace_back();
      continue;
    }
    if (v.empty() || l.size() < 46) continue;
    const std::string head = l.substr(0, 10);
    if (head.find_first_not_of(' ') == std::string::npos || head.find_first_not_of(" 0123456789") != std::string::npos)
      continue;
    auto& u = v.back()[std::stoi(head)];
    for (std::size_t d = 0; d < 3; ++d) u[d] = std::stod(l.substr(10 + 12 * d, 12));
  }
  return v;
}

// The lines of a text file.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class StructuralRunsTest : public JobTest {
 protected:
  void run_deck(const char* folder, const char* stem) {
    for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
    set_manual(0);
    for (const char* ext : {".INP", ".MES", ".MAN", ".POS"}) {
      const std::string f = std::string(stem) + ext;
      write_parent(f, read_file(kDecks / folder / f));
    }
    write_tfname("..\\" + std::string(stem) + ".INP");
    ASSERT_EQ(run("Rgruv3D").exit_status, 0);
    ASSERT_EQ(run("Mepro3Di").exit_status, 0);
    const RunResult r = run("Gruv3Di");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
  }
};

TEST_F(StructuralRunsTest, TrussBarStretchesByFLOverEA) {
  // Two trusses along X (L = 3, A = 0.02, E = 2e5), node 1 fixed, F = 12 in
  // X at node 3, held over two static steps.
  run_deck("bar", "BAR");
  if (HasFatalFailure()) return;
  constexpr double F = 12, L = 3, A = 0.02, E = 2e5;
  const auto v = displacements(read_parent("DISPLT.DAT"));
  ASSERT_EQ(v.size(), 2u);
  for (const auto& p : v) {
    // Five printed digits: tolerance 1e-5 of the value.
    EXPECT_NEAR(p.at(3)[0], F * L / (E * A), 1e-5 * F * L / (E * A));
    EXPECT_NEAR(p.at(2)[0], F * L / (2 * E * A), 1e-5 * F * L / (E * A));
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(p.at(n)[1], 0.0);
      EXPECT_EQ(p.at(n)[2], 0.0);
    }
  }
  // The truss print: stress F / A = 600 and strain F / (E A) = 0.003 in both
  // members at both print times (tension printed positive).
  const auto t = lines_of(read_parent("TRUSS.DAT"));
  int rows = 0;
  for (const std::string& l : t)
    if (l == "    1         0      0.6000E+03      0.3000E-02" || l == "    2         0      0.6000E+03      0.3000E-02")
      ++rows;
  EXPECT_EQ(rows, 4) << read_parent("TRUSS.DAT");
}

TEST_F(StructuralRunsTest, CantileverFollowsTheBeamClosedForms) {
  // Four plain beams along X (L = 2, E = 2e5, Iy = Iz = 1e-4), clamped at
  // node 1; at node 5 a force P = 3 in Y and a moment M = 1.5 about Y.
  run_deck("cantilever", "CANT");
  if (HasFatalFailure()) return;
  constexpr double L = 2, E = 2e5, I = 1e-4, P = 3, M = 1.5;
  const auto v = displacements(read_parent("DISPLT.DAT"));
  ASSERT_EQ(v.size(), 3u);
  for (const auto& p : v) {
    for (int n = 1; n <= 5; ++n) {
      // The cubic beam element is exact at its nodes: v(x) = P x^2 (3L - x)
      // / 6EI (tip P L^3 / 3EI = 0.4), w(x) = -M x^2 / 2EI (tip -0.15);
      // five printed digits, tolerance 2e-5 of the tip value.
      const double x = L * (n - 1) / 4;
      EXPECT_NEAR(p.at(n)[1], P * x * x * (3 * L - x) / (6 * E * I), 2e-5 * 0.4) << "node " << n;
      EXPECT_NEAR(p.at(n)[2], -M * x * x / (2 * E * I), 2e-5 * 0.4) << "node " << n;
      EXPECT_EQ(p.at(n)[0], 0.0) << "node " << n;
    }
    EXPECT_EQ(p.at(6)[1], 0.0);  // the orientation node is fixed
  }
  // Section forces of element 1 at the clamped node 1 (BEAMSF.DAT, E11.4
  // fields after the node number): shear P, moment P L about Z, M about Y.
  const auto s = lines_of(read_parent("BEAMSF.DAT"));
  int found = 0;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != "    1") continue;
    const std::string& l = s[i + 1];
    ASSERT_GE(l.size(), 79u) << l;
    auto field = [&](int k) { return std::stod(l.substr(13 + 11 * static_cast<std::size_t>(k), 11)); };
    EXPECT_NEAR(std::fabs(field(1)), P, 1e-4 * P) << l;
    EXPECT_NEAR(std::fabs(field(4)), M, 1e-4 * M) << l;
    EXPECT_NEAR(std::fabs(field(5)), P * L, 1e-4 * P * L) << l;
    EXPECT_EQ(field(0), 0.0) << l;
    ++found;
  }
  EXPECT_EQ(found, 3);  // one stress print per print time
}

}  // namespace
}  // namespace e2e
