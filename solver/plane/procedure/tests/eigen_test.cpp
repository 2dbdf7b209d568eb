// The eigen branch, the damping pre-run and the mode superposition of the 2D
// solver in-process on the truss chain of samples/2d/decks/solver/chain
// (four bars EA/L = 30000, rho A L = 2, x held, node 1 fixed) with the test
// bar (bar_run.h) as the truss pass. The chain's closed forms and how the
// expected files were checked: the NOTE.md beside the deck.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/plane/procedure/pass_table.h"
#include "solver/plane/procedure/tests/bar_run.h"
#include "tests/support/copy_digits.h"

namespace solver::plane {
namespace {

// The chain: levels j = 1..4 (nodes 2..5) of mass 2 (the tip 1) joined by
// springs k. Mode i moves level j as sin(j theta_i).
constexpr int N = 4;
constexpr double k = 30000.0;
constexpr double mass[N] = {2, 2, 2, 1};
double theta(int i) { return (2 * i - 1) * std::numbers::pi / (2 * N); }
double omega(int i) { return 2 * std::sqrt(k / 2) * std::sin(theta(i) / 2); }
double shape(int i, int j) { return std::sin(j * theta(i)); }

// Level j under the level forces P held from rest, by superposition of the
// exact modal responses with damping ratio xi in every mode.
double step_response(int j, const double (&P)[N], double xi, double t) {
  double u = 0;
  for (int i = 1; i <= N; ++i) {
    double Mi = 0, Pi = 0;
    for (int l = 1; l <= N; ++l) Mi += mass[l - 1] * shape(i, l) * shape(i, l), Pi += shape(i, l) * P[l - 1];
    const double w = omega(i), wd = w * std::sqrt(1 - xi * xi);
    const double g = 1 - std::exp(-xi * w * t) * (std::cos(wd * t) + xi / std::sqrt(1 - xi * xi) * std::sin(wd * t));
    u += shape(i, j) * Pi / (w * w * Mi) * g;
  }
  return u;
}
// A force F on the tip.
double step_response(int j, double F, double xi, double t) {
  const double P[N] = {0, 0, 0, F};
  return step_response(j, P, xi, t);
}

// A printed E12.5 value against x: 1e-5 relative plus half a unit of the
// printed fifth digit, plus `floor`: the lower levels in the first steps
// are a near cancellation of the modal terms, so the sum keeps the rounding
// of its largest terms (of the size of the static tip deflection).
void expect_printed(const std::string& printed, double x, double floor, const std::string& what) {
  const double v = std::stod(printed);
  const double digit = std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 4);
  EXPECT_NEAR(v, x, 1e-5 * std::fabs(x) + 0.5 * digit + floor) << what;
}

class PlaneEigenTest : public PlaneSolveTest {
 protected:
  void SetUp() override {
    PlaneSolveTest::SetUp();
    write(kvdata / "DAMPING.TIT", read(fs::path(GRUV_SOURCE_DIR) / "data/kvdata/DAMPING.TIT"));
    load("chain");
  }
  std::size_t line_of(const std::string& head) const {
    for (std::size_t i = 0; i < deck.size(); ++i)
      if (deck[i] == head) return i;
    ADD_FAILURE() << "no " << head;
    return 0;
  }
  void set_word(std::size_t line, std::size_t word, const std::string& v) {
    std::vector<std::string> w = words_of(deck[line]);
    w.at(word - 1) = v;
    std::string l;
    for (const auto& x : w) l += " " + x;
    deck[line] = l;
  }
  // A1 words 3 and 4 IOPTDB and IMASS (card 1.1 value 3); A7 word 6 IEIGM;
  // C22 word 3 ITHINT; C23 word 8 RD.
  void set_precision(int ioptdb) { set_word(0, 3, std::to_string(ioptdb)), set_word(0, 4, std::to_string(ioptdb)); }
  void set_method(int ieigm) { set_word(6, 6, std::to_string(ieigm)); }
  void set_ithint(int n) { set_word(line_of("GRUV_NODE") - 3, 3, std::to_string(n)); }
  void set_rd(const char* rd) { set_word(line_of("GRUV_NODE") - 1, 8, rd); }
  // A stage switch at cycle 5 to IANAL 3 with the stage ratio rdnew and the
  // stage's mode count.
  void add_stage(const char* rdnew, int nmodes = 0) {
    set_word(4, 6, "5");
    deck.insert(deck.begin() + 8, {"    1     3     0  0.10000E-02",
                                   std::string(" 0.10000E+01 0.25000E+00 0.50000E+00 0.0 0.0 0.0 0.0 ") + rdnew + " " +
                                       std::to_string(nmodes)});
  }
  int run_chain() { return run_deck(analysis(bar_passes(log), eigen_branch())); }
  // The frequencies of ..\ModeList.Dat after its heading.
  std::vector<double> listed() {
    std::vector<double> w;
    const auto l = lines_of(read(parent / "ModeList.Dat"));
    for (std::size_t i = 2; i < l.size(); ++i) w.push_back(std::stod(words_of(l[i]).at(1)));
    return w;
  }
};

// Code 6 by every method in both precisions: the closed-form frequencies in
// both mode lists, the shapes on ..\MDSHAPE.DAT with w as the time, no
// superposition (DISPLT.DAT stays empty) and CYCLE.DAT with the record of
// cycle 1 only. Method 1 asked in single precision runs and reports 0.
// Inverse iteration stops once no shape component moves by 1.0E-4 in a
// pass, which leaves its frequencies within a few 1e-4.
TEST_F(PlaneEigenTest, ModesOfTheChainByEveryMethodAndPrecision) {
  struct Case {
    int IOPTDB, IEIGM, reported;
    double freq_tol;   // relative
    double shape_tol;  // of the shapes, relative to the tip
  } cases[] = {{0, 0, 0, 1e-5, 1e-3}, {1, 0, 0, 1e-5, 1e-3}, {0, 1, 0, 1e-5, 1e-3},
               {1, 1, 1, 1e-5, 1e-3}, {0, 2, 2, 5e-4, 3e-3}, {1, 2, 2, 5e-4, 3e-3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "IOPTDB " << c.IOPTDB << " IEIGM " << c.IEIGM);
    load("chain");
    set_scheme(6, 0);
    set_precision(c.IOPTDB);
    set_method(c.IEIGM);
    ASSERT_EQ(run_chain(), -1) << console_text();
    const auto l = lines_of(read(parent / "ModeList.Dat"));
    ASSERT_EQ(l.size(), 2u + N);
    EXPECT_EQ(l[0], " Natural Frequencies and Periods  Method: MODAL = " + std::to_string(c.reported));
    const std::vector<double> w = listed();
    std::istringstream job_list(read(job / "ModeList.Dat"));
    int count = 0;
    job_list >> count;
    EXPECT_EQ(count, N);
    for (int i = 1; i <= N; ++i) {
      EXPECT_NEAR(w[static_cast<std::size_t>(i - 1)], omega(i), c.freq_tol * omega(i)) << "mode " << i;
      double wj = 0;
      job_list >> wj;
      EXPECT_NEAR(wj, omega(i), c.freq_tol * omega(i)) << "mode " << i;
    }
    // One block a mode; the levels as sin(j theta_i), scaled by the tip.
    const std::vector<std::string> tip = printed_uy(5, "MDSHAPE.DAT");
    ASSERT_EQ(tip.size(), static_cast<std::size_t>(N));
    for (int j = 1; j <= N; ++j) {
      const std::vector<std::string> u = printed_uy(j + 1, "MDSHAPE.DAT");
      for (int i = 1; i <= N; ++i) {
        const double t = std::stod(tip[static_cast<std::size_t>(i - 1)]);
        ASSERT_NE(t, 0.0);
        EXPECT_NEAR(std::stod(u[static_cast<std::size_t>(i - 1)]) / t, shape(i, j) / shape(i, N), c.shape_tol)
            << "mode " << i << " level " << j;
      }
    }
    EXPECT_EQ(read(parent / "DISPLT.DAT"), "");
    EXPECT_EQ(read(job / "CYCLE.DAT"), "  STEP NO          TIME\n        1   0.1000000E-02\n");
    EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(0) + "\n");
    fio::close_all();
  }
}

