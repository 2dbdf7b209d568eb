// Eigen analyses through the whole 3D chain: the bar of four bricks of
// samples/3d/decks/solver/eigen (x and y held at every node, nu = 0, lumped
// mass), whose axial modes are those of a fixed-free chain, as an eigen
// analysis by each method, followed by mode superposition (decks/modal),
// and as the damping pre-run of a dynamic analysis (decks/prerun). The
// closed forms and how the decks were checked: the decks' NOTE.md.
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/displacement_print.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver";

// The chain of the bar: four levels 1 m apart, level mass m = rho A h =
// 0.125 (the top level m / 2), springs k = E A / h = 1875 between levels.
constexpr int N = 4;
constexpr double m = 2.0 * 0.0625 * 1.0, k = 30000.0 * 0.0625 / 1.0;
double theta(int j) { return (2 * j - 1) * std::numbers::pi / (2 * N); }
// w_j = 2 sqrt(k/m) sin((2j - 1) pi / (4N)); level i moves as sin(i theta_j).
double omega(int j) { return 2 * std::sqrt(k / m) * std::sin(theta(j) / 2); }
double modal_mass(int j) {
  double s = m / 2 * std::pow(std::sin(N * theta(j)), 2);
  for (int i = 1; i < N; ++i) s += m * std::pow(std::sin(i * theta(j)), 2);
  return s;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "not in the deck: " << from;
  else text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class EigenJobTest : public JobTest {
 protected:
  // The deck of `folder` with main file `man` (and mesh file `mes` when
  // given), run through the three programs; the solver must end normally.
  // Returns its console output.
  std::string run_deck(const std::string& folder, const std::string& man, const std::string& mes = "") {
    set_manual(0);
    for (const char* f : {"BAR.INP", "BAR.MES", "BAR.POS"}) write_parent(f, read_file(kDecks / folder / f));
    if (!mes.empty()) write_parent("BAR.MES", mes);
    write_parent("BAR.MAN", man);
    write_tfname("..\\BAR.INP");
    EXPECT_EQ(run("Rgruv3D").exit_status, 0);
    EXPECT_EQ(run("Mepro3Di").exit_status, 0);
    const RunResult r = run("Gruv3Di");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    return r.out;
  }
  std::string man(const std::string& folder) const { return read_file(kDecks / folder / "BAR.MAN"); }
};

TEST_F(EigenJobTest, AxialModesOfTheBarMatchTheChainByEveryMethod) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  struct Case { const char* what; int IOPTDB, IEIGM, reported; double tol; };
  // Relative tolerances: the list prints six digits (5e-6); subspace
  // iteration converges to 1e-6, the determinant search to far less; inverse
  // iteration settles the shapes to 1e-4, whose error carries over to the
  // swept second mode (1e-4 for its frequency).
  const Case cases[] = {{"subspace iteration, single precision", 0, 0, 0, 1e-5},
                        {"determinant search asked in single precision runs as subspace iteration", 0, 1, 0, 1e-5},
                        {"determinant search, double precision", 1, 1, 1, 1e-5},
                        {"inverse iteration, single precision", 0, 2, 2, 1e-4},
                        {"inverse iteration, double precision", 1, 2, 2, 1e-4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Card 1.1, value 3: the precision switch IOPTDB.
    std::string deck = replaced(man("eigen"), "switches\n0 0 0 0\n", "switches\n0 0 " + std::to_string(c.IOPTDB) + " 0\n");
    deck = replaced(deck, "\n6 0 0 0 0 0 0\n", "\n6 0 0 0 0 0 " + std::to_string(c.IEIGM) + "\n");
    run_deck("eigen", deck);
    const auto list = lines_of(read_parent("ModeList.Dat"));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], " Natural Frequencies and Periods  Method: MODAL = " + std::to_string(c.reported));
    EXPECT_EQ(list[1], " Mode No    Wn (rad/s)      Fn (cps, Hz)    Tn (sec)   ");
    for (int j = 1; j <= 2; ++j) {
      std::istringstream in(list[static_cast<std::size_t>(j + 1)]);
      int mode = 0;
      double w = 0, f = 0, T = 0;
      in >> mode >> w >> f >> T;
      EXPECT_EQ(mode, j);
      EXPECT_NEAR(w, omega(j), c.tol * omega(j)) << "mode " << j;
      EXPECT_NEAR(f, w / 6.2831855, 1e-5 * f);
      EXPECT_NEAR(T, 1 / f, 1e-5 * T);
    }
    // The job folder's list: the count, then w per record.
    std::istringstream job_list(read_job("ModeList.Dat"));
    int count = 0;
    double w1 = 0;
    job_list >> count >> w1;
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(w1, omega(1), c.tol * omega(1));
    // The shapes: one print per mode with w as its time; the four nodes of
    // a level move together and the levels as sin(i theta), to 1e-3 of the
    // top's motion (a frequency converged to 1e-6 leaves its shape about
    // sqrt(1e-6) off; 3e-3 for the swept mode of inverse iteration).
    const auto shapes = displacement_blocks(read_parent("MDSHAPE.DAT"));
    ASSERT_EQ(shapes.size(), 2u);
    for (int j = 1; j <= 2; ++j) {
      const PrintBlock& b = shapes[static_cast<std::size_t>(j - 1)];
      EXPECT_NEAR(b.t, omega(j), 1e-4 * omega(j));
      const double top = b.uz(17);
      ASSERT_NE(top, 0.0);
      const double tol = (c.IEIGM == 2 && j == 2 ? 3e-3 : 1e-3) * std::fabs(top);
      for (int i = 0; i <= N; ++i)
        for (int n = 4 * i + 1; n <= 4 * i + 4; ++n) {
          EXPECT_NEAR(b.uz(n) / top * std::sin(N * theta(j)), std::sin(i * theta(j)), tol / std::fabs(top)) << "node " << n;
          EXPECT_EQ(b.ux(n), 0.0);
          EXPECT_EQ(b.uy(n), 0.0);
        }
    }
    // An eigen run writes the heading and the record of cycle 1 only.
    EXPECT_EQ(read_job("CYCLE.DAT"), "  STEP NO          TIME\n        1   0.1000000E-02\n");
  }
}

