// The 2D continuum, joint and thin-layer elements end to end: the decks of
// samples/2d/decks/solver through tools/run-job 2d (Rgruv2D, Mepro2Di,
// Gruv2Di), their displacements (DISPLT.DAT) and stresses (CONTSS.DAT)
// against the closed forms of their NOTE.md; the decks that the element
// reader refuses end before the first cycle naming the element or the set,
// with MESSAGE.INP and GRUVMS.DAT 1.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/plane_results.h"

namespace e2e {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples/2d/decks/solver";

using PlaneElementDeckTest = plane::DeckTest;
using plane::displacement;
using plane::element_points;
using plane::point_stresses;

// The static decks: displacements and the stress of every point.
TEST_F(PlaneElementDeckTest, StaticDecksAgainstTheirClosedForms) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const struct {
    const char* deck;
    int node;
    double ux, uy;
    int points;
    double p, sxx, syy, szz;  // pore pressure, effective stresses
  } cases[] = {
      {"column", 10, 0.0, -10.0 * 4 / 1346.154, 16, 0.0, -4.28571, -10.0, -4.28571},
      {"stress", 4, 0.003, -0.01, 4, 0.0, 0.0, -10.0, 0.0},
      {"undrained", 3, 0.0, -10.0 / 6346.154, 4, -5000.0 * 10 / 6346.154, -0.428571 * 13461.54 / 6346.154,
       -13461.54 / 6346.154, -0.428571 * 13461.54 / 6346.154},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deck);
    const RunResult r = run_deck(c.deck);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const auto u = displacement(read_parent("DISPLT.DAT"), c.node);
    EXPECT_NEAR(u[0], c.ux, 2e-6);
    EXPECT_NEAR(u[1], c.uy, 2e-6);
    const auto pts = point_stresses(read_parent("CONTSS.DAT"));
    ASSERT_EQ(static_cast<int>(pts.size()), c.points);
    for (const auto& v : pts) {
      EXPECT_NEAR(v[0], c.p, 2e-3);
      EXPECT_NEAR(v[1], c.sxx, 2e-3);
      EXPECT_NEAR(v[2], c.syy, 2e-3);
      EXPECT_NEAR(v[3], 0.0, 1e-5);
      EXPECT_NEAR(v[4], c.szz, 2e-3);
    }
  }
}

// The confined column with the y support of base node 2 released at cycle
// 2 of 3 under its held top pressure: the elements' forces at the freed
// freedom become its load, so nothing moves at the change or after it
// (u_y = -10 y / M, M = E (1 - nu) / ((1 + nu) (1 - 2 nu)) = 1346.154) and
// node 2 stays at 0.
TEST_F(PlaneElementDeckTest, ContinuumNodeReleasedUnderAHeldLoadStaysPut) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const RunResult r = run_deck("column", "COLUMN.MAN",
                               {{"* Card 3.1: NSTEP DT NDT ITMAX\n1 1.0", "* Card 3.1: NSTEP DT NDT ITMAX\n3 1.0"},
                                {"0 1000.0\n0 0\n0\n", "0 1000.0\n1 2\n2 1 0 1 1 1\n0\n"},
                                {"1\n10\n1\n1.0", "1\n10\n3\n1.0 2.0 3.0"}});
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  const std::string displt = read_parent("DISPLT.DAT");
  for (int n = 1; n <= 10; ++n) {
    const double y = (n - 1) / 2;
    for (int k = 0; k < 3; ++k) {
      const auto u = displacement(displt, n, k);
      EXPECT_NEAR(u[0], 0.0, 2e-6) << n << " t " << k + 1;
      EXPECT_NEAR(u[1], -10.0 * y / 1346.154, 2e-6) << n << " t " << k + 1;
    }
  }
}

