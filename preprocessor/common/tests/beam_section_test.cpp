/*
 * Checks the routines that replace a beam section by equivalent layers or by a web with two
 * flanges, split a layer count between two parts, and fill material tables from input cards. The
 * section tests do not pin the returned numbers directly in most cases; they rebuild area and
 * moments from them and compare with the input. The table tests feed a card deck and compare whole
 * columns exactly. Refused input is caught through the stop code, then looked up in the solver
 * listing.
 */
#include "preprocessor/common/beam_section.h"

#include <cmath>

#include "preprocessor/common/status.h"
#include "preprocessor/common/tests/prep_fixture.h"

namespace prep::testing {
namespace {

// Area, first and second moment about the centroid of the three layers
// (0.2 H next to the face at Tb, 0.6 H, 0.2 H next to the face at Tt).
void expect_layers_reproduce(float tt, float tb, float a, float i, float w1, float w2, float w3) {
  const double h = tt + tb;
  const double t[3] = {0.2 * h, 0.6 * h, 0.2 * h};
  // Distances are measured from the centroid, so the first moment must vanish. The middle value is
  // tb - 0.5 h rewritten with h = tt + tb.
  const double y[3] = {tb - 0.1 * h, 0.5 * h - tt, -(tt - 0.1 * h)};  // towards the face at Tb
  const double w[3] = {w1, w2, w3};
  double area = 0, first = 0, second = 0;
  for (int k = 0; k < 3; ++k) {
    area += w[k] * t[k];
    first += w[k] * t[k] * y[k];
    second += w[k] * (t[k] * y[k] * y[k] + t[k] * t[k] * t[k] / 12);
  }
  EXPECT_NEAR(area, a, 1e-5 * a);
  // The expected value is zero, so the tolerance is scaled by a * h instead of by the result.
  EXPECT_NEAR(first, 0.0, 1e-5 * a * h);
  EXPECT_NEAR(second, i, 1e-5 * i);
}

TEST_F(PrepTest, ThreeLayerSections) {
  float w1 = 0, w2 = 0, w3 = 0;
  EQSECT2(0.5f, 0.5f, 1.0f, 1.0f, 1.0f / 12.0f, w1, w2, w3);  // unit rectangle
  EXPECT_NEAR(w1, 1.0f, 1e-5f);
  EXPECT_NEAR(w2, 1.0f, 1e-5f);
  EXPECT_NEAR(w3, 1.0f, 1e-5f);
  struct Case {
    float tt, tb, w, a, i;
  };
  // The second puts the centroid 0.1 H from the face at Tt (no third-layer offset).
  for (const Case& c : {Case{0.3f, 0.7f, 2.0f, 3.0f, 0.4f}, Case{0.1f, 0.9f, 1.0f, 1.0f, 0.15f},
                        Case{0.9f, 0.1f, 1.0f, 1.0f, 0.15f}}) {
    SCOPED_TRACE(c.tt);
    EQSECT2(c.tt, c.tb, c.w, c.a, c.i, w1, w2, w3);
    // The widths come back relative to c.w, so area and inertia are divided by it first: the first
    // case must reproduce 3.0 / 2.0 = 1.5 and 0.4 / 2.0 = 0.2.
    expect_layers_reproduce(c.tt, c.tb, c.a / c.w, c.i / c.w, w1, w2, w3);
  }
}

TEST_F(PrepTest, ThreeLayerSectionWithoutDepthIsRefused) {
  open_solver();
  float w1 = 0, w2 = 0, w3 = 0;
  // The two face distances cancel, giving a depth of 0.5 - 0.5 = 0, which must end in stop code
  // 100 instead of a division.
  EXPECT_EQ(stop_code([&] { EQSECT2(0.5f, -0.5f, 1.0f, 1.0f, 0.1f, w1, w2, w3); }), 100);
  EXPECT_EQ(solver(), ld("****** ERROR IN THE USER INPUT in EQSECT2 ******* ") +
                          ld(" ABS(Denominator) =", 0.0f, " is less than 1.0e-15 "));
  EXPECT_EQ(kv("MEPRO.DAT"), ld(1));
}

TEST_F(PrepTest, WebAndFlangeSections) {
  struct Case {
    float tt, tb, w, a, i;
  };
  for (const Case& c : {Case{0.5f, 0.5f, 1.0f, 1.0f, 0.1f}, Case{0.4f, 0.8f, 2.0f, 1.5f, 0.3f}}) {
    float wweb = 0, aflg = 0, y1 = 0, y2 = 0;
    EQSECT(c.tt, c.tb, c.w, c.a, c.i, wweb, aflg, y1, y2);
    // Here e is the web centre measured from the centroid, positive towards Tt, the opposite sense
    // to the layer helper. For 0.4 and 0.8 it is 0.6 - 0.8 = -0.2, so the web centre lies on the
    // Tb side.
    const double h = c.tt + c.tb, a = c.a / c.w, i = c.i / c.w, e = 0.5 * h - c.tb;
    // Flange 1 on the side of the face at Tb, flange 2 on the side of Tt.
    EXPECT_NEAR(h * wweb + 2 * aflg, a, 1e-5 * a);
    // Both flanges share one area, and y1 and y2 are distances on opposite sides, so only their
    // difference balances the web.
    EXPECT_NEAR(h * wweb * e + aflg * (y2 - y1), 0.0, 1e-5 * a * h);
    EXPECT_NEAR(wweb * h * h * h / 12 + h * wweb * e * e + aflg * (y1 * y1 + y2 * y2), i, 1e-5 * i);
    if (c.tt == c.tb) {
      EXPECT_FLOAT_EQ(y1, y2);
    }
  }
  open_solver();
  float wweb = 0, aflg = 0, y1 = 0, y2 = 0;
  // A negative inertia cannot be met by real flange distances and must stop the run.
  EXPECT_EQ(stop_code([&] { EQSECT(0.5f, 0.5f, 1.0f, 1.0f, -0.01f, wweb, aflg, y1, y2); }), 100);
  const std::string out = solver();
  EXPECT_EQ(out.substr(0, ld(BANNER).size()), ld(BANNER));
  EXPECT_NE(out.find(" is less than zero in EQSECT"), std::string::npos);
}

TEST_F(PrepTest, LayerCountsOfTwoParts) {
  struct Case {
    float t1, t2;
    int nlayr, n1, n2;
  };
  // Shares follow thickness, but a part gets no fewer than two layers: 1 and 9 over 10 layers give
  // 2 and 8. The sum may therefore exceed the request, as 3 layers become 2 + 2, and zero
  // thicknesses still yield usable counts.
  for (const Case& c : {Case{1, 1, 10, 5, 5}, Case{1, 9, 10, 2, 8}, Case{1, 1, 3, 2, 2}, Case{3, 1, 10, 8, 2},
                        Case{0.25f, 0.75f, 6, 2, 4}, Case{0, 0, 6, 2, 4}}) {
    int n1 = 0, n2 = 0;
    CLAYR(c.t1, c.t2, n1, n2, c.nlayr);
    EXPECT_EQ(n1, c.n1) << c.t1 << " " << c.t2 << " " << c.nlayr;
    EXPECT_EQ(n2, c.n2) << c.t1 << " " << c.t2 << " " << c.nlayr;
  }
}

TEST_F(PrepTest, BeamMaterialTables) {
  auto fresh = [] {
    BeamMatTable t{};
    for (auto& col : t) col.fill(7.0f);  // stale content, row 11 must survive
    return t;
  };
  // Full form: concrete Ec Vc PHI C K T STn STs with T = 0, steel, bar.
  deck(" 3.0E4 0.2 30.0 10.0 5.0 0.0 2.0 3.0\n 2.0E5 0.3 250.0\n 2.1E5 0.3 400.0\n");
  BeamMatTable wk{}, tb = fresh();
  int nmat = 0;
  BMAT1(1, 1, nmat, wk, tb);
  EXPECT_EQ(nmat, 3);
  // The columns are compared exactly, so this must stay in float with 3.1416; a finer pi could
  // change the last bits.
  const float s = std::sin(30.0f * 3.1416f / 180.0f), co = std::cos(30.0f * 3.1416f / 180.0f);
  // With PHI = 30 the sine is 0.5, so the fifth row is 3 / 2.5 = 1.2 and the sixth about 20.8 -
  // 1000 = -979.2. T = 0 is stored as 1.0e-10.
  const std::array<float, 11> concrete = {3.0e4f, 0.2f, 1.0f, 1000.0f, 6 * s / (3 - s),
                                          6 * 10.0f * co / (3 - s) - 1000.0f, 5.0f, 2.0f, 3.0f, 1.0e-10f, 7.0f};
  EXPECT_EQ(tb[0], concrete);
  EXPECT_EQ(tb[1], (std::array<float, 11>{2.0e5f, 0.3f, 0, 0, 0, 250.0f, 1.0f, 0, 0, 0, 7.0f}));
  EXPECT_EQ(tb[2], (std::array<float, 11>{2.1e5f, 0.3f, 0, 0, 0, 400.0f, 1.0f, 0, 0, 0, 7.0f}));
  for (std::size_t c = 3; c < 50; ++c) EXPECT_EQ(tb[c], (std::array<float, 11>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7.0f}));
  fio::close_all();