// All modes of the bar's 16 equations (the z motion of its 16 free nodes):
// NMODE 0 and NMODE 15 (one less than the equations: 16 iteration vectors
// all the same) by subspace iteration in single precision list the 16
// frequencies that double precision lists, the axial chain's among them.
TEST_F(EigenJobTest, AllModesOfTheBarInEitherPrecision) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  auto frequencies = [&](int ioptdb, int nmode) {
    std::string deck = replaced(man("eigen"), "switches\n0 0 0 0\n", "switches\n0 0 " + std::to_string(ioptdb) + " 0\n");
    deck = replaced(deck, "0.0 0.0 0.0 0.0 2\n", "0.0 0.0 0.0 0.0 " + std::to_string(nmode) + "\n");
    run_deck("eigen", deck);
    std::vector<double> w;
    const auto list = lines_of(read_parent("ModeList.Dat"));
    for (std::size_t i = 2; i < list.size(); ++i) {
      std::istringstream in(list[i]);
      int mode = 0;
      double wn = 0;
      in >> mode >> wn;
      EXPECT_EQ(mode, static_cast<int>(i) - 1);
      w.push_back(wn);
    }
    return w;
  };
  const std::vector<double> dbl = frequencies(1, 0);
  ASSERT_EQ(dbl.size(), 16u);
  for (int j = 1; j <= N; ++j) {
    bool listed = false;
    for (double w : dbl) listed = listed || std::fabs(w - omega(j)) < 1e-5 * omega(j);
    EXPECT_TRUE(listed) << "axial mode " << j;
  }
  for (int nmode : {0, 15}) {
    SCOPED_TRACE(nmode);
    const std::vector<double> sgl = frequencies(0, nmode);
    ASSERT_EQ(sgl.size(), nmode == 0 ? 16u : 15u);
    for (std::size_t j = 0; j < sgl.size(); ++j) EXPECT_NEAR(sgl[j], dbl[j], 1e-5 * dbl[j]) << "mode " << j + 1;
  }
}

