// DISPLT.DAT and THDIS.DAT of the 2D solver from synthetic solution states:
// the block layout, the base-motion rules of IPRSW and IELHPS, the ramp
// zeros, the GRUV_JNTE translation and the history-list walk. The expected
// records were checked against gfortran writing the same FORMAT texts.
#include "solver/plane/output/displacement.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"
#include "tests/support/text_lines.h"

namespace solver::plane {
namespace {

using gruv::testing::lines_of;

// Three nodes: node 1 with ISX, ISY on equations 1, 2 and IFX on 3; node 2
// ISY held (-4); node 3 (a mid-side node, not printed) ISX on 5.
struct Model {
  std::vector<std::int32_t> nodcod = std::vector<std::int32_t>(3 * 7, 0);
  std::vector<float> U{1, 2, 3, 4, 5}, V{0.5f, 0.25f, -1, 8, 0}, A{-2, 4, 16, 32, 0};
  std::vector<std::int32_t> list{2, 1, 3};
  plane::NodePrint np;
  Model() {
    auto at = [&](int node, int col) -> std::int32_t& { return nodcod[static_cast<std::size_t>((col - 1) * 3 + node - 1)]; };
    at(1, 1) = 1, at(1, 2) = 2, at(1, 3) = 3, at(2, 2) = -4, at(3, 1) = 5;
    np.NUMNP = 3, np.NUMNPU = 2;
    np.NODCOD = nodcod;
  }
  MotionVectors mv() const { return {U, V, A, {}, {}, {}}; }
};

class PlaneDisplacementTest : public gruv::testing::TempJobTest {
 protected:
  std::string print(const Model& m, float time) {
    fio::open(8, "DISPLT.DAT", fio::Status::Replace);
    DPRINT(m.np, m.mv(), time, 8);
    fio::close(8);
    return read(job / "DISPLT.DAT");
  }
};

TEST_F(PlaneDisplacementTest, BlockHeadingsAndNodeRecords) {
  Model m;
  const std::vector<std::string> got = lines_of(print(m, 1.5f));
  const std::vector<std::string> want = {
      "\f",
      "",
      "  Nodal displacement/velocity/acceleration response",
      "       At time =  0.15000E+01",
      "",
      "",
      "",
      "    Node          Displacement              Velocity              Acceleration",
      "    Number       Ux          Uy          Ux          Uy          Ux          Uy",
      "",
      "         1 0.10000E+01 0.20000E+01 0.50000E+00 0.25000E+00-0.20000E+01 0.40000E+01",
      "           0.30000E+01 0.00000E+00-0.10000E+01 0.00000E+00 0.16000E+02 0.00000E+00",
      // Node 2: the held equation prints by its absolute value.
      "         2 0.00000E+00 0.40000E+01 0.00000E+00 0.80000E+01 0.00000E+00 0.32000E+02",
      "           0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00"};
  EXPECT_EQ(got, want);
  // NUMNP0 = 0: the headings only.
  m.np.NUMNPU = 0;
  EXPECT_EQ(lines_of(print(m, 1.5f)).size(), 10u);
}

TEST_F(PlaneDisplacementTest, BaseMotionByIprswAndIelhps) {
  // Node 1's first record under each rule: U + f UB, V + f VB, A (+ AB).
  struct Case {
    std::int32_t IPRSW, IELHPS;
    const char* line;
  } cases[] = {
      // Relative motion with the base acceleration still added.
      {0, 0, "         1 0.10000E+01 0.20000E+01 0.50000E+00 0.25000E+00 0.98000E+02 0.20400E+03"},
      {1, 1, "         1 0.11000E+02 0.22000E+02 0.15000E+01 0.22500E+01 0.98000E+02 0.20400E+03"},
      // |IELHPS| 2: (m - 1) times the base terms, no base acceleration.
      {0, -2, "         1-0.90000E+01-0.18000E+02-0.50000E+00-0.17500E+01-0.20000E+01 0.40000E+01"},
      {1, 2, "         1 0.10000E+01 0.20000E+01 0.50000E+00 0.25000E+00-0.20000E+01 0.40000E+01"},
  };
  for (const Case& c : cases) {
    Model m;
    m.np.IPRNT = c.IPRSW, m.np.NDISB = c.IELHPS;
    m.np.base = {{10, 20, 0}, {1, 2, 0}, {100, 200, 0}};
    EXPECT_EQ(lines_of(print(m, 1.0f))[10], c.line) << c.IPRSW << " " << c.IELHPS;
  }
}

TEST_F(PlaneDisplacementTest, RampZerosAndRenumberedNodes) {
  Model m;
  // During the ramp cycles with IRESET every value is 0.
  m.np.NRAMP = 5, m.np.IGRAV = 1, m.np.NCL = 5;
  std::vector<std::string> got = lines_of(print(m, 1.0f));
  EXPECT_EQ(got[10], "         1 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00");
  m.np.NCL = 6;
  EXPECT_EQ(lines_of(print(m, 1.0f))[10].substr(10, 12), " 0.10000E+01");
  // IJNTE 1: printed node 1 shows internal node 2's values.
  m.np.NRAMP = 0, m.np.IRENUM = 1, m.np.NODE_LIST = m.list;
  got = lines_of(print(m, 1.0f));
  EXPECT_EQ(got[10], "         1 0.00000E+00 0.40000E+01 0.00000E+00 0.80000E+01 0.00000E+00 0.32000E+02");
  EXPECT_EQ(got[12].substr(0, 22), "         2 0.10000E+01");
}

TEST_F(PlaneDisplacementTest, HistoryNodesOnceEachInListOrder) {
  Model m;
  m.np.NUMNPU = 2;
  const std::vector<std::int32_t> thnd{1, 1, 3};
  fio::open(14, "THDIS.DAT", fio::Status::Replace);
  DVAPR(m.np, m.mv(), 14, thnd);
  fio::close(14);
  const std::vector<std::string> got = lines_of(read(job / "THDIS.DAT"));
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].substr(0, 10), "         1");
  // Node 3 is written though it lies beyond NUMNP0.
  EXPECT_EQ(got[2], "         3 0.50000E+01 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00");
}

}  // namespace
}  // namespace solver::plane
