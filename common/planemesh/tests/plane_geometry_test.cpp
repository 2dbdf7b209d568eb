// Plane geometry of the embedded trusses: the point search on shared nodes,
// edges, box corners, excluded materials and clockwise elements, checked
// against an independent point-in-polygon count on random points; the edge
// cuts and equal segments of CROSS_ELEMENT with their nodes, codes, rows and
// parents; the limits it refuses.
#include "common/planemesh/plane_geometry.h"

#include <memory>
#include <random>

#include "common/cards/cards.h"
#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace planemesh {
namespace {

constexpr ErrorSite kSite{"7.5", 75};

class PlaneGeometryTest : public gruv::testing::TempJobTest {
 protected:
  std::unique_ptr<EmbGeo> g = std::make_unique<EmbGeo>();
  void SetUp() override {
    TempJobTest::SetUp();
    fio::open(6, "MESSAGE.TMP", fio::Status::Unknown);
  }
  void node(int n, float x, float y, std::array<std::int8_t, 7> c = {1, 1, 1, 1, 1, 1, 1}) {
    g->xyz[n] = {x, y, 0};
    std::copy(c.begin(), c.end(), g->codes[n].begin());
    g->numnp = std::max(g->numnp, n);
  }
  void element(int e, std::array<int, 4> corners, int mat = 1) {
    auto& w = g->elem[e];
    std::copy(corners.begin(), corners.end(), w.begin());
    w[8] = mat;
    g->present[e] = 1;
    g->maxel = std::max(g->maxel, e);
  }
  // Unit squares in NR rows and NC columns, counter-clockwise; node (r, c)
  // is r (NC + 1) + c + 1 at (c, r); element (r, c) is r NC + c + 1.
  void grid(int nr, int nc) {
    for (int r = 0; r <= nr; ++r)
      for (int c = 0; c <= nc; ++c) node(r * (nc + 1) + c + 1, float(c), float(r));
    for (int r = 0; r < nr; ++r)
      for (int c = 0; c < nc; ++c) {
        const int a = r * (nc + 1) + c + 1;
        element(r * nc + c + 1, {a, a + 1, a + nc + 2, a + nc + 1});
      }
  }
  std::vector<int> parents(float x, float y, std::array<int, 3> matp = {}) {
    ParentList list{};
    int count = 0;
    EXPECT_TRUE(PARENT_ELEMENT(*g, matp, 1, x, y, 0, list, count));
    return {list.begin(), list.begin() + count};
  }
  // A truss table of card rows.
  TrussTable trusses(std::initializer_list<TrussRow> rows) {
    TrussTable t;
    t.rows = rows;
    t.ntruss = static_cast<int>(rows.size());
    t.mark_rows();
    return t;
  }
};

TEST_F(PlaneGeometryTest, LineRoutinesFollowTheirFormulas) {
  Line eq;
  Vec2 n;
  SETUPPLANE({1, 4}, {1, 5}, eq, n);  // A (1, 1), B (4, 5): length 5
  EXPECT_FLOAT_EQ(n[0], -0.8f);
  EXPECT_FLOAT_EQ(n[1], 0.6f);
  EXPECT_FLOAT_EQ(POINTTEST({1, 1}, eq), 0.0f);
  EXPECT_FLOAT_EQ(POINTTEST({0, 2}, eq), 0.8f + 0.6f);  // N . (P - A)
  int iout = 0;
  FACECHECK(0, 2, iout, {1, 4}, {1, 5});
  EXPECT_EQ(iout, 0);
  FACECHECK(4, 5, iout, {1, 4}, {1, 5});  // on the line: D = 0
  EXPECT_EQ(iout, 1);
  const Vec2 px = COMPUTEINTERSECTION({0, 0}, {2, 0}, PLANEEQUATION({1, 0}, 0.5f, 7));
  EXPECT_FLOAT_EQ(px[0], 0.5f);
  EXPECT_FLOAT_EQ(px[1], 0.0f);
  EXPECT_FLOAT_EQ(LENG2D({1, 1}, {4, 5}), 5.0f);
  Vec2 zero{0, 0};
  VECTORUNIT(zero, 2.0f);
  EXPECT_EQ(zero, (Vec2{0, 0}));
  const int fp[][2] = {{0, 3}, {1, 1}, {2, 5}, {3, 3}, {7, 7}, {-4, 4}};
  for (const auto& c : fp) EXPECT_EQ(FPOINT(c[0]), c[1]) << c[0];
}

TEST_F(PlaneGeometryTest, SharedNodesAndEdgesBelongToEveryElementThere) {
  grid(2, 2);
  EXPECT_EQ(parents(1, 1), (std::vector<int>{1, 2, 3, 4}));  // node shared by four
  EXPECT_EQ(parents(1, 0.5f), (std::vector<int>{1, 2}));     // edge between two
  EXPECT_EQ(parents(0.5f, 1.5f), (std::vector<int>{3}));
  EXPECT_EQ(parents(2.5f, 0.5f), (std::vector<int>{}));
  EXPECT_EQ(parents(1, 1, {0, 1, 0}), (std::vector<int>{}));  // material 1 excluded as MATP2
  g->elem[2][8] = 2;
  EXPECT_EQ(parents(1, 1, {0, 2, 0}), (std::vector<int>{1, 3, 4}));
  // Mode 0 takes the node's coordinates.
  float x = 0, y = 0;
  ParentList list{};
  int count = 1;  // counts on from the caller's value
  ASSERT_TRUE(PARENT_ELEMENT(*g, {}, 0, x, y, 8, list, count));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 2.0f);
  EXPECT_EQ(list[1], 3);
  EXPECT_EQ(list[2], 4);
}