// The bar with its second brick made a thin layer (kind 5, a class 11 set
// with word 31 = 4.0 of the same E, nu and density, TJ the brick's height):
// the layer lumps the mass of its volume as the brick does and, with an
// isotropic law, has the brick's stiffness, so the chain's frequencies stay.
TEST_F(EigenJobTest, ThinLayerKeepsTheBarsModes) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const std::string mes = replaced(read_file(kDecks / "eigen" / "BAR.MES"),
                                   "    2   5   7   8   6   9  11  12  10  1 0 1",
                                   "    2   5   7   8   6   9  11  12  10  2 5 1");
  std::string deck = replaced(man("eigen"), "* Card 5.3.1: one material set\n1\n", "* Card 5.3.1: two material sets\n2\n");
  deck = replaced(deck, "30000.0 0.0\n* Cards 5.5.1",
                  "30000.0 0.0\n"
                  "* Set 2: thin layer (model 11, NM 4): E, G, TJ, nu; C, PHI, flow ratio\n"
                  "* (separated form); tensile strength\n"
                  "2 0\nTHIN LAYER\n0.0 20.0 10.0 0.0 0.0 0.0\n0\n0.0 0.0 1.0 0.0 0.0\n11 0.01 10\n4\n"
                  "30000.0 15000.0 1.0 0.0\n1000.0 30.0 -1.0\n1000.0\n"
                  "* Cards 5.5.1");
  run_deck("eigen", deck, mes);
  const auto list = lines_of(read_parent("ModeList.Dat"));
  ASSERT_EQ(list.size(), 4u);
  for (int j = 1; j <= 2; ++j) {
    std::istringstream in(list[static_cast<std::size_t>(j + 1)]);
    int mode = 0;
    double w = 0;
    in >> mode >> w;
    EXPECT_NEAR(w, omega(j), 1e-5 * omega(j)) << "mode " << j;
  }
}

// Mode superposition of the two modes under a top load F = -10 held from t =
// 0: u_top(t) = sum_j sin^2(N theta_j) F / (M_j w_j^2) (1 - cos w_j t),
// exact at the cycle times for a load constant over each cycle.
TEST_F(EigenJobTest, ModeSuperpositionFollowsTheTwoModeClosedForm) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const std::string out = run_deck("modal", man("modal"));
  // The superposition's progress report (IPROG 0, NSTEP 100): cycle 2, every
  // tenth cycle after it and cycle 101, each for the cycles finished.
  std::vector<std::string> progress;
  for (const std::string& l : lines_of(out))
    if (l.find("FINISHED") != std::string::npos) progress.push_back(l.substr(0, 38));
  const std::vector<std::string> want = {
      " FINISHED    1.00%  AT STEP #        1", " FINISHED   11.00%  AT STEP #       11",
      " FINISHED   21.00%  AT STEP #       21", " FINISHED   31.00%  AT STEP #       31",
      " FINISHED   41.00%  AT STEP #       41", " FINISHED   51.00%  AT STEP #       51",
      " FINISHED   61.00%  AT STEP #       61", " FINISHED   71.00%  AT STEP #       71",
      " FINISHED   81.00%  AT STEP #       81", " FINISHED   91.00%  AT STEP #       91",
      " FINISHED  100.00%  AT STEP #      100"};
  EXPECT_EQ(progress, want);
  const auto v = displacement_blocks(read_parent("DISPLT.DAT"));
  ASSERT_EQ(v.size(), 10u);  // the ten print times 0.02 ... 0.20
  for (std::size_t p = 0; p < v.size(); ++p) {
    const double t = 0.02 * static_cast<double>(p + 1);
    EXPECT_NEAR(v[p].t, t, 1e-6);
    for (int i = 0; i <= N; ++i) {
      double u = 0;
      for (int j = 1; j <= 2; ++j)
        u += std::sin(N * theta(j)) * std::sin(i * theta(j)) * -10.0 / (modal_mass(j) * omega(j) * omega(j)) *
             (1 - std::cos(omega(j) * t));
      // Five printed digits of values up to 0.04 (5e-7) and the
      // single-precision modes of the subspace iteration (the run is within
      // 3e-5 of the peak 0.037): 5e-6.
      for (int n = 4 * i + 1; n <= 4 * i + 4; ++n) EXPECT_NEAR(v[p].uz(n), u, 5e-6) << "t " << t << " node " << n;
    }
  }
  // The mode list and the eigen run's CYCLE.DAT (the superposition writes none).
  EXPECT_NE(read_parent("ModeList.Dat").find("MODAL = 0"), std::string::npos);
  EXPECT_EQ(read_job("CYCLE.DAT"), "  STEP NO          TIME\n        1   0.2000000E-02\n");
}

