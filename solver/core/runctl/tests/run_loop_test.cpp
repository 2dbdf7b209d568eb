// The run loop in-process on the sample solver input, with a stand-in
// analysis procedure: the normal end, the damping pre-run with its two runs,
// the eigen analysis run once, the missing analysis and an out-of-step file.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/partition.h"
#include "solver/core/runctl/run_loop.h"
#include "solver/core/runctl/trace.h"
#include "tests/support/temp_job.h"

using namespace solver::runctl;
namespace fs = std::filesystem;

namespace {

const fs::path kBlock = fs::path(GRUV_SOURCE_DIR) / "samples/3d/decks/prep/block/GV3DIP.DAT";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}
std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += l + "\n";
  return s;
}

class RunLoopTest : public gruv::testing::TempJobTest {
 protected:
  std::vector<std::string> deck;
  std::FILE* console = nullptr;
  void SetUp() override {
    TempJobTest::SetUp();
    deck = lines_of(read(kBlock));
    // Set 2 (a class without a routine yet) becomes a copy of set 1.
    auto first = std::find_if(deck.begin(), deck.end(), [](const std::string& l) { return l.starts_with(" MATERIAL NO =     2"); });
    auto last = std::find_if(first, deck.end(), [](const std::string& l) { return l.starts_with("  CONCENTRATED"); });
    deck.insert(deck.erase(first, last), " MATERIAL NO =     2     1");
    dry_elements();
    write(kvdata / "DEBUG" / "Gruv_3D.dat", "0 0 0 0 -1 100 1\n");
    console = std::tmpfile();
    fio::set_console_streams(console, stdin);
  }
  // The sets hold no pore-fluid data: the eight elements become dry (KF 1).
  void dry_elements() {
    auto element = std::find(deck.begin(), deck.end(), "GRUV_ELEM");
    for (int e = 1; e <= 8; ++e) (element + e)->replace(18, 5, "    1");
  }
  void TearDown() override {
    fio::set_console_streams(stdout, stdin);
    std::fclose(console);
    TempJobTest::TearDown();
  }
  // Record 4 (third value IANAL) and record 22 (eighth value RDAMP).
  void set_analysis(int ianal, const char* rdamp) {
    deck[3] = "    1     3 " + std::to_string(ianal) + "     0     1     0     1     0     0";
    deck[16] = " 0.10000E+01  0.25000E+00  0.50000E+00  0.0  0.0  0.0  0.0  " + std::string(rdamp) + "     0";
  }
  int run_program(const Analysis& a) {
    write(job / "GV3DIP.DAT", join(deck));
    return stop_code([&] {
      Gruv3D s;
      MAIN__(s, a, [](Gruv3D& g) { DPSMA(g); });
    });
  }
};

TEST_F(RunLoopTest, NormalEndLeavesStatusZeroAndTheLastLine) {
  write(job / "MESSAGE.INP", "untouched\n");
  int calls = 0;
  SolveSlices seen{};
  Analysis a;
  a.solve = [&](Gruv3D& s, SolveSlices& z) {
    ++calls;
    seen = z;
    EXPECT_EQ(s.run.RUNNO, 1);
  };
  EXPECT_EQ(run_program(a), -1);
  EXPECT_EQ(calls, 1);
  // 27 nodes; nodes 10-27 free in X, Y, Z: 54 equations.
  EXPECT_EQ(seen.NEQ, 54);
  EXPECT_EQ(seen.NODCOD.size(), 12u * 27u);
  EXPECT_EQ(seen.ELREC.size(), 244u * 8u);
  EXPECT_EQ(seen.UIOLD.size(), 54u);
  EXPECT_EQ(seen.MAXA.size(), 54u);
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(0) + "\n");
  const auto err = lines_of(read(job / "ERROR.TMP"));
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.back(), " Program is finished successfully");
  EXPECT_EQ(read(job / "MESSAGE.INP"), "untouched\n");
}

