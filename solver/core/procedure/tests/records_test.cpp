// A boundary-code change: flipped codes, a linked slave, renewed load lists
// and element records, and the swap of the element-record files.
#include "solver/core/procedure/records.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// Node n, code column c: equation 100 n + c; node 6 column 1 and node 2
// column 8 are flipped by the change.
class MbcodeRecords : public gruv::testing::TempJobTest {
 protected:
  static constexpr int NUMNP = 9;
  static std::int32_t code(int n, int c) { return n < 1 ? 0 : (n == 6 && c == 1) || (n == 2 && c == 8) ? -(100 * n + c) : 100 * n + c; }
  runctl::Gruv3D s;
  std::vector<std::vector<std::int32_t>> recs;
  std::vector<std::int32_t> kinds;
  void SetUp() override {
    TempJobTest::SetUp();
    s.run.NUMNP = NUMNP;
    s.ptr.NODCOD = 1;
    s.NODINT.assign(12 * NUMNP, 0);
    for (int n = 1; n <= NUMNP; ++n)
      for (int c = 1; c <= 12; ++c) s.nodcod(n, c) = (n == 6 && c == 1) || (n == 2 && c == 8) ? -code(n, c) : code(n, c);
    s.ndchg.COUNT = 2, s.ndchg.STEP = 2, s.ndchg.ENTRY = {{6, 1, 0}, {2, 8, 0}};
  }
  std::vector<std::int32_t>& add(int kind) {
    recs.emplace_back(244, 0);
    recs.back()[0] = static_cast<std::int32_t>(recs.size());
    kinds.push_back(kind);
    return recs.back();
  }
  // Runs MBCODE over the records and returns them as unit 3 then reads them.
  std::vector<std::vector<std::int32_t>> run(runctl::SolveSlices& z) {
    fio::open(ELEMENT_UNIT, "F3.TMP", fio::Status::Replace, fio::Form::Unformatted);
    for (const auto& r : recs) fio::uwrite(ELEMENT_UNIT, r);
    z.ELSTS = kinds;
    MBCODE(s, z);
    return read_back();
  }
  std::vector<std::vector<std::int32_t>> read_back() {
    std::vector<std::int32_t> tab(recs.size() * 244);
    TRANS(ELEMENT_UNIT, tab.data(), static_cast<std::int32_t>(recs.size()), 244);
    std::vector<std::vector<std::int32_t>> out;
    for (std::size_t i = 0; i < recs.size(); ++i) out.emplace_back(tab.begin() + 244 * i, tab.begin() + 244 * (i + 1));
    return out;
  }
  // Words from..from+n-1 (1-based) of a record.
  static std::vector<std::int32_t> words(const std::vector<std::int32_t>& r, int from, int n) {
    return {r.begin() + from - 1, r.begin() + from - 1 + n};
  }
};