// The column under a step load, TP (Newmark) and, with the main file's
// analysis code 4, EP (central differences): the top follows the closed
// form of the rod, a linear rise at p / (rho Vp) to 2 p H / M at half the
// period 4 H / Vp and back, within 3 % of the peak at every print (ten
// elements, lumped masses).
TEST_F(PlaneElementDeckTest, ColumnUnderAStepLoad) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double H = 10, p = 10, M = 1346.154, rho = 2, Vp = std::sqrt(M / rho), T = 4 * H / Vp;
  const double peak = 2 * p * H / M;
  auto closed = [&](double t) {
    const double s = std::fmod(t, T) / (T / 2);
    return -peak * (s <= 1 ? s : 2 - s);
  };
  for (bool explicit_scheme : {false, true}) {
    SCOPED_TRACE(explicit_scheme ? "EP" : "TP");
    if (explicit_scheme) {
      std::string man = read_file(kDecks / "wave/WAVE.MAN");
      for (const auto& [from, to] : {std::pair<std::string, std::string>{"\n3 0 0 0\n", "\n4 0 0 0\n"},
                                     {"* Card 3.3.1: no stage switch\n0\n", ""}}) {
        const std::size_t at = man.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        man.replace(at, from.size(), to);
      }
      run_deck("wave");
      write_parent("WAVE.MAN", man);
      setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
      const RunResult r = run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"2d", parent.string()});
      ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    } else {
      const RunResult r = run_deck("wave");
      ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    }
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const std::string displt = read_parent("DISPLT.DAT");
    const double times[4] = {0.4, 0.8, 1.2, 1.6};
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(displacement(displt, 21, k)[1], closed(times[k]), 0.03 * peak) << "t = " << times[k];
  }
}

// The joint decks: a block pressed onto a zero-thickness frictional joint
// and pushed along it (the shear grows at ks / t, then holds at the
// strength sigma_n tan 30), a joint pulled open (the normal stress grows at
// kn / t until it reaches the tensile strength, then 0).
TEST_F(PlaneElementDeckTest, JointDecksAgainstTheirClosedForms) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double plateau = 10.0 * std::tan(M_PI / 6);
  {
    SCOPED_TRACE("sliding");
    const RunResult r = run_deck("sliding");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const std::string contss = read_parent("CONTSS.DAT");
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE("t = " + std::to_string(k + 1));
      const double u = 4.0e-4 * k, tau = std::min(1.0e4 * u, plateau);
      const auto joint = element_points(contss, 1, k);
      ASSERT_EQ(joint.size(), 4u);
      for (int p = 0; p < 2; ++p) {  // the joint's two Gauss points
        EXPECT_NEAR(joint[p][2], -10.0, 1e-3);
        EXPECT_NEAR(joint[p][3], tau, 1e-3);
        EXPECT_NEAR(joint[p][6], -0.01, 1e-6);  // v / t
        EXPECT_NEAR(joint[p][7], u / 0.1, 1e-6);
      }
      for (const auto& b : element_points(contss, 2, k)) {
        EXPECT_NEAR(b[1], -4.28571, 1e-3);
        EXPECT_NEAR(b[2], -10.0, 1e-3);
        EXPECT_NEAR(b[3], 0.0, 1e-5);
      }
    }
  }
  {
    SCOPED_TRACE("opening");
    const RunResult r = run_deck("opening");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const std::string contss = read_parent("CONTSS.DAT");
    const double sigma[3] = {0.4, 0.8, 0.0};
    for (int k = 0; k < 3; ++k) {
      const auto joint = element_points(contss, 1, k);
      ASSERT_EQ(joint.size(), 4u);
      for (int p = 0; p < 2; ++p) {
        EXPECT_NEAR(joint[p][2], sigma[k], 1e-4) << "t = " << k + 1;
        EXPECT_NEAR(joint[p][3], 0.0, 1e-6);
      }
    }
    EXPECT_NEAR(displacement(read_parent("DISPLT.DAT"), 3, 2)[1], 1.2e-4, 1e-9);
  }
}

