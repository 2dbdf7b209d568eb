// The beam decks of samples/px/decks/solver run in process: the solver
// input MeproPXi writes for each (expected/GVPXIP.DAT, checked by the chain
// test), the PX solver with its load-step loop and the beam pass, and the
// values of each deck's NOTE.md read from the displacements and from the
// element state words of the state file the last pass wrote. Variants change one record of
// a solver input; the refusals end with their message, GRUVMS.DAT 1 and
// MESSAGE.INP.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "solver/px/beam/beam_context.h"
#include "solver/px/beam/beam_element_pass.h"
#include "solver/px/runctl/records.h"
#include "solver/px/procedure/solve.h"
#include "tests/support/temp_job.h"

namespace solver::px::testing {
namespace {

namespace fs = std::filesystem;
const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "px" / "decks" / "solver";

std::string deck(const std::string& name) {
  std::ifstream in(kDecks / name / "expected" / "GVPXIP.DAT", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The text with its line n (1-based) replaced.
std::string with_line(const std::string& text, int n, const std::string& line) {
  std::istringstream in(text);
  std::string out, l;
  for (int k = 1; std::getline(in, l); ++k) out += (k == n ? line : l) + "\n";
  return out;
}

struct StepView {
  std::int32_t step = 0;
  std::vector<float> U;
  std::vector<BEAMST> beams;
};

class BeamDeck : public gruv::testing::TempJobTest {
 protected:
  std::unique_ptr<GruvPX> s;
  std::vector<StepView> printed;  // the listed steps: displacements, then the states of the step

  void SetUp() override {
    TempJobTest::SetUp();
    write(kvdata / "DEBUG" / "Gruv_PX.dat", "0 0 0 0 -1\n");
    write(kvdata / "PROGRAM.DAT", "           1\n");
  }

  // The beam states on `unit` (rewound), in element order.
  std::vector<BEAMST> states_on(int unit) const {
    fio::rewind(unit);
    std::vector<BEAMST> v;
    std::vector<std::int32_t> skip(234);
    for (std::int32_t e = 0; e < s->ctrl.NUMEL; ++e) {
      const int kind = std::abs(solve_slices(*s).ITYPE[static_cast<std::size_t>(e)]);
      if (kind == 2) {
        v.emplace_back();
        read_record(unit, v.back());
      } else {
        fio::uread(unit, fio::arr(skip.data(), static_cast<std::size_t>(state_words(kind))));
      }
    }
    return v;
  }

  // Runs the solver on `gvpxip`; returns the stop code (-1: a normal end).
  int run(const std::string& gvpxip) {
    write(job / "GVPXIP.DAT", gvpxip);
    s = std::make_unique<GruvPX>();
    printed.clear();
    Printers pr;
    pr.DPRINT = [this](GruvPX& g, const SolveSlices& z) { printed.push_back({g.iter.KSTEP, {z.U.begin(), z.U.end()}, {}}); };
    // SPRINT runs in the first pass of the next step, the new-state file
    // holding the states of the step listed.
    pr.SPRINT = [this](GruvPX& g, const SolveSlices&) {
      for (StepView& v : printed)
        if (v.step == g.iter.KSTEP - 1) v.beams = states_on(g.ctrl.NTNEW);
    };
    ElementPasses passes;
    passes.beam = beam_element_pass();
    std::FILE* out = std::tmpfile();
    fio::set_console_streams(out, stdin);
    const int stop = stop_code([&] { solver::px::run(*s, Sizes{200000, 200000, 200000}, analysis(pr), passes); });
    fio::close_all();
    fio::set_console_streams(stdout, stdin);
    std::fclose(out);
    return stop;
  }

  // Total displacement of node n, code k (0 for a fixed one).
  float u(int node, int code) {
    SolveSlices z = solve_slices(*s);
    const std::int32_t eq = z.ID[static_cast<std::size_t>(node - 1) + static_cast<std::size_t>(code - 1) * z.NUMNP];
    return eq > 0 ? z.U[static_cast<std::size_t>(eq - 1)] : 0.0f;
  }
  // The beam states the last pass wrote.
  std::vector<BEAMST> final_states() {
    const int unit = 60;
    fio::open(unit, std::string("T").append(std::to_string(s->ctrl.NTOLD)).append(".TMP"), fio::Status::Old,
              fio::Form::Unformatted);
    std::vector<BEAMST> v = states_on(unit);
    fio::close(unit);
    return v;
  }
  int status() const { return std::stoi(read(kvdata / "GRUVMS.DAT")); }
  std::vector<std::string> messages() const {
    std::istringstream in(read(job / "MESSAGE.INP"));
    std::vector<std::string> v;
    std::string l;
    std::getline(in, l);
    while (std::getline(in, l)) v.push_back(l.erase(l.find_last_not_of(' ') + 1));
    return v;
  }
};

float sfb(BEAMST& b, int v, int station) { return beam::SFB(b, v, station); }

// The text with every `from` replaced by `to` (`count` 0: all, else the
// first `count`).
std::string replaced(std::string text, const std::string& from, const std::string& to, int count = 0) {
  int n = 0;
  for (std::size_t at = text.find(from); at != std::string::npos && (count == 0 || n < count);
       at = text.find(from, at + to.size()), ++n)
    text.replace(at, from.size(), to);
  return text;
}

// L = 8 in 8 elements, 0.4 x 0.5, E = 3e7, nu = 0.2, tip load 20 down:
// PL^3 / 3EI = 0.042667, PL^2 / 2EI = 0.008, root moment PL = 160; nine
// freedoms with SHFB 5/6 add PL / (k G A) = 7.68e-5; NBTYPE 2 takes
// E / (1 - nu^2). The section values of the solver input carry five
// digits (E12.5), so the values hold to 1e-4.
TEST_F(BeamDeck, CantileverTable) {
  struct Row {
    std::string name, text;
    double delta;
  };
  const double d = 0.0426667, s = 7.68e-5;
  const std::string layered = deck("cantilever/layered");
  const std::vector<Row> rows = {
      {"layered", layered, d},
      {"elastic", deck("cantilever/elastic"), d},
      {"closed form", deck("cantilever/closed_form"), d},
      {"nine freedoms", deck("cantilever/shear"), d + s},
      {"layered, NBTYPE 2", with_line(layered, 3, "    0     2     0     1     1     1     0     0"), d * 0.96},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(run(r.text), -1);
    EXPECT_NEAR(u(9, 2), -r.delta, 1e-4 * r.delta);
    EXPECT_NEAR(u(9, 3), -0.008 * r.delta / d * (r.name == "nine freedoms" ? d / (d + s) : 1.0), 1e-4 * 0.008);
    std::vector<BEAMST> b = final_states();
    ASSERT_EQ(b.size(), 8u);
    EXPECT_NEAR(sfb(b[0], 1, 1), 160.0, 1e-4 * 160);   // root moment (hogging), station 1 of element 1
    EXPECT_NEAR(sfb(b[0], 3, 1), -20.0, 1e-4 * 20);    // shear
    EXPECT_NEAR(sfb(b[7], 1, 3), 0.0, 1e-3);           // tip moment, station NSTB of element 8
    EXPECT_EQ(status(), 0);
  }
}

// Fixed at both ends, hinged at mid-span (element 4 releases its node J,
// element 5 its node I), 20 down at the hinge: PL^3 / 48EI = 0.0026667,
// each half a cantilever of 4 under 10 (root moment 40, none at the hinge).
TEST_F(BeamDeck, HingeAtMidSpan) {
  ASSERT_EQ(run(deck("hinge")), -1);
  EXPECT_NEAR(u(5, 2), -0.0026667, 1e-4 * 0.0026667);
  std::vector<BEAMST> b = final_states();
  EXPECT_NEAR(sfb(b[0], 1, 1), 40.0, 1e-3);
  EXPECT_NEAR(sfb(b[0], 3, 1), -10.0, 1e-4);
  EXPECT_NEAR(sfb(b[3], 1, 3), 0.0, 1e-3);
  EXPECT_NEAR(sfb(b[4], 1, 1), 0.0, 1e-3);
  EXPECT_NEAR(sfb(b[7], 1, 3), 40.0, 1e-3);
}

// A link of springs 100, 200, 300 under 10, 20, 30 moves its node J by 0.1
// each way; KRELB 12 keeps 12EI/L^3 = 960000 alone (96 moves node 4 by 1e-4).
TEST_F(BeamDeck, LinkAndSingleSpring) {
  ASSERT_EQ(run(deck("links")), -1);
  EXPECT_NEAR(u(2, 1), 0.1, 1e-6);
  EXPECT_NEAR(u(2, 2), 0.1, 1e-6);
  EXPECT_NEAR(u(2, 3), 0.1, 1e-6);
  EXPECT_NEAR(u(4, 2), 1.0e-4, 1e-4 * 1.0e-4);
  std::vector<BEAMST> b = final_states();
  EXPECT_NEAR(b[0].FELB[1], -20.0, 1e-4);  // the transverse spring's end force at node I
  EXPECT_NEAR(b[1].FELB[1], -96.0, 1e-3);  // the one term of KRELB 12 (local y is -y)
  for (int i : {0, 2, 3, 4, 5}) EXPECT_EQ(b[1].FELB[i], 0.0f) << i;
}

// w = 10 a metre down on a simply supported beam of 8: the moment at
// mid-span wL^2 / 8 = 80 (sagging), the end shear wL / 2 = 40.
TEST_F(BeamDeck, SelfWeight) {
  ASSERT_EQ(run(deck("self_weight")), -1);
  std::vector<BEAMST> b = final_states();
  EXPECT_NEAR(sfb(b[3], 1, 3), -80.0, 1e-3);
  EXPECT_NEAR(sfb(b[4], 1, 1), -80.0, 1e-3);
  EXPECT_NEAR(sfb(b[0], 3, 1), -35.0, 1e-3);  // 40 less the half element's weight at the support
  EXPECT_LT(u(5, 2), 0.0f);
}

// A section 0.4 x 1 (Ec = 3e7) with two bars of 0.002 (Es = 2e8, yield
// 4e5) under N rising to 1e5 in four steps: elastic eps = N / (EcAc +
// EsAs) at step 1 (1.953125e-3 < eps_y = 2e-3); then the bars stop at the
// yield stress and eps = (N - As sy) / EcAc. NMAGE 0 keeps it elastic.
TEST_F(BeamDeck, ReinforcedSectionUnderAxialLoad) {
  const double EA = 3e7 * 0.4 + 2e8 * 0.004;
  ASSERT_EQ(run(deck("reinforced")), -1);
  ASSERT_EQ(printed.size(), 4u);
  for (StepView& v : printed) {
    const double N = 2.5e4 * v.step;
    const double eps = v.step == 1 ? N / EA : (N - 0.004 * 4e5) / (3e7 * 0.4);
    SCOPED_TRACE(v.step);
    EXPECT_NEAR(-v.U[0], eps, 1e-4 * eps);
    ASSERT_EQ(v.beams.size(), 1u);
    EXPECT_NEAR(beam::RSB(v.beams[0], 2, 1, 2), v.step == 1 ? -2e8 * eps : -4e5, 1e-4 * 4e5);
    EXPECT_NEAR(beam::FSB(v.beams[0], 2, 1, 2), -3e7 * eps, 1e-4 * 3e7 * eps);
  }
  ASSERT_EQ(run(replaced(deck("reinforced"), "    1     0     1     0     0    20", "    0     0     1     0     0    20", 1)), -1);
  EXPECT_NEAR(-printed.back().U[0], 1e5 / EA, 1e-4 * 1e5 / EA);
}

// R = 10, t = 0.1, E = 1e6, nu = 0 under a ring pressure p = 1: w = pR^2 /
// Et = 1e-3 and the hoop force pR = 10 in SFB(5) at every station; the
// elastic twin with SHFB 1 and -1 and the layered strip agree.
TEST_F(BeamDeck, CylinderOfAxisymmetricStrips) {
  const std::string ae = deck("axisymmetric");
  const std::string four = "    0  0.10000E+01  0.00000E+00  0.10000E+31  0.10000E+31";
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"elastic twin", ae},
      {"elastic twin, closed form", replaced(ae, four, "    0 -0.10000E+01  0.00000E+00  0.10000E+31  0.10000E+31")},
      {"layered strip", replaced(ae, "    1  0.1000E+07  0.0000E+00 -0.1000E+01", "    1  0.1000E+07  0.0000E+00  0.0000E+00", 1)},
  };
  for (const auto& [name, text] : rows) {
    SCOPED_TRACE(name);
    ASSERT_EQ(run(text), -1);
    for (int n = 1; n <= 5; ++n) EXPECT_NEAR(u(n, 1), 1e-3, 1e-6) << n;
    std::vector<BEAMST> b = final_states();
    for (BEAMST& e : b)
      for (int st = 2; st <= 2; ++st) EXPECT_NEAR(sfb(e, 5, st), 10.0, 1e-4);
  }
}

// The link of the born deck is active from step 3: before it, nothing;
// born, it starts from zero increments under a tip that has already moved
// by PL^3 / 3EI, so it carries nothing until the load rises at step 4; then
// the rise of 20 splits between the cantilever and the link (both 468.75,
// the link's as the solver input gives it to four digits).
TEST_F(BeamDeck, LinkBornAtStepThree) {
  ASSERT_EQ(run(deck("born")), -1);
  ASSERT_EQ(printed.size(), 4u);
  const double d = 0.0426667;
  for (StepView& v : printed) {
    SCOPED_TRACE(v.step);
    ASSERT_EQ(v.beams.size(), 9u);
    BEAMST& link = v.beams[8];
    const float tip = v.U[static_cast<std::size_t>(solve_slices(*s).ID[8 + solve_slices(*s).NUMNP] - 1)];
    if (v.step <= 3) {
      EXPECT_NEAR(tip, -d, 1e-4 * d);
      for (float f : link.FELB) EXPECT_EQ(f, 0.0f);
      EXPECT_EQ(link.UTB[1], 0.0f);
    } else {
      EXPECT_NEAR(tip, -(d + 20.0 / (2 * 468.75)), 1e-4 * d);
      EXPECT_NEAR(link.FELB[1], -10.0, 1e-3);
      EXPECT_NEAR(link.UTB[1], -20.0 / (2 * 468.75), 1e-4 * 20.0 / (2 * 468.75));
    }
  }
}

// What the solver refuses of a beam: a condensation with a zero pivot (nine
// freedoms on the six-freedom closed form), a record the beam routines
// cannot run on. Status 1 and the lines in MESSAGE.INP.
TEST_F(BeamDeck, Refusals) {
  const std::string cf = deck("cantilever/closed_form");
  const std::string rec1 = "    1     1     2     1     0     0     3     1";
  const std::string rec4 = "    0 -0.10000E+01 -0.10000E+01  0.10000E+31  0.10000E+31";
  struct Case {
    std::string name, text;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"zero pivot", replaced(cf, rec1, "    1     1     2     1     2     0     3     1"),
       {" BEAM ELEMENT      1: ZERO PIVOT IN THE CONDENSATION"}},
      {"no shear stiffness",
       replaced(replaced(cf, rec1, "    1     1     2     1     1     0     3     1"), rec4,
                "    0  0.00000E+00 -0.10000E+01  0.10000E+31  0.10000E+31", 1),
       {" GVPXIP.DAT, LINE 26, BEAM ELEMENT RECORD 1:", " K9DOF = 1 WITH SHFB = 0 GIVES NO INTERNAL SHEAR STIFFNESS"}},
      {"point mode of one point",
       replaced(replaced(cf, rec1, "    1     1     2     1     0     0     3     0"), "    2     1     6     1     2     1     0     0",
                "    1     1     6     1     2     1     0     0", 1),
       {" GVPXIP.DAT, LINE 24, BEAM ELEMENT RECORD 1:", " NLAYB(1) = 1: KLAYB 0 HAS RULES OF 2 TO 5 POINTS A ZONE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.text), 1);
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(messages(), c.want);
  }
}

}  // namespace
}  // namespace solver::px::testing