TEST_F(RunLoopTest, DampingPreRunRunsTwiceWithRescaledPair) {
  set_analysis(1, "0.5E-01");
  std::vector<float> adamp;
  Analysis a;
  a.solve = [&](Gruv3D& s, SolveSlices& z) {
    adamp.push_back(s.damp.ADAMP);
    if (s.run.RUNNO == 1) {
      EXPECT_EQ(z.EIGV[0].size(), 1u);  // IANAL 1: no eigen vectors
      s.damp.AD = 0.1f, s.damp.BD = 0.002f;
    }
  };
  EXPECT_EQ(run_program(a), -1);
  ASSERT_EQ(adamp.size(), 2u);
  EXPECT_EQ(adamp[0], 0.0f);
  EXPECT_FLOAT_EQ(adamp[1], 2.0f);  // AD / RDORG
}

TEST_F(RunLoopTest, PreRunTracesBothBannersIntoTheListing) {
  set_analysis(1, "0.5E-01");
  write(kvdata / "DEBUG" / "Gruv_3D.dat", "1 1000 1 0 -1 100 1\n");
  Analysis a;
  a.solve = [](Gruv3D&, SolveSlices&) {};
  EXPECT_EQ(run_program(a), -1);
  const std::string deb = read(job / "Gruv_3D.deb");
  EXPECT_NE(deb.find(" STARTING FIRST  RUN GRUV3D: ELTIME = "), std::string::npos);
  EXPECT_NE(deb.find(" STARTING SECOND RUN GRUV3D: ELTIME = "), std::string::npos);
  EXPECT_NE(deb.find(" A CALL DPSM3 IN GRUV3D: ELTIME = "), std::string::npos);
  EXPECT_NE(deb.find(" DPSMA:     "), std::string::npos);
  // ERROR.TMP is kept over both runs and ends with the normal end's line.
  EXPECT_EQ(lines_of(read(job / "ERROR.TMP")).back(), " Program is finished successfully");
}

// The second partition's record in the listing: each value "(I13)" after
// its label, the sizes those of the arrays the run holds (244 words of each
// of the 8 element records, NEQ 8-byte MAXA words, the skyline in single
// precision, no eigen vectors) and the totals their sums, N_TOTB with the
// analysis's own NEQ-word UIOLD.
TEST_F(RunLoopTest, ListingGivesThePartitionSizes) {
  set_analysis(1, "0.0");
  write(kvdata / "DEBUG" / "Gruv_3D.dat", "1 1000 1 0 -1 100 1\n");
  std::int64_t nad = 0, elstat = 0, stiff = 0, tota = 0;
  Analysis a;
  a.solve = [&](Gruv3D& s, SolveSlices&) {
    nad = s.eq.NAD;
    elstat = static_cast<std::int64_t>(s.ELSTAT.size());
    stiff = static_cast<std::int64_t>(s.STIFF.size());
    tota = static_cast<std::int64_t>(s.LDINT.size() + s.WRKR.size() + s.VECS.size() + s.DVECS.size());
  };
  EXPECT_EQ(run_program(a), -1);
  const auto deb = lines_of(read(job / "Gruv_3D.deb"));
  auto head = std::find(deb.begin(), deb.end(), " DPSMA:     ");
  ASSERT_NE(head, deb.end());
  ASSERT_GE(deb.end() - head, 18);
  const char* labels[] = {"NLNR", "IOPTDB", "NEQ", "MBAND", "NSYM", "NAD", "N_IB4", "N_IB8",
                          "N_RB4", "N_R4B", "N_R8B", "N_R4D", "N_R8D", "N_TOTA", "N_TOTB", "N_TOT"};
  std::vector<std::int64_t> v;
  for (int i = 0; i < 16; ++i) {
    const std::string& l = head[i + 1];
    std::string label = " " + std::string(labels[i]);
    label.resize(11, ' ');
    ASSERT_EQ(l.size(), 25u) << l;
    EXPECT_EQ(l.substr(0, 12), label + "=") << l;
    v.push_back(std::stoll(l.substr(12)));
  }
  EXPECT_TRUE(head[17].starts_with(" ELTIME    =")) << head[17];
  EXPECT_EQ(v[1], 0);                   // IOPTDB
  EXPECT_EQ(v[2], 54);                  // NEQ
  EXPECT_EQ(v[5], nad);                 // NAD
  EXPECT_EQ(v[6], 244 * 8);             // N_IB4
  EXPECT_EQ(v[7], 54);                  // N_IB8
  EXPECT_EQ(v[8], elstat);              // N_RB4
  EXPECT_EQ(v[9], stiff);               // N_R4B
  EXPECT_EQ(v[9], nad);
  EXPECT_EQ(v[10] + v[11] + v[12], 0);  // N_R8B, N_R4D, N_R8D
  EXPECT_EQ(v[13], tota);               // N_TOTA
  EXPECT_EQ(v[14], 2 * v[7] + v[6] + v[8] + v[9] + 2 * v[10] + 54);
  EXPECT_EQ(v[15], v[13] + v[14]);
}