// The `opening` joint pulled on past its opening (six cycles) and pulled
// open, then pushed back (three cycles each way): an open joint carries
// nothing while its faces are apart, also on the way back (where it
// opened, at v = 1.0e-4, it had reached TENSTR 1.0; back at v = 0 it
// carried -1.0), and past its start it carries compression, kn / t times
// the closure past v = 0.
TEST_F(PlaneElementDeckTest, OpenedJointStaysOpenWhileItsGapGrows) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const struct {
    const char* name;
    const char* history;  // card 9.1.5: history 1, its times and values
    double sigma[6];
  } cases[] = {
      {"pulled on", "1 2 0 1.0\n0 6\n0 2.4E-4\n", {0.4, 0.8, 0.0, 0.0, 0.0, 0.0}},
      {"pushed back to its start", "1 3 0 1.0\n0 3 6\n0 1.2E-4 0\n", {0.4, 0.8, 0.0, 0.0, 0.0, 0.0}},
      {"pushed back past its start", "1 3 0 1.0\n0 3 6\n0 1.2E-4 -6.0E-5\n", {0.4, 0.8, 0.0, 0.0, 0.0, -0.6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_deck("opening", "OPEN.MAN",
                                 {{"3 1.0 0 3\n", "6 1.0 0 3\n"},
                                  {"1 2 0 1.0\n0 3\n0 1.2E-4\n", c.history},
                                  {"3\n1.0 2.0 3.0", "6\n1.0 2.0 3.0 4.0 5.0 6.0"}});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string contss = read_parent("CONTSS.DAT");
    for (int k = 0; k < 6; ++k) {
      const auto joint = element_points(contss, 1, k);
      ASSERT_EQ(joint.size(), 4u) << "t = " << k + 1;
      for (int p = 0; p < 2; ++p) {
        EXPECT_NEAR(joint[p][2], c.sigma[k], 1e-4) << "t = " << k + 1;
        EXPECT_NEAR(joint[p][3], 0.0, 1e-6);
      }
    }
  }
}

// A thin layer pressed and sheared along its side: the local stresses of
// the closed form, and the same local stresses with the deck turned by 90
// degrees (the layer's frame turns with its side).
TEST_F(PlaneElementDeckTest, ThinLayerInItsSidesFrame) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double plateau = 10.0 * std::tan(M_PI / 6);
  const RunResult r = run_deck("layer");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  const std::string contss = read_parent("CONTSS.DAT");
  for (int k = 0; k < 6; ++k) {
    const double tau = std::min(4000.0 * 4.0e-4 * k, plateau);
    const auto pts = element_points(contss, 1, k);
    ASSERT_EQ(pts.size(), 4u);
    for (const auto& v : pts) {
      EXPECT_NEAR(v[1], 0.0, 1e-5) << "t = " << k + 1;
      EXPECT_NEAR(v[2], -10.0, 1e-3) << "t = " << k + 1;
      EXPECT_NEAR(v[3], tau, 1e-3) << "t = " << k + 1;
      EXPECT_NEAR(v[4], 0.0, 1e-5) << "t = " << k + 1;
    }
  }
  // Turned by 90 degrees: side 1-2 along y, the upper face at x = -0.1;
  // the push along y, the press along +x.
  std::string mes = read_parent("LAYER.MES"), man = read_parent("LAYER.MAN");
  auto edit = [](std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  edit(mes, "  2 1 1 1 1 1 1.0 0.0\n  3 0 0 1 1 1 1.0 0.1\n  4 0 0 1 1 1 0.0 0.1\n",
       "  2 1 1 1 1 1 0.0 1.0\n  3 0 0 1 1 1 -0.1 1.0\n  4 0 0 1 1 1 -0.1 0.0\n");
  edit(man, "3 1 1 1.0\n4 1 1 1.0\n3 2 2 1.0\n4 2 2 1.0\n", "3 2 1 1.0\n4 2 1 1.0\n3 1 2 1.0\n4 1 2 1.0\n");
  edit(man, "0 -1.0E-3 -1.0E-3", "0 1.0E-3 1.0E-3");
  write_parent("LAYER.MES", mes);
  write_parent("LAYER.MAN", man);
  const RunResult turned = run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"2d", parent.string()});
  ASSERT_EQ(turned.exit_status, 0) << turned.out << turned.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  EXPECT_EQ(read_parent("CONTSS.DAT"), contss);
  const auto u = displacement(read_parent("DISPLT.DAT"), 3, 5);
  EXPECT_NEAR(u[0], 1.0e-3, 1e-9);
  EXPECT_NEAR(u[1], 2.0e-3, 1e-9);
}

// Refused by the element reader: the message lines the front end shows, the
// whole line in ERROR.TMP, status 1.
TEST_F(PlaneElementDeckTest, RefusedBeforeTheFirstCycle) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const struct {
    const char* deck;
    std::vector<std::string> lines;
    const char* error_line;
  } cases[] = {
      {"joint",
       {" GV2DIP.DAT: THE CONTINUUM ELEMENT RECORDS", " ERROR IN ELEMENT        1",
        " JOINT THICKNESS (WORD 34)   0.0000E+00 MUST BE POSITIVE"},
       " JOINT THICKNESS (WORD 34)   0.0000E+00 MUST BE POSITIVE"},
      {"porosity",
       {" GV2DIP.DAT: THE MATERIAL BLOCKS", " ERROR IN MATERIAL SET     1",
        " POROSITY   0.0000E+00 MUST LIE BETWEEN 0 AND 1"},
       " POROSITY   0.0000E+00 MUST LIE BETWEEN 0 AND 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deck);
    const RunResult r = run_deck(c.deck);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_EQ(status("RGRUV.DAT"), 0);
    EXPECT_EQ(status("MEPRO.DAT"), 0);
    EXPECT_EQ(status("GRUVMS.DAT"), 1);
    std::vector<std::string> lines = message_lines();
    for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
    EXPECT_EQ(lines, c.lines);
    EXPECT_NE(read_job("ERROR.TMP").find(c.error_line), std::string::npos) << read_job("ERROR.TMP");
  }
}

