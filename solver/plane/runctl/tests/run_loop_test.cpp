// The 2D run loop in-process on the sample solver input (samples/2d) with a
// stand-in analysis procedure: the slices of a run, the damping pre-run with
// its two runs, the eigen analyses run once, the missing material class and
// analysis, and the stops on bad input with MESSAGE.INP and GRUVMS.DAT 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <sstream>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"
#include "solver/plane/input/reader.h"
#include "solver/plane/runctl/element_record.h"
#include "solver/plane/runctl/partition.h"
#include "solver/plane/runctl/run_loop.h"
#include "tests/support/temp_job.h"

using namespace solver::plane;
namespace fs = std::filesystem;

namespace {

const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples/2d/expected/GV2DIP.DAT";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

bool all_built(int) { return true; }

class PlaneRunTest : public gruv::testing::ConsoleJobTest {
 protected:
  std::vector<std::string> deck;
  input::MaterialEntry material{all_built, nullptr, nullptr};
  void SetUp() override {
    TempJobTest::SetUp();
    deck = lines_of(read(kSample));
    write(kvdata / "DEBUG" / "Gruv_2D.dat", "0 0 0 0 -1 100 1\n");
    console = std::tmpfile();
    fio::set_console_streams(console, stdin);
  }
  std::string& line(const std::string& start) {
    auto it = std::find_if(deck.begin(), deck.end(), [&](const std::string& l) { return l.starts_with(start); });
    EXPECT_NE(it, deck.end()) << start;
    return *it;
  }
  // C4 (third value IANAL) and C23 (eighth value RD).
  void set_analysis(int ianal, const char* rd) {
    deck[3] = "    1     3     " + std::to_string(ianal) + "     0     3     0     1     0     0";
    line(" 0.10000E+01  0.25000E+00") =
        " 0.10000E+01  0.25000E+00  0.50000E+00  0.0 0.0 0.0 0.0 " + std::string(rd) + "     0";
  }
  int run_program(const Analysis& a) {
    std::string text;
    for (const auto& l : deck) text += l + "\n";
    write(job / "GV2DIP.DAT", text);
    return stop_code([&] {
      Gruv2D s;
      MAIN__(s, a, material, Partition{{}, [](Gruv2D& g) { DPSMA(g); }});
    });
  }
  std::string messages() { return read(job / "MESSAGE.INP"); }
};

TEST_F(PlaneRunTest, SampleIsReadToItsClosingRecordAndHandedOver) {
  write(job / "MESSAGE.INP", "untouched\n");
  int calls = 0;
  std::array<std::int32_t, 105> first{};
  std::array<float, 3> props{};
  Analysis a;
  a.solve = [&](Gruv2D& s, SolveSlices& seen) {
    ++calls;
    fio::rewind(input::ELEMENT_UNIT);
    fio::uread(input::ELEMENT_UNIT, first);
    props = {s.props(1)[32 - 1], s.props(1)[33 - 1], s.props(2)[2 - 1]};
  // Top nodes 1-4 free in X and Y: 8 equations; the elements couple
  // equations up to 3 apart (MBAND 4) in a profile of 24 words.
  EXPECT_EQ(seen.NEQ, 8);
  EXPECT_EQ(seen.MBAND, 4);
  EXPECT_EQ(seen.MAXA.size(), 8u);
  EXPECT_EQ(seen.MAXA.back(), 24);
  EXPECT_EQ(seen.STIFF.size(), 24u);
  // NSTRES 30 x (NINTP 5: the centre and 2 x 2 points, + NXSTR 4) state
  // words per element.
  EXPECT_EQ(seen.NELSTW, 270);
  EXPECT_EQ(seen.ELSTAT.size(), 2u * 270u * 6u);
  EXPECT_EQ(seen.NODE_LIST.size(), 8u);
  EXPECT_EQ(seen.NODE_LIST[0], 5);
  EXPECT_EQ(seen.ELREC.size(), 105u * 6u);
  EXPECT_EQ(seen.NODCOD.size(), 7u * 8u);
  EXPECT_EQ(seen.CNF_WORDS[0], seen.NODCOD[static_cast<std::size_t>(1 * 8 + 3)]);  // node 4, y
  };
  EXPECT_EQ(run_program(a), -1);
  EXPECT_EQ(calls, 1);
  // Element 1, counter-clockwise as written, keeps its nodes 5 6 2 1.
  EXPECT_EQ((std::array<int, 4>{first[33], first[34], first[35], first[36]}), (std::array<int, 4>{5, 6, 2, 1}));
  EXPECT_NEAR(props[0], 833.33f, 0.01f);
  EXPECT_NEAR(props[1], 384.62f, 0.01f);
  EXPECT_EQ(props[2], 3.0f);
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(0) + "\n");
  EXPECT_EQ(lines_of(read(job / "ERROR.TMP")).back(), " Program is finished successfully");
  EXPECT_EQ(messages(), "untouched\n");
}

