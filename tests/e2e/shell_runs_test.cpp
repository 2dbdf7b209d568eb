// Shell decks run through the whole 3D chain (checker, pre-processor,
// solver): the displacements Gruv3Di prints in ..\DISPLT.DAT against plate,
// shell and beam closed forms and published reference values. The decks and
// what their results must be: samples/3d/decks/solver/shell_*/NOTE.md.
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver";

struct Motion {
  double ux = 0, uy = 0, uz = 0;
};

// The node lines of the last displacement block: I10 node number, then the
// displacement UX UY UZ as the first three E12.5 fields (the line below each
// starts with blanks and is passed over).
std::map<int, Motion> last_block(const std::string& text) {
  std::map<int, Motion> m;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l.find("AT TIME =") != std::string::npos) m.clear();
    if (l.size() < 10 + 3 * 12) continue;
    const std::string head = l.substr(0, 10);
    if (head.find_first_not_of(' ') == std::string::npos || head.find_first_not_of(" 0123456789") != std::string::npos)
      continue;
    m[std::stoi(head)] = {std::stod(l.substr(10, 12)), std::stod(l.substr(22, 12)), std::stod(l.substr(34, 12))};
  }
  return m;
}

// A time of the print list, written with ten decimals.
std::string fio_time(double t) {
  char b[32];
  std::snprintf(b, sizeof b, "%.10f", t);
  return b;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "not in the deck: " << from;
  else text.replace(at, from.size(), to);
  return text;
}

// A value of samples/3d/decks/solver/shell_reference/reference.txt (an
// independent program on the same models): case and mesh division.
double reference(const std::string& name, int n) {
  std::istringstream in(JobTest::read_file(kDecks / "shell_reference" / "reference.txt"));
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream f(l);
    std::string c;
    int k = 0;
    double w = 0;
    if (f >> c >> k >> w && c == name && k == n) return w;
  }
  ADD_FAILURE() << "no reference value " << name << " " << n;
  return 0;
}

class ShellRunTest : public JobTest {
 protected:
  // The deck of folder `deck` (files STEM.*), its main file replaced by `man`
  // when given, through the three programs; the last displacement block.
  std::map<int, Motion> run_deck(const std::string& deck, const std::string& stem, const std::string& man = "") {
    set_manual(0);
    for (const char* ext : {".INP", ".MES", ".MAN", ".POS"})
      write_parent(stem + ext, read_file(kDecks / deck / (stem + ext)));
    if (!man.empty()) write_parent(stem + ".MAN", man);
    write_tfname("..\\" + stem + ".INP");
    EXPECT_EQ(run("Rgruv3D").exit_status, 0);
    EXPECT_EQ(run("Mepro3Di").exit_status, 0);
    const RunResult r = run("Gruv3Di");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    // The displacements keep their digits; the rotation of a faceted shell
    // about its normal (the roof's) keeps few, and is left out of the check.
    EXPECT_EQ(r.out.find("SIGNIFICANT DIGITS"), std::string::npos) << r.out;
    return last_block(read_parent("DISPLT.DAT"));
  }
  std::string deck_main(const std::string& deck, const std::string& stem) {
    return read_file(kDecks / deck / (stem + ".MAN"));
  }
};

