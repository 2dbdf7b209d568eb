// Natural frequencies of structural members through the whole 3D chain
// (Rgruv3D, Mepro3Di, Gruv3Di): a simply supported beam and a cantilever of
// ten beams, a chain of ten trusses and a simply supported square plate of
// shells as eigen analyses, and the plate in an explicit run. The decks and
// how their closed forms were derived: samples/3d/decks/solver/beam_modes,
// truss_modes and shell_plate_modes (NOTE.md each).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/displacement_prints.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver";
constexpr double pi = std::numbers::pi;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "not in the deck: " << from;
  else text.replace(at, from.size(), to);
  return text;
}

class StructuralModesTest : public JobTest {
 protected:
  // The deck STEM.* of `folder` (mesh from `mesh_folder` when given), main
  // and mesh files replaced when given, through the three programs; the
  // solver must end normally.
  void run_deck(const std::string& folder, const std::string& stem, const std::string& man = {},
                const std::string& mes = {}, const std::string& mesh_folder = {}) {
    for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
    set_manual(0);
    write_parent(stem + ".INP", read_file(kDecks / folder / (stem + ".INP")));
    write_parent(stem + ".POS", read_file(kDecks / folder / (stem + ".POS")));
    write_parent(stem + ".MAN", man.empty() ? read_file(kDecks / folder / (stem + ".MAN")) : man);
    const fs::path mesh = kDecks / (mesh_folder.empty() ? folder : mesh_folder) / (stem + ".MES");
    write_parent(stem + ".MES", mes.empty() ? read_file(mesh) : mes);
    write_tfname("..\\" + stem + ".INP");
    ASSERT_EQ(run("Rgruv3D").exit_status, 0);
    ASSERT_EQ(run("Mepro3Di").exit_status, 0);
    const RunResult r = run("Gruv3Di");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
  }
  // The circular frequencies of ..\ModeList.Dat (two heading lines, then
  // mode number, w, f, T per line).
  std::vector<double> frequencies() {
    std::vector<double> w;
    std::istringstream in(read_parent("ModeList.Dat"));
    std::string l;
    std::getline(in, l);
    std::getline(in, l);
    for (int mode = 0; std::getline(in, l);) {
      std::istringstream f(l);
      double wn = 0;
      f >> mode >> wn;
      EXPECT_EQ(mode, static_cast<int>(w.size()) + 1) << l;
      w.push_back(wn);
    }
    return w;
  }
};

// Beams: EI = 20, rho A = 0.02, ten elements of L = 1. The pass's mass is
// lumped: rho A L / 2 at each end and rho A L^3 / 24 about the bending axes.
constexpr double EI = 20, rhoA = 0.02, Lb = 1;
constexpr int Nb = 10;