// RD 0.05: the Rayleigh pair from w1 and w3 (BD = 2 xi / (w1 + w3), AD = w1
// w3 BD) and the mode ratios (AD + BD w^2) / (2 w); both mode lists and the
// damping report byte for byte (subspace iteration, single precision).
TEST_F(PlaneEigenTest, ReportsOfTheChainWithItsRayleighPair) {
  set_scheme(6, 0);
  set_rd("0.50000E-01");
  ASSERT_EQ(run_chain(), -1) << console_text();
  const fs::path expected = kDecks / "chain" / "expected";
  // byte for byte, or to single precision's six digits in the baseline copy
  using gruv::testing::differs_from_expected;
  EXPECT_EQ(differs_from_expected(read(parent / "ModeList.Dat"), read(expected / "ModeList.Dat"), 1e-6), "");
  EXPECT_EQ(differs_from_expected(read(job / "ModeList.Dat"), read(expected / "ModeList.job.Dat"), 1e-6), "");
  EXPECT_EQ(differs_from_expected(read(parent / "DAMPING.DAT"), read(expected / "DAMPING.DAT"), 1e-6), "");
  const auto d = lines_of(read(parent / "DAMPING.DAT"));
  ASSERT_EQ(d.size(), 58u + N + 11u);
  const double xi[N] = {0.05, 0.04128, 0.05, 0.05583};
  for (int i = 1; i <= N; ++i)
    EXPECT_NEAR(std::stod(words_of(d[57 + static_cast<std::size_t>(i)]).at(1)), xi[i - 1], 5e-6) << "mode " << i;
  EXPECT_EQ(d[63], "AD = 0.3871E+01");
  EXPECT_EQ(d[64], "BD = 0.3977E-03");
}