// Simply supported square plate (a = 10, D = 1000, q = 1 by a surface load
// on every shell), a quarter of the 16 x 16 mesh: the centre deflection is
// 0.00406 q a^4 / D (Kirchhoff) within 0.5 %; the element on this mesh gives
// 0.0040467 (double-precision transcription), the run 0.0040456.
TEST_F(ShellRunTest, SimplySupportedPlateUnderPressure) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const auto m = run_deck("shell_plate", "PLATE");
  ASSERT_EQ(m.size(), 81u);
  const double wc = -m.at(81).uz * 1000.0 / 1.0e4;  // w D / (q a^4)
  EXPECT_NEAR(wc, 0.00406, 0.005 * 0.00406);
  // Against the element's own value: the single-precision run within 0.1 %.
  EXPECT_NEAR(wc, 0.0040467, 0.001 * 0.0040467);
  // Against the converged value of an independent program (32 x 32
  // quarter): this mesh within 0.5 %.
  const double ccx = reference("plate", 32);
  EXPECT_NEAR(-m.at(81).uz, ccx, 0.005 * ccx);
  // Symmetry of the quarter about its diagonal (x <-> y): node (i, j) is
  // j 9 + i + 1; to the print's five digits (one unit of the fifth).
  for (int j = 0; j <= 8; ++j)
    for (int i = 0; i < j; ++i) {
      const double a = m.at(j * 9 + i + 1).uz, b = m.at(i * 9 + j + 1).uz;
      const double unit = a == 0 ? 0 : 1e-5 * std::pow(10.0, std::floor(std::log10(std::fabs(a))) + 1);
      EXPECT_NEAR(a, b, 1.01 * unit) << i << " " << j;
    }
  // Moments at the centre, corner 1 of element 64 in SHELSMN.DAT (its first
  // line after the element's "(I5)" line: "(7X,I2,6(E11.4,3X),F5.1)" with
  // Mxx, Myy first): Kirchhoff's 0.0479 q a^2 (nu 0.3) within 1 %, sagging
  // negative; the surface stress is 6 M / t^2 (E11.4: four digits).
  {
    std::istringstream in(read_parent("SHELSMN.DAT"));
    std::string l, moments, top;
    while (std::getline(in, l))
      if (l == "   64") {
        std::getline(in, moments);
        std::getline(in, top);  // membrane line
        std::getline(in, top);  // top surface line
      }
    ASSERT_GE(moments.size(), 33u);
    const double mx = std::stod(moments.substr(9, 11)), my = std::stod(moments.substr(23, 11));
    EXPECT_NEAR(mx, -0.0479 * 100, 0.01 * 4.79);
    EXPECT_NEAR(my, mx, 1e-3 * std::fabs(mx));
    EXPECT_NEAR(std::stod(top.substr(9, 11)), 6 * mx / 0.01, 1e-3 * std::fabs(6 * mx / 0.01));
  }
  // The supported edges do not move; the pressure pushes the plate down.
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(m.at(k).uz, 0.0);
  EXPECT_LT(m.at(41).uz, 0.0);
}

// The plate's quarter with every square split into two triangles (fourth
// node 0: the element runs as a triangle), 128 shells: the cubic triangle
// gives 0.0040781 q a^4 / D on this mesh, within 0.5 % of 0.00406 and of the
// independent program's converged value.
TEST_F(ShellRunTest, SimplySupportedPlateOnTriangles) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  std::istringstream in(read_file(kDecks / "shell_plate" / "PLATE.MES"));
  std::string mesh, l;
  int nel = 0;
  bool elements = false;
  while (std::getline(in, l)) {
    if (l == "      81      64       0       0") l = "      81     128       0       0";
    if (!elements || l.empty() || l[0] == '-') {
      elements = elements || l.starts_with("Continuum elements");
      mesh += l + "\n";
      continue;
    }
    std::istringstream f(l);
    int e = 0, c[4];
    f >> e >> c[0] >> c[1] >> c[2] >> c[3];
    const int tri[2][3] = {{c[0], c[1], c[2]}, {c[2], c[3], c[0]}};
    for (const auto& t : tri) {
      char b[120];
      std::snprintf(b, sizeof b, "%5d %5d %5d %5d     0     0     0     0     0  1 15 1  2 2 2  0.0\n", ++nel, t[0],
                    t[1], t[2]);
      mesh += b;
    }
  }
  ASSERT_EQ(nel, 128);
  write_parent("PLATE.MES", mesh);
  const std::string man = replaced(deck_main("shell_plate", "PLATE"), "* Card 5.1: NCONT\n64\n", "* Card 5.1: NCONT\n128\n");
  set_manual(0);
  for (const char* ext : {".INP", ".POS"}) write_parent(std::string("PLATE") + ext, read_file(kDecks / "shell_plate" / (std::string("PLATE") + ext)));
  write_parent("PLATE.MAN", man);
  write_tfname("..\\PLATE.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const RunResult r = run("Gruv3Di");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const auto m = last_block(read_parent("DISPLT.DAT"));
  ASSERT_EQ(m.size(), 81u);
  const double wc = -m.at(81).uz * 1000.0 / 1.0e4;
  EXPECT_NEAR(wc, 0.00406, 0.005 * 0.00406);
  EXPECT_NEAR(-m.at(81).uz, reference("plate", 32), 0.005 * reference("plate", 32));
}

