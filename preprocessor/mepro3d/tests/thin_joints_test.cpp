// Thin joints: the scale factor of the second face and the node move, in
// both precisions, with the order rules of shared nodes.
#include <gtest/gtest.h>

#include <array>

#include "preprocessor/mepro3d/thin_joints.h"

namespace prep3d {
namespace {

struct Nodes {
  WorkArrays w;
  int ioptdb = 0, numnp = 0, numel = 0, ncont = 0, nummp = 0;
  Pass p{w, Deck{}, ioptdb, numnp, numel, ncont, nummp};
  Nodes(int n, int dbl) {
    numnp = n;
    ioptdb = dbl;
    ensure_nodes(w, n, dbl != 0);
  }
  void at(int n, double x, double y, double z) {
    const auto s = static_cast<std::size_t>(n);
    w.x[s] = static_cast<float>(x), w.y[s] = static_cast<float>(y), w.z[s] = static_cast<float>(z);
    if (ioptdb != 0) w.xd[s] = x, w.yd[s] = y, w.zd[s] = z;
  }
};

TEST(ThinJoints, FactorBringsTheSecondFaceToTheThickness) {
  // Kind 5: words 1-4 at z = 0, words 5-8 straight above at z = 0.5;
  // thickness 0.01 gives the factor 0.02 and z = 0.01.
  for (int dbl : {0, 1}) {
    SCOPED_TRACE(dbl);
    Nodes n(8, dbl);
    const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) n.at(k + 1, xy[k][0], xy[k][1], 0.0), n.at(k + 5, xy[k][0], xy[k][1], 0.5);
    ensure_elements(n.w, 1);
    for (int k = 1; k <= 8; ++k) ielcon(n.w, 1, k) = k;
    ielcon(n.w, 1, 10) = 5;
    thin_joint_of(n.p, 1, 0.01f);
    for (int k = 5; k <= 8; ++k) {
      EXPECT_FLOAT_EQ(n.w.thwork[static_cast<std::size_t>(k)], 0.02f);
      EXPECT_EQ(n.w.thnode[static_cast<std::size_t>(k)], k - 4);
    }
    move_thin_joint_nodes(n.p);
    for (int k = 5; k <= 8; ++k) {
      const auto s = static_cast<std::size_t>(k);
      EXPECT_NEAR(n.w.z[s], 0.01f, 1e-7f);
      EXPECT_FLOAT_EQ(n.w.x[s], static_cast<float>(xy[k - 5][0]));
      EXPECT_FLOAT_EQ(n.w.y[s], static_cast<float>(xy[k - 5][1]));
      if (dbl != 0) {
        EXPECT_NEAR(n.w.zd[s], 0.01, 1e-9);
      }
    }
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(n.w.z[static_cast<std::size_t>(k)], 0.0f);
  }
}

TEST(ThinJoints, FaceTableAndDegenerateFaces) {
  // Kind 1 takes its first face from words 5 6 2 1 and its second from 8 7 3 4.
  EXPECT_EQ(joint_face_words(1), (std::array<int, 8>{5, 6, 2, 1, 8, 7, 3, 4}));
  EXPECT_EQ(joint_face_words(6), (std::array<int, 8>{6, 5, 8, 7, 2, 1, 4, 3}));
  Nodes n(8, 0);
  std::vector<float> thwork(9, 0.0f);
  // All nodes in one plane: no distance; coincident N3, N4: no face.
  for (int k = 1; k <= 8; ++k) n.at(k, k % 2, k / 4, 0.0);
  EXPECT_FALSE(COMTHIC({1, 2, 3, 4, 5, 6, 7, 8}, n.w, 0, 0.01f, thwork));
  n.at(5, 0, 0, 1), n.at(6, 1, 0, 1), n.at(7, 1, 1, 1), n.at(8, 0, 1, 1);
  n.at(3, 1, 1, 0), n.at(4, 1, 1, 0), n.at(2, 1, 0, 0);
  EXPECT_FALSE(COMTHIC({1, 2, 3, 4, 5, 6, 7, 8}, n.w, 0, 0.01f, thwork));
  EXPECT_EQ(thwork, std::vector<float>(9, 0.0f));
}

TEST(ThinJoints, SharedNodesKeepTheFirstFactorAndMoveAfterTheirPartner) {
  // Node 3 lies on the second face of a joint (partner 1, factor 0.5) and
  // is the partner of node 5; node 5 belongs to two joints: the factor of
  // the first (0.5) stays, the partner of the last (3) is used. Node 3 moves
  // first, so node 5 follows its moved position.
  Nodes n(5, 0);
  n.at(1, 0, 0, 0), n.at(3, 0, 0, 2), n.at(5, 0, 0, 4);
  n.w.thnode[3] = 1, n.w.thwork[3] = 0.5f;
  n.w.thnode[5] = 3, n.w.thwork[5] = 0.5f;
  move_thin_joint_nodes(n.p);
  EXPECT_FLOAT_EQ(n.w.z[3], 1.0f);
  EXPECT_FLOAT_EQ(n.w.z[5], 2.5f);  // 0.5 * (4 - 1) + 1
  // The first joint's factor is kept for a node met again.
  std::vector<float> thwork(9, 0.0f);
  Nodes m(8, 0);
  for (int k = 1; k <= 4; ++k) m.at(k, k == 2 || k == 3, k >= 3, 0), m.at(k + 4, k == 2 || k == 3, k >= 3, 1);
  ASSERT_TRUE(COMTHIC({1, 2, 3, 4, 5, 6, 7, 8}, m.w, 0, 0.1f, thwork));
  ASSERT_TRUE(COMTHIC({1, 2, 3, 4, 5, 6, 7, 8}, m.w, 0, 0.3f, thwork));
  EXPECT_FLOAT_EQ(thwork[5], 0.1f);
}

}  // namespace
}  // namespace prep3d
