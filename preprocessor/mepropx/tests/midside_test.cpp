// Mid-side node generation and thin elements of the PX pre-processor on
// small models built in memory: node numbers and codes of the generated
// nodes, MidNode.dat read back by the second pass, the thickness factor and
// node moves against hand computations, and the refusals.
#include <cmath>
#include <string>

#include "common/records/midnodepx.h"
#include "common/records/record.h"
#include "preprocessor/common/tests/prep_fixture.h"
#include "preprocessor/mepropx/midside_nodes.h"
#include "preprocessor/mepropx/state.h"

namespace preppx {
namespace {

using prep::testing::PrepTest;
using Codes = std::array<std::int8_t, 5>;

constexpr Codes kFree{0, 0, 1, 1, 1}, kFixedY{0, 1, 1, 1, 1}, kFixedXY{1, 1, 1, 1, 1};

class PxMidsideTest : public PrepTest {
 protected:
  State s;
  void SetUp() override {
    PrepTest::SetUp();
    open_solver();
  }
  void node(int n, Codes c, float x, float y) {
    ensure_node(s, n);
    s.code[static_cast<std::size_t>(n)] = c;
    s.x[static_cast<std::size_t>(n)] = x;
    s.y[static_cast<std::size_t>(n)] = y;
    s.nodflg[static_cast<std::size_t>(n)] = 1;
    s.numnp = std::max(s.numnp, n);
  }
  void element(int e, std::array<int, 4> corners, int matc = 1, float den = 2.0f) {
    ensure_element(s, e);
    auto& w = s.ielnod[static_cast<std::size_t>(e)];
    w = {corners[0], corners[1], corners[2], corners[3], 0, 0, 0, 0, matc};
    s.ieltyp[static_cast<std::size_t>(e)] = 1;
    s.thden[static_cast<std::size_t>(e)] = {1.0f, den};
    s.ncont = std::max(s.ncont, e);
  }
  // Pass 1's generation for the elements in deck order.
  void generate(std::initializer_list<int> order) {
    int i = 0;
    for (int e : order) {
      const int search = i++ == 0 ? 0 : 1;
      if (s.ielnod[static_cast<std::size_t>(e)][3] != 0) QQUAD(s, e, search);
      else QTRIANGLE(s, e, search);
    }
  }
  // The free corners 1 (0,0), 2 (10,0), 3 (10,2), 4 (0,2) of a 10 x 2 rectangle.
  void rectangle() {
    node(1, kFree, 0, 0);
    node(2, kFree, 10, 0);
    node(3, kFree, 10, 2);
    node(4, kFree, 0, 2);
  }
  std::array<int, 4> mid(int e) const {
    const auto& w = s.ielnod[static_cast<std::size_t>(e)];
    return {w[4], w[5], w[6], w[7]};
  }
};

// The error lines as GVPXIP.DAT receives them: list-directed, each with its
// leading blank.
const std::string kBanner = " ************* ERROR IN THE USER INPUT **************\n";


// Six nodes of a 2 x 1 strip; the second quadrilateral runs the shared edge
// 2-5 against or along the first one.
TEST_F(PxMidsideTest, TwoQuadrilateralsShareOneNode) {
  struct Case {
    const char* what;
    std::array<int, 4> second;
    std::array<int, 4> second_mid;
  };
  const Case cases[] = {
      {"opposite orientation", {2, 3, 6, 5}, {11, 12, 13, 8}},
      {"same orientation", {3, 2, 5, 6}, {11, 8, 12, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s = State{};
    node(1, kFixedXY, 0, 0);
    node(2, kFixedY, 1, 0);
    node(3, kFixedY, 2, 0);
    node(4, {1, 0, 1, 1, 1}, 0, 1);
    node(5, kFree, 1, 1);
    node(6, kFree, 2, 1);
    element(1, {1, 2, 5, 4});
    element(2, c.second);
    generate({1, 2});
    EXPECT_EQ(s.nmid, 7);
    EXPECT_EQ(mid(1), (std::array<int, 4>{7, 8, 9, 10}));
    EXPECT_EQ(mid(2), c.second_mid);
    // The shared edge keeps the orientation of the element read first.
    EXPECT_EQ(s.edges.ends(2), (std::array<int, 2>{2, 5}));
    // UPDATE_ID: a code is fixed only where both ends are fixed in it.
    EXPECT_EQ(s.code[7], kFixedY);                   // 1-2
    EXPECT_EQ(s.code[8], kFree);                     // 2-5
    EXPECT_EQ(s.code[10], (Codes{1, 0, 1, 1, 1}));   // 4-1
    for (int n = 7; n <= 13; ++n) EXPECT_EQ(s.nodflg[static_cast<std::size_t>(n)], 1) << n;
  }
}

TEST_F(PxMidsideTest, TriangleGetsThreeNodesAndNoEighth) {
  node(1, kFixedY, 0, 0);
  node(2, kFixedY, 4, 0);
  node(3, kFree, 0, 3);
  element(1, {1, 2, 3, 0});
  s.ielnod[1][7] = 99;  // a stale eighth slot is cleared
  generate({1});
  EXPECT_EQ(s.nmid, 3);
  EXPECT_EQ(mid(1), (std::array<int, 4>{4, 5, 6, 0}));
  EXPECT_EQ(s.code[4], kFixedY);
  EXPECT_EQ(s.code[5], kFree);
}

// More distinct edges than the 2 x NUMNP node slots: all twenty triangles
// over six nodes have 15 edges; the node tables grow with them.
TEST_F(PxMidsideTest, MoreEdgesThanTwiceTheNodesFit) {
  for (int n = 1; n <= 6; ++n) node(n, kFree, static_cast<float>(n), static_cast<float>(n * n));
  int e = 0;
  std::vector<int> order;
  for (int a = 1; a <= 6; ++a)
    for (int b = a + 1; b <= 6; ++b)
      for (int c = b + 1; c <= 6; ++c) {
        element(++e, {a, b, c, 0});
        order.push_back(e);
      }
  for (std::size_t i = 0; i < order.size(); ++i) {
    const int search = i == 0 ? 0 : 1;
    QTRIANGLE(s, order[i], search);
  }
  EXPECT_EQ(s.nmid, 15);
  EXPECT_GE(s.code.size(), 22u);
  EXPECT_EQ(mid(20), (std::array<int, 4>{6 + s.edges.find(4, 5), 6 + s.edges.find(5, 6), 6 + s.edges.find(6, 4), 0}));
  write_midnode_file(s);
  // Node 21 is edge 15 (5-6): the midpoint of (5, 25) and (6, 36).
  EXPECT_EQ(s.x[21], 5.5f);
  EXPECT_EQ(s.y[21], 30.5f);
}

// The second pass takes the nodes and the element slots from MidNode.dat
// as the first wrote them, whatever its own tables hold.
TEST_F(PxMidsideTest, MidNodeFileCarriesNodesAndSlotsToPassTwo) {
  node(1, kFixedY, 0, 0);
  node(2, kFixedY, 2, 0);
  node(3, kFree, 2, 2);
  node(4, kFree, 0, 2);
  element(1, {1, 2, 3, 4});
  element(2, {0, 0, 0, 0});
  s.ieltyp[2] = -1;  // a missing element keeps its record
  generate({1});
  write_midnode_file(s);
  EXPECT_EQ(read(job / "MidNode.dat"),
            "    4\n"
            "     5  0  1  1  1  1  0.1000000E+01  0.0000000E+00      1     2\n"
            "     6  0  0  1  1  1  0.2000000E+01  0.1000000E+01      2     3\n"
            "     7  0  0  1  1  1  0.1000000E+01  0.2000000E+01      3     4\n"
            "     8  0  0  1  1  1  0.0000000E+00  0.1000000E+01      1     4\n"
            "    2\n"
            "    1     5     6     7     8\n"
            "    2     0     0     0     0\n");
  for (int n = 5; n <= 8; ++n) {
    s.code[static_cast<std::size_t>(n)].fill(1);
    s.x[static_cast<std::size_t>(n)] = s.y[static_cast<std::size_t>(n)] = 0.0f;
  }
  s.ielnod[1][4] = 0;
  read_midnode_nodes(s);
  read_midnode_elements(s);
  fio::close(U_MIDNODE);
  EXPECT_EQ(s.code[5], kFixedY);
  EXPECT_EQ(s.x[6], 2.0f);
  EXPECT_EQ(s.y[6], 1.0f);
  EXPECT_EQ(mid(1), (std::array<int, 4>{5, 6, 7, 8}));
  EXPECT_EQ(mid(2), (std::array<int, 4>{0, 0, 0, 0}));
}

// A quadratic element beside a thin one: the thin element 2 (DEN -1, base
// 2-3, T 0.5) moves corner 5 from (1, 1) to (1, 0.5), the mid-side node of
// element 1's edge 2-5 with it, from (1, 0.5) to (1, 0.25); the nodes of
// edges without a moved corner keep the first pass's midpoints.
TEST_F(PxMidsideTest, MidsideNodesFollowTheMovedCorners) {
  node(1, kFixedY, 0, 0);
  node(2, kFixedY, 1, 0);
  node(3, kFixedY, 2, 0);
  node(4, kFree, 0, 1);
  node(5, kFree, 1, 1);
  node(6, kFree, 2, 1);
  element(1, {1, 2, 5, 4});
  element(2, {2, 3, 6, 5}, 2, -1.0f);
  generate({1});
  write_midnode_file(s);
  s.signed5[1] = 0.5f;
  thin_element(s, 2);
  move_thin_nodes(s);
  read_midnode_nodes(s);
  fio::close(U_MIDNODE);
  EXPECT_EQ(s.y[5], 0.5f);
  EXPECT_EQ(s.x[8], 1.0f);   // edge 2-5
  EXPECT_EQ(s.y[8], 0.25f);
  EXPECT_EQ(s.x[9], 0.5f);   // edge 5-4: (1, 0.5) and (0, 1)
  EXPECT_EQ(s.y[9], 0.75f);
  EXPECT_EQ(s.x[7], 0.5f);   // edge 1-2, nothing moved
  EXPECT_EQ(s.y[7], 0.0f);
  EXPECT_EQ(s.y[10], 0.5f);  // edge 4-1
}

TEST_F(PxMidsideTest, MidNodeFileOfAnotherModelIsRefused) {
  node(1, kFree, 0, 0);
  node(2, kFree, 1, 0);
  node(3, kFree, 0, 1);
  element(1, {1, 2, 3, 0});
  generate({1});
  write_midnode_file(s);
  s.nmid = 2;
  EXPECT_EQ(stop_code([&] { read_midnode_nodes(s); }), 100);
  EXPECT_NE(solver().find("  NMID =      3 BUT THE FIRST PASS MADE      2\n"), std::string::npos) << solver();
}

// A 10 x 2 rectangle, corners 1 (0,0), 2 (10,0), 3 (10,2), 4 (0,2), made
// thickness T by moving the two corners of the side opposite side k.
TEST_F(PxMidsideTest, ThinElementFactorsAndMoves) {
  struct Case {
    const char* what;
    float den, t;
    int nthin;
    std::array<float, 8> xy;  // nodes 1 to 4 after the moves
    std::array<float, 4> f;   // factors of nodes 1 to 4
  };
  const Case cases[] = {
      // Side 1-2 is the base; the opposite side is 2 away: f = 0.5 / 2.
      {"DEN -1", -1.0f, 0.5f, 1, {0, 0, 10, 0, 10, 0.5f, 0, 0.5f}, {0, 0, 0.25f, 0.25f}},
      // Side 2-3 is the base; nodes 4 and 1 move towards 3 and 2: f = 0.5 / 10.
      {"DEN -2.7 uses the rotated corners", -2.7f, 0.5f, 1, {9.5f, 0, 10, 0, 10, 2, 9.5f, 2}, {0.05f, 0, 0, 0.05f}},
      {"thickness 0 moves nothing", -1.0f, 0.0f, 0, {0, 0, 10, 0, 10, 2, 0, 2}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s = State{};
    rectangle();
    element(1, {1, 2, 3, 4}, 1, c.den);
    s.signed5[0] = c.t;
    thin_element(s, 1);
    EXPECT_EQ(s.nthin, c.nthin);
    for (int n = 1; n <= 4; ++n) EXPECT_FLOAT_EQ(s.movef[static_cast<std::size_t>(n)], c.f[static_cast<std::size_t>(n - 1)]) << n;
    move_thin_nodes(s);
    for (int n = 1; n <= 4; ++n) {
      // Single-precision arithmetic on values of order 10: within 1e-5.
      EXPECT_NEAR(s.x[static_cast<std::size_t>(n)], c.xy[static_cast<std::size_t>(2 * n - 2)], 1e-5) << n;
      EXPECT_NEAR(s.y[static_cast<std::size_t>(n)], c.xy[static_cast<std::size_t>(2 * n - 1)], 1e-5) << n;
    }
  }
}

// A second thin element on top of the first, moving the same nodes towards
// the same partners, keeps the first element's factor.
TEST_F(PxMidsideTest, SharedMovingNodeKeepsTheFirstFactor) {
  rectangle();
  element(1, {1, 2, 3, 4}, 1, -1.0f);
  element(2, {1, 2, 3, 4}, 2, -1.0f);
  s.signed5[0] = 0.5f;
  s.signed5[1] = 1.0f;
  thin_element(s, 1);
  thin_element(s, 2);
  EXPECT_EQ(s.nthin, 2);
  EXPECT_FLOAT_EQ(s.movef[3], 0.25f);
  EXPECT_EQ(s.partner[3], 2);
  EXPECT_EQ(s.partner[4], 1);
}

TEST_F(PxMidsideTest, UnsoundThinElementsAreRefused) {
  struct Case {
    const char* what;
    std::array<int, 4> corners;
    float den;
    std::array<float, 8> xy;  // nodes 1 to 4
    std::string line;
  };
  const std::array<float, 8> rect{0, 0, 10, 0, 10, 2, 0, 2};
  const Case cases[] = {
      {"code -0.5", {1, 2, 3, 4}, -0.5f, rect, "  THIN ELEMENT      1 HAS NO SIDE CODE -1 TO -4"},
      {"code -5", {1, 2, 3, 4}, -5.0f, rect, "  THIN ELEMENT      1 HAS NO SIDE CODE -1 TO -4"},
      {"triangle", {1, 2, 3, 0}, -1.0f, rect, "  THIN ELEMENT      1 HAS NO FOURTH CORNER"},
      {"base of zero length", {1, 2, 3, 4}, -1.0f, {0, 0, 0, 0, 10, 2, 0, 2}, "  THIN ELEMENT      1 HAS A BASE SIDE OF ZERO LENGTH"},
      {"opposite side on the base line", {1, 2, 3, 4}, -1.0f, {0, 0, 10, 0, 10, 2, 0, -2},
       "  THIN ELEMENT      1 HAS NO HEIGHT OVER ITS BASE SIDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s = State{};
    fio::close(6);
    open_solver();
    for (int n = 1; n <= 4; ++n)
      node(n, kFree, c.xy[static_cast<std::size_t>(2 * n - 2)], c.xy[static_cast<std::size_t>(2 * n - 1)]);
    element(1, c.corners, 1, c.den);
    s.signed5[0] = 0.5f;
    EXPECT_EQ(stop_code([&] { thin_element(s, 1); }), 100);
    EXPECT_EQ(solver(), kBanner + "  ERROR IN CARD 5.4 \n" + c.line + "\n");
  }
}

// Node 3 would move towards node 2 for the first element and towards node 5
// for the second.
TEST_F(PxMidsideTest, NodeMovedTowardsTwoPartnersIsRefused) {
  rectangle();
  node(5, kFree, 20, 2);
  node(6, kFree, 20, 0);
  element(1, {1, 2, 3, 4}, 1, -1.0f);  // moves 3 towards 2, 4 towards 1
  element(2, {6, 5, 3, 2}, 1, -1.0f);  // moves 3 towards 5, 2 towards 6
  s.signed5[0] = 0.5f;
  thin_element(s, 1);
  EXPECT_EQ(stop_code([&] { thin_element(s, 2); }), 100);
  EXPECT_EQ(solver(), kBanner +
                          "  ERROR IN CARD 5.4 \n"
                          "  THIN ELEMENT      2 MOVES NODE      3 TOWARDS      5\n"
                          "  ANOTHER MOVES IT TOWARDS NODE      2\n");
}

}  // namespace
}  // namespace preppx