TEST_F(RunLoopTest, BatchCodeMinusElevenShowsTheTotalTime) {
  deck[0] = "  -11     0     0     0";
  write(kvdata / "DEBUG" / "Gruv_3D.dat", "1 1000 1 0 -1 100 1\n");
  Analysis a;
  a.solve = [](Gruv3D&, SolveSlices&) {};
  EXPECT_EQ(run_program(a), -1);
  std::fflush(console);
  std::rewind(console);
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, console)) > 0;) out.append(buf, n);
  const std::string line = " *****  TOTAL ELAPSED TIME =     0.00 (MIN) *****\n";
  EXPECT_NE(out.find(line), std::string::npos) << out;
  EXPECT_NE(read(job / "Gruv_3D.deb").find(line), std::string::npos);
}

TEST_F(RunLoopTest, DebugControlValuesAreNormalised) {
  struct Case {
    const char* file;
    int lev, det, fil, beg;
  };
  const Case cases[] = {{"-1 0 0 0 -1 100 1", 1, 1, 0, 1},
                        {"2 0 0 0 -1 5 9", 2, 0, 0, 4},
                        {"2 0 0 0 -1 1 3", 2, 0, 0, 1},
                        {"0 0 1 0 -1 100 1", 0, 0, 0, 1}};
  for (const auto& c : cases) {
    write(kvdata / "DEBUG" / "Gruv_3D.dat", std::string(c.file) + "\n");
    Gruv3D s;
    startup(s);
    EXPECT_EQ(s.dbg.DBGLEV, c.lev) << c.file;
    EXPECT_EQ(s.dbg.DBGDET, c.det) << c.file;
    EXPECT_EQ(s.dbg.DBGFIL, c.fil) << c.file;
    EXPECT_EQ(s.dbg.DBGBEG, c.beg) << c.file;
    EXPECT_FALSE(fio::is_open(LISTING_UNIT)) << c.file;
    fio::close_all();
  }
}

TEST_F(RunLoopTest, EigenAnalysisRunsOnceWithItsVectors) {
  set_analysis(5, "0.5E-01");
  int calls = 0;
  Analysis a;
  a.solve = [&](Gruv3D& s, SolveSlices& z) {
    ++calls;
    EXPECT_EQ(z.EIGV[2].size(), static_cast<std::size_t>(s.run.NEQ));
  };
  EXPECT_EQ(run_program(a), -1);
  EXPECT_EQ(calls, 1);
}

TEST_F(RunLoopTest, WithoutAnalysisTheRunEndsWithStatusOneAfterTheLastBlock) {
  EXPECT_EQ(run_program(Analysis{}), 1);
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
  const std::string msg = read(job / "MESSAGE.INP");
  EXPECT_NE(msg.find("READ TO ITS END RECORD"), std::string::npos);
  EXPECT_NE(msg.find("THE ANALYSIS IS MISSING"), std::string::npos);
  // The node-bound blocks were read and spooled.
  EXPECT_TRUE(fs::exists(job / "F891.TMP"));
}

