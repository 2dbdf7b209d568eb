// Surface-traction forces of one record on one edge, against the closed
// forms of uniform and linear loads: consistent shares pL/2 and L/6, 2L/3,
// L/6, projected loads, the load history factor and the radius factors.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "solver/plane/continuum/tractions.h"

using namespace solver::plane::continuum;

namespace {

struct History {
  mutable int calls = 0;
  static float factor(const void* ctx, int history, float time) {
    const auto* h = static_cast<const History*>(ctx);
    ++h->calls;
    return history == 3 && time == 2.0f ? 0.5f : 7.0f;
  }
  HistoryFactor view() const { return {factor, this}; }
};

struct Case {
  const char* name;
  float x1, y1, x2, y2;  // the edge
  int nedge, KH, KD;
  float a0, a1, a2;
  int ISTYP;
  std::vector<float> F;  // expected (x, y) pairs of first, second, mid-side node
};

const float L = 4.0f, p = 3.0f;

const Case CASES[] = {
    // Pressure on a horizontal edge (left normal +y): p L / 2 inwards at each node.
    {"PressureTwoNodes", 0, 0, L, 0, 2, 0, 0, p, 0, 0, 2, {0, -p * L / 2, 0, -p * L / 2}},
    // With the mid-side node: L/6, L/6 at the ends, 2L/3 in the middle.
    {"PressureThreeNodes", 0, 0, L, 0, 3, 0, 0, p, 0, 0, 1, {0, -p * L / 6, 0, -p * L / 6, 0, -p * 2 * L / 3}},
    // Tangential and normal tractions in the edge's axes, on a vertical edge
    // (tangent +y, left normal -x).
    {"EdgeAxesOnVerticalEdge", 1, 0, 1, L, 2, 0, 0, 0, 2, 5, 2, {-5 * L / 2, 2 * L / 2, -5 * L / 2, 2 * L / 2}},
    // Type 1 per projected length: no x load on a horizontal edge.
    {"ProjectedOnHorizontalEdge", 0, 0, L, 0, 2, 0, 1, 0, 2, 5, 2, {0, 5 * L / 2, 0, 5 * L / 2}},
    {"ProjectedWithPressure", 0, 0, L, 0, 2, 0, 1, p, 0, 5, 2, {0, (5 - p) * L / 2, 0, (5 - p) * L / 2}},
    // Type 2: normal pressure from a1 to a2: L (2 a1 + a2) / 6 and L (a1 + 2 a2) / 6.
    {"LinearPressure", 0, 0, L, 0, 2, 0, 2, 0, 1, 4, 2, {0, -L * 6 / 6, 0, -L * 9 / 6}},
    // Type 3 (x load) on a vertical edge, and on a horizontal one: none.
    {"LinearXOnVerticalEdge", 1, 0, 1, L, 2, 0, 3, 0, 1, 4, 2, {L * 6 / 6, 0, L * 9 / 6, 0}},
    {"LinearXOnHorizontalEdge", 0, 0, L, 0, 2, 0, 3, 0, 1, 4, 2, {0, 0, 0, 0}},
    {"LinearYOnVerticalEdge", 1, 0, 1, L, 2, 0, 4, 0, 1, 4, 2, {0, 0, 0, 0}},
    // Types 5-7: q = a0 + a1 x + a2 y at the nodes (x from 0 to L: q 1 and 1 + 0.75 L = 4).
    {"SpatialPressure", 0, 0, L, 0, 2, 0, 5, 1, 0.75f, 9, 2, {0, -L * 6 / 6, 0, -L * 9 / 6}},
    {"SpatialX", 1, 0, 1, L, 2, 0, 6, 0, 9, 0.75f, 2, {20, 0, 22, 0}},  // q 9 and 12
    {"SpatialY", 0, 0, L, 0, 2, 0, 7, 1, 0.75f, 9, 2, {0, L * 6 / 6, 0, L * 9 / 6}},
    {"TypeAboveSeven", 0, 0, L, 0, 2, 3, 8, p, 1, 1, 2, {0, 0, 0, 0}},
    // The history factor (0.5 at t = 2 for history 3); 0 or less: constant.
    {"HistoryFactor", 0, 0, L, 0, 2, 3, 0, p, 0, 0, 2, {0, -p * L / 4, 0, -p * L / 4}},
    {"NegativeHistory", 0, 0, L, 0, 2, -3, 0, p, 0, 0, 2, {0, -p * L / 2, 0, -p * L / 2}},
    // Axisymmetric: an edge on the axis receives nothing; from x = 1 to 3 the
    // forces sum to p times the integral of r (4), spherical r^2/2 (13/3).
    {"OnTheAxis", 0, 0, 0, L, 2, 0, 0, p, 0, 0, 3, {0, 0, 0, 0}},
    {"Axisymmetric", 1, 0, 3, 0, 2, 0, 0, p, 0, 0, 3, {0, -p * 5 / 3, 0, -p * 7 / 3}},
    {"Spherical", 1, 0, 3, 0, 2, 0, 0, p, 0, 0, 4, {0, -p * 1.5f, 0, -p * 17 / 6}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PlaneTractions : public ::testing::TestWithParam<Case> {};

TEST_P(PlaneTractions, NodalForces) {
  const Case& c = GetParam();
  float X[3] = {c.x1, c.x2, 99.0f}, Y[3] = {c.y1, c.y2, 99.0f};
  float F[6];
  for (float& f : F) f = 123.0f;
  History h;
  ASSERT_TRUE(ESURTR(X, Y, c.KH, c.KD, c.a0, c.a1, c.a2, F, c.nedge, c.ISTYP, 2.0f, h.view()));
  EXPECT_FLOAT_EQ(X[2], (c.x1 + c.x2) / 2);
  EXPECT_FLOAT_EQ(Y[2], (c.y1 + c.y2) / 2);
  for (std::size_t k = 0; k < c.F.size(); ++k) EXPECT_NEAR(F[k], c.F[k], 1e-4f * (1 + std::fabs(c.F[k]))) << k;
  for (std::size_t k = c.F.size(); k < 6; ++k) EXPECT_EQ(F[k], 0.0f) << k;
  EXPECT_EQ(h.calls, c.KH > 0 && c.KD <= 7 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PlaneTractions, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// An inclined edge: the pressure resultant p L acts against the left
// normal; zero load values add nothing even with a history; a point edge is
// reported to the caller.
TEST(PlaneTractionEdges, InclinedZeroAndDegenerate) {
  float X[3] = {1, 4, 0}, Y[3] = {1, 5, 0}, F[6];  // L = 5, tangent (0.6, 0.8), left normal (-0.8, 0.6)
  History h;
  ASSERT_TRUE(ESURTR(X, Y, 0, 0, 2.0f, 0, 0, F, 3, 2, 0.0f, h.view()));
  EXPECT_NEAR(F[0] + F[2] + F[4], 2.0f * 5 * 0.8f, 1e-4f);
  EXPECT_NEAR(F[1] + F[3] + F[5], -2.0f * 5 * 0.6f, 1e-4f);
  ASSERT_TRUE(ESURTR(X, Y, 3, 0, 0, 0, 0, F, 3, 2, 2.0f, h.view()));
  for (float f : F) EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(h.calls, 0);
  float PX[3] = {1, 1, 0}, PY[3] = {2, 2, 0};
  EXPECT_FALSE(ESURTR(PX, PY, 0, 0, 2.0f, 0, 0, F, 2, 2, 0.0f, h.view()));
  for (float f : F) EXPECT_EQ(f, 0.0f);
}

// ESTRS on a unit square (nodes 1 (0, 0), 2 (1, 0), 3 (1, 1), 4 (0, 1)) and
// a right triangle (nodes 1 to 3 of it): a uniform pressure p on one side
// gives p / 2 into the element at each end node. Every record of the
// element from ITRAC1 on is applied, however many stand on one side;
// another element's record is passed over; a side the element lacks ends
// it.
TEST(PlaneTractionRecords, EveryRecordOfTheElementFromItsFirst) {
  struct Rec {
    float nel, side, p;
  };
  struct Case {
    const char* name;
    bool triangle;
    int itrac1;
    std::vector<Rec> recs;
    std::vector<float> EV;  // x of nodes 1-4, then y
    const char* error = nullptr;
  };
  const float h = 0.5f;
  const std::vector<Case> cases = {
      // Side 1 (p 1) pushes up at nodes 1, 2; side 3 (p 2) down at 3, 4.
      {"AnotherElementsRecordBetween", false, 1, {{1, 1, 1}, {2, 1, 5}, {1, 3, 2}},
       {0, 0, 0, 0, h, h, -2 * h, -2 * h}},
      // All four sides at p 1 balance; a fifth record on side 1 adds to it.
      {"FiveRecordsTwoOnOneSide", false, 1, {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 1, 100}},
       {h, -h, -h, h, 101 * h, 101 * h, -h, -h}},
      {"SixPressuresOnOneSide", false, 1, std::vector<Rec>(6, Rec{1, 1, 1}), {0, 0, 0, 0, 6 * h, 6 * h, 0, 0}},
      // From ITRAC1 2 to NUMEST 3.
      {"FromTheFirstRecordToTheLast", false, 2, {{1, 3, 9}, {1, 1, 1}, {1, 3, 2}}, {0, 0, 0, 0, h, h, -2 * h, -2 * h}},
      {"TriangleSideOne", true, 1, {{1, 1, 1}}, {0, 0, 0, h, h, 0}},
      {"TriangleHasNoSideFour", true, 1, {{1, 1, 1}, {1, 4, 7}}, {}, " NO SIDE  4 FOR THE TRACTION OF ELEMENT =     1"},
      {"SideOutsideOneToFour", false, 1, {{1, 1, 1}, {1, 9, 7}}, {}, " NO SIDE  9 FOR THE TRACTION OF ELEMENT =     1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneElement el;
    el.NEL = 1;
    el.NNODE = c.triangle ? 3 : 4;
    if (c.triangle) el.MIDF[3] = -1;
    const float x[4] = {0, 1, c.triangle ? 0.0f : 1.0f, 0}, y[4] = {0, 0, 1, 1};
    for (int n = 0; n < 4; ++n) el.XL[n] = x[n], el.YL[n] = y[n];
    std::vector<float> trac;
    for (const Rec& r : c.recs) trac.insert(trac.end(), {r.nel, r.side, 0, 0, r.p, 0, 0, 0});
    PlaneStep st;
    float EV[16] = {};
    if (c.error != nullptr) {
      try {
        ESTRS(EV, trac.data(), static_cast<int>(c.recs.size()), c.itrac1, el, st);
        ADD_FAILURE() << "no error";
      } catch (const ElementError& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
      }
      continue;
    }
    ESTRS(EV, trac.data(), static_cast<int>(c.recs.size()), c.itrac1, el, st);
    for (std::size_t k = 0; k < c.EV.size(); ++k) EXPECT_NEAR(EV[k], c.EV[k], 1e-6f) << k;
  }
}

}  // namespace