TEST_F(MbcodeRecords, EveryRecordKindGetsTheNewEquationsWhereItsPassReadsThem) {
  s.run.NCONT = 4, s.run.NBEAM = 1, s.run.NTRUSS = 4;
  auto& solid = add(1);
  for (int k = 0; k < 8; ++k) solid[121 + k] = k + 1;
  auto& shell = add(1);
  shell[146] = 15;
  for (int k = 0; k < 4; ++k) shell[121 + k] = k + 1;
  auto& triangle = add(1);  // a three-node shell: its empty place leaves no gap
  triangle[146] = 12;
  triangle[121] = 5, triangle[122] = 0, triangle[123] = 6, triangle[124] = 7;
  auto& inactive = add(0);  // keeps its record as it was
  for (int k = 0; k < 8; ++k) inactive[121 + k] = k + 1;
  inactive[1] = 77;
  auto& beam = add(2);
  beam[1] = 6, beam[2] = 7;
  auto& plain = add(3);
  plain[1] = 6, plain[2] = 1;
  // Embedded trusses: end I inside a brick, a wedge and a tetrahedron (host
  // nodes by node position, empty positions 0), end J its own node 9; the
  // wedge's truss also slips (MS).
  const std::vector<std::vector<int>> hosts = {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 0, 5, 6, 7, 0}, {1, 2, 3, 0, 5, 0, 0, 0}};
  for (std::size_t h = 0; h < hosts.size(); ++h) {
    auto& t = add(3);
    t[1] = 5, t[2] = 9;
    t[172] = 1;  // NELPI
    t[174] = 1;  // IEMB
    if (h == 1) t[175] = 1;  // MS
    for (int k = 0; k < 8; ++k) t[204 + k] = hosts[h][static_cast<std::size_t>(k)];
  }
  runctl::SolveSlices z{};
  const auto out = run(z);

  using V = std::vector<std::int32_t>;
  auto column = [](const std::vector<int>& nodes, int c, int n) {
    V v(static_cast<std::size_t>(n), 0);
    for (std::size_t k = 0; k < nodes.size(); ++k) v[k] = code(nodes[k], c);
    return v;
  };
  const std::vector<int> brick = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(words(out[0], 2 + 8 * (c - 1), 8), column(brick, c, 8)) << "solid column " << c;
    EXPECT_EQ(words(out[0], 62 + 8 * (c - 1), 8), column(brick, c + 3, 8)) << "solid fluid column " << c;
  }
  auto shell_words = [&](const std::vector<int>& places) {
    V v;
    for (int n : places)
      if (n >= 1)
        for (int c : {1, 2, 3, 7, 8, 9}) v.push_back(code(n, c));
    v.resize(60, 0);
    return v;
  };
  EXPECT_EQ(words(out[1], 2, 60), shell_words({1, 2, 3, 4}));
  EXPECT_EQ(words(out[2], 2, 60), shell_words({5, 0, 6, 7}));
  EXPECT_EQ(out[3], recs[3]) << "inactive record";
  EXPECT_EQ(words(out[4], 5, 12), (V{code(6, 1), code(6, 2), code(6, 3), code(6, 7), code(6, 8), code(6, 9), code(7, 1),
                                     code(7, 2), code(7, 3), code(7, 7), code(7, 8), code(7, 9)}));
  EXPECT_EQ(words(out[5], 4, 6), (V{code(6, 1), code(6, 2), code(6, 3), code(1, 1), code(1, 2), code(1, 3)}));
  EXPECT_EQ(words(out[5], 10, 120), V(120, 0));
  for (std::size_t h = 0; h < hosts.size(); ++h) {
    const auto& t = out[6 + h];
    SCOPED_TRACE(h == 0 ? "brick host" : h == 1 ? "wedge host" : "tetrahedron host");
    for (int c = 1; c <= 3; ++c) {
      EXPECT_EQ(words(t, 4 + 20 * (c - 1), 20), column(hosts[h], c, 20)) << "end I column " << c;
      V own(20, 0);
      own[0] = code(9, c);
      EXPECT_EQ(words(t, 64 + 20 * (c - 1), 20), own) << "end J column " << c;
    }
    EXPECT_EQ(words(t, 124, 6), h == 1 ? (V{code(5, 10), code(5, 11), code(5, 12), code(9, 10), code(9, 11), code(9, 12)})
                                       : V(6, 0));
  }
}

TEST_F(MbcodeRecords, ASecondChangeWritesTheOtherFileAndSwapsBack) {
  s.run.NCONT = 1;
  auto& solid = add(1);
  for (int k = 0; k < 8; ++k) solid[121 + k] = k + 1;
  runctl::SolveSlices z{};
  const auto first = run(z);
  EXPECT_EQ(first[0][6], code(6, 1));
  // The second change flips node 6 back: unit 3 reads F3.TMP again with the
  // new words, unit 888 F888.TMP with those of the first change.
  s.ndchg.ENTRY = {{6, 1, 0}};
  MBCODE(s, z);
  const auto second = read_back();
  EXPECT_EQ(second[0][6], -code(6, 1));
  EXPECT_EQ(std::filesystem::path(fio::file_name(ELEMENT_UNIT)).filename(), "F3.TMP");
  EXPECT_EQ(std::filesystem::path(fio::file_name(OLD_ELEMENT_UNIT)).filename(), "F888.TMP");
  std::vector<std::int32_t> old(244);
  fio::rewind(OLD_ELEMENT_UNIT);
  fio::uread(OLD_ELEMENT_UNIT, old);
  EXPECT_EQ(old, first[0]);
  for (const char* f : {"F3.TMP", "F888.TMP"}) EXPECT_EQ(std::filesystem::file_size(job / f), 984u) << f;
}

}  // namespace
}  // namespace solver::procedure
