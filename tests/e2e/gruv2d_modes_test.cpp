// The eigen decks of samples/2d/decks/solver through tools/run-job
// (Rgruv2D, Mepro2Di, Gruv2Di with its own element passes). The truss chain
// as an eigen run, a mode superposition and the damping pre-run of a
// dynamic run: the mode lists and the damping report byte for byte against
// the deck's expected files (checked against the chain's closed forms, see
// its NOTE.md), the superposed tip against its closed form, GRUVMS.DAT 0.
// The confined column of quadrilaterals (modes) against the frequencies and
// shapes of its spring-mass chain.
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/support/copy_digits.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples/2d/decks/solver/chain";
const fs::path kColumn = fs::path(GRUV_SOURCE_DIR) / "samples/2d/decks/solver/modes";

// The Uy column (23-34) of node `node`'s records in a print of DPRINT's
// layout, one a block.
std::vector<double> printed_uy(const std::string& text, int node) {
  std::vector<double> v;
  std::istringstream in(text);
  char head[11];
  std::snprintf(head, sizeof head, "%10d", node);
  for (std::string l; std::getline(in, l);)
    if (l.size() >= 34 && l.compare(0, 10, head) == 0) v.push_back(std::stod(l.substr(22, 12)));
  return v;
}

// The circular frequencies of ModeList.Dat in mode order (the lines after
// its two heading lines: mode, Wn, Fn, Tn), each listed mode numbered in
// turn.
std::vector<double> listed_frequencies(const std::string& text) {
  std::vector<double> w;
  std::istringstream list(text);
  std::string line;
  std::getline(list, line);
  std::getline(list, line);
  int mode = 0;
  double wn = 0;
  while (list >> mode >> wn) {
    EXPECT_EQ(mode, static_cast<int>(w.size()) + 1);
    w.push_back(wn);
    std::getline(list, line);
  }
  return w;
}

class Gruv2dModesTest : public JobTest {
 protected:
  // The chain's files into the parent folder with card 2.1's analysis code
  // and card 3.2's damping ratio RD.
  void use_chain(const std::string& code, const std::string& rd) {
    for (const auto& e : fs::directory_iterator(parent))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const char* f : {"CHAIN.INP", "CHAIN.MES", "CHAIN.POS"}) write_parent(f, read_file(kDeck / f));
    std::string man = read_file(kDeck / "CHAIN.MAN");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\n5 0 0 0 0 0 0\n", "\n" + code + " 0 0 0 0 0 0\n"},
                                   {"\n1.0 0.25 0.5 0 0 0 0 0.0 0\n", "\n1.0 0.25 0.5 0 0 0 0 " + rd + " 0\n"}}) {
      const std::size_t at = man.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      man.replace(at, from.size(), to);
    }
    write_parent("CHAIN.MAN", man);
  }
  RunResult run_job() {
    setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
    return run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"2d", parent.string()});
  }
  // The Uy column (23-34) of node 5's records in DISPLT.DAT.
  std::vector<std::string> tip_uy() const {
    std::vector<std::string> v;
    std::string text = read_parent("DISPLT.DAT");
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string l = text.substr(at, end - at);
      if (l.size() >= 34 && l.substr(0, 10) == "         5") v.push_back(l.substr(22, 12));
    }
    return v;
  }
};

