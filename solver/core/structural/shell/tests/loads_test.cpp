/*
 * Compares shell load vectors with resultants and nodal shares computed by hand. Corners go
 * through DBCTRANS first, and the frame and local corners it yields are passed with the element to
 * SHELTR, which spreads one traction over the nodes, or to SHELEST, which gathers body loads and
 * traction records into the element vector. SHELTR results hold three forces a node, SHELEST
 * results six freedoms a node. The tests move from body loads to traction resultants, then to
 * nodal splits and record runs.
 */
#include "solver/core/structural/shell/loads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "solver/core/structural/shell/face_areas.h"
#include "solver/core/structural/shell/frame.h"

namespace solver::shell {
namespace {

// A flat a x b rectangle; normal +z or, flipped, -z.
struct Plate {
  ShellLoadElement e;
  double TSH[20] = {0}, XL[4], YL[4];
  // The frame is formed after the swap so that TSH, XL and YL belong to the corner order held in
  // e. In the flipped plate the first local axis follows global y, so the sides a and b trade
  // places locally.
  Plate(double a, double b, bool flipped = false) {
    const double X[4] = {a, 0, 0, a}, Y[4] = {b, b, 0, 0};
    for (int i = 0; i < 4; ++i) {
      e.X[i] = X[i];
      e.Y[i] = Y[i];
      e.Z[i] = 0;
    }
    if (flipped) {  // corners 2 and 4 exchanged: the normal turns to -z
      std::swap(e.X[1], e.X[3]);
      std::swap(e.Y[1], e.Y[3]);
    }
    // The same number opens the load records that belong to this element in the record-run test.
    e.NEL = 5;
    DBCTRANS(e.X, e.Y, e.Z, TSH, XL, YL, QUADRILATERAL);
  }
};

// Indices are one below the word numbers: density sits in word 22 and thickness in word 33. Words
// 14 and 15 default to 1, and a zero word 15 is what the refusal case uses.
std::vector<float> shell_props(float rho, float h, float w14 = 1.0f, float w15 = 1.0f) {
  std::vector<float> p(133, 0.0f);
  p[21] = rho;
  p[32] = h;
  p[13] = w14;
  p[14] = w15;
  return p;
}

// Sums one freedom over four nodes with stride 6; d from 0 to 2 selects a force, 3 to 5 a rotation
// term.
double sum_dir(const double* RLV, int d) {
  double s = 0;
  for (int n = 0; n < 4; ++n) s += RLV[6 * n + d];
  return s;
}

TEST(ShellLoads, SelfWeightTimeFunctionAndBaseAcceleration) {
  const Plate p(3.0, 2.0);
  const std::vector<float> props = shell_props(2.0f, 0.5f);
  ShellLoadInput in;
  in.GRAV[2] = -9.81f;
  double RLV[24] = {0};
  SHELEST(p.XL, p.YL, p.TSH, props.data(), p.e, in, RLV);
  // Acceleration times density times thickness times area 6, about -58.86. The factor is
  // double(9.81f) because GRAV is a float, and 9.81 itself would miss the 1e-12 tolerance.
  const double W = -double(9.81f) * 2.0 * 0.5 * 6.0;
  EXPECT_NEAR(sum_dir(RLV, 2), W, 1e-12);
  // On a rectangle the corner areas are equal, so each node carries a quarter.
  for (int n = 0; n < 4; ++n) EXPECT_NEAR(RLV[6 * n + 2], W / 4, 1e-12);
  EXPECT_EQ(sum_dir(RLV, 0), 0.0);
  EXPECT_EQ(RLV[3] + RLV[4] + RLV[5], 0.0);
  // Gravity by its time function alone still loads the shell.
  ShellLoadInput tf;
  // GRAV stays zero here. The acceleration is 0.5 * 4 = 2 along x, giving 2 * 2 * 0.5 * 6 = 12.
  tf.IGFT[0] = 1;
  tf.GFTV[0] = 0.5f;
  tf.GSCL[0] = 4.0f;
  double R2[24] = {0};
  SHELEST(p.XL, p.YL, p.TSH, props.data(), p.e, tf, R2);
  EXPECT_NEAR(sum_dir(R2, 0), 2.0 * 2.0 * 0.5 * 6.0, 1e-12);
  // A base acceleration loads against itself.
  ShellLoadInput ba;
  ba.BACC[1] = 3.0f;
  double R3[24] = {0};
  SHELEST(p.XL, p.YL, p.TSH, props.data(), p.e, ba, R3);
  EXPECT_NEAR(sum_dir(R3, 1), -3.0 * 2.0 * 0.5 * 6.0, 1e-12);
  // Nothing at all: no load; a zero density word with a body load: refused.
  ShellLoadInput none;
  double R4[24] = {0};
  // The same zero word passes as long as there is no body load to scale with it; adding gravity
  // through `in` makes the call throw.
  SHELEST(p.XL, p.YL, p.TSH, shell_props(2.0f, 0.5f, 1.0f, 0.0f).data(), p.e, none, R4);
  for (double v : R4) EXPECT_EQ(v, 0.0);
  EXPECT_THROW(SHELEST(p.XL, p.YL, p.TSH, shell_props(2.0f, 0.5f, 1.0f, 0.0f).data(), p.e, in, R4),
               std::domain_error);
}

TEST(ShellLoads, TractionTypes) {
  const Plate up(3.0, 2.0), down(3.0, 2.0, true);
  const ShellLoadInput in;
  double F[12];
  struct Case {
    const char* name;
    const Plate& p;
    int type;
    // a0 acts as a pressure against the normal in the uniform types, and a1 to a3 are the
    // components along the axes.
    double a0, a1, a2, a3;
    double fx, fy, fz;  // expected resultant
  };
  // With area 6, the vertical value -2 gives -12, and 5 and 7 along x and y give nothing on a
  // horizontal plate. The field 1 + x averages 1 + 1.5 = 2.5 over the length 3, so its resultant
  // is 15.
  const Case cases[] = {
      {"type 1 vertical on a horizontal plate", up, 1, 0, 5, 7, -2, 0, 0, -12},
      {"negative type acts as 1", up, -3, 0, 5, 7, -2, 0, 0, -12},
      {"type 0 in local axes", up, 0, 0, 1, 2, 3, 6, 12, 18},
      {"pressure on an upward normal loads down", up, 0, 2, 0, 0, 0, 0, 0, -12},
      {"pressure on a downward normal loads up", down, 1, 2, 0, 0, 0, 0, 0, 12},
      {"no values", up, 2, 0, 0, 0, 0, 0, 0, 0},
      {"type above 9", up, 10, 1, 1, 1, 1, 0, 0, 0},
      {"consistent uniform pressure", up, 2, 3, 3, 3, 3, 0, 0, -18},
      {"consistent vertical nodal values", up, 5, 1, 1, 1, 1, 0, 0, 6},
      {"linear field 1 + x, vertical", up, 9, 1, 1, 0, 0, 0, 0, 6 * 2.5},
  };
  for (const Case& c : cases) {
    SHELTR(c.p.XL, c.p.YL, c.p.TSH, c.p.e, 0, c.type, c.a0, c.a1, c.a2, c.a3, F, in);
    double r[3] = {0, 0, 0};
    // F has stride 3, unlike the six-freedom vectors summed by sum_dir.
    for (int n = 0; n < 4; ++n)
      for (int d = 0; d < 3; ++d) r[d] += F[3 * n + d];
    EXPECT_NEAR(r[0], c.fx, 1e-5) << c.name;
    EXPECT_NEAR(r[1], c.fy, 1e-5) << c.name;
    EXPECT_NEAR(r[2], c.fz, 1e-5) << c.name;
  }
  // A triangle's fourth corner takes no uniform load.
  ShellLoadElement t;
  const double X[4] = {3, 0, 0, ABSENT}, Y[4] = {0, 4, 0, ABSENT}, Z[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    t.X[i] = X[i];
    t.Y[i] = Y[i];
    t.Z[i] = Z[i];
  }
  // SHELTR has no shape argument of its own, so the element must carry the triangle switch that
  // DBCTRANS is given separately.
  t.nshape = TRIANGLE;
  double TSH[20] = {0}, XL[4], YL[4];
  DBCTRANS(X, Y, Z, TSH, XL, YL, TRIANGLE);
  SHELTR(XL, YL, TSH, t, 0, 1, 0, 0, 0, -3, F, in);
  // The area is 3 * 4 / 2 = 6, so -3 * 6 = -18 is shared as -6 by three corners.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(F[3 * i + 2], -6.0, 1e-12);
  EXPECT_EQ(F[11], 0.0);
}

// The nodal split of every traction type. Uniform types on a trapezoid
// (2,2) (0,2) (0,0) (4,0), whose tributary areas are 1.25, 1.25, 1.75,
// 1.75; consistent types on a 3 x 2 rectangle tilted to the normal
// n = (1, 2, 2) / 3, whose face matrix is (6/36) [4 2 1 2; 2 4 2 1; 1 2 4 2;
// 2 1 2 4], with nodal values (a1, a2, a3, a0) or the linear field a0 + a1 X
// + a2 Y + a3 Z at the corners.
TEST(ShellLoads, TractionTypesSplitOverTheNodes) {
  const ShellLoadInput in;
  auto element = [](const double (&P)[4][3]) {
    ShellLoadElement e;
    for (int i = 0; i < 4; ++i) e.X[i] = P[i][0], e.Y[i] = P[i][1], e.Z[i] = P[i][2];
    return e;
  };
  const double trap[4][3] = {{2, 2, 0}, {0, 2, 0}, {0, 0, 0}, {4, 0, 0}};
  // e1 is perpendicular to n, since 2 * 1 - 1 * 2 = 0, and e2 = n x e1 completes a right-handed
  // set. The local rectangle therefore keeps its counter-clockwise order about n.
  const double n[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3}, e1[3] = {2 / std::sqrt(5.0), -1 / std::sqrt(5.0), 0};
  const double e2[3] = {n[1] * e1[2] - n[2] * e1[1], n[2] * e1[0] - n[0] * e1[2], n[0] * e1[1] - n[1] * e1[0]};
  const double local[4][2] = {{3, 2}, {0, 2}, {0, 0}, {3, 0}};
  double tilt[4][3];
  // The offset of 1 moves corner 3 off the origin, so a field in global X is not zero there and
  // cannot be mistaken for one in local x.
  for (int i = 0; i < 4; ++i)
    for (int d = 0; d < 3; ++d) tilt[i][d] = 1.0 + local[i][0] * e1[d] + local[i][1] * e2[d];
  const double M[4][4] = {{4, 2, 1, 2}, {2, 4, 2, 1}, {1, 2, 4, 2}, {2, 1, 2, 4}};
  // Row i of the face matrix times the nodal values; 6/36 is the division by 6. A row adds up to
  // 9/6 = 1.5, a quarter of the area, so a uniform value splits evenly.
  auto MQ = [&](const double (&Q)[4], int i) {
    double v = 0;
    for (int j = 0; j < 4; ++j) v += M[i][j] * Q[j] / 6.0;
    return v;
  };
  const double X[4] = {tilt[0][0], tilt[1][0], tilt[2][0], tilt[3][0]};  // the field Q = X
  struct Case {
    const char* name;
    bool trapezoid;
    int type;
    double a0, a1, a2, a3;
    // Expected force at a node in a global direction. The lambdas capture anod, n, X and MQ by
    // reference, so these must stay in scope while the table is used.
    std::function<double(int node, int dir)> f;
  };
  const double anod[4] = {1.25, 1.25, 1.75, 1.75};
  // In type 2, a0 = 6 belongs to node 4. Node 1 then gets -2 * 6 / 6 = -2 along n, or (-2/3, -4/3,
  // -4/3). The X, Y and Z types act in one global direction and scale with that component of n,
  // the area seen from that side.
  const Case cases[] = {
      {"0: pressure", true, 0, 1, 0, 0, 0, [&](int i, int d) { return d == 2 ? -anod[i] : 0.0; }},
      {"1: vertical", true, 1, 0, 5, 7, -3, [&](int i, int d) { return d == 2 ? -3 * anod[i] : 0.0; }},
      {"2: nodal pressure", false, 2, 6, 0, 0, 0, [&](int i, int d) { return -MQ({0, 0, 0, 6}, i) * n[d]; }},
      {"3: nodal X", false, 3, 0, 1, 0, 0, [&](int i, int d) { return d == 0 ? n[0] * MQ({1, 0, 0, 0}, i) : 0.0; }},
      {"4: nodal Y", false, 4, 0, 0, 1, 0, [&](int i, int d) { return d == 1 ? n[1] * MQ({0, 1, 0, 0}, i) : 0.0; }},
      {"5: nodal Z", false, 5, 0, 0, 0, 1, [&](int i, int d) { return d == 2 ? n[2] * MQ({0, 0, 1, 0}, i) : 0.0; }},
      {"6: field pressure", false, 6, 0, 1, 0, 0, [&](int i, int d) { return -MQ(X, i) * n[d]; }},
      {"7: field X", false, 7, 0, 1, 0, 0, [&](int i, int d) { return d == 0 ? n[0] * MQ(X, i) : 0.0; }},
      {"8: field Y", false, 8, 0, 1, 0, 0, [&](int i, int d) { return d == 1 ? n[1] * MQ(X, i) : 0.0; }},
      {"9: field Z", false, 9, 0, 1, 0, 0, [&](int i, int d) { return d == 2 ? n[2] * MQ(X, i) : 0.0; }},
  };
  for (const Case& c : cases) {
    const ShellLoadElement e = element(c.trapezoid ? trap : tilt);
    double TSH[20] = {0}, XL[4], YL[4], F[12];
    DBCTRANS(e.X, e.Y, e.Z, TSH, XL, YL, QUADRILATERAL);
    SHELTR(XL, YL, TSH, e, 0, c.type, c.a0, c.a1, c.a2, c.a3, F, in);
    for (int i = 0; i < 4; ++i)
      for (int d = 0; d < 3; ++d)
        EXPECT_NEAR(F[3 * i + d], c.f(i, d), 1e-6) << c.name << ", node " << i + 1 << ", direction " << d;
  }
}

TEST(ShellLoads, EveryRecordOfTheElementsRunWithItsHistory) {
  const Plate p(3.0, 2.0);
  std::vector<float> rec;
  // Eight words a record: the element number first, the type second, the history number third and
  // a0 to a3 last. History numbers alternate 0 and 1.
  for (int k = 0; k < 8; ++k) rec.insert(rec.end(), {5, 1, float(k % 2), 1, 0, 0, 0, -1});
  // Reading one record too far would add -100 * 6 = -600 and spoil the sum at once.
  rec.insert(rec.end(), {6, 1, 0, 1, 0, 0, 0, -100});  // the next element's
  ShellLoadInput in;
  // The input only points into rec, so the vector must not grow after this line.
  in.TRREC = rec.data();
  in.NTRREC = 9;
  // History 1 halves a record. The factor returns 0 for other numbers, so the full value expected
  // for history 0 shows that those records do not pass through it.
  in.history.factor = [](const void*, int h, float) { return h == 1 ? 0.5f : 0.0f; };
  ShellLoadElement e = p.e;
  // Record positions count from 1, so this is the start of the array.
  e.first_record = 1;
  double RLV[24] = {0};
  SHELEST(p.XL, p.YL, p.TSH, shell_props(1, 1).data(), e, in, RLV);
  // Four records at full value, four at half: 8 records' worth of -6 each.
  EXPECT_NEAR(sum_dir(RLV, 2), -6.0 * (4 + 4 * 0.5), 1e-12);
  // With KS at -1 the same records must add nothing.
  e.KS = -1;
  double R2[24] = {0};
  SHELEST(p.XL, p.YL, p.TSH, shell_props(1, 1).data(), e, in, R2);
  EXPECT_EQ(sum_dir(R2, 2), 0.0);
}

}  // namespace
}  // namespace solver::shell
