// A boundary-code change: flipped codes, a linked slave, renewed load lists
// and element records, and the swap of the element-record files.
#include "solver/core/procedure/records.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace solver::procedure {
namespace {

class Mbcode : public gruv::testing::TempJobTest {};

TEST_F(Mbcode, ChangeCycleRenewsCodesListsAndRecordsAndSwapsTheFiles) {
  runctl::Gruv3D s;
  s.run.NUMNP = 3, s.run.NCONT = 1, s.run.NTRUSS = 1, s.run.NPAIR = 1;
  s.ptr.NODCOD = 1;
  s.NODINT.assign(36, 0);
  // Columns 1-3 of nodes 1-3: equations 1..9, node 2 column 1 held.
  for (int c = 1; c <= 3; ++c)
    for (int n = 1; n <= 3; ++n) s.nodcod(n, c) = (c - 1) * 3 + n;
  s.nodcod(2, 1) = -2;
  s.ndchg.COUNT = 1, s.ndchg.STEP = 2, s.ndchg.ENTRY = {{2, 1, 0}};
  fio::open(LINK_UNIT, "F886.TMP");
  fio::lwrite(LINK_UNIT, 3, 1);  // node 3 follows node 1
  fio::open(891, "F891.TMP");
  fio::lwrite(891, 2, 1);
  s.load.CNF.NUM = 1;
  std::vector<std::int32_t> cont(244, 99), truss(244, 0);
  cont[0] = 1;
  std::fill(cont.begin() + 121, cont.begin() + 147, 0);
  cont[121] = 1, cont[122] = 2, cont[123] = 1;  // node slots 1-3
  cont[146] = 0;                                // a solid
  truss[0] = 2, truss[1] = 1, truss[2] = 3;
  fio::open(ELEMENT_UNIT, "F3.TMP", fio::Status::Unknown, fio::Form::Unformatted);
  fio::uwrite(ELEMENT_UNIT, cont);
  fio::uwrite(ELEMENT_UNIT, truss);
  runctl::SolveSlices z{};
  std::vector<std::int32_t> kinds{1, 3}, cnfw{0, 1, 0};
  z.ELSTS = kinds, z.CNF_WORDS = cnfw;
  MBCODE(s, z);
  EXPECT_EQ(s.nodcod(2, 1), 2);
  for (int c = 1; c <= 12; ++c) EXPECT_EQ(s.nodcod(3, c), s.nodcod(1, c)) << c;
  EXPECT_EQ(cnfw[0], 2);
  std::vector<std::int32_t> tab(2 * 244);
  TRANS(ELEMENT_UNIT, tab.data(), 2, 244);
  // Solid: column-1 equations of the 8 slots from word 2, column 2 from 10,
  // column 3 from 18; the fluid words stay 0 (no fluid equations).
  const std::vector<std::int32_t> skel(tab.begin() + 1, tab.begin() + 25);
  EXPECT_EQ(skel, (std::vector<std::int32_t>{1, 2, 1, 0, 0, 0, 0, 0, 4, 5, 4, 0, 0, 0, 0, 0, 7, 8, 7, 0, 0, 0, 0, 0}));
  EXPECT_EQ(tab[61], 0);
  const std::vector<std::int32_t> lmt(tab.begin() + 244 + 3, tab.begin() + 244 + 9);
  EXPECT_EQ(lmt, (std::vector<std::int32_t>{1, 4, 7, 1, 4, 7}));
  // Unit 888 now holds the records from before the change.
  std::vector<std::int32_t> old(244);
  fio::rewind(OLD_ELEMENT_UNIT);
  fio::uread(OLD_ELEMENT_UNIT, old);
  EXPECT_EQ(old[1], 99);
  EXPECT_EQ(std::filesystem::file_size(job / "F888.TMP"), 2u * 984u);
}

TEST_F(Mbcode, ANodeOutsideTheTableInASpoolFileEndsTheRun) {
  runctl::Gruv3D s;
  s.run.NUMNP = 1;
  s.ptr.NODCOD = 1;
  s.NODINT.assign(12, 1);
  fio::open(892, "F892.TMP");
  fio::lwrite(892, 5, 1);
  s.load.DIS.NUM = 1;
  runctl::SolveSlices z{};
  std::vector<std::int32_t> w1{1};
  z.DIS_W1 = w1;
  EXPECT_EQ(stop_code([&] { MBCODE(s, z); }), 1);
  const std::string msg = read(job / "MESSAGE.INP");
  EXPECT_NE(msg.find(" NODE        5 OR CODE COLUMN     1 IS OUT OF RANGE"), std::string::npos) << msg;
  EXPECT_NE(msg.find(" IN F892.TMP, RECORD        1"), std::string::npos) << msg;
}

}  // namespace
}  // namespace solver::procedure