// Code 6, code 5 and the pre-run of code 3 write the same reports and the
// shapes on MDSHAPE.DAT; code 6 stops after them (no DISPLT.DAT block), code 3 cycles its ten steps. Code 5
// superposes the modes: the tip at t = 0.01 is -3.9217E-04.
TEST_F(Gruv2dModesTest, ChainRunsAsEigenRunSuperpositionAndDampingPreRun) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  struct Case {
    const char* code;
    std::size_t blocks;
  } cases[] = {{"6", 0}, {"3", 10}, {"5", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("analysis code ") + c.code);
    use_chain(c.code, "0.05");
    const RunResult r = run_job();
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    // byte for byte, or to single precision's six digits in the baseline copy
    using gruv::testing::differs_from_expected;
    const fs::path expected = kDeck / "expected";
    EXPECT_EQ(differs_from_expected(read_parent("ModeList.Dat"), read_file(expected / "ModeList.Dat"), 1e-6), "");
    EXPECT_EQ(differs_from_expected(read_job("ModeList.Dat"), read_file(expected / "ModeList.job.Dat"), 1e-6), "");
    EXPECT_EQ(differs_from_expected(read_parent("DAMPING.DAT"), read_file(expected / "DAMPING.DAT"), 1e-6), "");
    const std::vector<std::string> tip = tip_uy();
    EXPECT_EQ(tip.size(), c.blocks);
    EXPECT_NE(read_parent("MDSHAPE.DAT").find("         5"), std::string::npos);
  }
  use_chain("5", "0.0");
  const RunResult r = run_job();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  const std::vector<std::string> tip = tip_uy();
  ASSERT_EQ(tip.size(), 10u);
  EXPECT_EQ(tip.back(), "-0.39217E-03");
}

// The column: ten elements of height h = 1, x held everywhere, so that its
// levels move as a chain of springs k = Mc b / h with lumped masses rho b h
// (the top half of it): w_i = 2 sqrt(Mc / rho) / h sin((2i - 1) pi / 40) =
// 4.0710, 12.113, 19.856 (the two nodes of a level alike, level j as sin(j
// theta_i), theta_i = (2i - 1) pi / 20), the Rayleigh pair of RD 0.05 from
// w1 and w3. Method 1 in single precision runs as 0. Inverse iteration
// refuses the column: the two nodes of level 1, the equations modes 1 and 2
// are swept from, move alike in both, so the sweep of mode 2 is rounding.
TEST_F(Gruv2dModesTest, ColumnOfQuadrilateralsHasTheModesOfItsChain) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double Mc = 1000 * 0.7 / (1.3 * 0.4), rho = 2;
  auto omega = [&](int i) { return 2 * std::sqrt(Mc / rho) * std::sin((2 * i - 1) * std::numbers::pi / 40); };
  for (const char* method : {"0", "1", "2"}) {
    SCOPED_TRACE(std::string("IEIGM ") + method);
    for (const auto& e : fs::directory_iterator(parent))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const char* f : {"MODES.INP", "MODES.MES", "MODES.POS"}) write_parent(f, read_file(kColumn / f));
    std::string man = read_file(kColumn / "MODES.MAN");
    const std::size_t at = man.find("\n6 0 0 0\n");
    ASSERT_NE(at, std::string::npos);
    man.replace(at, 9, std::string("\n6 0 0 0 0 0 ") + method + "\n");
    write_parent("MODES.MAN", man);
    const RunResult r = run_job();
    if (method == std::string("2")) {
      EXPECT_EQ(r.exit_status, 1);
      EXPECT_EQ(status("GRUVMS.DAT"), 1);
      EXPECT_NE(read_job("MESSAGE.INP").find(" INVERSE ITERATION: MODE     2 CANNOT BE SWEPT"), std::string::npos)
          << read_job("MESSAGE.INP");
      continue;
    }
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const std::string listing = read_parent("ModeList.Dat");
    EXPECT_EQ(listing.substr(0, listing.find('\n')), " Natural Frequencies and Periods  Method: MODAL = 0");
    const std::vector<double> w = listed_frequencies(listing);
    ASSERT_GE(w.size(), 3u);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(w[i - 1], omega(i), 1e-5 * omega(i)) << "mode " << i;
    // Levels 1 to 10 are nodes 3, 4 to 21, 22.
    const std::string shapes = read_parent("MDSHAPE.DAT");
    const std::vector<double> top = printed_uy(shapes, 21);
    ASSERT_EQ(top.size(), 3u);
    for (int j = 1; j <= 10; ++j) {
      const std::vector<double> a = printed_uy(shapes, 2 * j + 1), b = printed_uy(shapes, 2 * j + 2);
      ASSERT_EQ(a.size(), 3u);
      ASSERT_EQ(b.size(), 3u);
      for (std::size_t i = 0; i < 3; ++i) {
        const double theta = (2.0 * static_cast<double>(i) + 1) * std::numbers::pi / 20;
        EXPECT_NEAR(a[i] / top[i], std::sin(j * theta) / std::sin(10 * theta), 1e-3) << "mode " << i + 1 << " level " << j;
        EXPECT_NEAR(b[i] / top[i], a[i] / top[i], 1e-3) << "mode " << i + 1 << " level " << j;
      }
    }
    const double bd = 2 * 0.05 / (omega(1) + omega(3)), ad = omega(1) * omega(3) * bd;
    const std::string damping = read_parent("DAMPING.DAT");
    const std::size_t ad_at = damping.find("\n *** AD     =");
    const std::size_t bd_at = damping.find("\n *** BD     =");
    ASSERT_NE(ad_at, std::string::npos);
    ASSERT_NE(bd_at, std::string::npos);
    EXPECT_NEAR(std::stod(damping.substr(ad_at + 16, 18)), ad, 1e-5 * ad);
    EXPECT_NEAR(std::stod(damping.substr(bd_at + 16, 18)), bd, 1e-5 * bd);
  }
}


