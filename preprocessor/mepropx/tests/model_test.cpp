// The PX pre-processor's model routines on small decks: the element
// numbering of the three kinds, the material rows of every MODELNO with
// copies, and the neutral axis of the beam sections against an independent
// evaluation.
#include <cmath>

#include "preprocessor/common/tests/prep_fixture.h"
#include "preprocessor/mepropx/state.h"

namespace preppx {
namespace {

using prep::testing::PrepTest;

class PxModelTest : public PrepTest {
 protected:
  State s;
  void SetUp() override {
    PrepTest::SetUp();
    open_solver();
  }
  // Elements by number and kind (the kinds the element records set).
  void elements(std::initializer_list<std::pair<int, int>> kinds) {
    for (const auto& [e, k] : kinds) {
      ensure_element(s, e);
      s.ieltyp[static_cast<std::size_t>(e)] = static_cast<std::int16_t>(k);
    }
  }
  static std::vector<std::pair<int, int>> range(int from, int to, int kind) {
    std::vector<std::pair<int, int>> v;
    for (int e = from; e <= to; ++e) v.emplace_back(e, kind);
    return v;
  }
};

TEST_F(PxModelTest, ElementNumberingCases) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> kinds;
    int c, b, t;                      // card counts
    int nc, nb, nt;                   // block counts
    std::vector<int> negative;        // elements that become missing ones
  };
  auto join = [](std::initializer_list<std::vector<std::pair<int, int>>> parts) {
    std::vector<std::pair<int, int>> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  };
  const Case cases[] = {
      {"contiguous", join({range(1, 10, 1), range(11, 15, 2), range(16, 18, 3)}), 10, 5, 3, 10, 5, 3, {}},
      {"gap after the continuum", join({range(1, 10, 1), range(21, 25, 2), range(26, 28, 3)}), 10, 5, 3, 20, 5, 3,
       {11, 15, 20}},
      {"no continuum", join({range(1, 4, 2), range(7, 9, 3)}), 0, 4, 3, 0, 6, 3, {5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s = State{};
    for (const auto& [e, k] : c.kinds) {
      ensure_element(s, e);
      s.ieltyp[static_cast<std::size_t>(e)] = static_cast<std::int16_t>(k);
    }
    s.ncont_card = c.c;
    s.nbeam_card = c.b;
    s.ntruss_card = c.t;
    number_elements(s);
    EXPECT_EQ(s.ncont, c.nc);
    EXPECT_EQ(s.nbeam, c.nb);
    EXPECT_EQ(s.ntruss, c.nt);
    for (int e : c.negative) EXPECT_LT(s.ieltyp[static_cast<std::size_t>(e)], 0) << e;
    for (const auto& [e, k] : c.kinds) EXPECT_EQ(s.ieltyp[static_cast<std::size_t>(e)], k) << e;
  }
}

// A beam numbered among the continuum elements would be given the wrong
// kind by the block numbering.
TEST_F(PxModelTest, OverlappingNumberBlocksAreRefused) {
  for (const auto& [e, k] : range(1, 10, 1)) elements({{e, k}});
  elements({{5, 2}, {11, 2}});
  s.ncont_card = 9;
  s.nbeam_card = 2;
  EXPECT_EQ(stop_code([&] { number_elements(s); }), 100);
  EXPECT_NE(solver().find("LIES OUTSIDE THE BLOCK OF ITS KIND"), std::string::npos);
}

// Every MODELNO, evaluated independently from the card values; a copy of a
// copy takes the final row of the chain's source.
TEST_F(PxModelTest, MaterialRowsOfEveryModel) {
  deck("    6\n"
       "    1     1  0.90000E+01     0\n 0.10000E+06  0.30000E+00  0.50000E+00\n"
       "    2     2  0.10000E+02     0\n 0.20000E+06  0.25000E+00  0.40000E+00\n 0.30000E+01\n"
       "    3     3  0.11000E+02     0\n 0.30000E+06  0.20000E+00  0.60000E+00\n 30.0 10.0 1.0 0.0 2.0 3.0\n"
       "    6     5  0.12000E+02     3\n"
       "    4     4  0.12000E+02     0\n 0.40000E+06  0.35000E+00  0.70000E+00\n 6.0 2.0 3.0 4.0 0.0 5.0 6.0\n"
       "    5     5  0.13000E+02     0\n 1.0 0.5E+06 0.3 -0.25\n 4.0 20.0\n 1 2 3 4 5 6 7 8\n"
       "  999\n");
  s.nmage = 1;
  EXPECT_EQ(MATDATA(s, 0, s.cmat), 6);
  int marker = 0;
  fio::lread(5, marker);
  EXPECT_EQ(marker, 999);  // every model card consumed
  EXPECT_EQ(s.nmat, 6);
  const double d = 3.1416 / 180.0;
  auto row = [&](int m) { return s.cmat[static_cast<std::size_t>(m - 1)]; };
  auto near = [](float got, double want) { EXPECT_NEAR(got, want, 1e-6 * std::max(1.0, std::fabs(want))); };
  near(row(1)[2], -1.0);
  near(row(1)[10], 0.5);
  near(row(2)[5], 2.0);
  near(row(2)[6], 1.0);
  const double sn = std::sin(30.0 * d);
  near(row(3)[4], 6 * sn / (3 - sn));
  near(row(3)[5], 6 * 10.0 * std::cos(30.0 * d) / (3 - sn) - 1000.0);
  near(row(3)[9], 1.0e-10);  // b4 = 0
  near(row(3)[7], 2.0);
  near(row(4)[3], (36.0 / 36 + 2.0) * 9.0);
  near(row(4)[4], 18.0);
  near(row(4)[5], -3.0);
  near(row(4)[9], 1.0e-10);  // b5 = 0
  near(row(5)[3], 0.25);     // the absolute value of a4
  near(row(5)[6], 20.0 * d);
  EXPECT_EQ(s.signed5[4], -0.25f);
  EXPECT_EQ(s.model5[4][7], 8.0f);
  EXPECT_EQ(row(6), row(3));  // the copy
  EXPECT_EQ(s.gammaw[5], 12.0f);
}

// With NMAGE 0 the model cards of every MODELNO are read as the checker
// wrote them, and the row is the elastic one of the first three values; a
// joint set (MODELNO 5) keeps its own row, thickness and curve.
TEST_F(PxModelTest, ElasticRunReadsEveryModelCard) {
  deck("    2\n"
       "    1     3  0.90000E+01     0\n 0.30000E+06  0.20000E+00  0.60000E+00\n 30.0 10.0 1.0 0.0 2.0 3.0\n"
       "    2     5  0.13000E+02     0\n 1.0 0.5E+06 0.3 0.25\n 4.0 20.0\n 1 2 3 4 5 6 7 8\n"
       "  999\n");
  s.nmage = 0;
  MATDATA(s, 0, s.cmat);
  int marker = 0;
  fio::lread(5, marker);
  EXPECT_EQ(marker, 999);
  EXPECT_EQ(s.cmat[0][0], 0.3e6f);
  EXPECT_EQ(s.cmat[0][2], -1.0f);
  EXPECT_EQ(s.cmat[0][4], 0.0f);
  EXPECT_EQ(s.cmat[1][0], 1.0f);
  EXPECT_EQ(s.cmat[1][2], 0.3f);
  EXPECT_EQ(s.cmat[1][3], 0.25f);  // TJ
  EXPECT_EQ(s.cmat[1][10], 0.0f);
  EXPECT_EQ(s.signed5[1], 0.25f);
  EXPECT_EQ(s.model5[1][7], 8.0f);
}

// YB = first moment of the transformed section about the bottom face over
// its transformed area, summed part by part in double precision.
TEST_F(PxModelTest, NeutralAxisOfTheSectionTypes) {
  s.nbtype = 1;
  s.npt = 3;
  s.bmat1[0][0] = 25.0e6f;  // concrete
  s.bmat2[0][0] = 25.0e6f;
  s.bmat2[1][0] = 200.0e6f;  // steel: n_s = 8
  s.bmat2[2][0] = 200.0e6f;  // bars: n_r = 8
  deck("    4\n"
       "    1     0     0     3    10     0  0.0  0.0  0.0  0.0\n 0.3 0.7 2.0 1.0\n"
       "    2     0     0     5    10     0  0.0  0.0  0.0  0.0\n 0.3 0.7 2.0 1.0 0.05 0.001 0.06 0.002\n"
       "    3     0     0    15    10     0  0.0  0.0  0.0  0.0\n 0.2 0.5 0.3 1.5 0.4 1.0\n"
       "    4     0     0    16    10     0  0.0  0.0  0.0  0.0\n 0.2 0.5 0.3 1.5 0.4 1.0\n 0.05 0.0 0.06 0.0\n");
  BSEC1(s);
  ASSERT_EQ(s.nsec, 4);
  struct Part {
    double t, w, y;  // thickness, width, height of its centre above the bottom face
  };
  auto yb = [](std::initializer_list<Part> parts, std::initializer_list<std::pair<double, double>> bars) {
    double a = 0, m = 0;
    for (const Part& p : parts) {
      a += p.t * p.w;
      m += p.t * p.w * p.y;
    }
    for (const auto& [area, y] : bars) {
      a += 8.0 * area;
      m += 8.0 * area * y;
    }
    return m / a;
  };
  EXPECT_NEAR(s.sec.rrow[0][3], yb({{0.3, 2.0, 0.85}, {0.7, 1.0, 0.35}}, {}), 1e-6);
  // Bars at D1 below the top face and D2 above the bottom face.
  EXPECT_NEAR(s.sec.rrow[1][3], yb({{0.3, 2.0, 0.85}, {0.7, 1.0, 0.35}}, {{0.001, 1.0 - 0.05}, {0.002, 0.06}}), 1e-6);
  EXPECT_NEAR(s.sec.rrow[2][3], yb({{0.2, 1.5, 0.9}, {0.5, 0.4, 0.55}, {0.3, 1.0, 0.15}}, {}), 1e-6);
  EXPECT_EQ(s.sec.rrow[3][3], s.sec.rrow[2][3]);  // type 16 without bars
  EXPECT_EQ(s.sec.irow[3][11], 0);
  // Relative widths: Wref is the larger outer width.
  EXPECT_NEAR(s.sec.rrow[0][9], 0.5f, 1e-7);
  EXPECT_NEAR(s.sec.layer[1][1], 0.0005f, 1e-9);  // AS1 / Wref
  EXPECT_EQ(s.sec.irow[0][5] + s.sec.irow[0][9], 10);  // the layer split 3 + 7
  EXPECT_EQ(s.sec.irow[0][5], 3);
}

// The types of one width whose parts count per unit width: bars n_r (15)
// times their area, steel plates n_s (8) times theirs, about the bottom
// face; type 11 measures from the top. The bar rows sit about mid-depth.
TEST_F(PxModelTest, NeutralAxisOfTheSteelAndBarTypes) {
  s.nbtype = 1;
  s.npt = 3;
  s.bmat1[0][0] = 25.0e6f;
  s.bmat2[0][0] = 25.0e6f;
  s.bmat2[1][0] = 200.0e6f;  // n_s = 8
  s.bmat2[2][0] = 375.0e6f;  // n_r = 15
  deck("    5\n"
       "    1     0     0     4    10     0  0.0  0.0  0.0  0.0\n 0.5 0.05 0.001 0.06 0.002 2.0\n"
       "    2     0     0     6    10     0  0.0  0.0  0.0  0.0\n 0.5 0.02 2.0\n"
       "    3     0     0     7    10     0  0.0  0.0  0.0  0.0\n 0.5 0.05 0.001 0.06 0.002 0.02 2.0\n"
       "    4     0     0     8    10     0  0.0  0.0  0.0  0.0\n 0.5 0.05 0.001 0.06 0.002 0.02 2.0\n"
       "    5     0     0    11    10     0  0.0  0.0  0.0  0.0\n 0.5 0.02 2.0\n");
  BSEC1(s);
  ASSERT_EQ(s.nsec, 5);
  struct Piece {
    double area, y;  // transformed area, height of its centre above the bottom
  };
  auto yb = [](std::initializer_list<Piece> pieces) {
    double a = 0, m = 0;
    for (const Piece& p : pieces) a += p.area, m += p.area * p.y;
    return m / a;
  };
  const double tc = 0.5, ts = 0.02, d1 = 0.05, a1 = 0.001, d2 = 0.06, a2 = 0.002, nr = 15, ns = 8, h = tc + ts;
  const double y6 = yb({{tc, tc / 2}, {ns * ts, tc + ts / 2}});
  const double want[5] = {
      yb({{tc, tc / 2}, {nr * a1, tc - d1}, {nr * a2, d2}}),
      y6,
      yb({{tc, tc / 2}, {ns * ts, tc + ts / 2}, {nr * a1, tc - d1}, {nr * a2, d2}}),
      yb({{tc, ts + tc / 2}, {ns * ts, ts / 2}, {nr * a1, tc + ts - d1}, {nr * a2, ts + d2}}),
      h - y6,
  };
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(s.sec.rrow[k][3], want[k], 1e-6) << "section " << k + 1;
  // Bar rows (position, area) of types 4, 7 and 8.
  const double bars[3][4] = {{d1 - tc / 2, a1, tc / 2 - d2, a2},
                             {d1 + ts - h / 2, a1, h / 2 - d2, a2},
                             {d1 - h / 2, a1, h / 2 - (d2 + ts), a2}};
  const int row[3] = {0, 2, 3};
  for (int k = 0; k < 3; ++k) {
    for (int w = 0; w < 4; ++w) EXPECT_NEAR(s.sec.layer[row[k]][w], bars[k][w], 1e-7) << row[k] + 1 << " " << w;
    EXPECT_EQ(s.sec.irow[row[k]][11], 2);
    EXPECT_EQ(s.sec.irow[row[k]][12], 3);
  }
  // Materials of the parts: steel on top for 6 and 7, below for 8 and 11.
  const int top[5] = {1, 2, 2, 1, 1}, bottom[5] = {0, 1, 1, 2, 2};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(s.sec.irow[k][6], top[k]) << k + 1;
    EXPECT_EQ(s.sec.irow[k][10], bottom[k]) << k + 1;
  }
}

// Divisions by zero in the section formulas are input errors.
TEST_F(PxModelTest, SectionsWithoutAreaOrReferenceAreRefused) {
  s.nbtype = 1;
  s.bmat1[0][0] = 0.0f;  // E of row 1
  deck("    1\n    1     0     0     4    10     0  0.0  0.0  0.0  0.0\n 0.3 0.05 0.001 0.06 0.002 1.0\n");
  EXPECT_EQ(stop_code([&] { BSEC1(s); }), 100);
  EXPECT_NE(solver().find("E OF BEAM MATERIAL 1"), std::string::npos);
}

TEST_F(PxModelTest, SectionWithZeroWidthsIsRefused) {
  s.nbtype = 1;
  s.bmat1[0][0] = 1.0f;
  deck("    1\n    1     0     0     3    10     0  0.0  0.0  0.0  0.0\n 0.3 0.7 0.0 0.0\n");
  EXPECT_EQ(stop_code([&] { BSEC1(s); }), 100);
  EXPECT_NE(solver().find("WREF"), std::string::npos);
}

}  // namespace
}  // namespace preppx