// Code 5 under the tip force -10 from rest: every printed step and every
// history record of the tip is the superposition of the exact modal
// responses, undamped and with RD 0.05 in every mode; the superposition
// rewrites DISPLT.DAT. ITHINT 0 writes no history.
TEST_F(PlaneEigenTest, ModeSuperpositionOfAStepForceFollowsTheExactModalResponses) {
  struct Case {
    int IOPTDB;
    const char* rd;
    double xi;
    int ithint;
  } cases[] = {{0, "0.00000E+00", 0.0, 1}, {1, "0.00000E+00", 0.0, 1}, {0, "0.50000E-01", 0.05, 1}, {1, "0.50000E-01", 0.05, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "IOPTDB " << c.IOPTDB << " RD " << c.rd << " ITHINT " << c.ithint);
    load("chain");
    set_precision(c.IOPTDB);
    set_rd(c.rd);
    set_ithint(c.ithint);
    ASSERT_EQ(run_chain(), -1) << console_text();
    // The rounding of the precision on the static tip deflection N |F| / k.
    const double floor = (c.IOPTDB == 0 ? 1e-6 : 1e-12) * N * 10 / k;
    for (int j = 1; j <= N; ++j) {
      const std::vector<std::string> u = printed_uy(j + 1);
      ASSERT_EQ(u.size(), 10u);
      for (int s = 1; s <= 10; ++s)
        expect_printed(u[static_cast<std::size_t>(s - 1)], step_response(j, -10, c.xi, 0.001 * s), floor,
                       "level " + std::to_string(j) + " step " + std::to_string(s));
    }
    if (c.xi == 0) {
      EXPECT_EQ(printed_uy(5).back(), "-0.39217E-03");
    }
    const auto th = lines_of(read(parent / "THDIS.DAT"));
    if (c.ithint == 0) {
      EXPECT_TRUE(th.empty());
    } else {
      ASSERT_EQ(th.size(), 3u * 10u);  // the time, then node 5's two records
      for (int s = 1; s <= 10; ++s) {
        EXPECT_EQ(th[3 * static_cast<std::size_t>(s - 1)], fio::liwrite(static_cast<float>(s * double{0.001f})));
        expect_printed(th[3 * static_cast<std::size_t>(s - 1) + 1].substr(22, 12), step_response(N, -10, c.xi, 0.001 * s), floor,
                       "history " + std::to_string(s));
      }
    }
    EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(0) + "\n");
    fio::close_all();
  }
}

