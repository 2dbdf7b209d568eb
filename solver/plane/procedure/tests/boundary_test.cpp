// The 2D family's own boundary and update routines on small synthetic
// states: the table window and the half forces of CONFC, the node-code
// change on 105-word records, and UPDISP (shared equations, the explicit
// scheme, the half-space velocity, the coordinate update at a skewed node).
#include "solver/plane/procedure/boundary.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/procedure/records.h"
#include "solver/plane/procedure/update.h"
#include "solver/plane/runctl/element_record.h"
#include "solver/plane/runctl/partition.h"
#include "tests/support/temp_job.h"

namespace solver::plane {
namespace {

// A force block of one history with times 2 and 4 (values 1 and 3) on
// equation 1.
struct Forces {
  BlockCount b{1, 1, 2, 2, 0, 0, 0, 1};
  std::vector<float> t{0, 2, 0, 4}, v{0, 1, 0, 3};
  std::vector<std::int32_t> words{1, 1, 0};
  std::vector<float> amp{10};
};

TEST(PlaneLoads, ForcesFromJustBeforeTheFirstTimeAndHalvedWithIstyp4) {
  Gruv2D s;
  Forces f;
  s.load.CNF = f.b;
  SolveSlices z{};
  z.CNF_WORDS = f.words, z.CNF_VALUES = f.amp, z.CNF_TIMES = f.t, z.CNF_HIST = f.v;
  const Histories h = histories(s, z);
  EXPECT_EQ(h.cnf.LOW, 0.99999f);
  // 0.99999 T(1) <= t: the first interval, extrapolated below T(1).
  struct Case {
    float t;
    std::int32_t istyp;
    float want;
  } cases[] = {{1.99999f, 3, 10 * (1 + (1.99999f - 2) * 1)}, {3.0f, 3, 20.0f}, {3.0f, 4, 10.0f}, {1.9999f, 3, 0.0f},
               {4.00003f, 3, 10 * (1 + (4.00003f - 2) * 1)}, {4.0001f, 3, 0.0f}};
  for (const Case& c : cases) {
    s.run.ISTYP = c.istyp;
    float rlf = 0;
    CONFC(s, z, h.cnf, c.t, &rlf);
    EXPECT_FLOAT_EQ(rlf, c.want) << c.t << " " << c.istyp;
  }
}

class PlaneRecordsTest : public gruv::testing::TempJobTest {};

TEST_F(PlaneRecordsTest, CodeChangeRenewsTheEquationWordsOfEveryKindAndSwapsTheFiles) {
  // Four nodes, seven columns; node 4's ISY held (-5) until the change,
  // node 3's ISX active (3) and fixed by it.
  Gruv2D s;
  s.run.NUMNP = 4, s.run.NCONT = 2, s.run.NBEAM = 1, s.run.NTRUSS = 1, s.run.NUMEL = 4;
  s.ptr.NODCOD = 1;
  s.NODINT.assign(7 * 4, 0);
  const int codes[4][7] = {{1, 2, 0, 0, 6, 0, 0}, {7, 8, 0, 0, 9, 0, 0}, {3, 4, 0, 0, 0, 0, 0}, {0, -5, 0, 0, 0, 0, 0}};
  for (int n = 1; n <= 4; ++n)
    for (int c = 1; c <= 7; ++c) s.nodcod(n, c) = codes[n - 1][c - 1];
  s.load.CODCHG = {2, 2, {{4, 2, 0}, {3, 1, 1}}};
  s.load.CNF.NUM = 1;
  fio::open(891, "F891.TMP");
  fio::lwrite(891, 4, 2);
  std::vector<std::int32_t> ieltp{1, -1, 2, 3}, cnfw{0, 1, 0};
  SolveSlices z{};
  z.NUMNP = 4, z.NODCOD = std::span<std::int32_t>(s.NODINT), z.IELTP = ieltp, z.CNF_WORDS = cnfw;
  namespace cw = elrec::cont;
  std::vector<std::int32_t> cont(105, 0), gone(105, 77), beam(105, 0), truss(105, 0);
  cont[0] = 1, cont[cw::NNODE - 1] = 3;
  cont[cw::NODE - 1] = 3, cont[cw::NODE] = 4, cont[cw::NODE + 1] = 1;
  gone[0] = -2;
  beam[0] = 3, beam[elrec::beam::I - 1] = 1, beam[elrec::beam::J - 1] = 4;
  truss[0] = 4, truss[elrec::truss::I - 1] = 4, truss[elrec::truss::J - 1] = 2;
  fio::open(3, "F3.TMP", fio::Status::Replace, fio::Form::Unformatted);
  for (const auto* r : {&cont, &gone, &beam, &truss}) fio::uwrite(3, *r);
  MBCODE(s, z);
  EXPECT_EQ(s.nodcod(4, 2), 5);
  EXPECT_EQ(s.nodcod(3, 1), -3);
  EXPECT_EQ(cnfw[0], 5);
  std::vector<std::int32_t> tab(4 * 105);
  procedure::TRANS(3, tab.data(), 4, 105);
  // Continuum: ISX of the packed nodes 3, 4, 1 from word 2, ISY from word
  // 2 + 3, the fluid words 0.
  EXPECT_EQ(std::vector<std::int32_t>(tab.begin() + 1, tab.begin() + 7), (std::vector<std::int32_t>{-3, 0, 1, 4, 5, 2}));
  // The removed element's record is kept as it was.
  EXPECT_EQ(std::vector<std::int32_t>(tab.begin() + 105 + 1, tab.begin() + 105 + 6), (std::vector<std::int32_t>(5, 77)));
  // Beam: ISX ISY IRZ of I, then of J; truss: ISX ISY of I and J, then 0.
  EXPECT_EQ(std::vector<std::int32_t>(tab.begin() + 210 + 3, tab.begin() + 210 + 9), (std::vector<std::int32_t>{1, 2, 6, 0, 5, 0}));
  EXPECT_EQ(std::vector<std::int32_t>(tab.begin() + 315 + 3, tab.begin() + 315 + 9), (std::vector<std::int32_t>{0, 5, 7, 8, 0, 0}));
  // Unit 888 holds the records from before the change.
  std::vector<std::int32_t> old(105);
  fio::rewind(procedure::OLD_ELEMENT_UNIT);
  fio::uread(procedure::OLD_ELEMENT_UNIT, old);
  EXPECT_EQ(old, cont);
}

TEST(PlaneUpdate, SharedEquationsExplicitSchemeHalfSpaceAndSkewedNode) {
  // Nodes 1 and 2 share equations 1 and 2 (a tied pair); node 3 on
  // equations 3 and 4, in the skew row of a side along (0.6, 0.8).
  Gruv2D s;
  s.run.NUMNP = 3, s.run.NEQ = 4, s.run.NSIDE = 1, s.run.IUPDG = 1;
  s.ptr.NODCOD = 1, s.ptr.X = 1, s.ptr.Y = 4;
  s.NODINT.assign(21, 0);
  s.nodcod(1, 1) = s.nodcod(2, 1) = 1, s.nodcod(1, 2) = s.nodcod(2, 2) = 2;
  s.nodcod(3, 1) = 3, s.nodcod(3, 2) = 4;
  s.NODREA.assign(6, 0.0f);
  s.load.IELHPS = -1, s.load.ELH_EQN = 3;
  std::vector<std::int32_t> skew{1, 0, 0, 0, 0, 9, 3, 0};
  std::vector<float> dir{0.6f, 0.8f};
  SolveSlices z{};
  z.SKEW_INT = skew, z.SKEW_REAL = dir;
  std::vector<float> UI{1, 2, 3, 4}, U(4, 0.0f), V(4, 0.0f), A(4, 0.0f), D{0.5f, 0, 0, 0};
  const procedure::UpdateVectors uv{UI.data(), U.data(), V.data(), A.data(), D.data()};
  // The explicit scheme with DT 0.5: V = (UI + d) / (2 DT), A = (UI - d) / DT^2, d = UI.
  UPDISP(s, z, uv, 2, 0.5f);
  EXPECT_EQ(U, (std::vector<float>{1, 2, 3, 4}));  // each equation once
  EXPECT_EQ(V, (std::vector<float>{1.5f, 2, 3, 4}));
  EXPECT_EQ(A, (std::vector<float>{2, 8, 12, 16}));
  EXPECT_EQ(D, UI);
  EXPECT_EQ(s.load.HSPSTATE[2], 3.0f);
  // Nodes 1 and 2 move by their increments, node 3 along its side by its x
  // increment 3.
  EXPECT_EQ(std::vector<float>(s.NODREA.begin(), s.NODREA.begin() + 3), (std::vector<float>{1, 1, 3 * 0.6f}));
  EXPECT_EQ(std::vector<float>(s.NODREA.begin() + 3, s.NODREA.end()), (std::vector<float>{2, 2, 3 * 0.8f}));
}

TEST(PlaneStorage, MatrixUioldAndPreviousIncrementForTheRunAndItsStage) {
  struct Case {
    std::int32_t nsym, stage;  // stage NSYM' (-1: no stage)
    std::int64_t words;
    bool uiold, d;
  } cases[] = {{0, -1, 30, true, false}, {2, -1, 20, false, true}, {2, 1, 60, true, true}, {0, 2, 30, true, true}};
  for (const Case& c : cases) {
    Gruv2D s;
    s.run.NEQ = 10, s.eq.NAD = 30, s.run.NSYM = c.nsym, s.run.MBAND = 4, s.step.ITMAX = 1234;
    if (c.stage >= 0) s.stage.NSWCL = 5, s.stage.NSYNEW = c.stage;
    SCOPED_TRACE(std::to_string(c.nsym) + " " + std::to_string(c.stage));
    EXPECT_EQ(matrix_length(s), c.words);
    EXPECT_EQ(uiold_needed(s), c.uiold);
    layout_second_partition(s);
    EXPECT_EQ(s.sizes.N_UIO, c.d ? 10 : 0);
    // The diagonal form searches no couplings; a stage to a profile keeps MBAND.
    EXPECT_EQ(s.run.MBAND, c.nsym == 2 && c.stage < 0 ? 1 : 4);
  }
}

}  // namespace
}  // namespace solver::plane
