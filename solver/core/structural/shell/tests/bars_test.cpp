#include "solver/core/structural/shell/bars.h"
#include "solver/core/structural/shell/face_areas.h"
#include "solver/core/structural/shell/strain_operators.h"

#include <gtest/gtest.h>

#include <vector>

namespace solver::shell {
namespace {

std::vector<float> bar_props(float option, float n1, float n2) {
  std::vector<float> p(133, 0.0f);
  p[44] = option;
  p[45] = 2.0e5f;
  p[46] = n1;
  p[47] = n2;
  const float w[8] = {0.05f, 0.012f, 0.04f, 0.024f, 0.06f, 0.006f, 0.05f, 0.0f};
  for (int k = 0; k < 8; ++k) p[48 + k] = w[k];
  return p;
}

TEST(ShellBars, LayoutKeepsTheLayerAreaAboveSixBars) {
  ShellBars b;
  bar_layout(bar_props(1, 12, 3).data(), 0.3, b);
  EXPECT_EQ(b.NRB[0], 6);
  EXPECT_EQ(b.NRB[1], 3);
  EXPECT_FLOAT_EQ(b.RBLAY[1][0], 0.012f / 6);  // six bars share the layer's area
  EXPECT_FLOAT_EQ(b.RBLAY[1][1], 0.024f / 6);
  EXPECT_FLOAT_EQ(b.RBLAY[1][2], 0.006f / 3);
  EXPECT_FLOAT_EQ(b.RBLAY[0][0], 0.05f - 0.15f);  // from the bottom face
  EXPECT_FLOAT_EQ(b.RBLAY[0][1], 0.15f - 0.04f);  // from the top face
  const float pos6[6] = {-5.f / 6, -0.5f, -1.f / 6, 1.f / 6, 0.5f, 5.f / 6};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(b.RBPOS[0][i], pos6[i], 1e-6);
  EXPECT_NEAR(b.RBPOS[1][0], -2.0 / 3, 1e-6);
  EXPECT_NEAR(b.RBPOS[1][1], 0.0, 1e-6);
}

// One direction-1 bar across a square of side 2: an axial stiffness EA/L
// with L = 2 between the corners 1, 4 and 2, 3.
TEST(ShellBars, OneBarIsEAOverL) {
  ShellBars b;
  b.NRB[0] = 1;
  b.ERB = 2.0e5f;
  b.RBLAY[1][0] = 0.01f;
  b.RBLAY[1][1] = 0.02f;
  b.RBLAY[0][0] = -0.1f;
  b.RBLAY[0][1] = 0.1f;
  const double XL[4] = {2, 0, 0, 2}, YL[4] = {2, 2, 0, 0};
  STHREEDR(0, XL, YL, b);
  EXPECT_DOUBLE_EQ(b.RBLEN[0][0], 1.0);
  // A 4 x 2 rectangle: half side lengths as tangents, the plate rows those of BB.
  const double RX[4] = {4, 0, 0, 4}, RY[4] = {2, 2, 0, 0};
  double N[4], XJI[4], PX[4], PY[4], DR, DS, KX[12], KY[12];
  SHELSHR(0.3, -0.6, RX, RY, N, XJI, PX, PY, DR, DS);
  EXPECT_DOUBLE_EQ(DR, 2.0);
  EXPECT_DOUBLE_EQ(DS, 1.0);
  EXPECT_DOUBLE_EQ(XJI[0], 0.5);
  SHELBBDR(0.3, -0.6, RX, RY, KX, KY, DR, DS);
  double BB[36], DET;
  SHELBBD(0.3, -0.6, RX, RY, BB, DET, QUADRILATERAL);
  for (int j = 0; j < 12; ++j) {
    EXPECT_DOUBLE_EQ(KX[j], BB[3 * j]);
    EXPECT_DOUBLE_EQ(KY[j], BB[3 * j + 1]);
  }
  for (int nic : {0, 2}) {
    std::vector<double> Km(144, 0.0), Kb(144, 0.0);
    SHELRSTF(1, Km.data(), Kb.data(), nic, b);
    const double EA = double(b.ERB * (0.01f + 0.02f));
    const double s[4] = {1, -1, -1, 1};
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(Km[12 * j + i], EA * 2 * 0.0625 * s[i] * s[j], 1e-9);
    // u1 - u2 = 1 on the bar's line gives the force EA/L on each end pair.
    const double u[4] = {0.5, -0.5, -0.5, 0.5};
    double f = 0;
    for (int j = 0; j < 4; ++j) f += Km[12 * j + 0] * u[j];
    EXPECT_NEAR(f, EA / 2 * 0.5, 1e-9);
    for (double v : Kb) EXPECT_EQ(v, 0.0);  // IPART 1: the plate block stays
  }
  // A direction-2 bar lands on the v block after the modes.
  ShellBars c = b;
  c.NRB[0] = 0;
  c.NRB[1] = 1;
  c.RBLAY[1][2] = 0.01f;
  STHREEDR(1, XL, YL, c);
  std::vector<double> Km(144, 0.0), Kb(144, 0.0);
  SHELRSTF(0, Km.data(), Kb.data(), 2, c);
  EXPECT_GT(Km[12 * 6 + 6], 0.0);
  EXPECT_EQ(Km[12 * 4 + 4], 0.0);
  SHELRSTF(3, Km.data(), Kb.data(), 2, c);
  ShellBars none;
  STHREEDR(0, XL, YL, none);
  EXPECT_EQ(none.RBEK[0][0], 0.0);
}

TEST(ShellBars, StressesSplitIntoMembraneAndBendingColumns) {
  ShellBars b;
  bar_layout(bar_props(1, 1, 0).data(), 0.3, b);
  const double XL[4] = {2, 0, 0, 2}, YL[4] = {2, 2, 0, 0};
  STHREEDR(0, XL, YL, b);
  const int NSTRES = 26;
  std::vector<float> st(NSTRES * 19, 0.0f);
  // Membrane only: u = 1e-3 x.
  const double UM[8] = {2e-3, 0, 0, 2e-3, 0, 0, 0, 0}, UB0[12] = {0};
  SHELRBPS(UM, UB0, st.data(), NSTRES, 0, 0.0, 0.0, b, 0.0, 0.0);
  for (int c = 1; c <= 16; ++c) {
    const float v = st[(c - 1) * NSTRES + 8];
    if (c % 2) EXPECT_NEAR(v, 2.0e5f * 1e-3f, 1e-3) << c;
    else EXPECT_EQ(v, 0.0f) << c;
    EXPECT_EQ(st[(c - 1) * NSTRES + 14], 0.0f);  // no direction-2 bar
  }
  // The internal forces of the state and of the force stresses agree.
  double RM1[8] = {0}, RM2[8] = {0}, RB1[12] = {0}, RB2[12] = {0};
  SHELRBRS(0, st.data(), NSTRES, RM1, RB1, RM2, RB2, b);
  for (int n = 0; n < 8; ++n) EXPECT_DOUBLE_EQ(RM1[n], RM2[n]);
  const double F = double(0.012f + 0.024f) * 200.0;  // force of the bar: A sigma
  EXPECT_NEAR(RM1[0], -F / 2 * 2 * 0.5, 1e-6);        // two points, length factor 1, dN1/dx 0.25
}

}  // namespace
}  // namespace solver::shell
