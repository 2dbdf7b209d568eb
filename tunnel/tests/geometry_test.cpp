// Geometry helpers of the mesh generator against their closed forms.
#include "tunnel/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "tunnel/lumo.h"

namespace tunnel {
namespace {

TEST(Qintp, GradedRowsAddUpToTheDistance) {
  float out[50] = {};
  // N = 2: X2, X2 + A, X3 with A = 2 (X2 - X1).
  QINTP(0.0f, 1.0f, 10.0f, 2, 1, out);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 3.0f);
  EXPECT_FLOAT_EQ(out[2], 10.0f);
  // A = D / N: even spacing (D = 8, N = 4, A = 2 when X2 - X1 = 1).
  QINTP(1.0f, 2.0f, 10.0f, 4, 1, out);
  for (int i = 0; i <= 4; ++i) EXPECT_FLOAT_EQ(out[i], 2.0f + 2.0f * static_cast<float>(i));
  // IDIR 2 gives the same points from X3 down to X2.
  float up[50] = {}, down[50] = {};
  QINTP(0.5f, 1.0f, 7.0f, 5, 1, up);
  QINTP(0.5f, 1.0f, 7.0f, 5, 2, down);
  for (int i = 0; i <= 5; ++i) EXPECT_NEAR(down[i], up[5 - i], 1e-5f) << i;
  EXPECT_FLOAT_EQ(up[1] - up[0], 1.0f);  // the interval next to X2 is A
  // Any other direction leaves the row alone.
  out[0] = -7.0f;
  QINTP(0.0f, 1.0f, 10.0f, 3, 3, out);
  EXPECT_EQ(out[0], -7.0f);
}

TEST(Rangle, RadiusAndHalfAngleOfAnArc) {
  double R = 0;
  float T = 0;
  float H = 2.0f;
  RANGLE(2.0f, H, R, T);  // half circle
  EXPECT_EQ(R, 2.0);
  EXPECT_FLOAT_EQ(T, std::numbers::pi_v<float> / 2);
  EXPECT_EQ(H, 2.0f);
  H = 3.0f;
  RANGLE(2.0f, H, R, T);  // rise above the half chord is lowered
  EXPECT_EQ(H, 2.0f);
  EXPECT_EQ(R, 2.0);
  H = 2.5f;
  RANGLE(5.0f, H, R, T);  // shape 3 with B 10, H1 2.5
  EXPECT_DOUBLE_EQ(R, 6.25);
  EXPECT_NEAR(R * std::sin(T), 5.0, 1e-5);       // the chord end
  EXPECT_NEAR(R * (1 - std::cos(T)), 2.5, 1e-5);  // the rise
}

TEST(A21, RingSpacingsAndTransitionRows) {
  auto z = std::make_unique<ArcZone>();
  // A quarter circle of radius 10 with room for the graded rings.
  ASSERT_TRUE(A21(10.0f, 10.0f, 50.0f, 8, 3, 0.5f, 1, *z));
  // The spacings are single precision: 1e-6 of the radius.
  EXPECT_NEAR(z->RR[3], 10.0, 1e-5);
  EXPECT_NEAR(z->RR[2] - z->RR[3], 0.5, 1e-5);  // S0
  EXPECT_NEAR(z->RR[1] - z->RR[2], 0.9, 1e-5);  // 1.8 S0
  EXPECT_NEAR(z->RR[0] - z->RR[1], 1.3, 1e-5);  // 2.6 S0
  EXPECT_EQ(z->ring_cols, 9);
  EXPECT_EQ(z->ring_rows, 4);
  // Every ring row lies on its circle about the centre (0, HA - R).
  for (int j = 1; j <= 9; ++j)
    for (int i = 1; i <= 4; ++i)
      EXPECT_NEAR(std::hypot(z->ring_x(i, j), z->ring_y(i, j)), z->RR[i - 1], 1e-4) << i << "," << j;
  // The transition runs from the edge down to the outermost ring.
  EXPECT_GE(z->LT, 2);
  for (int j = 1; j <= 9; ++j) {
    EXPECT_FLOAT_EQ(z->tran_y(1, j), 50.0f);
    EXPECT_NEAR(z->tran_y(z->LT + 1, j), z->ring_y(1, j), 1e-3);
  }

  // An edge too close for the ring band: uniform rings D/(J + 1) apart and
  // one transition row (q = 2).
  ASSERT_TRUE(A21(10.0f, 10.0f, 12.0f, 8, 3, 0.5f, 1, *z));
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(z->RR[i - 1] - z->RR[i], 0.5, 1e-5) << i;
  EXPECT_EQ(z->LT, 1);
  EXPECT_EQ(z->tran_rows, 2);

  // A count beyond the block capacity writes nothing and reports it.
  EXPECT_FALSE(A21(10.0f, 10.0f, 50.0f, 60, 3, 0.5f, 1, *z));
}

TEST(TransitionRule, ThreeWays) {
  EXPECT_EQ(transition_rule(2.0f, 3.0f).count, 1);  // q = 2/3
  EXPECT_EQ(transition_rule(1.0f, 2.0f).count, 2);  // q = 1/2
  EXPECT_FALSE(transition_rule(1.0f, 2.0f).graded);
  const Transition t = transition_rule(1.0f, 3.0f);  // q = 1/3: graded, r = 3 gives 2
  EXPECT_TRUE(t.graded);
  EXPECT_EQ(t.count, 2);
  // r = 60: NINT(10 + sqrt(100 + 40)) = 22.
  EXPECT_EQ(transition_rule(1.0f, 60.0f).count, 22);
}

// A grid of one column pair whose rows stand 1 apart from y = 10 down.
struct RemeshGrid {
  GridXY YC;
  RemeshGrid() {
    for (int i = 1; i <= 12; ++i)
      for (int j = 1; j <= 3; ++j) YC(i, j) = 10.0f - static_cast<float>(i - 1);
  }
};

TEST(Remesh, SnapsLayerBoundariesOntoTheNearerTransitionRow) {
  struct Case {
    const char* what;
    float thk1;  // thickness of the top layer (YSURF 10)
    int row;     // row that lands on the boundary, 0 for none
  };
  const Case cases[] = {
      {"midway between rows 3 and 4: the upper row", 2.5f, 3},
      {"nearer the lower row", 2.8f, 4},
      {"exactly at E1 (row RTOP1): not snapped", 1.0f, 0},
      {"exactly at E2 (row RTOP2): snapped", 4.0f, 5},
  };
  for (const Case& c : cases) {
    RemeshGrid g;
    g.YC(4, 1) = 6.5f;  // an uneven row that the snapped row flattens
    const float thk[50] = {c.thk1, 100.0f};
    // Upper transition rows 2..5, lower rows 8..11.
    REMESH(g.YC, 4, 4, 3, 2, 5, 8, 11, 10.0f, thk, 2);
    if (c.row == 0) {
      EXPECT_EQ(g.YC(2, 3), 9.0f) << c.what;
      EXPECT_EQ(g.YC(4, 1), 6.5f) << c.what;
      continue;
    }
    const float z = 10.0f - c.thk1;
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(g.YC(c.row, j), z) << c.what;
    // Rows from RTOP1 down to the snapped row are horizontal.
    for (int r = 2; r <= c.row; ++r) EXPECT_EQ(g.YC(r, 1), g.YC(r, 3)) << c.what << " row " << r;
  }
}

TEST(Remesh, NeverMovesTheGroundSurface) {
  RemeshGrid g;
  const float thk[50] = {0.2f, 100.0f};  // a thin top layer just below row 1
  REMESH(g.YC, 4, 4, 3, 1, 4, 8, 11, 10.0f, thk, 2);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(g.YC(1, j), 10.0f);
    EXPECT_FLOAT_EQ(g.YC(2, j), 9.8f);
  }
}