// A base acceleration a = 10 in y (NACC 1 in record C6, the load counts of
// C7 and one base-acceleration record at code column 2 under history 1 in
// place of the force) loads the levels by -m a: the printed (relative)
// displacements are the modal responses to that load.
TEST_F(PlaneEigenTest, ModeSuperpositionOfABaseAccelerationLoadsTheLevelsByTheirMass) {
  set_word(5, 2, "1");
  set_word(6, 2, "0"), set_word(6, 4, "1");
  const std::size_t f = line_of("  CONCENTRATED FORCE ");
  deck[f] = "  SPECIFIED BASE ACCELERATION ";
  deck[f + 1] = "    2     1  0.10000E+02";
  ASSERT_EQ(run_chain(), -1) << console_text();
  const double P[N] = {-2 * 10.0, -2 * 10.0, -2 * 10.0, -1 * 10.0};
  const double floor = 1e-6 * N * 10 / k;
  for (int j = 1; j <= N; ++j) {
    const std::vector<std::string> u = printed_uy(j + 1);
    ASSERT_EQ(u.size(), 10u);
    for (int s = 1; s <= 10; ++s)
      expect_printed(u[static_cast<std::size_t>(s - 1)], step_response(j, P, 0, 0.001 * s), floor,
                     "level " + std::to_string(j) + " step " + std::to_string(s));
  }
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(0) + "\n");
}

// IBATCH 0 (record C1 word 1): the superposition reports its progress in
// every cycle from 2 to NSTEP + 1 (NSTEP 10 < 10 cycles a tenth), for the
// cycles finished, on the console and in GRUVTIME.DAT.
TEST_F(PlaneEigenTest, ModeSuperpositionReportsItsProgress) {
  set_word(0, 1, "0");
  ASSERT_EQ(run_chain(), -1) << console_text();
  std::vector<std::string> progress;
  for (const std::string& l : lines_of(console_text()))
    if (l.find("FINISHED") != std::string::npos) progress.push_back(l.substr(0, 38));
  std::vector<std::string> want;
  for (int c = 1; c <= 10; ++c)
    want.push_back(fio::iwrite("(1X,'FINISHED ',F7.2,'%  AT STEP # ',I8)", static_cast<float>(c * 10), c));
  EXPECT_EQ(progress, want);
  const std::string t = read(kvdata / "GRUVTIME.DAT");
  EXPECT_EQ(t.substr(0, 39), "      100.0" + std::string(10, ' ') + "      10" + std::string(10, ' ')) << t;
}

// The damping pre-run of a dynamic run (IANAL 3): run 1 is the eigen pass
// with its reports and ..\MDSHAPE.DAT; run 2 cycles with ADAMP = AD / RDORG
// and BDAMP = BD / RDORG. With RD 0 and a stage ratio 0.05 run 1 takes the
// stage's ratio, the report the stage pair, and run 2 switches at the stage
// to ADNEW / RDNEW, BDNEW / RDNEW.
TEST_F(PlaneEigenTest, DampingPreRunHandsItsRayleighPairToTheSecondRun) {
  const double w1 = omega(1), w3 = omega(3), bd = 2 * 0.05 / (w1 + w3), ad = w1 * w3 * bd;
  struct Seen {
    std::int32_t NCL;
    float ADAMP, BDAMP;
  };
  for (bool stage : {false, true}) {
    SCOPED_TRACE(stage ? "stage ratio" : "RD");
    load("chain");
    set_scheme(3, 0);
    if (stage) add_stage("0.50000E-01");
    else set_rd("0.50000E-01");
    std::vector<Seen> seen;
    ElementPasses p = bar_passes(log);
    p.TELPC = [inner = p.TELPC, &seen](ElementCall& c) {
      if (c.NEL == 1) seen.push_back({c.st.NCL, c.s.damp.ADAMP, c.s.damp.BDAMP});
      inner(c);
    };
    ASSERT_EQ(run_deck(analysis(p, eigen_branch())), -1) << console_text();
    EXPECT_EQ(printed_uy(5, "MDSHAPE.DAT").size(), static_cast<std::size_t>(N));
    const auto d = lines_of(read(parent / "DAMPING.DAT"));
    ASSERT_EQ(d.size(), 58u + N + 11u);
    EXPECT_EQ(d[63], "AD = 0.3871E+01");
    EXPECT_EQ(d[64], "BD = 0.3977E-03");
    EXPECT_NEAR(std::stod(words_of(d[58 + 1]).at(1)), 0.04128, 5e-6);
    EXPECT_NEAR(std::stod(words_of(d[68]).back()), stage ? 0.0 : ad, 1e-5 * ad);
    // Run 2: the dynamic cycles (the eigen pass runs no TELPC).
    ASSERT_FALSE(seen.empty());
    for (const Seen& v : seen) {
      const bool rayleigh = !stage || v.NCL >= 5;
      EXPECT_NEAR(v.ADAMP, rayleigh ? ad / 0.05 : 0.0, 1e-5 * ad / 0.05) << "cycle " << v.NCL;
      EXPECT_NEAR(v.BDAMP, rayleigh ? bd / 0.05 : 0.0, 1e-5 * bd / 0.05) << "cycle " << v.NCL;
    }
    EXPECT_EQ(printed_uy(5).size(), 10u);
    EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(0) + "\n");
    fio::close_all();
  }
}

