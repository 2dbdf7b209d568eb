// DISPLT.DAT and THDIS.DAT records from synthetic solution states.
#include "solver/core/output/displacement.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace solver::output {
namespace {

using gruv::testing::TempJobTest;
using Line = std::array<float, 9>;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string l; std::getline(ss, l);) out.push_back(l);
  return out;
}

// Two user nodes and one generated mid-side node (3). Node 1: skeleton X and
// Z on equations 1 and 2, fluid X on 3; node 2: no equations; node 3:
// skeleton Y on equation 4.
struct Model {
  std::vector<std::int32_t> nodcod = std::vector<std::int32_t>(3 * 12, 0);
  std::vector<float> U{1.0f, 2.0f, 3.0f, 4.0f}, V{0.5f, 0.25f, -1.0f, 8.0f}, A{-2.0f, 4.0f, 16.0f, 32.0f};
  NodePrint np;
  Model() {
    auto at = [&](int node, int col) -> std::int32_t& { return nodcod[static_cast<std::size_t>((col - 1) * 3 + node - 1)]; };
    at(1, 1) = 1, at(1, 3) = -2, at(1, 4) = 3, at(3, 2) = 4;
    np.NUMNP = 3, np.NUMNPU = 2, np.IPRNT = 0;
    np.NODCOD = nodcod;
  }
  MotionVectors mv() const { return {U, V, A, {}, {}, {}}; }
};

TEST(NodeLines, BaseMotionByPrintSwitchAndRelativeBase) {
  // UB, VB, AB = (10, 20, 30), (1, 2, 3), (100, 200, 300).
  struct Case {
    std::int32_t IPRNT, NDISB;
    float f;       // base factor on UB and VB
    bool add_acc;  // AB added
  } cases[] = {{0, 0, 0.0f, true}, {1, 1, 1.0f, true}, {0, 2, -1.0f, false}, {1, -2, 0.0f, false}};
  for (const Case& c : cases) {
    Model m;
    m.np.IPRNT = c.IPRNT, m.np.NDISB = c.NDISB;
    m.np.base = {{10, 20, 30}, {1, 2, 3}, {100, 200, 300}};
    Line a{}, f{};
    node_lines(m.np, m.mv(), 1, a, f);
    const float acc = c.add_acc ? 1.0f : 0.0f;
    const Line want{1.0f + c.f * 10, 0, 2.0f + c.f * 30, 0.5f + c.f * 1, 0, 0.25f + c.f * 3,
                                    -2.0f + acc * 100, 0, 4.0f + acc * 300};
    EXPECT_EQ(a, want) << "IPRNT " << c.IPRNT << " NDISB " << c.NDISB;
    EXPECT_EQ(f, (Line{3.0f, 0, 0, -1.0f, 0, 0, 16.0f, 0, 0})) << "fluid line carries no base motion";
    node_lines(m.np, m.mv(), 2, a, f);
    EXPECT_EQ(a, Line{}) << "a node without equations prints zeros, no base motion";
  }
}

