// Mid-side node generation: the edges of each solid shape in slot order,
// shared edges, codes of the new nodes and the limit of 4 x NUMNP.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "preprocessor/mepro3d/midside_nodes.h"

namespace prep3d {
namespace {

struct Mesh {
  WorkArrays w;
  int ioptdb = 0, numnp = 0, numel = 0, ncont = 0, nummp = 0;
  Pass p{w, Deck{}, ioptdb, numnp, numel, ncont, nummp};
  explicit Mesh(int nodes) {
    numnp = nodes;
    ensure_nodes(w, nodes, false);
  }
  // A card of group 5.4: corner words 1 to 8 and KS.
  void card(int nel, const std::array<int, 8>& corners, int ks = 0) {
    ensure_elements(w, nel);
    for (int k = 0; k < 8; ++k) ielcon(w, nel, k + 1) = corners[static_cast<std::size_t>(k)];
    ielcon(w, nel, 10) = ks;
    midside_nodes_of(p, nel, nel == 1);
  }
  std::array<int, 12> row(int nel) {
    std::array<int, 12> r{};
    for (int s = 0; s < 12; ++s) r[static_cast<std::size_t>(s)] = midel(w, nel, s + 1);
    return r;
  }
};

TEST(MidsideNodes, EachShapeFillsItsSlotsInEdgeOrder) {
  struct Case {
    const char* name;
    std::array<int, 8> corners;
    int ks, iqmode;
    std::array<int, 12> slots;  // with NUMNP = 8: node 8 + k is the k-th new node
  };
  const std::vector<Case> cases = {
      {"hexahedron", {1, 2, 3, 4, 5, 6, 7, 8}, 0, 0, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"16-node hexahedron", {1, 2, 3, 4, 5, 6, 7, 8}, 0, 16, {9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0}},
      {"wedge", {1, 2, 3, 0, 5, 6, 7, 0}, 0, 16, {9, 10, 11, 0, 12, 13, 14, 0, 15, 16, 17, 0}},
      {"tetrahedron", {1, 2, 3, 0, 5, 0, 0, 0}, -1, 0, {9, 10, 11, 0, 12, 13, 14, 0, 0, 0, 0, 0}},
      {"joint", {1, 2, 3, 4, 5, 6, 7, 8}, 1, 0, {}},
      {"five corners", {1, 2, 3, 0, 5, 6, 0, 0}, 0, 0, {}},
      {"four corners with word 4", {1, 2, 3, 4, 0, 0, 0, 0}, 0, 0, {}},
      {"six corners off the wedge words", {1, 2, 3, 4, 5, 6, 0, 0}, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dimens().iqmode = c.iqmode;
    Mesh m(8);
    m.card(1, c.corners, c.ks);
    EXPECT_EQ(m.row(1), c.slots);
    int made = 0;
    for (int s : c.slots) made += s != 0 ? 1 : 0;
    EXPECT_EQ(m.nummp, made);
  }
  dimens().iqmode = 0;
}

TEST(MidsideNodes, SharedEdgesGetOneNodeWhicheverWayTheyAreListed) {
  // Bricks 1-2-3-4 / 5-6-7-8 and 2-9-10-3 / 6-11-12-7 share the face 2-3-7-6;
  // the second lists the shared edges the other way round (3-2, 7-6).
  Mesh m(12);
  m.card(1, {1, 2, 3, 4, 5, 6, 7, 8});
  m.card(2, {9, 2, 3, 10, 11, 6, 7, 12});
  EXPECT_EQ(m.nummp, 20);
  EXPECT_EQ(m.row(1), (std::array<int, 12>{13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
  // 9-2 new, 2-3 = 14, 3-10 new, 10-9 new, 11-6 new, 6-7 = 18, 7-12, 12-11
  // new, 9-11 new, 2-6 = 22, 3-7 = 23, 10-12 new.
  EXPECT_EQ(m.row(2), (std::array<int, 12>{25, 14, 26, 27, 28, 18, 29, 30, 31, 22, 23, 32}));
  // The edge table keeps each edge as first given.
  EXPECT_EQ(m.w.midwrk[25 - 13], (std::array<std::int32_t, 2>{9, 2}));
}

TEST(MidsideNodes, NewNodesShareTheRestraintsOfBothEnds) {
  Mesh m(8);
  std::fill_n(&nodcod(m.w, 1, 1), 12, std::int8_t{0});
  std::fill_n(&nodcod(m.w, 2, 1), 12, std::int8_t{0});
  nodcod(m.w, 1, 1) = 1;                           // node 1: X only
  nodcod(m.w, 2, 1) = nodcod(m.w, 2, 2) = 1;       // node 2: X and Y
  // Nodes 3 and 4 keep all twelve codes 1 (fully restrained).
  std::int32_t slot = 0;
  UPDATE_NODE(1, 2, slot, m.numnp, m.w, 0, m.nummp, false);
  EXPECT_EQ(slot, 9);
  EXPECT_EQ(std::vector<std::int8_t>(&nodcod(m.w, 9, 1), &nodcod(m.w, 9, 1) + 12),
            (std::vector<std::int8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  UPDATE_NODE(3, 4, slot, m.numnp, m.w, 1, m.nummp, false);
  EXPECT_EQ(slot, 10);
  EXPECT_EQ(std::vector<std::int8_t>(&nodcod(m.w, 10, 1), &nodcod(m.w, 10, 1) + 12),
            std::vector<std::int8_t>(12, 1));
  EXPECT_EQ(m.w.nodsta[10], 1);  // takes part in the equations all the same
}

TEST(MidsideNodes, ExactlyFourTimesTheNodeCountIsAccepted) {
  // Two nodes, eight distinct edges in turn (no search): 4 x NUMNP nodes.
  Mesh m(2);
  std::int32_t slot = 0;
  for (int k = 0; k < 8; ++k) UPDATE_NODE(1, 2, slot, m.numnp, m.w, 0, m.nummp, false);
  EXPECT_EQ(m.nummp, 8);
  EXPECT_EQ(slot, 10);
}

}  // namespace
}  // namespace prep3d