// Without point records in the result files (A5 word 2, INTSW, 0) ELSTAT
// keeps the centre and the corners (NINTP 1), and the four continuum
// elements' 2 x 2 point records lie beside it; the passes work on all
// five records (NPTREC) in R17.
TEST_F(PlaneRunTest, PointRecordsLieBesideTheStatesWithoutThem) {
  deck[4] = "    0     0     0     6     1     0     1     0";
  SolveSlices z{};
  Analysis a;
  a.solve = [&](Gruv2D&, SolveSlices& seen) { z = seen; };
  EXPECT_EQ(run_program(a), -1);
  EXPECT_EQ(z.NINTP, 1);
  EXPECT_EQ(z.NPTREC, 5);
  EXPECT_EQ(z.NELSTW, 30 * (1 + 4));
  EXPECT_EQ(z.ELSTAT.size(), 2u * 150u * 6u);
  EXPECT_EQ(z.ELPTS.size(), 2u * 4u * 4u * 30u);
  EXPECT_EQ(z.ELPTS.data(), z.ELSTAT.data() + z.ELSTAT.size());
  EXPECT_EQ(z.ELSTATE_WORK.size(), 30u * (5u + 4u));
}

TEST_F(PlaneRunTest, DampingRatioMakesAPreRunUnlessTheAnalysisIsEigen) {
  struct Case {
    int ianal;
    std::size_t runs;
  };
  for (const Case& c : {Case{1, 2}, Case{5, 1}, Case{6, 1}}) {
    set_analysis(c.ianal, "0.5E-01");
    std::vector<float> adamp;
    std::vector<std::size_t> eigen;
    Analysis a;
    a.solve = [&](Gruv2D& s, SolveSlices& z) {
      adamp.push_back(s.damp.ADAMP);
      eigen.push_back(z.EIGV[2].size());
      if (s.run.RUNNO == 1) s.damp.AD = 0.1f, s.damp.BD = 0.002f;
    };
    SCOPED_TRACE(c.ianal);
    EXPECT_EQ(run_program(a), -1);
    ASSERT_EQ(adamp.size(), c.runs);
    EXPECT_EQ(adamp[0], 0.0f);
    if (c.runs == 2) {
      EXPECT_FLOAT_EQ(adamp[1], 2.0f);  // AD / RDORG
      EXPECT_EQ(eigen[1], 1u);          // no eigen vectors in run 2
    } else {
      EXPECT_EQ(eigen[0], 8u);
    }
    fio::close_all();
  }
}

TEST_F(PlaneRunTest, MissingPartIsNamedAfterTheClosingRecord) {
  // No class built: the first class read is named; with every class built
  // and no analysis procedure, the analysis is.
  material = input::MaterialEntry{};
  EXPECT_EQ(run_program(Analysis{}), 1);
  EXPECT_NE(messages().find(" Material Model No =     1 is not available"), std::string::npos) << messages();
  EXPECT_TRUE(fs::exists(job / "F891.TMP"));  // the force block was read
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
  fio::close_all();
  material = input::MaterialEntry{all_built, nullptr, nullptr};
  EXPECT_EQ(run_program(Analysis{}), 1);
  EXPECT_NE(messages().find("GV2DIP.DAT HAS BEEN READ TO ITS END RECORD"), std::string::npos) << messages();
  EXPECT_NE(messages().find("THE ANALYSIS IS MISSING"), std::string::npos);
}

TEST_F(PlaneRunTest, BadInputStopsWithItsMessage) {
  struct Case {
    const char* name;
    std::function<void()> edit;
    const char* message;
  };
  const Case cases[] = {
      {"element 2 folded onto itself",
       [&] {
         line("    2     1     0     1     2     2") =
             "    2     1     0     1     2     2     6     7     7     6     0     0     0     0     0     0     0  0.0";
       },
       " NEGATIVE VOLUME IN ELEMENT NO :      2"},
      {"no node at the half-space depth", [&] { line("    0  0.00000E+00") = "   -1  0.50000E+01  0.0 0.0 0.0"; },
       " HALF SPACE IS NOT FOUND AT DEPTH EYB =  0.50000E+01"},
      {"set 2 of class 13",
       [&] {
         const auto head = std::find(deck.begin(), deck.end(), line(" MATERIAL NO =     2"));
         (head + 1)->replace(0, 11, "    1    13");
       },
       " Material Model No =    13 is not available"},
      {"no GRUV_NODE line", [&] { deck.erase(std::find(deck.begin(), deck.end(), "GRUV_NODE")); },
       "GRUV_NODE IS MISSING"},
      {"no closing record", [&] { deck.pop_back(); }, "THE END RECORD 0 IS MISSING"},
      {"no debug control file", [&] { fs::remove(kvdata / "DEBUG" / "Gruv_2D.dat"); },
       "DEBUG\\Gruv_2D.dat"},
  };
  for (const auto& c : cases) {
    deck = lines_of(read(kSample));
    write(kvdata / "DEBUG" / "Gruv_2D.dat", "0 0 0 0 -1 100 1\n");
    fs::remove(job / "MESSAGE.INP");
    c.edit();
    Analysis a;
    a.solve = [](Gruv2D&, SolveSlices&) { FAIL() << "the analysis ran"; };
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run_program(a), 1);
    EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
    EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
    fio::close_all();
  }
}