TEST(NodeLines, RampZerosRenumberingEmbeddedAndDoublePrecision) {
  Model m;
  Line a{}, f{};
  // Ramp cycles with gravity: all zeros up to NRAMP, values after.
  m.np.NRAMP = 2, m.np.IGRAV = 1, m.np.NCL = 2;
  node_lines(m.np, m.mv(), 1, a, f);
  EXPECT_EQ(a, Line{});
  EXPECT_EQ(f, Line{});
  m.np.NCL = 3;
  node_lines(m.np, m.mv(), 1, a, f);
  EXPECT_EQ(a[0], 1.0f);
  // Renumbering: user node 1 is internal node 3.
  const std::vector<std::int32_t> list{3, 2, 1};
  m.np.IRENUM = 1, m.np.NODE_LIST = list;
  node_lines(m.np, m.mv(), 1, a, f);
  EXPECT_EQ(a, (Line{0, 4.0f, 0, 0, 8.0f, 0, 0, 32.0f, 0}));
  // Embedded node: the table replaces the equations, the fluid line is zero.
  EmbeddedNodes t;
  t.node = {7, 3};
  t.motion = {Line{9, 9, 9, 9, 9, 9, 9, 9, 9}, Line{1, 2, 3, 4, 5, 6, 7, 8, 9}};
  m.np.embedded = &t;
  m.np.IPRNT = 1, m.np.base = {{10, 10, 10}, {1, 1, 1}, {100, 100, 100}};
  node_lines(m.np, m.mv(), 1, a, f);
  EXPECT_EQ(a, (Line{11, 12, 13, 5, 6, 7, 107, 108, 109}));
  EXPECT_EQ(f, Line{});
  // Double precision vectors are read with IOPTDB non-zero.
  Model d;
  const std::vector<double> UD{0.125, 0, 0, 0}, VD{0, 0, 0, 0}, AD{0, 0, 0, 0};
  d.np.IOPTDB = 1;
  node_lines(d.np, {{}, {}, {}, UD, VD, AD}, 1, a, f);
  EXPECT_EQ(a[0], 0.125f);
  EXPECT_EQ(a[6], 0.0f);
}

class DisplacementFiles : public TempJobTest {};

TEST_F(DisplacementFiles, DisplayBlockBytes) {
  Model m;
  fio::open(8, "DISPLT.DAT", fio::Status::Unknown);
  DPRINT(m.np, m.mv(), 1.5f, 8);
  fio::close(8);
  auto sp = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  const std::string Z = " 0.00000E+00";
  std::string zeros;
  for (int k = 0; k < 9; ++k) zeros += Z;
  const std::string want = "\f\n\n  NODAL DISPLACEMENT/VELOCITY/ACCELERATION RESPONSE\n" + sp(7) + "AT TIME =  0.15000E+01\n\n\n\n" +
                           sp(4) + "NODE" + sp(19) + "DISPLACEMENT" + sp(25) + "VELOCITY" + sp(26) + "ACCELERATION\n" + sp(4) +
                           "NUMBER" + sp(7) + "UX" + sp(10) + "UY" + sp(10) + "UZ" + sp(10) + "UX" + sp(10) + "UY" + sp(10) + "UZ" +
                           sp(10) + "UX" + sp(10) + "UY" + sp(10) + "UZ\n\n" +
                           "         1 0.10000E+01" + Z + " 0.20000E+01 0.50000E+00" + Z + " 0.25000E+00-0.20000E+01" + Z +
                           " 0.40000E+01\n" + sp(10) + " 0.30000E+01" + Z + Z + "-0.10000E+01" + Z + Z + " 0.16000E+02" + Z + Z +
                           "\n" + "         2" + zeros + "\n" + sp(10) + zeros + "\n";
  EXPECT_EQ(read("DISPLT.DAT"), want) << "mid-side node 3 is not printed";
}

TEST_F(DisplacementFiles, HistoryNodesInAscendingOrder) {
  struct Case {
    std::vector<std::int32_t> THND;
    std::vector<std::string> nodes;  // node fields written, in order
  } cases[] = {
      {{1, 3}, {"         1", "         3"}},           // a mid-side node is written when listed
      {{3, 3}, {"         3"}},                         // a repeated entry is written once
      {{1, 1, 3}, {"         1", "         3"}},        // ... and does not stop the matching
      {{2, 1, 3}, {"         2"}},                      // an entry below its predecessor ends it
      {{}, {}},
  };
  for (const Case& c : cases) {
    Model m;
    fio::open(14, "THDIS.DAT", fio::Status::Replace);
    DVAPR(m.np, m.mv(), 14, c.THND);
    fio::close(14);
    const auto got = lines(read("THDIS.DAT"));
    ASSERT_EQ(got.size(), 2 * c.nodes.size());
    for (std::size_t k = 0; k < c.nodes.size(); ++k) {
      EXPECT_EQ(got[2 * k].substr(0, 10), c.nodes[k]);
      EXPECT_EQ(got[2 * k + 1].substr(0, 10), std::string(10, ' '));
    }
  }
}

