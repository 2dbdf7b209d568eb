// Edge tractions: the consistent nodal forces of every kind of load on two-
// and three-node edges, plane and axisymmetric, the load histories, and the
// element's side tables with the mid-side node found through MIDPOS.
#include "solver/px/continuum/edge_tractions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

namespace px = solver::px;

struct Edge {
  std::array<float, 3> x, y;
  int nne;
};

// FE of one row on an edge (plane analysis unless `axi`).
std::array<float, 6> forces(Edge e, int KD, float PN, float P1, float P2, bool axi = false, int KH = 0,
                            const px::TractionRows* rows = nullptr) {
  px::TractionRows run;
  if (rows != nullptr) run = *rows;
  std::array<float, 6> fe{};
  px::ESURTR(e.x.data(), e.y.data(), KH, KD, PN, P1, P2, fe.data(), 1.0f, e.nne, axi ? 0 : 1, run);
  return fe;
}

void expect_forces(const std::array<float, 6>& got, const std::array<float, 6>& want, const std::string& name) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f * (1.0f + std::abs(want[i]))) << name << " FE(" << i + 1 << ")";
}

TEST(EdgeTractions, ConsistentForcesOfEachKind) {
  // A horizontal edge from (1, 0) to (3, 0) (L = 2, t = +x, n = +y) with
  // its middle node; an inclined edge (3-4-5) for the projections.
  const Edge two{{1, 3, 0}, {0, 0, 0}, 2}, three{{1, 3, 2}, {0, 0, 0}, 3};
  const Edge incl{{0, 3, 0}, {0, 4, 0}, 2};  // L 5, c 0.6, s 0.8, n (-0.8, 0.6)
  struct Case {
    const char* name;
    Edge e;
    int KD;
    float PN, P1, P2;
    std::array<float, 6> want;
  };
  const Case cases[] = {
      // A pressure pushes along -n, PN L/2 a node; with the middle node L/6, 4L/6, L/6.
      {"KD 0 pressure, two nodes", two, 0, 3, 0, 0, {0, -3, 0, -3, 0, 0}},
      {"KD 0 pressure, three nodes", three, 0, 3, 0, 0, {0, -1, 0, -1, 0, -4}},
      {"KD 0 tangential and normal", incl, 0, 0, 1, 2, {2.5f * (0.6f - 1.6f), 2.5f * (0.8f + 1.2f), 2.5f * (0.6f - 1.6f),
                                                        2.5f * (0.8f + 1.2f), 0, 0}},
      // Loads on the projections of the edge: |s| L in x, |c| L in y.
      {"KD 1 projections", incl, 1, 0, 1, 1, {0.8f * 2.5f, 0.6f * 2.5f, 0.8f * 2.5f, 0.6f * 2.5f, 0, 0}},
      {"KD 1 on a horizontal edge gives no x load", two, 1, 0, 1, 0, {0, 0, 0, 0, 0, 0}},
      // A linear pressure 0 to 3 through the edge matrix L/6 [[2, 1], [1, 2]].
      {"KD 2 linear pressure", two, 2, 0, 0, 3, {0, -1, 0, -2, 0, 0}},
      {"KD 2 with P1 = P2 equals KD 0", three, 2, 0, 3, 3, {0, -1, 0, -1, 0, -4}},
      {"KD 3 x load on the projection", incl, 3, 0, 1, 1, {0.8f * 2.5f, 0, 0.8f * 2.5f, 0, 0, 0}},
      {"KD 4 y load on the projection", incl, 4, 0, 1, 1, {0, 0.6f * 2.5f, 0, 0.6f * 2.5f, 0, 0}},
      // The field PN + P1 x + P2 y: 1 + x on the horizontal edge, 2 to 4.
      {"KD 5 pressure from a field", two, 5, 1, 1, 0, {0, -(2 * 2 + 4) / 3.0f, 0, -(2 + 2 * 4) / 3.0f, 0, 0}},
      {"KD 7 y load from a field", two, 7, 1, 1, 0, {0, (2 * 2 + 4) / 3.0f, 0, (2 + 2 * 4) / 3.0f, 0, 0}},
      {"KD 8 is no load", two, 8, 3, 0, 0, {0, 0, 0, 0, 0, 0}},
      {"KD -1 is KD 0", two, -1, 3, 0, 0, {0, -3, 0, -3, 0, 0}},
      {"no values, no load", two, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) expect_forces(forces(c.e, c.KD, c.PN, c.P1, c.P2), c.want, c.name);
}

TEST(EdgeTractions, AxisymmetricEdgesIntegrateOverTheRadius) {
  // r from 1 to 3: the integrals of N_i r dr are 5/3 and 7/3 (sum 4); with
  // the middle node (exact for the two-point rule) 1/3, 1, 8/3.
  expect_forces(forces({{1, 3, 0}, {0, 0, 0}, 2}, 0, 1, 0, 0, true), {0, -5 / 3.0f, 0, -7 / 3.0f, 0, 0}, "two nodes");
  expect_forces(forces({{1, 3, 2}, {0, 0, 0}, 3}, 0, 1, 0, 0, true), {0, -1 / 3.0f, 0, -1.0f, 0, -8 / 3.0f}, "three nodes");
}

TEST(EdgeTractions, HistoriesScaleTheLoadAtTheStep) {
  // History 2 of two: points (1, 0) and (11, 1).
  const float T[2] = {1, 11};
  const float P[6] = {9, 0, 0, 9, 1, 0};  // P(3, 2): rows 1, 2 used
  px::TractionRows rows;
  rows.histories = {T, P, 2, 2};
  const Edge two{{1, 3, 0}, {0, 0, 0}, 2};
  for (const auto& [step, f] : std::vector<std::pair<int, float>>{{1, 0.0f}, {6, 0.5f}, {11, 1.0f}}) {
    rows.KSTEP = step;
    expect_forces(forces(two, 0, 3, 0, 0, false, 2, &rows), {0, -3 * f, 0, -3 * f, 0, 0}, "step " + std::to_string(step));
  }
  rows.KSTEP = 12;
  EXPECT_THROW(forces(two, 0, 3, 0, 0, false, 2, &rows), px::LoadHistoryNotCovering);
  rows.closing = true;  // the closing pass holds the last point
  expect_forces(forces(two, 0, 3, 0, 0, false, 2, &rows), {0, -3, 0, -3, 0, 0}, "closing pass");
}

// A unit square element (corners (1,1), (0,1), (0,0), (1,0)) with the given
// mid-side positions present, its nodes in element order.
px::ELBUF square(std::vector<int> midpos) {
  px::ELBUF e{};
  e.NEL = 7;
  const float corner[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  const float middle[4][2] = {{0.5f, 1}, {0, 0.5f}, {0.5f, 0}, {1, 0.5f}};
  for (int k = 0; k < 4; ++k) e.NODES[k] = k + 1, e.XY[2 * k] = corner[k][0], e.XY[2 * k + 1] = corner[k][1];
  int j = 4;
  for (std::size_t m = 0; m < midpos.size(); ++m, ++j) {
    e.MIDPOS[m] = midpos[m];
    e.NODES[midpos[m] - 1] = j + 1;
    e.XY[2 * j] = middle[midpos[m] - 5][0], e.XY[2 * j + 1] = middle[midpos[m] - 5][1];
  }
  e.NNODE = j;
  e.THIC = 1.0f;
  e.ITRC = 2.0f;
  return e;
}

TEST(EdgeTractions, SidesTakeTheirMidSideNodeThroughMidpos) {
  // Rows 2.. are the element's; row 1 belongs to another element.
  std::vector<std::array<float, 8>> tract = {{6, 1, 0, 0, 5, 0, 0, 0}};
  px::TractionRows rows;
  const auto apply = [&](const px::ELBUF& e, std::vector<std::array<float, 8>> own, std::int32_t kshape = 1) {
    std::vector<std::array<float, 8>> all = tract;
    all.insert(all.end(), own.begin(), own.end());
    rows.TRACT = all.data();
    rows.NUMEST = static_cast<std::int32_t>(all.size());
    std::array<double, 16> R{};
    px::ESTRS(rows, 1, e, kshape, R.data());
    return R;
  };
  const std::array<float, 8> top = {7, 1, 0, 0, 6, 0, 0, 0};     // side 1 (nodes 2, 1, position 5), pressure 6
  const std::array<float, 8> bottom = {7, 3, 0, 0, 6, 0, 0, 0};  // side 3 (nodes 4, 3, position 7)
  {
    // 8 nodes: side 1 takes node 5; the load pushes down (R is decreased).
    const auto R = apply(square({5, 6, 7, 8}), {top});
    EXPECT_NEAR(R[1], 1.0, 1e-6);  // node 1 y: -(-6/6)
    EXPECT_NEAR(R[3], 1.0, 1e-6);  // node 2
    EXPECT_NEAR(R[9], 4.0, 1e-6);  // node 5
  }
  {
    // 7 nodes without position 6: side 3's middle (position 7) is local node 6.
    const auto R = apply(square({5, 7, 8}), {bottom});
    EXPECT_NEAR(R[11], -4.0, 1e-6);
    EXPECT_NEAR(R[5] + R[7], -2.0, 1e-6);
    EXPECT_EQ(R[9], 0.0);
  }
  {
    // A 4-node element in a model with mid-side nodes (a joint's neighbour):
    // two-node side, half the load at each end.
    const auto R = apply(square({}), {top});
    EXPECT_NEAR(R[1], 3.0, 1e-6);
    EXPECT_NEAR(R[3], 3.0, 1e-6);
  }
  {
    // Only four rows from the element's first are examined.
    const auto R = apply(square({}), {top, top, top, top, top});
    EXPECT_NEAR(R[1], 12.0, 1e-5);
  }
  {
    // A 6-node triangle (1,1), (0,1), (0,0): side 3 runs from node 1 to 3
    // with position 7 (local node 6) in the middle.
    px::ELBUF t{};
    t.NEL = 7, t.NNODE = 6, t.THIC = 1.0f, t.ITRC = 2.0f;
    const float xy[12] = {1, 1, 0, 1, 0, 0, 0.5f, 1, 0, 0.5f, 0.5f, 0.5f};
    for (int k = 0; k < 12; ++k) t.XY[k] = xy[k];
    const int nodes[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    for (int k = 0; k < 8; ++k) t.NODES[k] = nodes[k];
    t.MIDPOS[0] = 5, t.MIDPOS[1] = 6, t.MIDPOS[2] = 7, t.MIDPOS[3] = -1;
    const auto R = apply(t, {{7, 3, 0, 0, 0, 0, 6 / std::sqrt(2.0f), 0}}, 2);
    // A normal traction 6/sqrt(2) outward, n = (1, -1)/sqrt(2), on the
    // diagonal of length sqrt(2): 4/6 of its total 6 at node 6, along n.
    EXPECT_NEAR(R[10], -2.0 * std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(R[10], -R[11], 1e-6);
  }
}

}  // namespace
