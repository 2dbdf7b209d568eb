// The planar beams against closed forms: a cantilever, hinges, springs, a
// reinforced section, and the elastic beam's closed form against its own
// integrated section.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

#include "solver/px/beam/planar_beams.h"
#include "solver/px/beam/tests/beam_fixture.h"

namespace solver::px::testing {
namespace {

struct PlanarBeam : BeamFixture, ::testing::Test {
  std::array<double, 81> K{};
  std::array<double, 9> F{}, U{};

  // One pass of the layered (BELEM) or the elastic (BELEM_E) beam.
  void pass(bool elastic, std::int32_t kmode = 0) {
    F.fill(0.0);
    if (elastic)
      BELEM_E(c, U.data(), F.data(), K.data(), kmode, kcond(), ChannelTables{});
    else
      BELEM(c, U.data(), F.data(), K.data(), kmode, kcond(), ChannelTables{});
  }
  // The cantilever's tip (node J) deflection and rotation under P in y,
  // node I fixed.
  std::pair<double, double> tip(double P) const {
    const std::vector<double> x = solve(K, {4, 5, 6}, {0.0, P, 0.0});
    return {x[1], x[2]};
  }
};

// L = 8, depth 0.4, width 0.5, E = 3e7, nu = 0.2, P = 20: PL^3 / 3EI =
// 0.042667 and PL^2 / 2EI = 0.008; with nine freedoms and shear factor 5/6
// the shear adds PL / (k G A) = 7.68e-5; NBTYPE 2 takes E / (1 - nu^2).
TEST_F(PlanarBeam, OneElementCantilever) {
  struct Row {
    const char* name;
    bool elastic;
    float shfb;
    bool nine;
    std::int32_t nbtype;
    double delta, theta;
  };
  const double d = 20.0 * 512 / (3 * 3e7 * 0.5 * 0.064 / 12), t = 0.008, s = 7.68e-5;
  const Row rows[] = {
      {"layered", false, 1.0f, false, 3, d, t},
      {"elastic, integrated", true, 1.0f, false, 3, d, t},
      {"elastic, closed form", true, -1.0f, false, 3, d, t},
      {"layered, plane strain", false, 1.0f, false, 2, d * 0.96, t * 0.96},
      {"elastic, nine freedoms", true, 5.0f / 6, true, 3, d + s, t},
      {"closed form, nine freedoms", true, -5.0f / 6, true, 3, d + s, t},
      {"layered, nine freedoms", false, 5.0f / 6, true, 3, d + s, t},
  };
  for (const Row& r : rows) {
    rectangle(8.0f, 0.4f, 0.5f, 10, 3e7f, 0.2f);
    c.run.NBTYPE = r.nbtype;
    c.rc.SHFB = r.shfb;
    if (r.nine) nine_freedoms();
    pass(r.elastic);
    const auto [delta, theta] = tip(20.0);
    EXPECT_NEAR(delta, r.delta, 2e-6 * r.delta) << r.name;
    EXPECT_NEAR(theta, r.theta, 2e-6 * r.theta) << r.name;
  }
}

// The elastic beam's closed form and its section integrated fibre by fibre
// are the same element (stiffness, and forces of an increment), and the
// layered beam on an elastic row is that element too.
TEST_F(PlanarBeam, ClosedFormIsTheIntegratedSection) {
  for (const bool nine : {false, true}) {
    auto run = [&](bool elastic, float shfb) {
      rectangle(2.0f, 0.3f, 0.7f, 6, 2e4f, 0.3f, 5);
      c.rc.SHFB = shfb;
      if (nine) nine_freedoms();
      U = {1e-3, 2e-3, -1e-3, 3e-3, -2e-3, 4e-3, 0, 0, 0};
      pass(elastic);
      return std::pair{K, F};
    };
    const auto [Kc, Fc] = run(true, -0.8f);
    for (const auto& [elastic, shfb] : {std::pair{true, 0.8f}, std::pair{false, 0.8f}}) {
      const auto [Ki, Fi] = run(elastic, shfb);
      for (int i = 1; i <= 6; ++i) {
        if (!nine) {
          EXPECT_NEAR(Fi[static_cast<std::size_t>(i - 1)], Fc[static_cast<std::size_t>(i - 1)], 1e-5 * 40) << i;
        }
        for (int j = 1; j <= 6; ++j)
          EXPECT_NEAR(Ki[static_cast<std::size_t>((i - 1) + 9 * (j - 1))],
                      Kc[static_cast<std::size_t>((i - 1) + 9 * (j - 1))], 2e-5 * 4e4)
              << (elastic ? "elastic " : "layered ") << nine << ": " << i << "," << j;
      }
    }
  }
}

// A hinge at node I leaves the propped element (3EI/L^3, 3EI/L^2, 3EI/L),
// with nothing on rotation 3; hinges at both ends leave the axial terms.
TEST_F(PlanarBeam, HingesCondenseTheReleasedRotations) {
  for (const bool elastic : {false, true}) {
    rectangle(2.0f, 0.4f, 1.0f, 8, 1e4f, 0.2f);
    c.rc.SHFB = elastic ? -1.0f : 1.0f;
    const double EI = 1e4 * 0.064 / 12, L = 2;
    c.rc.KRELB = 1;
    pass(elastic);
    EXPECT_NEAR(at(K, 5, 5), 3 * EI / (L * L * L), 1e-3) << elastic;
    EXPECT_NEAR(at(K, 5, 6), -3 * EI / (L * L), 1e-3) << elastic;
    EXPECT_NEAR(at(K, 6, 6), 3 * EI / L, 1e-3) << elastic;
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(at(K, 3, j), 0.0);
    c.rc.KRELB = 2;
    pass(elastic);
    EXPECT_NEAR(at(K, 2, 2), 0.0, 1e-3) << elastic;
    EXPECT_NEAR(at(K, 4, 4), 1e4 * 0.4 / L, 1e-2) << elastic;
    if (!elastic) {
      // The layered beam keeps the condensed rows and their residuals for
      // the recovery; the elastic one keeps no residual.
      EXPECT_NE(beam::CRB(c.st, 1, 5), 0.0f);
    } else {
      EXPECT_EQ(c.st.CFB[0], 0.0f);
    }
  }
}

TEST_F(PlanarBeam, SpringCodes) {
  // KRELB 12: only the transverse term at node I.
  rectangle(2.0f, 0.4f, 1.0f, 4, 1e4f, 0.2f);
  c.rc.KRELB = 12;
  U = {1e-3, 2e-3, 3e-3, 4e-3, 5e-3, 6e-3, 0, 0, 0};
  pass(false);
  for (int i = 1; i <= 6; ++i) {
    if (i != 2) {
      EXPECT_EQ(F[static_cast<std::size_t>(i - 1)], 0.0);
    }
    for (int j = 1; j <= 9; ++j)
      if (i != 2 || j != 2) {
        EXPECT_EQ(at(K, i, j), 0.0);
      }
  }
  EXPECT_NE(F[1], 0.0);
  EXPECT_NEAR(at(K, 2, 2), 12 * 1e4 * 0.064 / 12 / 8, 1e-3);
  // KRELB 3 of the integrated elastic beam: its own diagonal as three
  // springs.
  rectangle(2.0f, 0.4f, 1.0f, 4, 1e4f, 0.2f);
  c.rc.KRELB = 3;
  U.fill(0.0);
  pass(true);
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) {
      if (i == j) continue;
      const bool link = std::abs(i - j) == 3;
      EXPECT_EQ(at(K, i, j), link ? -at(K, std::min(i, j), std::min(i, j)) : 0.0) << i << "," << j;
    }
}

// A section with two bars under axial strain: eps = N / (Ec Ac + Es As);
// with NMAGE 1 the bars stop at their yield stress.
TEST_F(PlanarBeam, ReinforcedSectionUnderAxialStrain) {
  rectangle(1.0f, 0.4f, 1.0f, 4, 3e4f, 0.2f);
  bar(1, 2e5f, 0.3f, 400.0f);
  c.run.NBLT = 0;
  c.rc.NLAYB[3] = 2;
  c.rc.MSECB[3] = 1;
  c.rc.NBSETB = 1;
  tab.BARSET(1, 1) = 0.15f, tab.BARSET(2, 1) = 0.001f;
  tab.BARSET(3, 1) = -0.15f, tab.BARSET(4, 1) = 0.001f;
  c.run.NMAGE = 1;
  const double EA = 3e4 * 0.4 + 2e5 * 0.002;
  pass(false);
  EXPECT_NEAR(at(K, 4, 4), EA, 1e-6 * EA);
  EXPECT_NEAR(solve(K, {4}, {100.0})[0], 100.0 / EA, 1e-6 * 100.0 / EA);
  // Past the bars' yield (eps_y = 0.002): the bars carry 2 x 0.001 x 400.
  U = {0, 0, 0, 3e-3, 0, 0, 0, 0, 0};
  pass(false);
  EXPECT_NEAR(-F[3], 3e4 * 0.4 * 3e-3 + 0.002 * 400.0, 1e-3);
  EXPECT_NEAR(beam::RSB(c.st, 2, 1, 2), 400.0, 1e-2);
  EXPECT_NEAR(at(K, 4, 4), 3e4 * 0.4, 1e-3 * EA);
}

// The factors of channel m, the same at every step: 5 (2, 1), 7 (1, 3),
// 9 (4, 1); factor 1 scales a fibre's modulus, factor 2 a layer fibre's
// weight.
void channel_by_number(std::int32_t MCH, std::int32_t, std::span<const std::int32_t>, std::span<const float>,
                       std::int32_t, std::array<float, 2>& FAC) {
  FAC = MCH == 5 ? std::array<float, 2>{2, 1} : MCH == 7 ? std::array<float, 2>{1, 3} : std::array<float, 2>{4, 1};
}

// A section of two layers (zone 1 on row 1, zone 2 on row 2, each 0.2 deep
// and 1 wide, E 1e4) and one bar (row 1 of PMR, E 2e5, nu 0.3, area 0.001
// at the section's mid-depth) under a uniform axial strain of 1e-3 on a
// length of 1: the axial stiffness sums E A times each fibre's factors, the
// station moment sum E eps A y. The layers take the channel of their rows
// (NBLT 1) or the element's MCHB (NBLT 0); a layer or bar without one keeps
// the factors last set; the bars take their row's channel under NBLT 1 only;
// BARPB -1 with NBTYPE 2 selects the plane law (kind 3, E / (1 - nu^2))
// for the bars, any other pair the bar law (E); a mid-depth off the axis
// (YTOPB 0.3 of H 0.4) gives the bar at mid-depth a moment.
TEST_F(PlanarBeam, LayerChannelsBarKindAndAnOffAxisSection) {
  struct Case {
    const char* name;
    std::int32_t nblt, nbtype;
    float barpb, mchb, ch1, ch2, chbar, ytop;
    double f1, f2, fbar;  // the factor products of layer 1, layer 2 and the bar
    bool kind3;
  };
  const Case cases[] = {
      {"no channels", 1, 3, 0, 0, 0, 0, 0, 0.2f, 1, 1, 1, false},
      {"layer 2 keeps layer 1's channel, the bar too", 1, 3, 0, 0, 5, 0, 0, 0.2f, 2, 2, 2, false},
      {"layer 1 keeps the element's", 1, 3, 0, 0, 0, 5, 0, 0.2f, 1, 2, 2, false},
      {"NBLT 0: MCHB for every layer, the bar keeps it", 0, 3, 0, 7, 5, 9, 9, 0.2f, 3, 3, 1, false},
      {"the bar's own channel", 1, 3, 0, 0, 0, 0, 9, 0.2f, 1, 1, 4, false},
      {"kind 3: BARPB -1 and NBTYPE 2", 1, 2, -1, 0, 0, 0, 0, 0.2f, 1, 1, 1, true},
      {"BARPB -1 with NBTYPE 3: the bar law", 1, 3, -1, 0, 0, 0, 0, 0.2f, 1, 1, 1, false},
      {"NBTYPE 2 without BARPB -1: the bar law", 1, 2, 0, 0, 0, 0, 0, 0.2f, 1, 1, 1, false},
      {"mid-depth off the axis", 1, 3, 0, 0, 0, 0, 0, 0.3f, 1, 1, 1, false},
  };
  c.run.MCHX = channel_by_number;
  const double eps = 1e-3, E = 1e4, Eb = 2e5, Ab = 0.001, nu = 0.3;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    rectangle(1.0f, 0.2f, 1.0f, 1, static_cast<float>(E), 0.0f);
    BEAMRC& b = c.rc;
    b.NLAYB[1] = 1, b.MSECB[1] = 2, b.DEPB[1] = 0.2f;
    b.YTOPB = k.ytop;
    b.MCHB = k.mchb;
    b.BARPB = k.barpb;
    b.NLAYB[3] = 1, b.MSECB[3] = 1, b.NBSETB = 1;
    body(2, static_cast<float>(E), 0.0f);
    bar(1, static_cast<float>(Eb), static_cast<float>(nu), 1e9f, -1.0f);
    tab.PMB(11, 1) = k.ch1, tab.PMB(11, 2) = k.ch2, tab.PMR(11, 1) = k.chbar;
    tab.BARSET(1, 1) = 0.0f, tab.BARSET(2, 1) = static_cast<float>(Ab);
    c.run.NBLT = k.nblt, c.run.NBTYPE = k.nbtype;
    c.run.CHFAC = c.run.CHFACO = {1.0f, 1.0f};
    U = {0, 0, 0, eps, 0, 0, 0, 0, 0};
    pass(false);
    const double y1 = k.ytop - 0.3, y2 = k.ytop - 0.1, yb = k.ytop - 0.2;
    const double Ebar = k.kind3 ? Eb / (1 - nu * nu) : Eb;
    const double EA = E * 0.2 * (k.f1 + k.f2) + Ebar * k.fbar * Ab;
    EXPECT_NEAR(at(K, 4, 4), EA, 1e-5 * EA);
    const double M = eps * (E * 0.2 * (k.f1 * y1 + k.f2 * y2) + Ebar * k.fbar * Ab * yb);
    EXPECT_NEAR(beam::SFB(c.st, 1, 2), M, 1e-6 + 1e-5 * std::fabs(M));
  }
}