TEST(Remesh, OneLayerChangesNothing) {
  RemeshGrid g, before;
  const float thk[50] = {2.5f};
  REMESH(g.YC, 4, 4, 3, 2, 5, 8, 11, 10.0f, thk, 1);
  EXPECT_EQ(g.YC.v, before.YC.v);
}

TEST(Trimhh, CutsTheLayerListAtTheMeshBottom) {
  struct Case {
    float cut;
    int nlayer;
    float thk_last;
  };
  // Layers 2, 3, 4 below a top at 10: bottoms at 8, 5, 1.
  const Case cases[] = {{5.0f, 2, 3.0f}, {3.0f, 3, 2.0f}, {-5.0f, 3, 4.0f}, {8.0f, 1, 2.0f}};
  for (const Case& c : cases) {
    float thk[50] = {2.0f, 3.0f, 4.0f};
    int n = 3;
    TRIMHH(10.0f, c.cut, n, thk);
    EXPECT_EQ(n, c.nlayer) << c.cut;
    EXPECT_FLOAT_EQ(thk[n - 1], c.thk_last) << c.cut;
  }
}

TEST(Nint, HalfAwayFromZero) {
  EXPECT_EQ(NINT(2.5f), 3);
  EXPECT_EQ(NINT(-2.5f), -3);
  EXPECT_EQ(NINT(2.4999f), 2);
}

}  // namespace
}  // namespace tunnel