TEST_F(DisplacementFiles, NodeRecordsAreTheSameOnAnyThreadCount) {
  // 1,000 nodes (several chunks and batches, a short last one) with
  // distinct values, a node list with repeats that ends at an entry below
  // its predecessor: the files and record counts at 2 and 7 threads are
  // those of one thread.
  constexpr int kNodes = 1000;
  std::vector<std::int32_t> nodcod(static_cast<std::size_t>(kNodes) * 12, 0);
  std::vector<float> U, V, A;
  for (int n = 1; n <= kNodes; ++n)
    for (int c = 1; c <= 6; ++c) {
      if ((n + c) % 4 == 0) continue;  // freedoms without equations print zeros
      U.push_back(0.37f * static_cast<float>(n * 7 + c));
      V.push_back(-1.3f * static_cast<float>(n + c));
      A.push_back(static_cast<float>(n) / static_cast<float>(c + 3));
      nodcod[static_cast<std::size_t>((c - 1) * kNodes + n - 1)] = static_cast<std::int32_t>(U.size());
    }
  NodePrint np;
  np.NUMNP = np.NUMNPU = kNodes;
  np.NODCOD = nodcod;
  const MotionVectors mv{U, V, A, {}, {}, {}};
  std::vector<std::int32_t> THND;
  for (int n = 1; n <= kNodes; n += 3) THND.push_back(n), THND.push_back(n);
  THND.push_back(5), THND.push_back(999);
  std::string want_d, want_h;
  long want_records = 0;
  for (int threads : {1, 2, 7}) {
    fio::open(8, "DISPLT.DAT", fio::Status::Replace);
    fio::open(14, "THDIS.DAT", fio::Status::Replace);
    DPRINT(np, mv, 2.5f, 8, threads);
    DVAPR(np, mv, 14, THND, NODES_3D, threads);
    const long records = fio::record_number(8) + fio::record_number(14);
    fio::close(8);
    fio::close(14);
    if (threads == 1) {
      want_d = read("DISPLT.DAT"), want_h = read("THDIS.DAT"), want_records = records;
      EXPECT_EQ(lines(want_d).size(), 10u + 2 * kNodes);
      ASSERT_EQ(lines(want_h).size(), 2u * 334);  // 1, 4, ..., 1000; the 5 ends the walk
      EXPECT_EQ(lines(want_h)[2].substr(0, 10), "         4");
    } else {
      EXPECT_TRUE(read("DISPLT.DAT") == want_d) << threads << " threads";
      EXPECT_TRUE(read("THDIS.DAT") == want_h) << threads << " threads";
      EXPECT_EQ(records, want_records) << threads << " threads";
    }
  }
}

TEST(NodeInverse, FirstMatchAndUnlistedNumbers) {
  const std::vector<std::int32_t> list{3, 1, 3, 2};
  const NodeInverse inv(list);
  EXPECT_EQ(inv.user(3), 1);  // first position holding 3
  EXPECT_EQ(inv.user(1), 2);
  EXPECT_EQ(inv.user(2), 4);
  EXPECT_EQ(inv.user(4), 4);  // not in the list: unchanged
  EXPECT_EQ(inv.user(9), 9);
  std::int32_t ni = 3, nj = 4;
  FNODE(ni, nj, inv);
  EXPECT_EQ(ni, 1);
  EXPECT_EQ(nj, 4);
  const NodeInverse none{};
  ni = 3;
  FNODE(ni, nj, none);
  EXPECT_EQ(ni, 3);
}

}  // namespace
}  // namespace solver::output