TEST_F(PlanarBeam, SingleStationModeKeepsTheOtherStations) {
  rectangle(2.0f, 0.4f, 1.0f, 2, 1e4f, 0.2f);
  beam::FSB(c.st, 2, 1, 2) = 7.0f;
  U = {1e-3, 0, 0, 2e-3, 0, 0, 0, 0, 0};
  pass(false, 1);
  EXPECT_NEAR(beam::FSB(c.st, 2, 1, 1), 1e4 * 1e-3 / 2, 1e-3);
  EXPECT_EQ(beam::FSB(c.st, 2, 1, 2), 7.0f);
  for (int v = 1; v <= 3; ++v) EXPECT_EQ(beam::SFB(c.st, v, 2), 0.0f);
  EXPECT_NEAR(beam::SFB(c.st, 2, 1), 1e4 * 1e-3 / 2 * 0.4, 1e-3);
  // Every station still integrates the mid-length state.
  EXPECT_NEAR(-F[3], 1e4 * 0.4 * 1e-3 / 2, 1e-3);
}

// The previous step's thermal strain goes into the fibres once, with the
// first iteration of a step; the current step's reduces the force vector
// in every pass.
TEST_F(PlanarBeam, ThermalStrainOfThePreviousStepEntersOnce) {
  rectangle(2.0f, 0.4f, 1.0f, 2, 1e4f, 0.0f);
  c.run.thermal = [](std::int32_t) { return true; };
  c.run.TEMPGET = [](std::int32_t, float) { return ThermalTerms{0.0f, 0.0f, 1e-3f, 0.0f}; };
  for (const std::int32_t iter : {1, 2, 3}) {
    c.run.ITER = iter;
    pass(false);
    EXPECT_NEAR(beam::FSB(c.st, 2, 1, 1), -10.0, 1e-4) << iter;
    EXPECT_NEAR(beam::FEB(c.st, 1, 1, 1), 0.0, 1e-9) << iter;
  }
  c.run.TEMPGET = [](std::int32_t, float) { return ThermalTerms{1e-3f, 0.0f, 0.0f, 0.0f}; };
  pass(false);
  EXPECT_NEAR(-F[3], (-10.0 - 10.0) * 0.4, 1e-3);
}

}  // namespace
}  // namespace solver::px::testing
