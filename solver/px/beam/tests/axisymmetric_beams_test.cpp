// The axisymmetric strips: a cylinder under a uniform radial displacement,
// the elastic twin against the layered strip, the closed-form wall against
// its fibres, the hoop stations and bars.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/px/beam/axisymmetric_beams.h"
#include "solver/px/beam/tests/beam_fixture.h"

namespace solver::px::testing {
namespace {

TEST(BeamHoopStations, MidPointsOfEqualPartsAndSharedAreas) {
  float xih[6] = {}, A[4] = {1, 1, 3, 6};
  std::int32_t n = 3;
  RXI_A(n, xih, A);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(xih[0], static_cast<float>(-2.0 / 3));
  EXPECT_EQ(xih[1], 0.0f);
  EXPECT_EQ(xih[2], static_cast<float>(2.0 / 3));
  EXPECT_EQ(A[2], 1.0f);
  EXPECT_EQ(A[3], 2.0f);
  n = 8;
  RXI_A(n, xih, A);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(xih[0], static_cast<float>(-5.0 / 6));
  EXPECT_EQ(xih[5], static_cast<float>(5.0 / 6));
  n = -2;
  A[2] = 5;
  RXI_A(n, xih, A);
  EXPECT_EQ(A[2], 5.0f);
}

TEST(BeamStripRows, HoopStrainOfARadialMotionAndTheAxisGuard) {
  // An element along the axis (C = 0, S = 1) at radius 10: a radial motion
  // w is local v = -w and gives the hoop strain w / r; a motion along the
  // axis strains nothing.
  double B[27];
  for (float xi : {0.0f, 0.4f, 1.0f}) {
    BMTXB_A(B, xi, 0.05f, 6, 2.0f, 0.0f, 1.0f, 10.0f, 10.0f, 1);
    const double radial[6] = {0, -0.01, 0, 0, -0.01, 0}, axial[6] = {0.3, 0, 0, 0.3, 0, 0};
    double h = 0, m = 0, ha = 0;
    for (int k = 0; k < 6; ++k) h += B[1 + 3 * k] * radial[k], m += B[3 * k] * axial[k], ha += B[1 + 3 * k] * axial[k];
    EXPECT_NEAR(h, 0.01 / 10, 1e-9);
    EXPECT_NEAR(m, 0.0, 1e-9);
    EXPECT_NEAR(ha, 0.0, 1e-9);
  }
  // A disc element from the axis (C = 1): at xi = 0 the radius is 1e-5.
  BMTXB_A(B, 0.0f, 0.0f, 6, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1);
  EXPECT_NEAR(B[1], 1.0 / 1e-5, 1.0);
  // Kind 2 puts the shear in row 2, kind 3 the hoop strain in row 1.
  BMTXB_A(B, 0.5f, 0.0f, 9, 2.0f, 0.0f, 1.0f, 10.0f, 10.0f, 2);
  EXPECT_EQ(B[1 + 3 * 7], 0.5);
  BMTXB_A(B, 0.5f, 0.0f, 6, 2.0f, 0.0f, 1.0f, 10.0f, 10.0f, 3);
  EXPECT_NEAR(B[3 * 1], -0.5 / 10, 1e-9);  // -beta N1 of local v
}

struct Strip : BeamFixture, ::testing::Test {
  std::array<double, 81> K{};
  std::array<double, 9> F{}, U{};