// The discrete simply supported beam's closed form: with a diagonal mass
// the modes are exactly w_i = W sin(i t), phi_i = Phi cos(i t), t = j pi / N
// (the end equations are half the interior ones), leaving per mode the 2 x 2
// problem (EI/L^3) [24(1-c), -12s; -12s, 8+4c] = lambda [1, 0; 0, 1/12]
// with lambda = w^2 rho A L^4 / EI, c = cos t, s = sin t; its lower root.
double ss_discrete(int j) {
  const double t = j * pi / Nb, c = std::cos(t), s = std::sin(t);
  const double qa = 1.0 / 12, qb = -(2 * (1 - c) + 8 + 4 * c), qc = 24 * (1 - c) * (8 + 4 * c) - 144 * s * s;
  const double lambda = (-qb - std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
  return std::sqrt(lambda * EI / (rhoA * std::pow(Lb, 4)));
}
// Euler-Bernoulli: w_j = (beta_j)^2 sqrt(EI / (rho A l^4)), l = N L.
double euler_bernoulli(double beta) { return beta * beta * std::sqrt(EI / rhoA) / std::pow(Nb * Lb, 2); }

TEST_F(StructuralModesTest, SimplySupportedBeamMeetsTheDiscreteAndContinuousClosedForms) {
  // The deck asks for three modes in double precision; single precision is
  // run with two (asked for three, its subspace iteration stops with
  // "MATRICES NOT POSITIVE DEFINITE" on this beam: the reduced mass of the
  // nearly parallel start vectors loses its sign in the single-precision
  // Jacobi rotations).
  struct Case { const char* what; const char* switches; const char* nmode; int modes; };
  const Case cases[] = {{"double precision, three modes", nullptr, nullptr, 3},
                        {"single precision, two modes", "0 0 0 0\n", " 0.0 2\n", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string man = read_file(kDecks / "beam_modes" / "BEAM.MAN");
    if (c.switches) {
      man = replaced(man, "double precision)\n0 0 1 0\n", std::string("double precision)\n") + c.switches);
      man = replaced(man, " 0.0 3\n", c.nmode);
    }
    run_deck("beam_modes", "BEAM", man);
    if (HasFatalFailure()) return;
    const auto w = frequencies();
    ASSERT_EQ(w.size(), static_cast<std::size_t>(c.modes));
    // Discretisation error allowed against Euler-Bernoulli (j pi)^2: the
    // lumped mass of ten elements puts the model's modes 0.41 %, 1.6 % and
    // 3.6 % low (the discrete closed form), so the run must lie below the
    // continuous value by no more than 0.5 %, 2 % and 4 %.
    const double allowed[] = {0.005, 0.02, 0.04};
    for (int j = 1; j <= c.modes; ++j) {
      // Six printed digits (5e-6) and the iteration's convergence (1e-6).
      EXPECT_NEAR(w[j - 1], ss_discrete(j), 1e-5 * ss_discrete(j)) << "mode " << j;
      const double eb = euler_bernoulli(j * pi);
      EXPECT_LT(w[j - 1], eb) << "mode " << j;
      EXPECT_GT(w[j - 1], (1 - allowed[j - 1]) * eb) << "mode " << j;
    }
  }
}

// The beam's mesh with nodes 1-11 along `dir` (a unit vector) and their
// codes `codes` (ISX ... IRZ) inside the span and `end_codes` at the ends.
std::string turned_beam(const std::string& mes, const double* dir, const char* codes, const char* end_codes) {
  std::istringstream in(mes);
  std::string out;
  for (std::string l; std::getline(in, l);) {
    // A node record has 13 fields: number, nine codes, X Y Z.
    std::istringstream f(l);
    std::vector<std::string> fields;
    for (std::string w; f >> w;) fields.push_back(w);
    const int n = fields.size() == 13 ? std::atoi(fields[0].c_str()) : 0;
    if (n >= 1 && n <= 11) {
      char buf[128];
      const double x = n - 1.0;
      std::snprintf(buf, sizeof buf, "%5d  %s  %.9g %.9g %.9g", n, n == 1 || n == 11 ? end_codes : codes,
                    x * dir[0], x * dir[1], x * dir[2]);
      l = buf;
    }
    out += l + "\n";
  }
  return out;
}

TEST_F(StructuralModesTest, TurnedBeamKeepsItsFrequencies) {
  // The simply supported beam along Z bending in X-Z, and along the X-Y
  // diagonal bending in that plane (its axial modes, from 99 rad/s, lie
  // above the three asked for): the member's transforms must give the
  // same three modes. Relative 2e-5: the diagonal's nine-digit coordinates
  // in single precision (the run along the diagonal: 3.10830).
  const double s2 = std::sqrt(0.5);
  struct Case { const char* what; double dir[3]; const char* codes; const char* end_codes; };
  const Case cases[] = {{"along Z", {0, 0, 1}, "0 1 1  1 1 1  1 0 1", "1 1 1  1 1 1  1 0 1"},
                        {"along the X-Y diagonal", {s2, s2, 0}, "0 0 1  1 1 1  1 1 0", "1 1 1  1 1 1  1 1 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string mes = read_file(kDecks / "beam_modes" / "BEAM.MES");
    const std::string turned = turned_beam(mes, c.dir, c.codes, c.end_codes);
    ASSERT_NE(turned, mes);
    run_deck("beam_modes", "BEAM", {}, turned);
    if (HasFatalFailure()) return;
    const auto w = frequencies();
    ASSERT_EQ(w.size(), 3u);
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(w[j - 1], ss_discrete(j), 2e-5 * ss_discrete(j)) << "mode " << j;
  }
}

TEST_F(StructuralModesTest, CantileverFirstModeWithinOnePercentOfEulerBernoulli) {
  // The same beams clamped at node 1 (Y and the rotation about Z held too)
  // and free at node 11: 1.8751^2 sqrt(EI / rho A l^4) = 1.11188. The
  // lumped mass of ten elements is 0.65 % low (an independent dense
  // evaluation of the same matrices: 1.10466); allowed 1 %, below.
  std::string mes = read_file(kDecks / "beam_modes" / "BEAM.MES");
  mes = replaced(mes, "    1  1 1 1  1 1 1  1 1 0  0.0", "    1  1 1 1  1 1 1  1 1 1  0.0");
  mes = replaced(mes, "   11  1 1 1  1 1 1  1 1 0  10.0", "   11  1 0 1  1 1 1  1 1 0  10.0");
  run_deck("beam_modes", "BEAM", {}, mes);
  if (HasFatalFailure()) return;
  const auto w = frequencies();
  ASSERT_EQ(w.size(), 3u);
  const double eb = euler_bernoulli(1.8751040687);
  EXPECT_LT(w[0], eb);
  EXPECT_GT(w[0], 0.99 * eb);
  EXPECT_NEAR(w[0], 1.10466, 1e-5 * 1.10466);  // the dense evaluation, six printed digits
  EXPECT_LT(w[1], euler_bernoulli(4.6940911330));  // lumped mass: every mode from below
}

TEST_F(StructuralModesTest, TrussChainAxialModesMatchTheDiscreteChain) {
  // Ten trusses of L = 1, EA = 4000, rho A = 0.04, fixed at node 1, moving
  // along X only: a fixed-free chain with k = EA / L, interior masses
  // m = rho A L and m / 2 at the free end, w_j = 2 sqrt(k/m) sin((2j - 1)
  // pi / 4N). Relative 1e-5 (six printed digits, convergence 1e-6).
  run_deck("truss_modes", "CHAIN");
  if (HasFatalFailure()) return;
  const auto w = frequencies();
  ASSERT_EQ(w.size(), 3u);
  const double k = 4000, m = 0.04;
  for (int j = 1; j <= 3; ++j) {
    const double want = 2 * std::sqrt(k / m) * std::sin((2 * j - 1) * pi / 40);
    EXPECT_NEAR(w[j - 1], want, 1e-5 * want) << "mode " << j;
  }
}

// The plate: a = 10, D = 1000, rho h = 0.2, a quarter on 8 x 8 (16 x 16 of
// the whole), symmetric modes only: w_mn = (m^2 + n^2) pi^2 / a^2
// sqrt(D / rho h), m, n odd; the first 2 pi^2 / a^2 sqrt(D / rho h) = 13.958.
const double plate_w1 = 2 * pi * pi / 100 * std::sqrt(1000 / 0.2);

TEST_F(StructuralModesTest, SimplySupportedPlateFirstFrequency) {
  // The element with lumped mass on this mesh is 0.42 % low (the shell
  // library's dense evaluation of the same matrices; the run: 13.9009,
  // 0.41 % low): within 0.5 %, below. The second symmetric mode is the pair
  // (1,3), (3,1) at 5 w1, coarser on the mesh: within 2.5 % below (the
  // run: 1.8 % low).
  run_deck("shell_plate_modes", "PLATE", {}, {}, "shell_plate");
  if (HasFatalFailure()) return;
  const auto w = frequencies();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_LT(w[0], plate_w1);
  EXPECT_GT(w[0], 0.995 * plate_w1);
  EXPECT_LT(w[1], 5 * plate_w1);
  EXPECT_GT(w[1], 0.975 * 5 * plate_w1);
}

TEST_F(StructuralModesTest, PlateInAnExplicitRunSwingsAtItsFirstPeriod) {
  // The static plate deck as an explicit run (NTCSF 4, central differences,
  // the shells' lumped mass): 2400 steps of 0.00025 (well inside the
  // stability limit), the pressure q = 1 applied at the start and held,
  // centre node 81 printed every tenth step. As in the implicit run, every
  // symmetric mode crosses its static value at T/4 and 3T/4 and peaks at
  // T/2 at twice it, T = 2 pi / w1 = 0.45015.
  std::string man = read_file(kDecks / "shell_plate" / "PLATE.MAN");
  man = replaced(man, "* Card 2.1: NTCSF and three switches\n1 0 0 0\n", "* Card 2.1\n4 0 0 0\n");
  man = replaced(man, "* Card 3.1: solution control\n1 1.0\n* Card 3.3.1: no stage switch\n0\n",
                 "* Cards 3.1, 3.2\n2400 0.00025\n1.0 0.25 0.5 0.0 0.0\n");
  std::string times = "240\n";
  char buf[32];
  for (int k = 1; k <= 240; ++k) {
    std::snprintf(buf, sizeof buf, "%.4f", 0.0025 * k);
    times += buf;
    times += k % 8 == 0 ? "\n" : " ";
  }
  man = replaced(man, "* Card 10.4.1: output times\n1\n1.0\n", "* Card 10.4.1\n" + times);
  run_deck("shell_plate", "PLATE", man);
  if (HasFatalFailure()) return;
  const auto prints = node_prints(read_parent("DISPLT.DAT"));
  ASSERT_EQ(prints.size(), 240u);
  // Before the edges' waves arrive the centre falls freely: a = -q / rho h
  // = -5 (printed to five digits).
  EXPECT_NEAR(prints[0].u.at(81)[8], -5.0, 5e-5);
  // The static deflection of this mesh in single precision (the static run
  // prints -0.40456E-01).
  const double ws = -0.040456;
  std::vector<double> cross;
  double peak = 0;
  for (std::size_t k = 1; k < prints.size(); ++k) {
    const double t0 = prints[k - 1].t, y0 = prints[k - 1].u.at(81)[2];
    const double t1 = prints[k].t, y1 = prints[k].u.at(81)[2];
    if ((y0 - ws) * (y1 - ws) < 0) cross.push_back(t0 + (ws - y0) / (y1 - y0) * (t1 - t0));
    peak = std::min(peak, y1);
    ASSERT_TRUE(std::isfinite(y1)) << "t " << t1;
  }
  ASSERT_GE(cross.size(), 3u);
  // T within 0.5 % (the element's lumped mass lengthens it by 0.42 %, the
  // rule shortens it by (w1 dt)^2 / 24 = 5e-7; linear interpolation over
  // prints 0.0025 apart: 1e-3 T at most), the peak 2 ws within 1 %.
  const double T = 2 * pi / plate_w1;
  EXPECT_NEAR(2 * (cross[1] - cross[0]), T, 0.005 * T);
  EXPECT_NEAR(cross[2] - cross[0], T, 0.005 * T);
  EXPECT_NEAR(peak, 2 * ws, 0.01 * 2 * std::fabs(ws));
}

}  // namespace
}  // namespace e2e
