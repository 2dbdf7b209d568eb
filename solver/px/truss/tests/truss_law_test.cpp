// The PX truss laws on the record's words: the axial law with the previous
// step's stiffness factor and the strut length, the strut that buckles onto
// the elastica and unloads from it, and the bond-slip law.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "solver/core/structural/elastica.h"
#include "solver/px/truss/truss_law.h"

namespace solver::px {
namespace {

// A record as RELEM completes it for a non-linear truss with both
// strengths.
TRUSRC bar(float E, float A, float L0, float SC, float ST, float I = 0.0f) {
  TRUSRC t{};
  t.NELTR = 1;
  t.E = E, t.A = A, t.ALEN0 = L0, t.I = I;
  t.SIGYC = SC, t.EPYC = SC / E, t.SIGYT = -ST, t.EPYT = -ST / E;
  t.EPSILONF = -0.5f;
  const double pi2 = std::numbers::pi * std::numbers::pi;
  t.EPBK = I != 0.0f ? static_cast<float>(pi2 * I / (L0 * L0 * A)) : 1.0e30f;
  t.SGPB = t.EPPB = 1.0e30f;
  t.KYLDTR = 1;
  return t;
}

TEST(PxTrussLaw, ElasticStepsUseThePreviousFactor) {
  TRUSRC t = bar(2.0e5f, 1, 1, 100, 100);
  TRUSST s = initial_state(t);
  double Et = 0;
  MODLT(t, s, 1.0e-4, Et, 0.5, 0);
  EXPECT_EQ(s.ISTATE, 0);
  EXPECT_DOUBLE_EQ(Et, 1.0e5);
  EXPECT_FLOAT_EQ(s.SIG, 10.0f);
  // Beyond the tensile strength (compression positive: a negative strain):
  // at the limit, no tangent, the offset the excess strain.
  MODLT(t, s, -2.0e-3, Et, 1.0, 0);
  EXPECT_EQ(s.ISTATE, 1);
  EXPECT_EQ(Et, 0.0);
  EXPECT_FLOAT_EQ(s.SIG, -100.0f);
  EXPECT_NEAR(s.EPSP, -1.9e-3 + 5.0e-4, 1e-9);
  // E = 0: the strain moves, the stress stays.
  t.E = 0.0f;
  s = initial_state(t);
  s.SIG = 3.0f;
  MODLT(t, s, 1.0e-3, Et, 1.0, 0);
  EXPECT_EQ(Et, 0.0);
  EXPECT_EQ(s.SIG, 3.0f);
  EXPECT_FLOAT_EQ(s.EPS, 1.0e-3f);
}

// The strut of the solver deck: L = 2, I = 2e-6, A = 0.02, E = 1e8, far
// from yield. Past eps_cr it is on the elastica, sigma = r y(x) with r =
// E I / (L^2 A) = 2500 and x = eps - eps_cr; at y = 1.05 pi^2 its strain is
// eps_cr + x(1.05 pi^2). Unloaded below eps_cr it is elastic again.
TEST(PxTrussLaw, StrutBucklesOntoTheElasticaAndUnloads) {
  TRUSRC t = bar(1.0e8f, 0.02f, 2.0f, 1.0e6f, 1.0e6f, 2.0e-6f);
  const double pi2 = std::numbers::pi * std::numbers::pi, r = 2500.0, ecr = t.EPBK;
  EXPECT_NEAR(ecr * 1.0e8 * 0.02, pi2 * 1.0e8 * 2.0e-6 / 4, 1e-3);  // P_cr
  // x at y = 1.05 pi^2 by the table's linear pieces.
  const auto& e = structural::ELASTICA();
  const double y = 1.05 * pi2;
  int i = 1;
  while (e.P[i] < y) ++i;
  const double x = e.S[i - 1] + (y - e.P[i - 1]) * (e.S[i] - e.S[i - 1]) / (e.P[i] - e.P[i - 1]);
  TRUSST s = initial_state(t);
  double Et = 0;
  MODLT(t, s, 0.5 * ecr, Et, 1.0, 0);
  EXPECT_EQ(s.ISTATE, 0);
  MODLT(t, s, 0.5 * ecr + x, Et, 1.0, 0);
  EXPECT_EQ(s.ISTATE, 5);
  EXPECT_NEAR(s.SIG, r * y, 1e-3 * r * y);
  EXPECT_NEAR(Et, r * (e.P[i] - e.P[i - 1]) / (e.S[i] - e.S[i - 1]), 1e-6 * Et);
  // Unloaded to half the Euler strain: elastic, state 0.
  MODLT(t, s, -(0.5 * ecr + x), Et, 1.0, 0);
  EXPECT_EQ(s.ISTATE, 0);
  EXPECT_NEAR(s.SIG, 0.5 * ecr * 1.0e8, 1e-4 * 0.5 * ecr * 1.0e8);  // the strain came back from x in REAL
  EXPECT_DOUBLE_EQ(Et, 1.0e8);

  // NMAGE 2 scales the elastica with the reference length of the state.
  s = initial_state(t);
  s.LREF = 4.0f;
  MODLT(t, s, ecr + e.S[1], Et, 1.0, 2);
  EXPECT_EQ(s.ISTATE, 5);
  EXPECT_NEAR(s.SIG, 1.0e8 * 2.0e-6 / (16 * 0.02) * e.P[1], 1e-3);
}

// A stocky bar (eps_cr above eps_c) yields in compression and never buckles.
TEST(PxTrussLaw, StockyBarYields) {
  TRUSRC t = bar(2.0e5f, 1, 1, 100, 100, 1.0f);
  TRUSST s = initial_state(t);
  double Et = 0;
  MODLT(t, s, 1.0e-3, Et, 1.0, 0);
  EXPECT_EQ(s.ISTATE, 3);
  EXPECT_FLOAT_EQ(s.SIG, 100.0f);
}

TEST(PxTrussLaw, BondSlip) {
  TRUSRC t{};
  t.Kslip = 1000, t.Cmax = 2;
  // MS 1: from the total slip, whatever the path.
  t.KSLPTR = 1;
  TRUSST s{};
  for (const double slip : {1.0e-3, 5.0e-3, -3.0e-3, 1.0e-3}) {
    s.SLIP = static_cast<float>(slip);
    MODLT_SLIP(t, s, 0.0);
    const double want = std::fabs(slip) >= 2.0e-3 ? std::copysign(2.0, slip) : 1000 * slip;
    EXPECT_NEAR(s.TAU, want, 1e-6) << slip;
    EXPECT_EQ(s.KS, std::fabs(slip) >= 2.0e-3 ? 0.0f : 1000.0f);
  }
  // MS 2: incremental; at the limit no stiffness and plastic slip; a reversal
  // unloads with K_s. MS 3: the limit stiffness K_s / 1000.
  for (const int ms : {2, 3, 12}) {
    SCOPED_TRACE(ms);
    t.KSLPTR = ms;
    s = TRUSST{};
    MODLT_SLIP(t, s, 3.0e-3);
    EXPECT_FLOAT_EQ(s.TAU, 2.0f);
    EXPECT_FLOAT_EQ(s.KS, ms == 2 ? 0.0f : static_cast<float>(1000 / std::pow(10.0, ms)));
    EXPECT_NEAR(s.SLIPP, 1.0e-3, 1e-9);
    MODLT_SLIP(t, s, -1.0e-3);
    EXPECT_NEAR(s.TAU, 1.0, 1e-6);
    EXPECT_EQ(s.KS, 1000.0f);
  }
  // No bond strength and no trial stress: no bond stress.
  t.KSLPTR = 2, t.Cmax = 0;
  s = TRUSST{};
  MODLT_SLIP(t, s, 0.0);
  EXPECT_EQ(s.TAU, 0.0f);
  // A Kslip of 0 counts as 1.0E-20.
  t.Kslip = 0, t.Cmax = 2, t.KSLPTR = 1;
  s.SLIP = 1.0f;
  MODLT_SLIP(t, s, 0.0);
  EXPECT_FLOAT_EQ(s.TAU, 1.0e-20f);
}

}  // namespace
}  // namespace solver::px