// What the analysis hands the material entry (MaterialStep NLNR, CAL_CD,
// CAL_NITER): record 4's non-linearity switch and the calibration pair of
// Calibration.dat, its defaults when the file is absent.
TEST_F(RunLoopTest, SandRunInputsReachTheAnalysis) {
  struct Seen {
    int nlnr = -1, niter = -1;
    float cd = -1.0f;
  };
  auto run_seeing = [&] {
    Seen seen;
    Analysis a;
    a.solve = [&](Gruv3D& s, SolveSlices&) { seen = {s.run.NLNR, s.CALIB_I, s.CALIB_R}; };
    EXPECT_EQ(run_program(a), -1);
    return seen;
  };
  const Seen defaults = run_seeing();
  EXPECT_EQ(defaults.nlnr, 0);
  EXPECT_FLOAT_EQ(defaults.cd, 0.2f);
  EXPECT_EQ(defaults.niter, 25);
  deck[3] = "    1     3     1     0     1     1     1     0     0";
  write(kvdata / "Calibration.dat", "-0.35 7\n");
  const Seen given = run_seeing();
  EXPECT_EQ(given.nlnr, 1);
  EXPECT_FLOAT_EQ(given.cd, -0.35f);  // kept as read; the sand model takes its magnitude
  EXPECT_EQ(given.niter, 7);
}

TEST_F(RunLoopTest, ClassWithoutRoutineEndsTheRunBeforeTheAnalysis) {
  // Set 2 becomes set 13 of the materials deck (class 13, whose routine is
  // not built).
  deck = lines_of(read(kBlock));
  dry_elements();
  const auto materials = lines_of(read(fs::path(GRUV_SOURCE_DIR) / "samples/3d/decks/prep/materials/expected/GV3DIP.DAT"));
  auto is_header = [](const std::string& l) { return l.starts_with(" MATERIAL NO ="); };
  auto joint = std::find_if(materials.begin(), materials.end(), [](const std::string& l) { return l.starts_with(" MATERIAL NO =    13"); });
  ASSERT_NE(joint, materials.end());
  const auto joint_end = std::find_if(joint + 1, materials.end(), is_header);
  auto first = std::find_if(deck.begin(), deck.end(), [](const std::string& l) { return l.starts_with(" MATERIAL NO =     2"); });
  auto last = std::find_if(first + 1, deck.end(), [](const std::string& l) { return l.starts_with("  CONCENTRATED"); });
  ASSERT_NE(first, deck.end());
  first = deck.erase(first + 1, last);
  deck.insert(first, joint + 1, joint_end);
  Analysis a;
  a.solve = [](Gruv3D&, SolveSlices&) { FAIL() << "the analysis ran with a class it cannot compute"; };
  EXPECT_EQ(run_program(a), 1);
  EXPECT_NE(read(job / "MESSAGE.INP").find(" Material Model No =    13 is not available"), std::string::npos);
}

TEST_F(RunLoopTest, OutOfStepFileIsRefused) {
  auto it = std::find(deck.begin(), deck.end(), "GRUV_NODE");
  ASSERT_NE(it, deck.end());
  deck.erase(it);
  Analysis a;
  a.solve = [](Gruv3D&, SolveSlices&) { FAIL() << "the analysis ran on a broken file"; };
  EXPECT_EQ(run_program(a), 1);
  EXPECT_NE(read(job / "MESSAGE.INP").find("GRUV_NODE"), std::string::npos);
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
}

TEST_F(RunLoopTest, MissingDebugControlFileLeavesStatusOne) {
  fs::remove(kvdata / "DEBUG" / "Gruv_3D.dat");
  Analysis a;
  a.solve = [](Gruv3D&, SolveSlices&) { FAIL() << "a run started"; };
  EXPECT_EQ(run_program(a), 1);
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
  EXPECT_NE(read(job / "MESSAGE.INP").find("Gruv_3D.dat"), std::string::npos);
}

}  // namespace