namespace preppx {
namespace {

using prep::testing::PrepTest;

class PxSectionTest : public PrepTest {
 protected:
  State s;
  void SetUp() override {
    PrepTest::SetUp();
    open_solver();
    s.npt = 3;
    s.nbtype = 1;
    for (int r = 0; r < 3; ++r) s.bmat1[static_cast<std::size_t>(r)][0] = s.bmat2[static_cast<std::size_t>(r)][0] = 1.0e6f;
    s.bmat2[1][1] = 0.3f;
  }
};

// Equivalent sections: type 19's bar layers from the web-and-flange fit of
// the area and moment (evaluated here in double precision from the fit's
// equations), type 20's three widths reproducing A/W and I/W.
TEST_F(PxSectionTest, EquivalentSections) {
  deck("    2\n"
       "    1     0     0    19    10     0  0.0  0.0  0.0  0.0\n 0.6 0.4 2.0 0.3 0.02\n"
       "    2     0     0    20    10     0  0.0  0.0  0.5  0.5\n 0.6 0.4 2.0 0.3 0.02\n");
  BSEC1(s);
  const double tb = 0.6, tt = 0.4, h = 1.0, a = 0.3 / 2.0, i = 0.02 / 2.0;
  const double e1 = std::min(a / (10 * h), 12 * i / (10 * h * h * h));
  const double e2 = (a - e1 * h) / 2;
  const double q = -((h / 2 - tb) * e1 * h) / e2;
  const double r = (i - e1 * h * h * h / 12 - (h / 2 - tb) * (h / 2 - tb) * e1 * h) / e2;
  const double e3 = std::sqrt((2 * r - q * q) / 4) - q / 2, e4 = e3 + q;
  const auto& l = s.sec.layer[0];
  EXPECT_NEAR(s.sec.rrow[0][5], e1, 1e-6);
  EXPECT_NEAR(l[0], -(tt + e3 - h / 2), 1e-5);
  EXPECT_NEAR(l[1], e2, 1e-6);
  EXPECT_NEAR(l[2], tb + e4 - h / 2, 1e-5);
  EXPECT_EQ(s.sec.flag[0], -1.0f);
  EXPECT_EQ(s.sec.rrow[0][15], 1.0e6f);  // E and V of row 2
  EXPECT_EQ(s.sec.rrow[0][16], 0.3f);
  EXPECT_EQ(s.sec.oox[0], 0.0f);         // type 19 keeps the card's values
  // Type 20: layers 0.2 H, 0.6 H, 0.2 H, the first next to the face at Tb
  // (the fit's order), about the centroid.
  const double t[3] = {0.2 * h, 0.6 * h, 0.2 * h};
  const double y[3] = {tb - 0.1 * h, 0.5 * h - tt, -(tt - 0.1 * h)};
  const double w[3] = {s.sec.rrow[1][5], s.sec.rrow[1][7], s.sec.rrow[1][9]};
  double area = 0, first = 0, second = 0;
  for (int k = 0; k < 3; ++k) {
    area += w[k] * t[k];
    first += w[k] * t[k] * y[k];
    second += w[k] * (t[k] * y[k] * y[k] + t[k] * t[k] * t[k] / 12);
  }
  EXPECT_NEAR(area, a, 1e-5 * a);
  EXPECT_NEAR(first, 0.0, 1e-5);
  EXPECT_NEAR(second, i, 1e-4 * i);
  EXPECT_EQ(s.sec.oox[1], 1.0e30f);
  EXPECT_EQ(s.bmat1[0][2], -1.0f);  // the materials act elastic
  EXPECT_EQ(s.bmat2[2][2], -1.0f);
}

TEST_F(PxSectionTest, SectionsByAreaAndMomentMakeTheirOwnMaterials) {
  deck("    1\n    2     1     3     7  0.5  0.25\n 0.0 2.0 3.0\n");
  BSEC3(s);
  EXPECT_EQ(s.nbmat, 1);
  EXPECT_EQ(s.sec.irow[1], (std::array<int, 13>{2, 1, 3, 3, 1, 2, 2, 6, 2, 2, 2, 0, 0}));
  EXPECT_EQ(s.bmat1[1][4], 1.0e15f);  // k1 = 0
  EXPECT_EQ(s.bmat1[1][5], 2.0f);
  EXPECT_EQ(s.bmat1[1][0], 100.0f);
  EXPECT_EQ(s.bmat1[1][10], 7.0f);
  EXPECT_EQ(s.bmat2[1], s.bmat1[1]);
  EXPECT_EQ(s.sec.rrow[1][0], 7.0f);
  EXPECT_EQ(s.sec.rrow[1][2], 0.5f);  // r1 in the place of WL
  EXPECT_EQ(s.sec.oox[1], 1.0e30f);
}

TEST_F(PxSectionTest, ReinforcedSectionsWithFourBarLayers) {
  s.nsec = 1;
  s.nbtype = 2;
  deck("    1     0     0  0.5  2.0  0.1  0.0  0.0\n 0.4 0.05 0.001 0.06 0.002\n 3.0 0.1 0.0 0.2 0.0\n");
  BSEC4(s);
  EXPECT_EQ(s.sec.irow[0][5], 12);
  EXPECT_EQ(s.sec.irow[0][11], 2);  // NBTYPE 2: two pairs only
  EXPECT_NEAR(s.sec.rrow[0][2], 2.0f * 0.4f, 1e-7);
  EXPECT_NEAR(s.sec.layer[0][0], 0.05f - 0.2f, 1e-7);
  EXPECT_NEAR(s.sec.layer[0][2], 0.2f - 0.06f, 1e-7);
  for (int k = 4; k < 10; ++k) EXPECT_EQ(s.sec.layer[0][static_cast<std::size_t>(k)], 0.0f) << k;
}

// The solver takes at most five pairs per bar set.
TEST_F(PxSectionTest, PartSectionsWithMoreThanFivePairsAreRefused) {
  deck("    1\n    1     0     0  1.0  0.5  0.0  0.0  0.0\n 1 10 0.3 1.0\n 0 0 0.0 0.0\n 1 10 0.2 1.0\n"
       "    6\n    3  0.1 0.1 0.2 0.1 0.3 0.1 0.4 0.1 0.5 0.1 0.6 0.1\n");
  EXPECT_EQ(stop_code([&] { BSEC2(s); }), 100);
  EXPECT_NE(solver().find("NR =           6 IS OUTSIDE 0 TO 5"), std::string::npos);
}

}  // namespace
}  // namespace preppx