// A joint set whose slip tangent is not symmetric (psi 0): left to the
// material sets (card 1.1 value 4 = 0) Mepro2Di asks for the non-symmetric
// matrix and the block holds at the Coulomb strength; forced to the
// symmetric one (value 4 = 1) Gruv2Di refuses the set (stored symmetric,
// the shear left the strength: 5.629, then 4.585 where 5.7735 holds).
TEST_F(PlaneElementDeckTest, UnsymmetricSlipTangentNeedsTheNonSymmetricMatrix) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const std::string man = read_file(deck_folder("sliding") / "SLIDE.MAN");
  const std::string from = "tangent)\n1 1 0 2\n";
  ASSERT_NE(man.find(from), std::string::npos);
  for (int option : {0, 1}) {
    SCOPED_TRACE(option);
    run_deck("sliding");
    std::string edited = man;
    edited.replace(edited.find(from), from.size(), "tangent)\n1 1 0 " + std::to_string(option) + "\n");
    write_parent("SLIDE.MAN", edited);
    const RunResult r = run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"2d", parent.string()});
    if (option == 0) {
      ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
      const auto joint = element_points(read_parent("CONTSS.DAT"), 1, 5);  // t = 6
      ASSERT_EQ(joint.size(), 4u);
      for (int p = 0; p < 2; ++p) EXPECT_NEAR(joint[p][3], 10.0 * std::tan(M_PI / 6), 1e-3);
      continue;
    }
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 1);
    std::vector<std::string> lines = message_lines();
    for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
    EXPECT_EQ(lines, (std::vector<std::string>{" GV2DIP.DAT: THE MATERIAL BLOCKS", " ERROR IN MATERIAL SET     2",
                                               " JOINT FLOW RATIO (WORD 35)   0.0000E+00 IS NOT 1:",
                                               " THE SLIP TANGENT IS NOT SYMMETRIC AND NSYM IS 0;",
                                               " SET THE SYMMETRY OPTION (CARD 1.1 VALUE 4) TO 0 OR 2"}));
  }
}


// The column on a transmitting base (samples/2d/decks/solver/absorbing),
// TP (Newmark) and, with the analysis code edited to 4, EP (central
// differences): the base side's dashpot rho Vp absorbs the wave the step
// load sends down, so the top moves at p / (rho Vp) from the start and
// keeps that speed after 2 H / Vp, where a fixed base reflects it (the
// `wave` deck), and the base follows at the same speed, its dashpot
// carrying the load.
TEST_F(PlaneElementDeckTest, ColumnOnATransmittingBase) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double H = 10, p = 10, rho = 2, Vp = std::sqrt(1346.154 / rho), v = p / (rho * Vp);
  ASSERT_GT(1.6, 2 * H / Vp);
  for (bool explicit_scheme : {false, true}) {
    SCOPED_TRACE(explicit_scheme ? "EP" : "TP");
    const std::vector<std::pair<std::string, std::string>> edits = {
        {"\n3 0 0 0\n", "\n4 0 0 0\n"}, {"* Card 3.3.1: no stage switch\n0\n", ""}};
    const RunResult r = explicit_scheme ? run_deck("absorbing", "ABSORB.MAN", edits) : run_deck("absorbing");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const std::string displt = read_parent("DISPLT.DAT");
    const double times[4] = {0.4, 0.8, 1.2, 1.6};
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(displacement(displt, 21, k)[1], -v * times[k], 0.015 * v * 1.6) << "t = " << times[k];
    const double speed = (displacement(displt, 21, 1)[1] - displacement(displt, 21, 3)[1]) / 0.8;
    EXPECT_NEAR(speed, v, 0.02 * v) << "the top's mean speed after the reflection time";
    // The base's velocity (the fourth value of its line) at the last print.
    double base = 0;
    for (const std::string& l : plane::print_lines(displt, 3)) {
      std::istringstream in(l);
      int node = 0;
      if (in >> node && node == 1 && plane::numbers(l).size() == 6) base = plane::numbers(l)[3];
    }
    EXPECT_NEAR(base, -v, 0.03 * v);
  }
}

}  // namespace
}  // namespace e2e