TEST_F(PlaneRunTest, MissingSolverInputStopsWithAMessage) {
  Gruv2D s;
  EXPECT_EQ(stop_code([&] { MAIN__(s, Analysis{}, material, Partition{{}, [](Gruv2D& g) { DPSMA(g); }}); }), 1);
  EXPECT_NE(messages().find("GV2DIP.DAT IS MISSING"), std::string::npos) << messages();
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
}

// With the memory check switched on, a need that the probe cannot allocate
// ends the run before the second partition is allocated (ISSM 5).
TEST_F(PlaneRunTest, MemoryCheckRefusesWhatCannotBeAllocated) {
  write(kvdata / "MemoryCheck.inp", "1\n");
  fio::open(solver::runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  Gruv2D s;
  s.run.NEQ = 10, s.run.NUMEL = 2, s.run.NSTRES = 30;
  s.eq.NAD = 40;
  EXPECT_EQ(stop_code([&] { DPSMA(s, [](std::int64_t w) { return w == 0; }); }), 1);
  EXPECT_NE(messages().find(" NOT ENOUGH RAM / VIRTUAL MEMORY "), std::string::npos) << messages();
  EXPECT_TRUE(s.STIFF.empty());
}

TEST_F(PlaneRunTest, SecondPartitionFollowsTheCounts) {
  Gruv2D s;
  s.run.NEQ = 10, s.run.NUMEL = 3, s.run.NCONT = 2, s.run.NSTRES = 30, s.run.NXSTR = 4, s.run.NUMNP = 6;
  s.eq.NPTMAX = 4, s.eq.NAD = 1000;
  s.run.NSYM = 1, s.run.IOPTDB = 1, s.run.IJNTE = 1;
  s.step.ITMAX = 1234, s.step.NSTEP = 20;
  s.load.CODCHG.COUNT = 1, s.load.CODCHG.STEP = 20;
  layout_second_partition(s);
  const ARRPTR& p = s.ptr;
  // Vectors in DVECS: V6 for ITMAX 1234, V7 for the change at cycle 20 = NSTEP.
  EXPECT_EQ(p.DVEC, (std::array<std::int64_t, 8>{1, 11, 21, 31, 41, 51, 61, 71}));
  EXPECT_EQ(p.VEC, (std::array<std::int64_t, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(p.LEND, 1);              // no boundary data: LDINT of one word
  EXPECT_EQ(p.R[14], p.R[13] + 2);   // R15 = R14 + NCONT without base accelerations
  EXPECT_EQ(s.sizes.N_R8B, 2000);    // NSYM 1: two profiles of NAD
  EXPECT_EQ(s.sizes.N_R4B, 0);
  EXPECT_EQ(s.sizes.N_IB4, 105 * 3 + 6);
  EXPECT_EQ(s.sizes.N_RB4, 2 * 240 * 3);
  EXPECT_EQ(s.sizes.N_TOTB, s.sizes.N_IB4 + 20 + s.sizes.N_RB4 + 4000);
  EXPECT_EQ(p.EREC, 7);
  // The point records of the two continuum elements beside the states
  // (NINTP 1, NPTREC 5): 4 records each, in two halves, counted in N_RB4;
  // R17 holds the passes' 9 records.
  s.eq.NPTMAX = 1, s.run.NPTREC = 5;
  layout_second_partition(s);
  EXPECT_EQ(s.sizes.N_RB4, 2 * 150 * 3 + 2 * 120 * 2);
  EXPECT_EQ(s.ptr.ELPTS, 2 * 150 * 3 + 1);
  EXPECT_EQ(s.ptr.R[17] - s.ptr.R[16], 270);
  s.step.NSTEP = 10;
  s.run.NSYM = 2;
  layout_second_partition(s);
  EXPECT_EQ(s.ptr.DVEC[7], 51);  // NSYM 2: no V6; change after the run: no V7
  EXPECT_EQ(s.run.MBAND, 1);
}

}  // namespace
