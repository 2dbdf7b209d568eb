// Trusses and beams through the whole 3D chain (Rgruv3D, Mepro3Di, Gruv3Di):
// a truss bar under an end force and a cantilever of beams under an end
// force and an end moment, a brick column with a released base node, their
// ..\DISPLT.DAT and element prints against
// the closed forms (samples/3d/decks/solver/NOTE.md).
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/displacement_prints.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver";

// The displacement line of every node in each print block.
std::vector<std::map<int, std::array<double, 9>>> displacements(const std::string& text) {
  std::vector<std::map<int, std::array<double, 9>>> v;
  for (NodePrint& p : node_prints(text)) v.push_back(std::move(p.u));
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
  // The deck's four files, each edit {extension, from, to} replacing a text
  // of one of them first.
  void run_deck(const char* folder, const char* stem, const std::vector<std::array<std::string, 3>>& edits = {}) {
    for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
    set_manual(0);
    for (const char* ext : {".INP", ".MES", ".MAN", ".POS"}) {
      const std::string f = std::string(stem) + ext;
      std::string text = read_file(kDecks / folder / f);
      for (const auto& [in, from, to] : edits) {
        if (in != ext) continue;
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << f << ": " << from;
        text.replace(at, from.size(), to);
      }
      write_parent(f, text);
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

// The bar with its end node held in X until a boundary-code change at
// cycle 2 and the force of 12 on the middle node (k = E A / 1.5 = 2666.67 a
// bar): cycle 1 u2 = F / 2k, u3 = 0. At the change the support is replaced
// by its reaction (the force of bar 2-3 at node 3 goes into REACT and the
// load), so under the same force nothing moves; a force raised to 20 in
// cycle 2 moves both nodes by the 8 more over k (bar 2-3 takes none of it),
// where the support would give u2 = 0.00225 + 8 / 2k, u3 = 0.
TEST_F(StructuralRunsTest, ReleasedNodeKeepsItsReactionAndTakesLaterLoads) {
  const double k = 2e5 * 0.02 / 1.5;
  const struct {
    const char* name;
    std::string factors;  // the force's history
    double u2, u3;       // at t = 2
  } cases[] = {
      {"held force", "2 2 0.0\n0.0 10.0\n1.0 1.0\n", 6 / k, 0},
      {"force raised after the change", "3 2 0.0\n0.0 1.0 2.0\n1.0 1.0 1.6666667\n", 6 / k + 8 / k, 8 / k},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_deck("bar", "BAR",
             {{".MES", "    3  0 1 1", "    3  1 1 1"},
              {".MAN", "no boundary-code records\n0 0\n", "one boundary-code record\n1 2\n3 0 1 1 1 1 1 1 1 1\n"},
              {".MAN", "3 1 1 12.0", "2 1 1 12.0"},
              {".MAN", "2 2 0.0\n0.0 10.0\n1.0 1.0\n", c.factors}});
    if (HasFatalFailure()) return;
    const auto v = displacements(read_parent("DISPLT.DAT"));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0].at(2)[0], 6 / k, 1e-5 * 6 / k);
    EXPECT_EQ(v[0].at(3)[0], 0.0);
    EXPECT_NEAR(v[1].at(2)[0], c.u2, 1e-5 * c.u2);
    EXPECT_NEAR(v[1].at(3)[0], c.u3, 1e-5 * 6 / k);
  }
}

// The brick column of samples/3d/decks/solver/column with the Z support of
// base corner 4 released at cycle 11 under its held load: the continuum
// elements' forces at the freed freedom become its load (the corner's
// reaction, a quarter of the top load), so at t = 1.2 every node stands
// where it stood at t = 1.0: u_z(z) = -F z / (E A) with F / A = 10, and
// u_z of node 4 stays 0.
TEST_F(StructuralRunsTest, ContinuumNodeReleasedUnderAHeldLoadStaysPut) {
  run_deck("column", "COLUMN",
           {{".MAN", "10 0.1", "12 0.1"},
            {".MAN", "* Card 4.4.1: no boundary-code records\n0 0\n",
             "* Card 4.4.1: one boundary-code record\n1 11\n4 0 0 0 1 1 1 1 1 1\n"},
            {".MAN", "* Card 10.4.1: output times\n1\n1.0", "* Card 10.4.1: output times\n2\n1.0 1.2"}});
  if (HasFatalFailure()) return;
  const auto v = displacements(read_parent("DISPLT.DAT"));
  ASSERT_EQ(v.size(), 2u);
  const double ez = -10.0 / 30000.0;
  for (int n = 1; n <= 16; ++n) {
    const double z = (n - 1) / 4;
    EXPECT_NEAR(v[0].at(n)[2], ez * z, 1e-8) << n;
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(v[1].at(n)[d], v[0].at(n)[d], 1e-8) << n << " " << d;
  }
  EXPECT_NEAR(v[1].at(4)[2], 0.0, 1e-8);
}

// Complete elliptic integrals K(m) and E(m) (parameter m = k^2) by the
// arithmetic-geometric mean, to double precision.
std::pair<double, double> elliptic(double m) {
  double a = 1, b = std::sqrt(1 - m), c = std::sqrt(m), s = 0.5 * m, p = 1;
  while (std::fabs(c) > 1e-16) {
    const double an = (a + b) / 2, bn = std::sqrt(a * b);
    c = (a - b) / 2, a = an, b = bn, p *= 2, s += p * c * c / 2;
  }
  const double K = 3.14159265358979323846 / (2 * a);
  return {K, K * (1 - s)};
}

TEST_F(StructuralRunsTest, StrutPastItsEulerLoadFollowsTheElastica) {
  // One pin-ended truss (L = 1, A = 0.01, E = 2e5, I = 1e-6, yield far
  // away) pushed by an end force rising as F t / 4 to F = 2.2, above the
  // Euler load pi^2 E I / L^2 = 1.974.
  run_deck("strut", "STRUT");
  if (HasFatalFailure()) return;
  constexpr double F = 2.2, L = 1, A = 0.01, E = 2e5, I = 1e-6;
  const double pi = 3.14159265358979323846, eps_cr = pi * pi * I / (A * L * L);
  const auto v = displacements(read_parent("DISPLT.DAT"));
  ASSERT_EQ(v.size(), 4u);
  // Below the Euler load (t = 1 to 3) the strut is elastic: u = -F(t) L / (E A).
  for (int t = 1; t <= 3; ++t) {
    const double u = -F * t / 4 * L / (E * A);
    EXPECT_NEAR(v[static_cast<std::size_t>(t - 1)].at(2)[0], u, 1e-5 * std::fabs(u)) << "t " << t;
  }
  // Past it the strut follows the pin-ended elastica: P = 4 K(k)^2 E I / L^2
  // gives k, and the shortening beyond the buckling strain is S = 2 (1 -
  // E(k) / K(k)) (0.2028 here); u = -(eps_cr + S) L. The law's table rows
  // lie within 0.3 % of the elastica in S (the run: 0.013 %).
  const double Ktarget = std::sqrt(F * L * L / (E * I)) / 2;
  double lo = 0, hi = 0.99;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (elliptic(mid).first < Ktarget ? lo : hi) = mid;
  }
  const auto [K, Ek] = elliptic(lo);
  const double u4 = -(eps_cr + 2 * (1 - Ek / K)) * L;
  EXPECT_NEAR(v[3].at(2)[0], u4, 3e-3 * std::fabs(u4));
  // The truss print: state 5 (buckled, on the elastica) and the stress F / A.
  const std::string t = read_parent("TRUSS.DAT");
  EXPECT_NE(t.find("    1         5     -0.2200E+03"), std::string::npos) << t;
  EXPECT_EQ(t.find("    1         5"), t.rfind("    1         5")) << "buckled in the last print only";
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
