// The services of the load-step loop on small fixtures: step loads and
// history channels, activity codes, step ranges and the convergence test,
// the output lists, the element-record update, the truss-node list, the
// temperature increments and the element loop's swap of the state files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "solver/px/procedure/element_loop.h"
#include "solver/px/procedure/step_loads.h"
#include "solver/px/procedure/temperature.h"
#include "solver/px/tests/px_job.h"
#include "solver/px/procedure/truss_nodes.h"
#include "solver/px/procedure/updates.h"

namespace solver::px::testing {
namespace {

// A history at steps 0, 10, 20 with 0, 1, 1 (table LHTAB(2, 3), history 1
// in row 1): step 5 gives half the intensity, steps 10 to 20 all of it.
// Loads on a fixed freedom do nothing; two on one freedom add up; the
// closing pass past the last point takes the last point, any other step
// outside the points is refused.
TEST(StepLoads, SloadFollowsTheHistory) {
  const float T[] = {0, 10, 20}, P[] = {0, 0, 1, 0, 1, 0};
  const LoadHistories table{T, P, 1, 3};
  // Node 1 free in x (equation 1), node 2 fixed; ID(2, 5).
  const std::vector<std::int32_t> ID = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<std::int32_t> LOADI = {1, 1, 1, 2, 1, 1, 1, 1, 1};
  const std::vector<float> LOADV = {8.0f, 100.0f, 2.0f};
  struct Case {
    int step;
    bool closing;
    double want;
  };
  for (const Case& c : {Case{5, false, 5.0}, Case{10, false, 10.0}, Case{13, false, 10.0}, Case{20, false, 10.0},
                        Case{21, true, 10.0}, Case{0, false, 0.0}}) {
    SCOPED_TRACE(c.step);
    double rhs[1] = {-7.0};
    SLOAD(1, 3, c.step, 2, ID, LOADI, LOADV, table, rhs, c.closing);
    EXPECT_DOUBLE_EQ(rhs[0], c.want);
  }
  double rhs[1];
  EXPECT_THROW(SLOAD(1, 3, 21, 2, ID, LOADI, LOADV, table, rhs, false), LoadHistoryNotCovering);
  rhs[0] = 3.0;
  SLOAD(1, 0, 5, 2, ID, LOADI, LOADV, table, rhs, false);
  EXPECT_EQ(rhs[0], 0.0);
}

// Channel 2 of CURVE(3, 2, 2): factor 1 is 5.0E-7 everywhere and becomes
// exactly 0, factor 2 runs from 1 to 3 over steps 0 to 10; channel 0 is
// (1, 1).
TEST(StepLoads, MchxInterpolatesAndDropsTinyFactors) {
  const std::vector<float> CURVE = {0, 9, 9, 1, 9, 9, 0, 5.0e-7f, 1.0f, 10, 5.0e-7f, 3.0f};
  const std::vector<std::int32_t> NPTCH = {2, 2};
  std::array<float, 2> f{};
  MCHX(2, 2, NPTCH, CURVE, 5, f);
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_FLOAT_EQ(f[1], 2.0f);
  MCHX(2, 2, NPTCH, CURVE, 10, f);
  EXPECT_FLOAT_EQ(f[1], 3.0f);
  MCHX(0, 2, NPTCH, CURVE, 99, f);
  EXPECT_EQ(f, (std::array<float, 2>{1.0f, 1.0f}));
}

// NAC 3, NDAC 6: inactive in steps 1 and 2 (3), added in 3 (2), unchanged
// in 4 and 5 (0), removed in 6 (1, IEXCAV set), inactive from 7 (3); every
// code 0 without activity records.
TEST(StepLoads, AdflgCodes) {
  const std::vector<std::int32_t> NAC = {3}, NDAC = {6};
  std::vector<int> codes, removal;
  for (int step = 1; step <= 8; ++step) {
    std::int32_t iexcav = 0;
    codes.push_back(ADFLG(1, 1, step, NAC, NDAC, iexcav));
    removal.push_back(iexcav);
  }
  EXPECT_EQ(codes, (std::vector<int>{3, 3, 2, 0, 0, 1, 3, 3}));
  EXPECT_EQ(removal, (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 0}));
  std::int32_t iexcav = 0;
  EXPECT_EQ(ADFLG(0, 1, 6, NAC, NDAC, iexcav), 0);
  EXPECT_EQ(iexcav, 0);
}

// IRANGE 1 with the range (3.7, 5.2): steps 3, 4, 5 iterate (0), the others
// one pass (1); IRANGE 2 solves every step with one pass; no ranges, or
// IRANGE 0, iterate every step.
TEST(Updates, CkrangeTruncatesItsBounds) {
  PXSTEP p;
  p.IRANGE = 1, p.NRANGE = 1, p.RANGES = {{3.7f, 5.2f}};
  std::vector<int> got;
  for (int step = 1; step <= 7; ++step) got.push_back(CKRANGE(p, step));
  EXPECT_EQ(got, (std::vector<int>{1, 1, 0, 0, 0, 1, 1}));
  p.IRANGE = 2;
  EXPECT_EQ(CKRANGE(p, 4), 1);
  p.IRANGE = 0;
  EXPECT_EQ(CKRANGE(p, 1), 0);
  p.IRANGE = 1, p.NRANGE = 0;
  EXPECT_EQ(CKRANGE(p, 1), 0);
}

// The relative test on single-precision norms, the absolute test on the
// largest increment (equality converges), the iterations that are never
// tested, and the trace lines with IDBCONV 1.
TEST(Updates, ConvckTestsAndTraceLines) {
  struct Case {
    const char* name;
    std::vector<float> du, u;
    int iter, niter, mnewrp;
    float toler;
    int want;
    std::string line;  // the trace line, "" none
  };
  const Case cases[] = {
      {"relative", {0.0003f, 0.0004f}, {0.6f, 0.8f}, 2, 10, 1, 0.001f, 1,
       " ITERATION NO. =     2 RATIO (DU/U) =  0.50000E-03"},
      {"zero U", {0.0f, 0.0f}, {0.0f, 0.0f}, 2, 10, 1, 0.001f, 0, ""},
      {"absolute at the tolerance", {0.005f, -0.01f}, {1, 1}, 3, 10, 1, -0.01f, 1,
       " ITERATION NO. =     3 MAX UI =  0.10000E-01"},
      {"absolute above it", {0.0100001f}, {1}, 3, 10, 1, -0.01f, 0, " ITERATION NO. =     3 MAX UI =  0.10000E-01"},
      {"NITER 1", {0.0f}, {1.0f}, 1, 1, 1, 0.001f, 0, ""},
      {"MNEWRP -1, iteration 2", {0.0f}, {1.0f}, 2, 10, -1, 0.001f, 0, ""},
      {"MNEWRP -1, iteration 3", {0.0f}, {1.0f}, 3, 10, -1, 0.001f, 1,
       " ITERATION NO. =     3 RATIO (DU/U) =  0.00000E+00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PXTRCE d;
    d.DBGLEV = 1, d.DBGCNV = 1;
    std::FILE* out = std::tmpfile();
    fio::set_console_streams(out, stdin);
    const int got = CONVCK(d, static_cast<std::int32_t>(c.du.size()), c.du, c.u, c.iter, c.niter, c.toler, c.mnewrp);
    fio::flush(fio::CONSOLE);
    fio::set_console_streams(stdout, stdin);
    std::rewind(out);
    std::string text;
    for (int ch; (ch = std::fgetc(out)) != EOF;) text.push_back(static_cast<char>(ch));
    std::fclose(out);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(text, c.line.empty() ? "" : c.line + std::string(126 - c.line.size(), ' ') + "\n");
  }
}

// Entries below the step are passed over, a match passes every repeat of
// it, and nothing past NTIME counts.
TEST(OutputLists, ListedStepPassesOverWhatCannotPrint) {
  const std::vector<std::int32_t> list = {2, 1, 4, 4, 6, 9};
  std::size_t index = 0;
  std::vector<int> hits;
  for (int step = 1; step <= 9; ++step)
    if (listed_step(list, 5, index, step)) hits.push_back(step);
  EXPECT_EQ(hits, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(index, 5u);
}

class LoopFiles : public PxJob {};

// UPEGM: a 6-node triangle takes the coordinates of its corners and of the
// nodes at positions 5, 6, 7 in pairs 1 to 6; a beam its length, direction
// and first node; a truss and an element without data keep their records.
TEST_F(LoopFiles, UpegmRewritesTheGeometry) {
  for (int u : {9, 15}) fio::open(u, u == 9 ? "T9.TMP" : "T15.TMP", fio::Status::Replace, fio::Form::Unformatted);
  ELBUF tri{};
  tri.NEL = 1, tri.NNODE = 6;
  tri.MIDPOS[0] = 5, tri.MIDPOS[1] = 6, tri.MIDPOS[2] = 7, tri.MIDPOS[3] = -1;
  const std::int32_t nodes[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  std::copy(nodes, nodes + 8, tri.NODES);
  ELBUF absent = tri;
  absent.NEL = -2;
  BEAMRC beam{};
  beam.NELB = 3, beam.NODEB[0] = 7, beam.NODEB[1] = 8;
  TRUSRC truss{};
  truss.NELTR = 4, truss.NODETR[0] = 1, truss.NODETR[1] = 2, truss.E = 5.0f;
  write_record(9, tri), write_record(9, absent), write_record(9, beam), write_record(9, truss);
  const std::vector<float> X = {0, 2, 0, 1, 1, 0, 1, 4}, Y = {0, 0, 2, 0, 1, 1, 1, 5};
  const std::vector<std::int32_t> ITYPE = {1, -1, 2, 3};
  UPEGM(X, Y, ITYPE, 4, 9, 15);
  fio::rewind(9);
  ELBUF r{}, a{};
  BEAMRC b{};
  TRUSRC t{};
  read_record(9, r), read_record(9, a), read_record(9, b), read_record(9, t);
  EXPECT_EQ(std::vector<float>(r.XY, r.XY + 12), (std::vector<float>{0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0, 1}));
  EXPECT_EQ(std::vector<float>(a.XY, a.XY + 16), std::vector<float>(16, 0.0f));
  EXPECT_FLOAT_EQ(b.BLEN, 5.0f);
  EXPECT_FLOAT_EQ(b.COSB, 0.6f);
  EXPECT_FLOAT_EQ(b.SINB, 0.8f);
  EXPECT_EQ(b.XIB, 1.0f);
  EXPECT_EQ(b.YIB, 1.0f);
  EXPECT_EQ(std::memcmp(&t, &truss, sizeof t), 0);
  EXPECT_THROW(read_record(9, t), fio::EndOfFile);
}

// TRUSS_DISP: an embedded truss gives each hosted end the shape-function
// sum of its host's displacements, plus its slip words with slip; a plain
// truss enters nothing; a node is entered once (its first pair stays), and
// the list grows past 5000 entries.
TEST_F(LoopFiles, TrussNodeList) {
  fio::open(9, "T9.TMP", fio::Status::Replace, fio::Form::Unformatted);
  TRUSRC plain{};
  plain.NODETR[0] = 1, plain.NODETR[1] = 2, plain.LMTR[0] = 1;
  TRUSRC emb{};
  emb.KEMBTR = 1, emb.KSLPTR = 1, emb.NHSTI = 5, emb.NHSTJ = 0;
  emb.NODETR[0] = 7, emb.NODETR[1] = 8;
  emb.SFTRI[0] = 0.25f, emb.SFTRI[1] = 0.75f;
  emb.LMTR[0] = 1, emb.LMTR[1] = 2, emb.LMTR[8] = 3, emb.LMTR[9] = 4, emb.LMTR[32] = 5, emb.LMTR[33] = 6;
  TRUSRC again = emb;
  emb.SFTRI[0] = 0.5f;
  write_record(9, plain), write_record(9, again), write_record(9, emb);
  fio::rewind(9);
  const std::vector<float> U = {4, 8, 16, 32, 0.5f, 0.25f};
  TrussNodes list;
  for (int k = 0; k < 3; ++k) TRUSS_DISP(9, 6, U, list);
  ASSERT_EQ(list.NTDN(), 1);
  EXPECT_EQ(list.ITDN[0], 7);
  EXPECT_EQ(list.TDDSP[0], (std::array<float, 2>{0.25f * 4 + 0.75f * 8 + 0.5f, 0.25f * 16 + 0.75f * 32 + 0.25f}));
  for (int n = 1; n <= 6000; ++n) ADD_TRUS_DISP(list, 100 + n, {static_cast<float>(n), 0.0f});
  EXPECT_EQ(list.NTDN(), 6001);
  EXPECT_EQ(list.TDDSP[6000][0], 6000.0f);
  clear_truss_nodes(list);
  EXPECT_EQ(list.NTDN(), 0);
  ADD_TRUS_DISP(list, 7, {1, 2});
  EXPECT_EQ(list.NTDN(), 1);
}

// The state files swap after every pass, NUMEL 0 included, except after
// iteration 2 of an unconverged step under MNEWRP -1.
TEST_F(LoopFiles, ElpacSwapsTheStateFiles) {
  for (const auto& [u, f] : {std::pair{9, "T9.TMP"}, std::pair{10, "T10.TMP"}, std::pair{11, "T11.TMP"}})
    fio::open(u, f, fio::Status::Replace, fio::Form::Unformatted);
  struct Case {
    int mnewrp, iter, iconv;
    bool swapped;
  };
  for (const Case& c : {Case{-1, 2, 0, false}, Case{-1, 2, 1, true}, Case{-1, 1, 0, true}, Case{1, 2, 0, true}}) {
    GruvPX s;
    s.step.MNEWRP = c.mnewrp;
    s.iter.ITER = c.iter;
    SolveSlices z;
    LoopState st;
    st.ICONV = c.iconv;
    ELPAC(s, z, ElementPasses{}, Printers{}, BandStore{}, st);
    EXPECT_EQ(s.ctrl.NTOLD, c.swapped ? 11 : 10) << c.mnewrp << " " << c.iter << " " << c.iconv;
    EXPECT_EQ(s.ctrl.NTNEW, c.swapped ? 10 : 11);
  }
}

// ELTEMP.DAT with an element at 20, 30, 30 degrees (face B 10, 30, 30) at
// times 5 (read as 0), 10 and 20: one degree a step on face A, two on face
// B, up to step 10, then nothing, also past the end of the file.
TEST_F(LoopFiles, TempincStreamsTheBlocks) {
  write(parent / "ELTEMP.DAT",
        "TEMPERATURES\nOF ONE ELEMENT\n3 1.0E-5\n-1 0.0\nBLOCK 1\n5.0\nNEL IM TA TB\n2 3 20.0 10.0\n-1 0 0 0\n"
        "BLOCK 2\n10.0\nNEL IM TA TB\n2 0 30.0 30.0\n-1 0 0 0\nBLOCK 3\n20.0\nNEL IM TA TB\n2 0 30.0 30.0\n"
        "-1 0 0 0\nEND\n-1.0\n");
  PXTEMP t;
  for (int step = 1; step <= 23; ++step) {
    if (step > 1) TEMPOLD(t, 2);
    TEMPINC(t, static_cast<float>(step), 1.0f, 2);
    const float a = step <= 10 ? 1.0f : 0.0f;
    EXPECT_NEAR(t.DTA[2], a, 1e-5) << step;
    EXPECT_NEAR(t.DTB[2], 2 * a, 1e-5) << step;
    EXPECT_NEAR(t.DTAO[2], step > 1 && step <= 11 ? 1.0f : 0.0f, 1e-5) << step;
  }
  EXPECT_EQ(t.ITEMAT[2], 3);
  EXPECT_EQ(t.ALPHA[3], 1.0e-5f);
  // TEMPGET on a beam of depth 0.5.
  t.DTA[2] = 40, t.DTB[2] = 20, t.DTAO[2] = 10, t.DTBO[2] = 10;
  t.NELT = 2, t.HT = 0.5f;
  TEMPGET(t);
  EXPECT_FLOAT_EQ(t.DTH, 3.0e-4f);
  EXPECT_FLOAT_EQ(t.DKAP, 4.0e-4f);
  EXPECT_FLOAT_EQ(t.DTHO, 1.0e-4f);
  EXPECT_FLOAT_EQ(t.DKAPO, 0.0f);
}

// A temperature file the increments cannot come from ends the run with a
// message (status 1, MESSAGE.INP).
TEST_F(LoopFiles, TempincRefusesWhatItCannotUse) {
  const std::string head = "T\nT\n1 1.0E-5\n-1 0.0\n", b1 = "B\n0.0\nH\n1 1 20.0 20.0\n-1 0 0 0\n";
  struct Case {
    std::string file;  // "" no file
    std::string message;
  };
  const Case cases[] = {
      {"", " THE TEMPERATURE FILE ..\\ELTEMP.DAT IS MISSING"},
      {"T\nT\n1001 1.0\n-1 0\n", " COEFFICIENT NUMBER        1001 IS OUTSIDE 1 TO 1000"},
      {"T\nT\n-1 0\nB\n0.0\nH\n3 1 20.0 20.0\n-1 0 0 0\n", " ELEMENT           3 OF BLOCK     1 IS OUTSIDE 1 TO        2"},
      {"T\nT\n-1 0\nB\n0.0\nH\n1 1001 20.0 20.0\n-1 0 0 0\n", " IM =        1001 OF ELEMENT        1 IS OUTSIDE 0 TO 1000"},
      {head + b1 + "E\n-1.0\n", " THE FILE HOLDS ONLY ONE TEMPERATURE BLOCK"},
      {head + b1 + "B\n0.0\nH\n1 1 20.0 20.0\n-1 0 0 0\n", " THE TIME OF TEMPERATURE BLOCK     2 DOES NOT RISE"},
      {head + b1 + "B\n4.0\nH\n2 1 20.0 20.0\n-1 0 0 0\n",
       " TEMPERATURE BLOCK     2 LISTS OTHER ELEMENTS THAN THE FIRST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fs::remove(parent / "ELTEMP.DAT");
    if (!c.file.empty()) write(parent / "ELTEMP.DAT", c.file);
    PXTEMP t;
    std::FILE* out = std::tmpfile();
    fio::set_console_streams(out, stdin);
    const int stop = stop_code([&] { TEMPINC(t, 1.0f, 1.0f, 2); });
    fio::close_all();
    fio::set_console_streams(stdout, stdin);
    std::fclose(out);
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(status(), 1);
    // The place (but for a missing file), then the problem.
    std::string m;
    for (const auto& l : messages()) m += l + "\n";
    EXPECT_TRUE(contains(m, c.message)) << m;
    EXPECT_EQ(m.starts_with(" ..\\ELTEMP.DAT, LINE "), !c.file.empty()) << m;
  }
}

// The dump routines' lines on ..\T66.DAT.
TEST_F(LoopFiles, DumpLines) {
  fio::open(66, "..\\T66.DAT", fio::Status::Replace);
  const std::int32_t ia[] = {7, -12};
  IDATA(ia, 2);
  const float a[] = {1.5f};
  RDATA(a, 1);
  fio::close(66);
  EXPECT_EQ(read(parent / "T66.DAT"), " I =     1 IDATA =          7\n I =     2 IDATA =        -12\n"
                                      "  I =            1  RDATA =    1.50000000    \n");
}

}  // namespace
}  // namespace solver::px::testing