// Every displacement block: its time and the UZ of one node.
std::vector<std::pair<double, double>> history_of(const std::string& text, int node) {
  std::vector<std::pair<double, double>> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (const auto at = l.find("AT TIME ="); at != std::string::npos) {
      v.emplace_back(std::stod(l.substr(at + 9)), 0.0);
      continue;
    }
    if (v.empty() || l.size() < 46 || l.substr(0, 10).find_first_not_of(' ') == std::string::npos) continue;
    if (l.substr(0, 10).find_first_not_of(" 0123456789") == std::string::npos && std::stoi(l.substr(0, 10)) == node)
      v.back().second = std::stod(l.substr(34, 12));
  }
  return v;
}

// The same plate under the pressure applied at t = 0 and held, as an
// implicit dynamic run (trapezoidal rule, dt 0.0025, the shells' lumped
// mass, rho h = 2 x 0.1). Every symmetric mode's frequency is the first's
// times (m^2 + n^2) / 2, which is 1 modulo 4 (m, n odd), so each mode is at
// its static value at T / 4 and 3 T / 4 of the first mode's period
// T = 2 pi / omega, omega = 2 pi^2 / a^2 sqrt(D / rho h) = 13.958
// (T = 0.45015), and at twice it at T / 2. The crossings of the static
// deflection give T within 0.5 % (the element with lumped mass is 0.42 %
// low in frequency, the rule lengthens T by 1e-4; the run: 0.14 % long),
// the peak is twice the static deflection within 1 % (the run: 0.09 % low).
TEST_F(ShellRunTest, SimplySupportedPlateVibratesAtItsFirstFrequency) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const auto statics = run_deck("shell_plate", "PLATE");
  ASSERT_EQ(statics.size(), 81u);
  const double ws = statics.at(81).uz;
  const int nstep = 240;
  const double dt = 0.0025;
  std::string man = deck_main("shell_plate", "PLATE");
  man = replaced(man, "* Card 2.1: NTCSF and three switches\n1 0 0 0\n", "* Card 2.1\n3 0 0 0\n");
  man = replaced(man, "* Card 3.1: solution control\n1 1.0\n",
                 "* Cards 3.1, 3.2\n" + std::to_string(nstep) + " 0.0025\n1.0 0.25 0.5 0.0 0.0\n");
  std::string times = std::to_string(nstep) + "\n";
  for (int k = 1; k <= nstep; ++k) times += fio_time(k * dt) + (k % 8 == 0 ? "\n" : " ");
  man = replaced(man, "* Card 10.4.1: output times\n1\n1.0\n", "* Card 10.4.1\n" + times + "\n");
  ASSERT_FALSE(run_deck("shell_plate", "PLATE", man).empty());
  const auto h = history_of(read_parent("DISPLT.DAT"), 81);
  ASSERT_EQ(h.size(), static_cast<std::size_t>(nstep));
  std::vector<double> cross;  // crossings of the static deflection, by linear interpolation
  double peak = 0;
  for (std::size_t k = 1; k < h.size(); ++k) {
    const auto [t0, y0] = h[k - 1];
    const auto [t1, y1] = h[k];
    if ((y0 - ws) * (y1 - ws) < 0) cross.push_back(t0 + (ws - y0) / (y1 - y0) * (t1 - t0));
    peak = std::min(peak, y1);
  }
  ASSERT_GE(cross.size(), 3u);
  const double T = 2 * M_PI / (2 * M_PI * M_PI / 100 * std::sqrt(1000 / 0.2));
  EXPECT_NEAR(2 * (cross[1] - cross[0]), T, 0.005 * T);
  EXPECT_NEAR(cross[2] - cross[0], T, 0.005 * T);
  EXPECT_NEAR(peak, 2 * ws, 0.01 * 2 * std::fabs(ws));
}