// The damping pre-run: run 1 finds w1 and forms the Rayleigh pair of the
// damping ratio 0.05 from it (NMODE 2 < 3: AD = w1 xi, BD = xi / w1); run 2
// is the dynamic run with ADAMP = w1, BDAMP = 1 / w1 and the set's factor
// 0.05, so mode j is damped by xi_j = 0.05 (w1 / w_j + w_j / w1) / 2.
TEST_F(EigenJobTest, DampingPreRunGivesTheSecondRunItsRayleighPair) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  run_deck("prerun", man("prerun"));
  const double xi = 0.05, w1 = omega(1);
  // ..\DAMPING.DAT: the 58 heading lines of DAMPING.TIT (72 characters
  // each), w and xi per mode, the markers, AD and BD, the summary.
  const auto d = lines_of(read_parent("DAMPING.DAT"));
  const auto tit = lines_of(read_file(fs::path(GRUV_SOURCE_DIR) / "data" / "kvdata" / "DAMPING.TIT"));
  ASSERT_GE(d.size(), 70u);
  for (std::size_t i = 0; i < 58; ++i) {
    std::string want = tit[i];
    want.resize(72, ' ');
    EXPECT_EQ(d[i], want) << "heading line " << i + 1;
  }
  for (int j = 1; j <= 2; ++j) {
    std::istringstream in(d[static_cast<std::size_t>(57 + j)]);
    double w = 0, r = 0;
    in >> w >> r;
    EXPECT_NEAR(w, omega(j), 1e-5 * omega(j));
    EXPECT_NEAR(r, xi * (w1 / omega(j) + omega(j) / w1) / 2, 1e-5) << "mode " << j;
  }
  EXPECT_EQ(d[60], "  0.0    123456. ");
  auto coefficient = [](const std::string& l) { return std::stod(l.substr(4)); };
  EXPECT_EQ(d[61].substr(0, 4), "AD =");
  EXPECT_NEAR(coefficient(d[61]), xi * w1, 5e-4 * xi * w1);  // E11.4: four digits
  EXPECT_NEAR(coefficient(d[62]), xi / w1, 5e-4 * xi / w1);
  EXPECT_EQ(d[63], "  0.0    987654. ");
  // Run 2 cycled: CYCLE.DAT holds its 401 records and the closing record.
  const auto cyc = lines_of(read_job("CYCLE.DAT"));
  ASSERT_EQ(cyc.size(), 403u);
  EXPECT_EQ(cyc.back(), "       -1  -0.1000000E+01");
  // Its top response against the damped closed form of the four chain
  // modes. The load enters over the first step (its start value is 0), so
  // the response runs dt/2 behind the step load's; the trapezoidal rule's
  // period error (w4 dt = 0.12) stays below 3e-4 of the static value over
  // the prints: tolerance 1e-3 of |u_static| = 0.021333.
  const double dt = 0.0005, us = -10.0 * 4.0 / (30000.0 * 0.0625);
  const auto v = displacement_blocks(read_parent("DISPLT.DAT"));
  ASSERT_EQ(v.size(), 20u);
  for (const PrintBlock& b : v) {
    const double t = b.t - dt / 2;
    double u = 0;
    for (int j = 1; j <= N; ++j) {
      const double w = omega(j), x = xi * (w1 / w + w / w1) / 2, wd = w * std::sqrt(1 - x * x);
      const double qs = std::pow(std::sin(N * theta(j)), 2) * -10.0 / (modal_mass(j) * w * w);
      u += qs * (1 - std::exp(-x * w * t) * (std::cos(wd * t) + x / std::sqrt(1 - x * x) * std::sin(wd * t)));
    }
    EXPECT_NEAR(b.uz(17), u, 1e-3 * std::fabs(us)) << "t " << b.t;
  }
}

}  // namespace
}  // namespace e2e