  // Elastic form.
  deck(" 3.0E4 0.2\n 2.0E5 0.3\n 2.1E5 0.25\n");
  tb = fresh();
  BMAT1(1, 2, nmat, wk, tb);
  // The third row holds -1 for an elastic material, and the rows after it are cleared down to the
  // tenth.
  EXPECT_EQ(tb[2], (std::array<float, 11>{2.1e5f, 0.25f, -1.0f, 0, 0, 0, 0, 0, 0, 0, 7.0f}));
  fio::close_all();

  // Section form 3: the count, elastic concrete (PHI = C = 0), steel without yield stress.
  deck(" 4\n 3.0E4 0.2 0.0 0.0 5.0 1.0 2.0 3.0\n 2.0E5 0.3 0.0\n");
  tb = fresh();
  int ntns = 0;
  BMAT4(1, 3, nmat, wk, tb, ntns);
  EXPECT_EQ(ntns, 4);
  EXPECT_EQ(tb[0], (std::array<float, 11>{3.0e4f, 0.2f, -1.0f, 0, 0, 0, 0, 0, 0, 0, 7.0f}));
  EXPECT_EQ(tb[1], (std::array<float, 11>{2.0e5f, 0.3f, -1.0f, 0, 0, 0, 0, 0, 0, 0, 7.0f}));
  // This form has a single steel card, whose column is repeated for the third material.
  EXPECT_EQ(tb[2], tb[1]);
  fio::close_all();

  // The table is deliberately not refreshed: the -1 left by the elastic steel must be overwritten
  // with 0. A nonzero T is kept as read.
  deck(" 2\n 3.0E4 0.2 30.0 10.0 5.0 0.5 2.0 3.0\n 2.0E5 0.3 250.0\n");
  BMAT4(1, 1, nmat, wk, tb, ntns);
  EXPECT_EQ(tb[0][9], 0.5f);
  EXPECT_EQ(tb[2], (std::array<float, 11>{2.0e5f, 0.3f, 0, 0, 0, 250.0f, 1.0f, 0, 0, 0, 7.0f}));
}

}  // namespace
}  // namespace prep::testing