TEST_F(PlaneGeometryTest, TriangleBoxCornerIsRejectedByItsEdges) {
  node(1, 0, 0);
  node(2, 2, 0);
  node(3, 0, 2);
  element(1, {1, 2, 3, 0});
  EXPECT_EQ(parents(2, 2), (std::vector<int>{}));  // on the box, outside the triangle
  EXPECT_EQ(parents(1, 1), (std::vector<int>{1}));  // on the hypotenuse
  EXPECT_EQ(parents(0.5f, 0.5f), (std::vector<int>{1}));
}

TEST_F(PlaneGeometryTest, ClockwiseElementsHoldTheirPoints) {
  grid(1, 2);
  std::swap(g->elem[2][1], g->elem[2][3]);  // element 2 clockwise: 2 6 7 3
  EXPECT_EQ(parents(1.5f, 0.5f), (std::vector<int>{2}));
  EXPECT_EQ(parents(1, 0.5f), (std::vector<int>{1, 2}));
}

TEST_F(PlaneGeometryTest, EleventhParentIsRefusedByTheSearch) {
  node(1, 0, 0);
  node(2, 1, 0);
  node(3, 1, 1);
  for (int e = 1; e <= 11; ++e) element(e, {1, 2, 3, 0});
  float x = 0.9f, y = 0.1f;
  ParentList list{};
  int count = 0;
  EXPECT_FALSE(PARENT_ELEMENT(*g, {}, 1, x, y, 0, list, count));
  EXPECT_EQ(count, 10);
  EXPECT_EQ(stop_code([&] { point_parent(*g, {}, {0.9f, 0.1f}, 5, kSite); }), 75);
  // A list with a bound of its own, and one without (the PX rule): all
  // eleven parents in ascending order.
  std::vector<int> bounded, all;
  EXPECT_FALSE(PARENT_ELEMENT(*g, {}, 1, x, y, 0, 10, bounded));
  EXPECT_EQ(bounded.size(), 10u);
  EXPECT_TRUE(PARENT_ELEMENT(*g, {}, 1, x, y, 0, 0, all));
  EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(point_parent(*g, {}, {0.9f, 0.1f}, 5, kSite, 0), 1);
  EXPECT_EQ(node_parent(*g, {}, 3, kSite, 0), 0);  // eleven elements: none attached
}