// The second-run rule on a static deck (IANAL 1, RD 0) with a stage switch
// at cycle 5 to IANAL 3 with RDNEW 0.05 and two modes: run 1 is the eigen
// pass with the stage's code and mode count (two modes, so the pair from w1
// alone: a = w1 RDNEW, b = RDNEW / w1, reported as AD and BD); run 2 reads
// the control records again: static cycles 1 to 4, then the stage's dynamic
// cycles with ADAMP' = ADNEW / RDNEW = w1 and BDAMP' = 1 / w1.
TEST_F(PlaneEigenTest, SecondRunRereadsTheControlRecordsAfterAStagePreRun) {
  set_scheme(1, 0);
  add_stage("0.50000E-01", 2);
  struct Seen {
    std::int32_t NCL, IANAL;
    float ADAMP, BDAMP;
  };
  std::vector<Seen> seen;
  ElementPasses p = bar_passes(log);
  p.TELPC = [inner = p.TELPC, &seen](ElementCall& c) {
    if (c.NEL == 1) seen.push_back({c.st.NCL, c.IANAL, c.s.damp.ADAMP, c.s.damp.BDAMP});
    inner(c);
  };
  ASSERT_EQ(run_deck(analysis(p, eigen_branch())), -1) << console_text();
  ASSERT_EQ(listed().size(), 2u);
  EXPECT_NEAR(listed()[0], omega(1), 1e-5 * omega(1));
  const auto d = lines_of(read(parent / "DAMPING.DAT"));
  ASSERT_EQ(d.size(), 58u + 2 + 11u);
  EXPECT_EQ(d[61], fio::iwrite("('AD =',E11.4)", static_cast<float>(omega(1) * 0.05)));
  EXPECT_EQ(d[62], fio::iwrite("('BD =',E11.4)", static_cast<float>(0.05 / omega(1))));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().NCL, 1);
  EXPECT_EQ(seen.back().NCL, 11);  // the closing element passes of cycle NSTEP + 1
  for (const Seen& v : seen) {
    SCOPED_TRACE(::testing::Message() << "cycle " << v.NCL);
    EXPECT_EQ(v.IANAL, v.NCL < 5 ? 1 : 3);
    EXPECT_NEAR(v.ADAMP, v.NCL < 5 ? 0.0 : omega(1), 1e-5 * omega(1));
    EXPECT_NEAR(v.BDAMP, v.NCL < 5 ? 0.0 : 1 / omega(1), 1e-5 / omega(1));
  }
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(0) + "\n");
}

// The superposition refuses a damping ratio of 1 or more, whose steps have
// no damped frequency.
TEST_F(PlaneEigenTest, SuperpositionRefusesACriticalDampingRatio) {
  set_rd("0.10000E+01");
  EXPECT_EQ(run_chain(), 1);
  const std::string m = read(job / "MESSAGE.INP");
  EXPECT_NE(m.find(" IS 1 OR MORE"), std::string::npos) << m;
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
}

}  // namespace
}  // namespace solver::plane