// The column saturated and undrained (the set's porosity 0.4, water 2000,
// grains 1.0E10, grain density 2; KF 0 in every element, the fluid
// freedoms held): the eigen-run stiffness adds Kb = Ks Kf / (Kf + (Ks -
// Kf) n), about Kf / n = 5000, to the constrained modulus and the lumped
// masses carry the mixture, rho = (1 - n) 2 + n 1 = 1.6, so the chain's
// modes rise to 2 sqrt((Mc + Kb) / rho) sin((2i - 1) pi / 40) = 9.8825,
// 29.404 (the drained ones of the wet masses would be 4.55 and 13.5).
TEST_F(Gruv2dModesTest, SaturatedColumnHasItsUndrainedModes) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double Mc = 1000 * 0.7 / (1.3 * 0.4), n = 0.4, Kf = 2000, Ks = 1e10;
  const double Kb = Ks * Kf / (Kf + (Ks - Kf) * n), rho = (1 - n) * 2 + n * 1;
  auto omega = [&](int i) { return 2 * std::sqrt((Mc + Kb) / rho) * std::sin((2 * i - 1) * std::numbers::pi / 40); };
  for (const auto& e : fs::directory_iterator(parent))
    if (e.is_regular_file()) fs::remove(e.path());
  for (const char* f : {"MODES.INP", "MODES.POS"}) write_parent(f, read_file(kColumn / f));
  std::string mes = read_file(kColumn / "MODES.MES"), man = read_file(kColumn / "MODES.MAN");
  int wet = 0;
  for (std::size_t at; (at = mes.find(" 0 1 2 2 0.0\n")) != std::string::npos; ++wet) mes.replace(at, 12, " 0 0 2 2 0.0");
  ASSERT_EQ(wet, 10);
  const std::string dry = "Soil\n0.0 10.0 10.0\n0\n0 0 2.0 0 1\n";
  ASSERT_NE(man.find(dry), std::string::npos);
  man.replace(man.find(dry), dry.size(), "Saturated soil\n0.4 10.0 10.0\n0\n1.0E-3 1.0E10 2.0 2000.0 1\n");
  write_parent("MODES.MES", mes);
  write_parent("MODES.MAN", man);
  const RunResult r = run_job();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  const std::vector<double> w = listed_frequencies(read_parent("ModeList.Dat"));
  ASSERT_GE(w.size(), 2u);
  for (int i = 1; i <= 2; ++i) EXPECT_NEAR(w[i - 1], omega(i), 1e-5 * omega(i)) << "mode " << i;
}

}  // namespace
}  // namespace e2e