// The independent count: a point lies in a polygon when a ray from it
// crosses the polygon's boundary an odd number of times (double precision,
// either orientation).
bool in_polygon(const std::vector<std::array<double, 2>>& poly, double x, double y) {
  bool in = false;
  for (std::size_t a = 0, b = poly.size() - 1; a < poly.size(); b = a++) {
    const auto& p = poly[a];
    const auto& q = poly[b];
    if ((p[1] > y) != (q[1] > y) && x < (q[0] - p[0]) * (y - p[1]) / (q[1] - p[1]) + p[0]) in = !in;
  }
  return in;
}
double edge_distance(const std::vector<std::array<double, 2>>& poly, double x, double y) {
  double d = 1e30;
  for (std::size_t a = 0, b = poly.size() - 1; a < poly.size(); b = a++) {
    const double ex = poly[a][0] - poly[b][0], ey = poly[a][1] - poly[b][1];
    const double t = std::clamp(((x - poly[b][0]) * ex + (y - poly[b][1]) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    d = std::min(d, std::hypot(x - poly[b][0] - t * ex, y - poly[b][1] - t * ey));
  }
  return d;
}

TEST_F(PlaneGeometryTest, PointSearchAgreesWithAnIndependentCountOnAMixedMesh) {
  // A 4 x 3 grid of perturbed nodes; each cell a quadrilateral or two
  // triangles, every third element with its corners reversed (clockwise).
  std::mt19937 rng(29);
  std::uniform_real_distribution<float> jiggle(-0.2f, 0.2f);
  for (int r = 0; r <= 3; ++r)
    for (int c = 0; c <= 4; ++c) node(r * 5 + c + 1, c + jiggle(rng), r + jiggle(rng));
  int e = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const int a = r * 5 + c + 1, b = a + 1, d = a + 6, f = a + 5;
      if ((r + c) % 2 == 0) {
        element(++e, {a, b, d, f});
      } else {
        element(++e, {a, b, d, 0});
        element(++e, {a, d, f, 0});
      }
    }
  for (int k = 1; k <= e; k += 3) {
    auto& w = g->elem[k];
    if (w[3] > 0)
      std::swap(w[1], w[3]);
    else
      std::swap(w[1], w[2]);
  }
  std::uniform_real_distribution<float> px(-0.5f, 4.5f), py(-0.5f, 3.5f);
  int checked = 0, inside = 0;
  for (int n = 0; n < 4000; ++n) {
    const float x = px(rng), y = py(rng);
    std::vector<int> want;
    bool near_edge = false;
    for (int k = 1; k <= e; ++k) {
      std::vector<std::array<double, 2>> poly;
      for (int s = 0; s < corner_count(*g, k); ++s)
        poly.push_back({g->xyz[g->elem[k][s]][0], g->xyz[g->elem[k][s]][1]});
      if (edge_distance(poly, x, y) < 1e-4) near_edge = true;  // single precision decides there
      if (in_polygon(poly, x, y)) want.push_back(k);
    }
    if (near_edge) continue;
    ++checked;
    inside += !want.empty();
    EXPECT_EQ(parents(x, y), want) << x << ", " << y;
  }
  EXPECT_GT(checked, 3500);
  EXPECT_GT(inside, 2000);
}

TEST_F(PlaneGeometryTest, CentreToCentreTrussIsCutOnTheSharedEdge) {
  grid(1, 2);
  node(7, 0.5f, 0.5f);
  node(8, 1.5f, 0.5f);
  g->numnp = 8;
  TrussTable t = trusses({{31, 7, 8, 1, 1, 1, 2}});
  CROSS_ELEMENT(*g, t, {}, 7, 8, 1, 0, 0, kSite);
  ASSERT_EQ(g->nodeb_add, 1);
  EXPECT_EQ(g->xyz[9], (Vec3{1.0f, 0.5f, 0}));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.nemb, 1);
  const TrussRow& a = t.rows[0];
  const TrussRow& b = t.rows[1];
  EXPECT_EQ((std::array<int, 4>{a.i, a.j, a.nelpi, a.nelpj}), (std::array<int, 4>{7, 9, 1, 1}));
  EXPECT_EQ((std::array<int, 8>{b.nel, b.i, b.j, b.matt, b.nodek, b.nelpi, b.nelpj, b.nelno}),
            (std::array<int, 8>{32, 9, 8, 1, 1, 2, 2, 31}));
}

TEST_F(PlaneGeometryTest, EndOutsideTheMeshHasNoParentAtIt) {
  grid(1, 2);
  node(7, -1.0f, 0.5f);  // outside
  node(8, 1.5f, 0.5f);
  g->numnp = 8;
  TrussTable t = trusses({{11, 7, 8, 1}});
  CROSS_ELEMENT(*g, t, {}, 7, 8, 1, 1, 0, kSite);
  // Crossings at x = 0 and x = 1: nodes 9 and 10, rows 1 to 3.
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(g->xyz[9], (Vec3{0.0f, 0.5f, 0}));
  EXPECT_EQ(g->xyz[10], (Vec3{1.0f, 0.5f, 0}));
  EXPECT_EQ((std::array<int, 4>{t.rows[0].j, t.rows[0].nelpi, t.rows[0].nelpj, 0}),
            (std::array<int, 4>{9, 0, 1, 0}));
  EXPECT_EQ((std::array<int, 4>{t.rows[1].i, t.rows[1].j, t.rows[1].nelpi, t.rows[1].nelpj}),
            (std::array<int, 4>{9, 10, 1, 1}));
  EXPECT_EQ((std::array<int, 4>{t.rows[2].i, t.rows[2].j, t.rows[2].nelpi, t.rows[2].nelpj}),
            (std::array<int, 4>{10, 8, 2, 2}));
}