  // A wall of `layers` equal layers, depth t, centred on the element axis,
  // from (rI, y0) with direction (C, S) and length L.
  void wall(float rI, float C, float S, float L, float t, int layers, float E, float nu) {
    BEAMRC& b = c.rc;
    b = BEAMRC{};
    c.st = BEAMST{};
    b.NELB = 1;
    b.NSTB = 3;
    b.NLAYB[0] = layers;
    b.MSECB[0] = 1;
    b.KLAYB = 1;
    b.BLEN = L;
    b.COSB = C, b.SINB = S;
    b.XIB = rI;
    b.DEPB[0] = t;
    b.YTOPB = t / 2;
    b.SHFB = 1.0f;
    b.NDOFB = 6;
    body(1, E, nu);
    c.run.NBLT = 3;
  }
  void pass(bool elastic) {
    F.fill(0.0);
    if (elastic)
      BELEM_AE(c, U.data(), F.data(), K.data(), 0, kcond(), ChannelTables{});
    else
      BELEM_A(c, U.data(), F.data(), K.data(), 0, kcond(), ChannelTables{});
  }
};

// R = 10, t = 0.1, E = 1e6, nu = 0: a radial displacement w = 1e-3 is that
// of a ring pressure p = E t w / R^2 = 1; the hoop force pR = 10 stands in
// SFB(5), the radial nodal forces add up to p R L.
TEST_F(Strip, CylinderUnderRingLoad) {
  const double w = 1e-3, L = 2.0;
  std::array<double, 81> K0{};
  bool first = true;
  for (const bool elastic : {false, true})
    for (const float shfb : {1.0f, -1.0f}) {
      if (!elastic && shfb < 0) continue;
      wall(10.0f, 0.0f, 1.0f, 2.0f, 0.1f, 4, 1e6f, 0.0f);
      c.rc.SHFB = shfb;
      U = {0, -w, 0, 0, -w, 0, 0, 0, 0};
      pass(elastic);
      EXPECT_NEAR(beam::SFB(c.st, 5, 2), 10.0, 1e-4) << elastic << shfb;
      EXPECT_NEAR(beam::FSB(c.st, 4, 1, 2), 1e6 * w / 10, 1e-3);
      EXPECT_NEAR(F[1] + F[4], 1.0 * 10 * L, 1e-4) << elastic << shfb;
      if (first) K0 = K, first = false;
      for (int i = 0; i < 81; ++i) EXPECT_NEAR(K[static_cast<std::size_t>(i)], K0[static_cast<std::size_t>(i)], 1e-7 * 5e5) << i;
    }
}

// On a cone, with Poisson's ratio and the internal freedoms: the layered
// strip on an elastic row, the elastic twin summed over its fibres and its
// closed-form wall are one element.
TEST_F(Strip, ClosedFormWallIsItsFibres) {
  for (const bool nine : {false, true}) {
    auto run = [&](bool elastic, float shfb) {
      wall(5.0f, 0.6f, 0.8f, 1.5f, 0.2f, 6, 2e4f, 0.3f);
      c.rc.SHFB = shfb;
      if (nine) nine_freedoms();
      U = {1e-3, 2e-3, -1e-3, 3e-3, -2e-3, 4e-3, 0, 0, 0};
      pass(elastic);
      return K;
    };
    const auto Kc = run(true, -0.8f);
    for (const auto& [elastic, shfb] : {std::pair{true, 0.8f}, std::pair{false, 0.8f}}) {
      const auto Ki = run(elastic, shfb);
      for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
          EXPECT_NEAR(Ki[static_cast<std::size_t>((i - 1) + 9 * (j - 1))],
                      Kc[static_cast<std::size_t>((i - 1) + 9 * (j - 1))], 1e-5 * 2e4)
              << (elastic ? "elastic " : "layered ") << nine << ": " << i << "," << j;
    }
  }
}

// The elastic twin under the element's channel MCHB (factor 1 of 0.5 at the
// step, 0.25 at the step before): the fibres take 0.5 E, so the hoop stress
// and the force vector are half of those without a channel; the stiffness,
// summed over the fibres (SHFB 1) or in closed form (SHFB -1), takes 0.5 E
// times 0.25. Factor 2 weighs no fibre of this formulation.
TEST_F(Strip, ElasticTwinTakesTheElementChannel) {
  const double w = 1e-3;
  for (const float shfb : {1.0f, -1.0f}) {
    SCOPED_TRACE(shfb);
    std::array<double, 81> K0{};
    std::array<double, 9> F0{};
    for (const bool channel : {false, true}) {
      wall(10.0f, 0.0f, 1.0f, 2.0f, 0.1f, 4, 1e6f, 0.0f);
      c.rc.SHFB = shfb;
      c.rc.MCHB = channel ? 2.0f : 0.0f;
      g_factors_now = {0.5f, 9.0f}, g_factors_before = {0.25f, 7.0f};
      U = {0, -w, 0, 0, -w, 0, 0, 0, 0};
      pass(true);
      if (!channel) {
        K0 = K, F0 = F;
        EXPECT_NEAR(beam::FSB(c.st, 4, 1, 2), 1e6 * w / 10, 1e-3);
        continue;
      }
      EXPECT_NEAR(beam::FSB(c.st, 4, 1, 2), 0.5 * 1e6 * w / 10, 1e-3);
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(F[static_cast<std::size_t>(i)], 0.5 * F0[static_cast<std::size_t>(i)], 1e-6) << i;
      for (int i = 0; i < 81; ++i)
        EXPECT_NEAR(K[static_cast<std::size_t>(i)], 0.125 * K0[static_cast<std::size_t>(i)], 1e-7 * 5e5) << i;
    }
  }
}

TEST_F(Strip, HoopBarsRingTheWall) {
  wall(10.0f, 0.0f, 1.0f, 2.0f, 0.1f, 2, 1e6f, 0.0f);
  bar(1, 2e5f, 0.3f, 1e9f, -1.0f);
  c.rc.NLAYB[3] = 1;
  c.rc.MSECB[3] = 1;
  c.rc.NBSETB = 1;
  tab.BARSET(5, 1) = 0.0f, tab.BARSET(6, 1) = 0.03f;  // hoop layer 3 at mid-depth
  tab.BARSET(10, 1) = 3.0f;
  const double w = 1e-3;
  U = {0, -w, 0, 0, -w, 0, 0, 0, 0};
  pass(false);
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(beam::RSB(c.st, 5, j + 2, 3), 2e5 * w / 10, 1e-3) << j;
  // The wall's p R L plus the bars' E A w / R (the area shared by three).
  EXPECT_NEAR(F[1] + F[4], 20.0 + 2e5 * 0.03 * w / 10, 1e-3);
}

}  // namespace
}  // namespace solver::px::testing