// Cylindrical roof on end diaphragms under its weight (90 per area), a
// quarter on 8 x 8 with the incompatible modes: the vertical deflection of
// the free edge at midspan is 0.3024 within 1 % (the element: 0.30319).
TEST_F(ShellRunTest, CylindricalRoofUnderItsWeight) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const auto m = run_deck("shell_roof", "ROOF");
  ASSERT_EQ(m.size(), 81u);
  EXPECT_NEAR(-m.at(81).uz, 0.3024, 0.01 * 0.3024);
  EXPECT_NEAR(-m.at(81).uz, 0.30319, 0.001 * 0.30319);
  // Against the independent program's 32 x 32 quarter: within 1 %.
  const double ccx = reference("roof", 32);
  EXPECT_NEAR(-m.at(81).uz, ccx, 0.01 * ccx);
  // The diaphragm holds v and w; midspan and crown are symmetry lines.
  for (int j = 0; j <= 8; ++j) EXPECT_EQ(m.at(j * 9 + 1).uz, 0.0);
  for (int j = 0; j <= 8; ++j) EXPECT_EQ(m.at(j * 9 + 9).ux, 0.0);
}

// Strip 4 x 1 x 0.2 (E 2e4, nu 0) with two bar layers along x (ESBAR 2e5,
// 0.001 a layer and element) under an end tension of 44: the membrane
// stiffness is that of concrete and bars together, E t b + Es As = 4000 +
// 400, so the end moves 44 x 4 / 4400 = 0.04; the same with the bars as a
// transformed section (IRBAR 2), and 0.044 without bars.
TEST_F(ShellRunTest, ReinforcedStripCarriesConcreteAndBars) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const std::string man = deck_main("shell_reinforced", "STRIP");
  struct Case {
    const char* name;
    std::string from, to;
    double end;
  } cases[] = {{"bars as bars", "", "", 0.04},
               {"transformed section", "0 0 0 0 1\n", "0 0 0 0 2\n", 0.04},
               {"no bars", "0 0 0 0 1\n* Card 5.3.2.4.13-: ESBAR, NBAR1, NBAR2, distance and area of layers 1a, 1b, 2a, 2b\n"
                           "200000 2 0 0.05 0.001 0.05 0.001 0 0 0 0\n",
                "0 0 0 0 0\n", 0.044}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = run_deck("shell_reinforced", "STRIP", c.from.empty() ? man : replaced(man, c.from, c.to));
    ASSERT_EQ(m.size(), 10u);
    // Constant strain is exact for the element; print to five digits.
    for (int i = 0; i <= 4; ++i) {
      EXPECT_NEAR(m.at(i + 1).ux, c.end * i / 4, 1e-5 * c.end) << "node " << i + 1;
      EXPECT_NEAR(m.at(i + 6).ux, c.end * i / 4, 1e-5 * c.end) << "node " << i + 6;
      EXPECT_NEAR(m.at(i + 1).uy, 0.0, 1e-5 * c.end);
    }
  }
}

// Strip 8 x 1 x 0.1 (E 1.2e7, nu 0: EI = 1000) clamped at x = 0, held in w
// at x = 8, the elements right of x = 4 released along their side at x = 4:
// a cantilever of length 4 with a link to the support, so a load of 3 at the
// hinge deflects it by P L^3 / 3 EI = 0.064. Without the release the strip
// is a propped cantilever of length 8, 0.014 at the load.
TEST_F(ShellRunTest, ReleasedSideMakesAHinge) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const auto m = run_deck("shell_released", "HINGE");
  ASSERT_EQ(m.size(), 18u);
  // The plate element reproduces the cantilever's cubic at the nodes to
  // within 0.1 % on four elements.
  EXPECT_NEAR(m.at(5).uz, -0.064, 0.001 * 0.064);
  EXPECT_NEAR(m.at(14).uz, -0.064, 0.001 * 0.064);
  // The link is straight: w linear from the hinge to the support.
  for (int i = 4; i <= 8; ++i) EXPECT_NEAR(m.at(i + 1).uz, -0.064 * (8 - i) / 4, 0.002 * 0.064) << "node " << i + 1;
  // Without the release: the propped cantilever P b^2 a^3 (3 l + b) / 12 EI l^3
  // with a = b = 4, l = 8: 0.014.
  const std::string held = replaced(deck_main("shell_released", "HINGE"), " 0 1 0 0 0\n", " 0 0 0 0 0\n");
  const auto p = run_deck("shell_released", "HINGE", held);
  ASSERT_EQ(p.size(), 18u);
  EXPECT_NEAR(p.at(5).uz, -0.014, 0.002 * 0.014);
}

}  // namespace
}  // namespace e2e