TEST_F(PlaneGeometryTest, TrussThroughANodeGivesOneCrossing) {
  grid(2, 2);
  node(10, 0.5f, 0.5f);
  node(11, 1.5f, 1.5f);
  g->numnp = 11;
  TrussTable t = trusses({{11, 10, 11, 1}});
  CROSS_ELEMENT(*g, t, {}, 10, 11, 1, 0, 0, kSite);
  EXPECT_EQ(g->nodeb_add, 1);
  EXPECT_EQ(g->xyz[12], (Vec3{1.0f, 1.0f, 0}));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].nelpi, 1);
  EXPECT_EQ(t.rows[1].nelpi, 4);
}

TEST_F(PlaneGeometryTest, TrussesThatNeedNoCutKeepTheirRows) {
  grid(1, 2);
  node(7, 1.0f, 0.5f);  // on the shared edge
  node(8, 1.5f, 0.5f);  // inside element 2
  node(9, 1.2f, 0.2f);
  g->numnp = 9;
  struct Case {
    int i, j, ndiv;
  } cases[] = {{7, 8, 0}, {8, 9, 0}, {7, 8, 1}};
  for (const Case& c : cases) {
    TrussTable t = trusses({{1, c.i, c.j, 1, 1, 5, 6}});
    CROSS_ELEMENT(*g, t, {}, c.i, c.j, 1, 0, c.ndiv, kSite);
    EXPECT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].j, c.j);
    EXPECT_EQ(t.rows[0].nelpi, 5);  // set by the caller, kept
    EXPECT_EQ(g->nodeb_add, 0);
  }
}

TEST_F(PlaneGeometryTest, EqualSegmentsAndTheCodeRule) {
  grid(1, 3);
  node(9, 0.0f, 0.5f, {1, 1, 0, 0, 0, 1, 1});  // on the left edge of element 1
  node(10, 3.0f, 0.5f, {1, 0, 0, 0, 0, 1, 1});
  g->numnp = 10;
  TrussTable t = trusses({{5, 9, 10, 2, 3}, {8, 1, 2, 2}});  // word 8 names row 1, not row 2
  CROSS_ELEMENT(*g, t, {}, 9, 10, 1, 0, 3, kSite);
  ASSERT_EQ(g->nodeb_add, 2);
  EXPECT_EQ(g->xyz[11], (Vec3{1.0f, 0.5f, 0}));
  EXPECT_EQ(g->xyz[12], (Vec3{2.0f, 0.5f, 0}));
  for (int n : {11, 12})
    EXPECT_EQ(g->codes[n], (std::array<std::int8_t, MAX_CODES>{1, 0, 0, 0, 0, 1, 1}));
  ASSERT_EQ(t.rows.size(), 4u);
  const TrussRow& a = t.rows[0];
  EXPECT_EQ((std::array<int, 4>{a.j, a.nelpi, a.nelpj, a.nel}), (std::array<int, 4>{11, 1, 1, 5}));
  // New rows numbered on from the last card truss (8).
  const TrussRow& b = t.rows[2];
  EXPECT_EQ((std::array<int, 8>{b.nel, b.i, b.j, b.matt, b.nodek, b.nelpi, b.nelpj, b.nelno}),
            (std::array<int, 8>{9, 11, 12, 2, 3, 1, 2, 5}));
  const TrussRow& c = t.rows[3];
  EXPECT_EQ((std::array<int, 5>{c.nel, c.i, c.j, c.nelpi, c.nelpj}), (std::array<int, 5>{10, 12, 10, 2, 3}));
}

TEST_F(PlaneGeometryTest, LimitsAreRefusedBeforeTheTablesChange) {
  grid(1, 3);
  node(9, 0.5f, 0.5f);
  node(10, 2.5f, 0.5f);
  g->numnp = 10;
  {
    TrussTable t = trusses({{1, 9, 10, 1}});
    EXPECT_EQ(stop_code([&] { CROSS_ELEMENT(*g, t, {}, 9, 10, 1, 0, 101, kSite); }), 75);
  }
  {
    TrussTable t = trusses({{20, 9, 10, 1}});
    t.in_use[22] = 1;  // a beam numbered 22
    EXPECT_EQ(stop_code([&] { CROSS_ELEMENT(*g, t, {}, 9, 10, 1, 0, 0, kSite); }), 75);
    EXPECT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(g->nodeb_add, 0);
  }
  {
    TrussTable t = trusses({{MAX_ELEM, 9, 10, 1}});
    EXPECT_EQ(stop_code([&] { CROSS_ELEMENT(*g, t, {}, 9, 10, 1, 0, 0, kSite); }), 75);
  }
  {
    TrussTable t = trusses({{1, 9, 10, 1}});
    g->numnp = MAX_NODE - 1;  // two new nodes would pass 99,990
    EXPECT_EQ(stop_code([&] { CROSS_ELEMENT(*g, t, {}, 9, 10, 1, 0, 0, kSite); }), 100);
    g->numnp = 10;
  }
  {
    TrussTable t = trusses({{1, 9, 10, 1}});
    t.ntruss = MAX_TRUSS_ROWS - 1;
    t.rows.resize(MAX_TRUSS_ROWS - 1, TrussRow{50, 1, 2, 1});
    t.rows[0] = {1, 9, 10, 1};
    EXPECT_EQ(stop_code([&] { CROSS_ELEMENT(*g, t, {}, 9, 10, 1, 0, 0, kSite); }), 100);
  }
}