namespace preppx {
namespace {

// Node and element numbers above 99,990: refused under the general product
// with its lines, taken under the tunnel products 7 and 8 (tables grown to
// the number read, nodes without a record at five codes of 1).
TEST_F(PxModelTest, NumbersAbove99990ByProductCode) {
  const std::string nodes = "    2\n     1     0     0     1     1     0  0.00000E+00  0.00000E+00\n"
                            "250003     0     0     1     1     0  0.10000E+01  0.00000E+00\n";
  const std::string truss = "    0\n    1\n    1\n    1\n    1     0     0\n 0.10000E-01  0.78500E+02  0.20000E+09  0.00000E+00\n"
                            "100001     1     2     1     0     0     0\n";
  for (int code : {1, 7, 8}) {
    SCOPED_TRACE(code);
    s = State{};
    s.product = code;
    deck(nodes);
    const int stop = stop_code([&] { read_nodes(s); });
    fio::close(5);
    if (code == 1) {
      EXPECT_EQ(stop, 100);
      EXPECT_EQ(solver(), " ************* ERROR IN THE USER INPUT **************\n  ERROR IN CARD 4.2 \n"
                          "  NODE NUMBER      250003 IS OUTSIDE 1 TO 99990\n");
      open_solver();
    } else {
      EXPECT_EQ(stop, -1);
      EXPECT_EQ(s.numnp, 250003);
      ASSERT_EQ(s.code.size(), 250004u);
      EXPECT_EQ(s.code[100000], (std::array<std::int8_t, 5>{1, 1, 1, 1, 1}));
      EXPECT_EQ(s.code[250003], (std::array<std::int8_t, 5>{0, 0, 1, 1, 0}));
    }
    s.numnp = 2;
    deck(truss);
    const int stop2 = stop_code([&] { read_beams_trusses(s); });
    fio::close(5);
    if (code == 1) {
      EXPECT_EQ(stop2, 100);
      EXPECT_EQ(solver(), " ************* ERROR IN THE USER INPUT **************\n  ERROR IN CARD 7.5 \n"
                          "  ELEMENT NUMBER      100001 IS OUTSIDE 1 TO 99990\n");
      open_solver();
    } else {
      EXPECT_EQ(stop2, -1);
      ASSERT_EQ(s.ieltyp.size(), 100002u);
      EXPECT_EQ(s.ieltyp[100001], 3);
    }
  }
}

}  // namespace
}  // namespace preppx
