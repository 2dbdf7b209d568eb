// The PX solver run in process on the PX sample's solver input (the file
// MeproPXi writes for samples/px, checked byte for byte by the chain test):
// what it reads, the storage choice at its boundary, the dimension check,
// the refusals of bad records, the end of the run and the trace.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/px/runctl/end_of_run.h"
#include "solver/px/tests/px_job.h"
#include "tests/support/text_lines.h"

namespace solver::px::testing {
namespace {

using PxRun = PxJob;

// This run sets the baseline the later tests vary: the unchanged sample must be accepted, and the
// arrays handed to the analysis are compared with values worked out from its records. A stop of -1
// goes with status 0 and a completed run, while the refused runs further down give 1 for both.
TEST_F(PxRun, SampleIsReadToItsClosingZero) {
  const Outcome o = run_px(sample());
  // ASSERT ends the test here because, after a refused run, seen would hold no analysis input
  // worth comparing. The console text is streamed out so that the refusal message shows up in the
  // failure.
  ASSERT_EQ(o.stop, -1) << o.console;
  EXPECT_EQ(status(), 0);
  ASSERT_TRUE(seen.called);
  EXPECT_EQ(seen.NEQ, 13);
  EXPECT_EQ(seen.MBAND, 8);
  EXPECT_EQ(seen.NSOL, 0);
  // In core the band takes MBAND words per equation, 8 x 13 = 104, and the right-hand side one
  // word per equation. The storage test below meets the same 104 on its in-core case.
  EXPECT_EQ(seen.band_words, 8u * 13u);
  EXPECT_EQ(seen.rhs_words, 13u);
  // Equation numbers node by node in code order (x, y, rotation, slips).
  const std::vector<std::int32_t> id = {1, 5, 6, 11, 0, 0,  2, 0, 7, 12, 0, 0, 3, 0, 8,
                                        13, 0, 0, 4, 0, 9, 0, 0, 0, 0, 0, 10, 0, 0, 0};
  // The list holds six nodes per code, not five codes per node: its first six entries are the x
  // numbers of nodes 1 to 6. Node 1 therefore finds 1, 2, 3, 4 at places 0, 6, 12 and 18, node 2
  // has just 5, node 3 has 6 to 10 and node 4 has 11 to 13. A 0 means no equation, and the highest
  // number equals NEQ.
  EXPECT_EQ(seen.ID, id);
  // One entry per element. The joint, element 2, shares kind 1 with the continuum element 1, so
  // ITYPE alone does not tell the two apart; elements 3 and 4 are beams and element 5 is the
  // truss.
  EXPECT_EQ(seen.ITYPE, (std::vector<std::int32_t>{1, 1, 2, 2, 3}));
  EXPECT_EQ(seen.NAC, (std::vector<std::int32_t>{1, 1, 1, 1, 0}));
  EXPECT_EQ(seen.NDAC, (std::vector<std::int32_t>{6, 6, 6, 6, 32000}));
  EXPECT_EQ(seen.ICHAN, (std::vector<std::int32_t>{1, 1, 1, 1, 0}));
  // The load and channel blocks: LOADI(3, 1), LHTAB(2, 2) history 1 in row 1.
  EXPECT_EQ(seen.LOADI, (std::vector<std::int32_t>{3, 2, 1}));
  EXPECT_EQ(seen.LOADV, (std::vector<float>{-10.0f}));
  EXPECT_EQ(seen.LHSTEP, (std::vector<float>{1.0f, 4.0f}));
  // The table is stored by columns, one column per step point of LHSTEP: history 1 has 0.5 at step
  // 1 and 1.0 at step 4. The zeros between them are row 2, which no history of the sample fills.
  EXPECT_EQ(seen.LHTAB, (std::vector<float>{0.5f, 0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(seen.NPTCH, (std::vector<std::int32_t>{2}));
  // NPTCH gives the channel two points and each point takes three values with its step first: (0,
  // 1, 1) and (5, 1, 1). The second point lies past the sample's last step, 4, so the channel
  // covers the whole run.
  EXPECT_EQ(seen.CURVE, (std::vector<float>{0, 1, 1, 5, 1, 1}));
  EXPECT_TRUE(contains(o.console, " RELEM: MBAND =            8\n")) << o.console;
  EXPECT_TRUE(contains(o.console, "  Masp = 3001\n")) << o.console;
  EXPECT_TRUE(contains(o.console, "  IN-CORE SOLUTION \n")) << o.console;
  EXPECT_EQ(read(kvdata / "TITLE.DAT"),
            "PX SAMPLE: TWO SOIL SETS, A BEAM ROW AND A TRUSS" + std::string(32, ' ') + "\n" + "  IN-CORE SOLUTION " +
                std::string(61, ' ') + "\n        1001\n");
  EXPECT_EQ(read(job / "ERROR.TMP"), " Program is finished successfully\n");
  EXPECT_FALSE(fs::exists(job / "STIFF.TMP"));
}

// The node records place themselves by their numbers: the sample's six in
// reverse or shuffled give the same equations, coordinates and NEQ as in
// node order.
TEST_F(PxRun, NodeRecordsInAnyOrder) {
  const std::string text = sample();
  const auto lines = gruv::testing::lines_of(text);
  constexpr int first = 18;  // the node records are lines 18 to 23
  // These two checks pin the constant above to the sample. If a record were added ahead of the
  // nodes, the test would stop here instead of shuffling records of another kind.
  ASSERT_EQ(lines[first - 1].substr(0, 6), "     1");
  ASSERT_EQ(lines[first + 4].substr(0, 6), "     6");
  const Outcome in_order = run_px(text);
  ASSERT_EQ(in_order.stop, -1) << in_order.console;
  // A copy is needed because the runs in the loop fill seen again.
  const Seen want = seen;
  for (const std::vector<int>& order : {std::vector<int>{6, 5, 4, 3, 2, 1}, std::vector<int>{4, 1, 6, 2, 5, 3}}) {
    SCOPED_TRACE(order[0]);
    std::string t = text;
    for (int k = 0; k < 6; ++k)
      t = with_line(t, first + k, lines[static_cast<std::size_t>(first - 2 + order[static_cast<std::size_t>(k)])]);
    const Outcome o = run_px(t);
    ASSERT_EQ(o.stop, -1) << o.console;
    EXPECT_EQ(seen.NEQ, want.NEQ);
    EXPECT_EQ(seen.ID, want.ID);
    EXPECT_EQ(seen.X, want.X);
    EXPECT_EQ(seen.Y, want.Y);
  }
}

// The control records' rules: the banner by product code, the title cut to
// 49 characters, NITER at least 2 under MNEWRP -1, MIDFLG, and the tables
// of the element input.
TEST_F(PxRun, ControlRecordsAndTables) {
  struct Case {
    const char* code;
    std::string banner;  // "" none
    int mnewrp, niter, want_niter;
  };
  const std::string x60(60, 'X');
  // NITER is raised only where it is too small: under MNEWRP -1 a 1 becomes 2 but a 5 stays 5, and
  // under MNEWRP 1 the 10 is untouched. Code 2 stands for a product code without a banner, where
  // the title follows the blank line directly.
  for (const Case& c : {Case{"1", "  G R U V - PX (VERSION 1.0)  Program is running - - - \n", 1, 10, 10},
                        Case{"7", "  L U M O (VERSION 1.0)      Program is running - - - \n", -1, 1, 2},
                        Case{"8", "  L U M O plus (VERSION 1.0) Program is running - - - \n", -1, 5, 5},
                        Case{"2", "", 1, 10, 10}}) {
    SCOPED_TRACE(c.code);
    write(kvdata / "PROGRAM.DAT", std::string(c.code) + "\n");
    std::string text = with_line(sample(), 2, x60);
    // Words 6 and 7 of this record are NITER and MNEWRP, the two that vary between the cases. The
    // values are separated by single blanks, so the case also relies on the record being read by
    // value and not by column.
    text = with_line(text, 4, "0 4 1 2 1 " + std::to_string(c.niter) + " " + std::to_string(c.mnewrp) + " 0.001");
    const Outcome o = run_px(text);
    ASSERT_EQ(o.stop, -1) << o.console;
    const std::string head = "  \n" + c.banner + std::string(49, 'X') + "\n";
    EXPECT_EQ(o.console.substr(0, head.size()), head);
    // The 81 characters are one 80-column line and its line end: 49 of the 60 X survive and 31
    // blanks fill the rest.
    EXPECT_EQ(read(kvdata / "TITLE.DAT").substr(0, 81), std::string(49, 'X') + std::string(31, ' ') + "\n");
    EXPECT_EQ(last->step.NITER, c.want_niter);
  }
  // The tables are looked at once, after the loop, in the state the last case left. That is enough
  // because the cases change the product code, NITER and MNEWRP but none of the records these
  // tables come from.
  const PXSTEP& p = last->step;
  EXPECT_EQ(p.MIDFLG, 0);
  EXPECT_EQ(p.ITHS, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(p.ITHD, (std::vector<std::int32_t>{5}));
  EXPECT_EQ(p.IPSTEP, (std::vector<std::int32_t>{2, 4}));
  ASSERT_EQ(p.RANGES.size(), 1u);
  EXPECT_EQ(p.RANGES[0][1], 2.0f);
  const Tables& t = last->tab;
  ASSERT_EQ(t.TRACT.size(), 1u);
  // The row reads element 1, side 3, load history 1, KD 1, then the traction values. The order of
  // words 3 and 4 is easy to swap; the refusal cases below confirm it, since a 2 in word 3 is
  // reported as the load history and an 8 in word 4 as KD.
  EXPECT_EQ(t.TRACT[0], (std::array<float, 8>{1, 3, 1, 1, -10, -10, 0, 0}));
  EXPECT_EQ(t.PMAT(1, 2), 1.0f);  // the joint set: JTYPE, TJ
  // PMAT is indexed by word, then set. The set number that opens the record is not counted, so
  // word 4 is the fifth value on the line: the joint thickness, which a case further down sets to
  // 0 to have the joint refused.
  EXPECT_EQ(t.PMAT(4, 2), 0.1f);
  EXPECT_EQ(t.PMAT(11, 1), 0.5f);
  EXPECT_EQ(t.GAMMAW[1], 9.81f);
  EXPECT_EQ(t.PMB(2, 1), 0.2f);
  EXPECT_EQ(t.PMR(1, 3), 2.0e8f);
  EXPECT_EQ(t.NSTLST, 2);
  EXPECT_TRUE(fs::exists(parent / "THSTR.DAT"));
  EXPECT_TRUE(fs::exists(parent / "THDIS.DAT"));
}

// In core exactly when (MBAND + 1) NEQ + 1 words fit: the sample's 9 x 13 + 1
// = 118 words stay in core, one word less goes out of core.
TEST_F(PxRun, StorageChoiceAtItsBoundary) {
  struct Case {
    std::int64_t ddim;
    std::int32_t nsol;
    std::size_t band;
    const char* masp;
  };
  // The in-core case comes first, so the check that STIFF.TMP is absent cannot be upset by a file
  // the out-of-core case wrote. One word less in DDIM shrinks the band held in memory from 104
  // words to 16 and changes the number in TITLE.DAT from 1001 to 1201.
  for (const Case& c : {Case{118, 0, 104, "        1001"}, Case{117, 1, 16, "        1201"}}) {
    SCOPED_TRACE(c.ddim);
    Sizes z = small();
    z.DDIM = c.ddim;
    const Outcome o = run_px(sample(), z);
    ASSERT_EQ(o.stop, -1) << o.console;
    EXPECT_EQ(seen.NSOL, c.nsol);
    EXPECT_EQ(seen.band_words, c.band);
    EXPECT_TRUE(contains(read(kvdata / "TITLE.DAT"), c.masp));
    EXPECT_EQ(fs::exists(job / "STIFF.TMP"), c.nsol == 1);
    if (c.nsol == 1) {
      EXPECT_TRUE(contains(o.console, "  OUT-OF-CORE SOLUTION : USE RAM-DISK \n")) << o.console;
      EXPECT_TRUE(contains(o.console, "  Masp = 3201\n")) << o.console;
    }
  }
}

// A work array too small for the model: the report, status 1, no SOLVE.
// The sample's needs: real 52 words, integer 76; its first partition's
// integer need is 63, before RNODE.
TEST_F(PxRun, ArraysTooSmallAreRefusedWithTheirNeeds) {
  struct Case {
    Sizes sizes;
    long long real_need, int_need;
  };
  // Each case is short by a single word. A real size of 51 against 52 is found with the full needs
  // known, hence 52 and 76. An integer size of 62 against 63 already fails at the first partition,
  // so the report gives the needs counted up to there, 14 and 63, and not the totals.
  for (const Case& c : {Case{{100000, 51, 20000}, 52, 76}, Case{{62, 100000, 20000}, 14, 63}}) {
    SCOPED_TRACE(c.int_need);
    const Outcome o = run_px(sample(), c.sizes);
    EXPECT_EQ(o.stop, 1);
    EXPECT_EQ(status(), 1);
    EXPECT_FALSE(seen.called);
    EXPECT_TRUE(contains(o.console, "Information on array dimensions\n")) << o.console;
    const std::string err = read(job / "ERROR.TMP");
    // The heading belongs to the console copy of the report; ERROR.TMP carries the lines below it
    // without the heading.
    EXPECT_FALSE(contains(err, "Information on array dimensions"));
    EXPECT_FALSE(contains(err, "Program is finished successfully"));
    const std::string real = " Maximum real dimension set in program --------- = " + fio::iwrite("(I10)", c.sizes.RDIM);
    EXPECT_TRUE(contains(err, real + "\n Required real dimension ----------------------- = " +
                                  fio::iwrite("(I10)", c.real_need) + "\n"))
        << err;
    EXPECT_TRUE(contains(err, " Required integer dimension -------------------- = " + fio::iwrite("(I10)", c.int_need)))
        << err;
    EXPECT_TRUE(contains(err, " Max. double pr. dimension set in program ------ =      20000\n")) << err;
    // Each line of 61 columns is handed over broken before its number, so
    // no number loses a digit; the first ten lines reach MESSAGE.INP.
    const auto m = messages();
    ASSERT_EQ(m.size(), 10u);
    std::string label = " Maximum real dimension set in program --------- =";
    // In MESSAGE.INP the number stands after one blank without the padding of I10: a real size of
    // 51 gives " 51" followed by 57 blanks.
    std::string number = " " + std::to_string(c.sizes.RDIM);
    label.resize(60, ' ');
    number.resize(60, ' ');
    EXPECT_EQ(m[0], label);
    EXPECT_EQ(m[1], number);
    for (const std::string& l : m) EXPECT_EQ(l.size(), 60u);
    EXPECT_TRUE(contains(o.console, " PROGRAM IS TERMINATED DUE TO ERROR ")) << o.console;
  }
}

// Without an element routine the first element of that kind is refused
// before SOLVE; without SOLVE the run says the analysis is missing.
TEST_F(PxRun, MissingRoutinesEndTheRunBeforeTheAnalysis) {
  auto all = stand_in_passes();
  struct Case {
    ElementPasses passes;
    bool analysis;
    std::vector<std::string> lines;
  };
  // Each set lacks one routine, so the run must get past the elements before it. Without the joint
  // routine, element 1 is accepted and element 2 refused; without the beam routine, both are
  // accepted and element 3 refused; the empty set already fails at element 1.
  ElementPasses no_joint = all, no_beam = all, none;
  no_joint.joint = nullptr;
  no_beam.beam = nullptr;
  // The first three cases do supply an analysis, which ties their refusal to the element routine
  // alone. The last turns this round: every routine is there and the input is read to its end, but
  // there is no SOLVE to call.
  const Case cases[] = {
      {none, true, {" ELEMENT NUMBER        1 OF KIND     1:", " ITS ELEMENT ROUTINE IS NOT AVAILABLE"}},
      {no_joint, true, {" JOINT ELEMENT NO :      2 IS NOT AVAILABLE"}},
      {no_beam, true, {" ELEMENT NUMBER        3 OF KIND     2:", " ITS ELEMENT ROUTINE IS NOT AVAILABLE"}},
      {all, false,
       {" GVPXIP.DAT HAS BEEN READ TO ITS CLOSING 0,", " BUT THIS PROGRAM HAS NO LOAD-STEP PROCEDURE:",
        " THE ANALYSIS IS MISSING AND NO RESULT IS WRITTEN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    const Outcome o = run_px(sample(), small(), c.analysis, c.passes);
    EXPECT_EQ(o.stop, 1);
    EXPECT_EQ(status(), 1);
    EXPECT_FALSE(seen.called);
    const auto m = messages();
    ASSERT_EQ(m.size(), c.lines.size());
    for (std::size_t k = 0; k < m.size(); ++k) {
      std::string want = c.lines[k];
      want.resize(60, ' ');
      EXPECT_EQ(m[k], want);
    }
  }
}

// Every bad record of the solver input ends the run through PROGRAMEND
// with its line and what is wrong (the sample with one line changed).
TEST_F(PxRun, BadRecordsAreRefusedWhereTheyAreRead) {
  struct Case {
    // Counted from 1, as in the messages. The closing case passes -75 instead of 75 and expects
    // the report that the file ends before its closing record, where the case before it has a
    // wrong value standing in that record.
    int line;
    std::string text;
    // The parts are searched for in the whole of ERROR.TMP, so a part may run across a line break,
    // as the one on the step points and NSTEP does. They need not make up the complete message.
    std::vector<std::string> want;  // parts of the message lines
  };
  const Case cases[] = {
      {18, "     9  0  0  0  0  1  0.0 1.0", {"LINE 18, NODE RECORD 1:", "NODE = 9 IS OUTSIDE 1 TO 6"}},
      {19, "     1  0  1  1  1  1  1.0 0.0", {"NODE RECORD 2:", "NODE 1 IS GIVEN TWICE"}},
      {24, "      5      2      6      1      3      3", {"NODE MAP:", "NODE 3 STANDS TWICE"}},
      {3, "    1     1     0     4     1     1     3     0", {"ISELC = 3 IS OUTSIDE 0 TO 2"}},
      {9, "    6     1     2    -1     3     3", {"NCONT = -1 IS NEGATIVE"}},
      {4, "    0     4     1     2     1     0     1  0.10000E-02", {"LINE 4, RECORD 4", "NITER = 0 IS OUTSIDE 1 TO"}},
      {4, "    0     4     1     2     1    -3     1  0.10000E-02", {"NITER = -3 IS OUTSIDE 1 TO"}},
      {5, "    1  3001     0     1     2  0.10000E+01", {"NUMEST = 3001 IS OUTSIDE 0 TO 3000"}},
      {13, "    0  0.0  0.0     2     0", {"NBFX (A LOAD HISTORY) = 2 IS OUTSIDE 0 TO 1"}},
      {25, " 3.0 3.0 4.0 1.0 -10.0 -10.0 0.0 0.0", {"SURFACE-TRACTION ROW 1:", "ELEMENT = 3 IS OUTSIDE 1 TO 2"}},
      {25, " 1.0 5.0 4.0 1.0 -10.0 -10.0 0.0 0.0", {"SIDE = 5 IS OUTSIDE 1 TO 4"}},
      {25, " 1.0E30 3.0 4.0 1.0 -10.0 -10.0 0.0 0.0", {"IS OUTSIDE 1 TO 2"}},
      {26, "    2 5 2 3 1 0 0 0 0 1 2 2 1.0 2.0 1.0", {"CONTINUUM ELEMENT RECORD 1:", "ELEMENT NUMBER 2 WHERE 1 OR -1 BELONGS"}},
      {26, "    1 5 7 3 1 0 0 0 0 1 2 2 1.0 2.0 1.0", {"NODE AT POSITION 2 = 7 IS OUTSIDE 1 TO 6"}},
      {26, "    1 5 2 3 0 0 0 0 4 1 2 2 1.0 2.0 1.0", {"A TRIANGLE (POSITION 4 EMPTY) WITH A NODE AT POSITION 8"}},
      {26, "    1 5 2 3 1 0 0 0 0 51 2 2 1.0 2.0 1.0", {"MATC = 51 IS OUTSIDE 1 TO 50"}},
      {26, "    1 5 2 3 1 0 0 0 0 3 2 2 1.0 2.0 1.0", {"LINE 26, CONTINUUM ELEMENT RECORD 1:", "MATERIAL ROW 3 IS NOT IN THE MATERIAL BLOCK"}},
      {26, "    1 5 2 3 1 0 0 0 0 1 2 5 1.0 2.0 1.0", {"NINT = 5 IS OUTSIDE 1 TO 4"}},
      {26, "    1 5 2 3 1 0 0 0 0 1 4 4 1.0 2.0 1.0", {"NSTPT = 4 IS OUTSIDE 1 TO 3"}},
      {26, "    1 5 2 3 1 0 0 0 0 1 2 2 1.0 2.0 0.0", {"ITS FIRST SURFACE-TRACTION ROW IS 1, NOT 0"}},
      {26, "    1 5 2 3 1 0 0 0 0 1.5 2 2 1.0 2.0 1.0", {"CONTINUUM ELEMENT RECORD 1:", "A VALUE CANNOT BE READ"}},
      {28, "    7     1     3     1     0     0     3     1", {"BEAM ELEMENT RECORD 3:", "WHERE 3 OR -3 BELONGS"}},
      {28, "    3     1     3     1     0     0     6     1", {"NSTB = 6 IS OUTSIDE 2 TO 5"}},
      {29, "   21     1     0     0     0     0     0     0", {"NLAYB(1) = 21 IS OUTSIDE 0 TO 20"}},
      {31, "    3  0.10000E+01  0.00000E+00  0.10000E+31  0.10000E+31", {"LINE 31, BEAM ELEMENT 3:", "HISTORY CHANNEL 3 IS NOT IN THE CHANNEL BLOCK"}},
      {38, "    4     5     4     0     0", {"TRUSS ELEMENT RECORD 5:", "WHERE 5 OR -5 BELONGS"}},
      {42, "      7      0      0      0      0      0      0      0      0", {"HOST RECORD OF TRUSS 5:", "HOST ELEMENT = 7 IS OUTSIDE 0 TO 2"}},
      {44, "    9     1     0     1", {"ACTIVITY RECORD 1:", "ELEMENT = 9 IS OUTSIDE 1 TO 5"}},
      {44, "    1     1     0     2", {"LINE 44, ACTIVITY RECORD OF ELEMENT 1:", "HISTORY CHANNEL 2 IS NOT IN THE CHANNEL BLOCK"}},
      {48, "   51  0.1000E+06  0.3000E+00 -0.1000E+01  0.0  0.0  0.0  0.0", {"ROW = 51 IS OUTSIDE 1 TO 50"}},
      {66, "    6", {"BAR SET 1:", "PAIRS = 6 IS OUTSIDE 0 TO 5"}},
      {68, "    7     2     1 -0.10000E+02", {"LOAD RECORD 1:", "NODE = 7 IS OUTSIDE 1 TO 6"}},
      {68, "    3     6     1 -0.10000E+02", {"IDOF = 6 IS OUTSIDE 1 TO 5"}},
      {68, "    3     2     2 -0.10000E+02", {"LHNO (A LOAD HISTORY) = 2 IS OUTSIDE 1 TO 1"}},
      {12, "    1     1", {"LOAD-HISTORY STEPS:", "NUMSP = 1: A LOAD HISTORY NEEDS TWO STEP POINTS AT LEAST"}},
      {69, "  0.40000E+01  0.10000E+01", {"STEP POINT 2 DOES NOT RISE ABOVE THE ONE BEFORE IT"}},
      {69, "  0.20000E+01  0.40000E+01", {"THE STEP POINTS DO NOT COVER THE STEPS\n 1 TO NSTEP = 4"}},
      {71, "    2", {"CHANNEL NUMBER = 2 IS OUTSIDE 1 TO 1"}},
      {72, "    3", {"POINTS = 3 IS OUTSIDE 2 TO 2"}},
      {73, " 0.10000E+01  0.10000E+01  0.00000E+00", {"ITS FIRST STEP IS ABOVE 0"}},
      {74, " 0.00000E+00  0.10000E+01  0.00000E+00", {"ITS STEP OF POINT 2 DOES NOT RISE"}},
      {75, "           5", {"CLOSING RECORD:", "THE CLOSING 0 IS MISSING: 5 STANDS THERE"}},
      {-75, "", {"CLOSING RECORD:", "THE FILE ENDS BEFORE THIS RECORD IS COMPLETE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.want.back());
    const Outcome o = run_px(with_line(sample(), c.line, c.text));
    EXPECT_EQ(o.stop, 1);
    EXPECT_EQ(status(), 1);
    EXPECT_FALSE(seen.called);
    const std::string err = read(job / "ERROR.TMP");
    EXPECT_TRUE(contains(err, " GVPXIP.DAT, LINE ")) << err;
    for (const std::string& w : c.want) EXPECT_TRUE(contains(err, w)) << err;
    EXPECT_FALSE(messages().empty());
  }
}

// The element checks whose messages are the element's own lines.
TEST_F(PxRun, ElementsThatCannotBeAnalysedAreRefused) {
  // A case may change several records, because some of these checks need a setting in a control
  // record together with the bad element or material record.
  struct Case {
    std::vector<std::pair<int, std::string>> lines;
    std::vector<std::string> want;
  };
  const std::string truss_nl = "    1     4     1     2     1    10     1  0.10000E-02";  // NMAGE 1
  // The third word of record 3 is NBLT, here 3. Its first word is NCTYPE, which stays at 1 and is
  // set to 3 instead by the case that refuses it.
  const std::string nblt3 = "    1     3     3     4     1     1     0     0";
  // Several values sit exactly on a limit. The beam from node 1 to node 1 has no length; X(1) = -1
  // cancels the radius 1 of node 3; an initial stress of -0.2E9 over E = 0.2E9 gives the ratio -1.
  // Others break a rule between two records: side 4 exists on a four-sided element but not once
  // position 4 of the node list is 0.
  const Case cases[] = {
      {{{28, "    3     1     1     1     0     0     3     1"}}, {" BEAM ELEMENT      3 HAS ZERO LENGTH"}},
      {{{38, "    5     5     5     0     0"}}, {" TRUSS ELEMENT      5 HAS ZERO LENGTH"}},
      // Axisymmetric beams (NBLT 3): the weights divide by X(I) + X(J).
      {{{3, nblt3}, {28, "    3     1     5     1     0     0     3     1"}}, {" BEAM ELEMENT      3: BOTH NODES LIE ON THE AXIS (RADIUS 0)"}},
      {{{3, nblt3}, {18, "     1  0  0  0  0  1 -0.1000000E+01  0.1000000E+01"}}, {" BEAM ELEMENT      3: ITS RADII X(I) + X(J) SUM TO 0"}},
      {{{4, truss_nl}, {39, " 0.0  78.5  0.2E+09  0.0"}, {40, " 100.0 100.0 0.0 1.0E-4 0.05"}},
       {" TRUSS ELEMENT      5: AREA A =  0.00000E+00", " MUST BE ABOVE 0 FOR ITS BUCKLING LIMIT"}},
      {{{39, " 0.01  78.5  0.2E+09  -0.2E+09"}}, {" TRUSS ELEMENT      5: STRSI / E = -1.00000E+00", " LEAVES NO STRESS-FREE LENGTH"}},
      // The continuum records and sets the element cannot take, and traction
      // rows it cannot apply.
      {{{4, truss_nl}, {48, "    1  0.1000E+06  0.3000E+00  0.2000E+01  0.0  0.0  0.0  0.0"}},
       {" MATERIAL SET   1 OF CONTINUUM ELEMENT      1:", " VALUE 3 =  2.00000E+00 IS NOT -1, 0, 0.5 OR 1"}},
      {{{48, "    1  0.1000E+06  0.5000E+00 -0.1000E+01  0.0  0.0  0.0  0.0"}},
       {" MATERIAL SET   1 OF CONTINUUM ELEMENT      1:", " NU =  5.00000E-01 IS NOT ABOVE -1 AND BELOW 0.5"}},
      {{{4, truss_nl}, {48, "    1  0.1000E+06  0.3000E+00  0.1000E+01  10.0  1.0  10.0  1.0"}},
       {" MATERIAL SET   1 OF CONTINUUM ELEMENT      1:", " ITS TENSION CUT-OFF DIVIDES BY STN =  0.00000E+00",
        " AND STS =  0.00000E+00: NEITHER MAY BE 0"}},
      {{{26, "    1 5 2 3 1 0 0 0 0 1 2 4 1.0 2.0 1.0"}},
       {" CONTINUUM ELEMENT      1: NINT =     4 IS NOT 1 TO 3", " (1 TO 4 WITH NSTPT = 1)"}},
      {{{26, "    1 5 2 3 1 0 0 0 0 1 3 2 1.0 2.0 1.0"}}, {" CONTINUUM ELEMENT      1: NSTPT =     3 IS NEITHER 1 NOR NINT =  2"}},
      {{{26, "    1 5 2 3 0 0 0 0 0 1 1 1 1.0 2.0 1.0"}}, {" CONTINUUM ELEMENT      1: A TRIANGLE TAKES NINT = 2, NOT     1"}},
      {{{3, "    3     1     0     4     1     1     0     0"}}, {" CONTINUUM ELEMENT      1: NCTYPE =     3 IS NOT 0, 1 OR 2"}},
      {{{25, " 1.0  4.0  1.0  1.0 -10.0 -10.0  0.0  0.0"}, {26, "    1 5 2 3 0 0 0 0 0 1 2 2 1.0 2.0 1.0"}},
       {" TRACTION ROW     1: ELEMENT      1 HAS NO SIDE  4"}},
      {{{25, " 1.0  3.0  1.0  8.0 -10.0 -10.0  0.0  0.0"}}, {" TRACTION ROW     1: KD =     8 IS ABOVE 7"}},
      {{{25, " 1.0  3.0  2.0  1.0 -10.0 -10.0  0.0  0.0"}}, {" TRACTION ROW     1: LOAD HISTORY     2 HAS NO TABLE"}},
      {{{26, "    1 1 2 3 5 0 0 0 0 1 2 2 1.0 2.0 1.0"}}, {" NEGATIVE VOLUME IN ELEMENT NO :      1"}},
      // Host element 2 lies beside the truss's node I; nodes 5, 2, 6 on one line.
      {{{42, "      2      2      6      4      3      0      0      0      0"}},
       {" TRUSS ELEMENT      5, END NODE      5:", " NOT FOUND INSIDE ITS HOST ELEMENT      2"}},
      {{{42, "      1      5      2      6      0      0      0      0      0"}},
       {" ERROR, ZERO JACOBIAN FOR ELEMENT =      1", "  DETERMINANT OF JACOBIAN = ",
        "  INTEGRATION POINT NO    =            1"}},
      // The joint element 2 on its set 2, checked after the material block.
      {{{27, "    2     2     6     4     3     0     0     0     0     2     2     2  1.0 -0.5  0.0"}},
       {" JOINT ELEMENT      2: DEN = -5.00000E-01", " NAMES NO BOTTOM FACE 1 TO 4"}},
      {{{27, "    2     2     6     4     4     0     0     0     0     2     2     2  1.0 -2.0  0.0"}},
       {" JOINT ELEMENT      2: SIDE 3 HAS ZERO LENGTH"}},
      {{{27, "    2     2     6     4     3     0     0     0     0     2     2     4  1.0 -2.0  0.0"}},
       {" JOINT ELEMENT      2: 4 POINTS ALONG THE FACE NEED INTR = 1"}},
      {{{50, "    2  0.1000E+01  0.1000E+06  0.4000E+05  0.0  0.0  0.3000E+02  0.1745E+00"}},
       {" JOINT ELEMENT      2: SET   2 HAS NO JOINT THICKNESS"}},
      {{{4, truss_nl}, {50, "    2  0.1000E+01  0.1000E+06  0.0  0.1000E+00  0.0  0.3000E+02  0.1745E+00"}},
       {" JOINT ELEMENT      2: SET   2 HAS NO SHEAR STIFFNESS KS"}},
      {{{4, truss_nl}, {53, " 1.0 1.0 3.0 4.0 5.0 6.0 7.0 8.0"}},
       {" JOINT ELEMENT      2: SET   2 HAS CURVE STRAINS THAT DO NOT RISE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want[0]);
    std::string text = sample();
    // Lines are replaced and not inserted, so the line numbers of a case keep their meaning
    // whatever the order of its edits.
    for (const auto& [n, l] : c.lines) text = with_line(text, n, l);
    const Outcome o = run_px(text);
    EXPECT_EQ(o.stop, 1);
    EXPECT_EQ(status(), 1);
    const auto m = messages();
    // The expected lines go through handed first, so that they are compared in the form in which
    // messages reach MESSAGE.INP.
    const auto want = handed(c.want);
    ASSERT_EQ(m.size(), want.size()) << read(job / "ERROR.TMP");
    for (std::size_t k = 0; k < m.size(); ++k) {
      // Only the beginning of a line is compared, with the trailing blanks of the expected text
      // removed. This lets a case stop before a computed number, as the one on the determinant of
      // the Jacobian does. For a blank expected line find_last_not_of gives npos, npos + 1 wraps
      // to 0, and the empty text matches whatever stands there.
      const std::string w = want[k].substr(0, want[k].find_last_not_of(' ') + 1);
      EXPECT_EQ(m[k].substr(0, w.size()), w);
    }
    EXPECT_TRUE(contains(o.console, c.want[0])) << o.console;
  }
}

// A beam record is checked against the material block: its station count
// whatever NSPTB, its rows, and the history channel a formulation takes
// from word 11 of a material row (NBLT 1: the layers' rows).
TEST_F(PxRun, BeamRecordsAreCheckedWithTheirMaterialRows) {
  struct Case {
    std::vector<std::pair<int, std::string>> lines;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {{{10, "    2     1     1     1     1"}, {28, "    3     1     3     1     0     0     1     1"}},
       {" GVPXIP.DAT, LINE 28, BEAM ELEMENT RECORD 3:", " NSTB = 1 IS OUTSIDE 2 TO 5"}},
      {{{29, "   20     4     0     0     0     0     0     0"}},
       {" GVPXIP.DAT, LINE 29, BEAM ELEMENT RECORD 3:", " MSECB(1) = 4 IS OUTSIDE 1 TO 3 (NBODY)"}},
      {{{3, "    1     1     1     4     1     1     0     0"}, {55, "       0.0000E+00  0.0000E+00  0.0000E+00  0.7000E+01"}},
       {" GVPXIP.DAT, LINE 55, PMB WORD 11 OF BEAM ELEMENT 3:",
        " HISTORY CHANNEL 7 IS NOT IN THE CHANNEL BLOCK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want[1]);
    std::string text = sample();
    for (const auto& [n, l] : c.lines) text = with_line(text, n, l);
    const Outcome o = run_px(text);
    EXPECT_EQ(o.stop, 1);
    EXPECT_EQ(status(), 1);
    std::vector<std::string> m = messages();
    // Trimming the padding allows the whole message to be compared with ==, so an extra line or a
    // longer text fails here, unlike the comparison by beginnings in the test above.
    for (std::string& l : m) l.erase(l.find_last_not_of(' ') + 1);
    EXPECT_EQ(m, c.want);
  }
}

// A start-up file that is missing: status 1 and a line naming it.
TEST_F(PxRun, MissingStartUpFilesEndWithStatusOne) {
  struct Case {
    fs::path file;
    const char* want;
  };
  // The messages name the start-up files by their fixed C: path, although the run in the test
  // takes them from the fixture's own kvdata folder.
  for (const Case& c : {Case{kvdata / "DEBUG" / "Gruv_PX.dat", " THE DEBUG CONTROL FILE C:\\GRUV\\KV\\KVDATA\\DEBUG\\Gruv_PX.dat"},
                        Case{kvdata / "PROGRAM.DAT", " THE PRODUCT CODE FILE C:\\GRUV\\KV\\KVDATA\\PROGRAM.DAT"},
                        Case{job / "GVPXIP.DAT", " THE SOLVER INPUT FILE GVPXIP.DAT IS MISSING"}}) {
    SCOPED_TRACE(c.want);
    // The three files are written anew in each pass because the case before removed one of them.
    // Exactly one is then missing, so the message can be blamed on that file.
    debug_file("0 0 0 0 -1");
    write(kvdata / "PROGRAM.DAT", "           1\n");
    write(job / "GVPXIP.DAT", sample());
    fs::remove(c.file);
    const Outcome o = run_px("");
    EXPECT_EQ(o.stop, 1);
    EXPECT_EQ(status(), 1);
    // The message, wider than 60 columns, goes on in a second line: no
    // word of it is lost.
    const auto m = messages();
    ASSERT_GE(m.size(), 2u);
    std::string joined;
    // Padding is cut from each line before joining, while the blank that opens a line is kept, so
    // words on either side of a break stay apart.
    for (const std::string& l : m) joined += l.substr(0, l.find_last_not_of(' ') + 1);
    // rfind with position 0 can match only at the start, which makes this a test that the message
    // begins with the expected text. What follows the file name is left open.
    EXPECT_EQ(joined.rfind(c.want, 0), 0u) << joined;
  }
}

}  // namespace
}  // namespace solver::px::testing