// The grown limits of the tunnel products: elements and nodes numbered past
// the dense part of the tables are searched and cut like any others, new
// nodes and rows go past 99,990 and 100,000, and the tables end at 999,999.
TEST_F(PlaneGeometryTest, GrownLimitsCutPastTheFixedOnes) {
  g->limits = GROWN_LIMITS;
  // Three unit squares in a row, elements 150001 to 150003 on nodes 200001..
  // (bottom) and 300001.. (top); the truss runs from (0.5, 0.5) to (2.5, 0.5).
  for (int c = 0; c <= 3; ++c) {
    node(200001 + c, float(c), 0.0f);
    node(300001 + c, float(c), 1.0f);
  }
  for (int c = 0; c < 3; ++c) element(150001 + c, {200001 + c, 200002 + c, 300002 + c, 300001 + c});
  node(400001, 0.5f, 0.5f);
  node(400002, 2.5f, 0.5f);
  EXPECT_EQ(parents(1.0f, 0.5f), (std::vector<int>{150001, 150002}));
  g->numnp = 99990;
  TrussTable t = trusses({{250000, 400001, 400002, 1}});
  t.ntruss = MAX_TRUSS_ROWS;  // the card rows fill the fixed table
  t.rows.insert(t.rows.begin(), MAX_TRUSS_ROWS - 1, TrussRow{1, 1, 2, 1});
  CROSS_ELEMENT(*g, t, {}, 400001, 400002, MAX_TRUSS_ROWS, 0, 0, kSite);
  EXPECT_EQ(g->xyz[99991], (Vec3{1.0f, 0.5f, 0}));
  EXPECT_EQ(g->xyz[99992], (Vec3{2.0f, 0.5f, 0}));
  ASSERT_EQ(t.rows.size(), static_cast<std::size_t>(MAX_TRUSS_ROWS + 2));
  const TrussRow& first = t.rows[MAX_TRUSS_ROWS - 1];
  EXPECT_EQ((std::array<int, 4>{first.j, first.nelpi, first.nelpj, first.nelno}), (std::array<int, 4>{99991, 150001, 150001, 0}));
  const TrussRow& last = t.rows.back();
  EXPECT_EQ((std::array<int, 6>{last.nel, last.i, last.j, last.nelpi, last.nelpj, last.nelno}),
            (std::array<int, 6>{250002, 99992, 400002, 150003, 150003, 250000}));
  {
    TrussTable u = trusses({{GROWN_MAX, 400001, 400002, 1}});  // a new number would pass 999,999
    EXPECT_EQ(stop_code([&] { CROSS_ELEMENT(*g, u, {}, 400001, 400002, 1, 0, 0, kSite); }), 75);
  }
  {
    TrussTable u = trusses({{1, 400001, 400002, 1}});
    g->numnp = GROWN_MAX - 1;  // two new nodes would pass 999,999
    g->nodeb_add = 0;
    EXPECT_EQ(stop_code([&] { CROSS_ELEMENT(*g, u, {}, 400001, 400002, 1, 0, 0, kSite); }), 100);
  }
}

TEST_F(PlaneGeometryTest, MoreThan101CrossingsAreRefused) {
  grid(1, 60);  // 61 vertical edges crossed, each found through two elements
  node(200, 0.5f, 0.5f);
  node(201, 59.5f, 0.5f);
  g->numnp = 201;
  TrussTable t = trusses({{1, 200, 201, 1}});
  EXPECT_EQ(stop_code([&] { CROSS_ELEMENT(*g, t, {}, 200, 201, 1, 0, 0, kSite); }), 75);
}

}  // namespace
}  // namespace planemesh
