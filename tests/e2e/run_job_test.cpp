// tools/run-job on the 3D, PX and tunnel samples: it lays out the job folder, runs
// the family's programs in order and reports a stop with the message lines.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPxDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "px" / "decks";

class RunJobTest : public e2e::JobTest {
 protected:
  // The sample's user files copied into the parent folder.
  void copy_sample(const char* family = "3d") {
    for (const auto& f : fs::directory_iterator(fs::path(GRUV_SOURCE_DIR) / "samples" / family)) {
      if (f.is_regular_file() && f.path().extension() != ".md")
        write_parent(f.path().filename().string(), read_file(f.path()));
    }
  }
  // The user files of the PX deck samples/px/decks/<deck> copied into the
  // parent folder.
  void copy_px_deck(const char* deck) {
    for (const auto& f : fs::directory_iterator(kPxDecks / deck))
      if (f.is_regular_file() && f.path().extension() != ".md")
        write_parent(f.path().filename().string(), read_file(f.path()));
  }
  // Every result file of the deck's solver_expected folder equals the
  // parent folder's; returns how many there are.
  int expect_solver_expected(const char* deck) {
    int files = 0;
    for (const auto& f : fs::directory_iterator(kPxDecks / deck / "solver_expected")) {
      if (f.path().extension() == ".md") continue;
      ++files;
      EXPECT_EQ(read_file(parent / f.path().filename()), read_file(f.path())) << f.path().filename();
    }
    return files;
  }
  e2e::RunResult run_job(const char* family = "3d") {
    setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
    return run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job",
                       {family, parent.string()});
  }
};

TEST_F(RunJobTest, ChecksTheSampleInItsJobFolder) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  copy_sample();
  e2e::RunResult r = run_job();
  // The sample runs through the three programs to the solver's normal end.
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0) << r.out << r.err;
  EXPECT_NE(read_file(parent / "DISPLT.DAT").find("AT TIME =  0.10000E+01"), std::string::npos);
  EXPECT_EQ(read_file(parent / "job" / "TFNAME.TMP"), "..\\BLOCK.INP\n");
  const fs::path expected = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "expected";
  EXPECT_EQ(read_file(parent / "job" / "MESSAGE.TMP").substr(0, 200),
            read_file(expected / "MESSAGE.TMP").substr(0, 200));
  EXPECT_EQ(read_file(parent / "job" / "KEYDIM.TMP"), read_file(expected / "KEYDIM.TMP"));
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  EXPECT_NE(r.out.find(parent.string()), std::string::npos) << r.out;
}

TEST_F(RunJobTest, StopsAtTheFirstFailingProgramWithItsMessages) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  copy_sample();
  // Card 4.1 with two values: a value-count error in the checker.
  std::string main_file = read_parent("BLOCK.MAN");
  const std::string card41 = "\n27\n";
  ASSERT_NE(main_file.find(card41), std::string::npos);
  main_file.replace(main_file.find(card41), card41.size(), "\n27 5\n");
  write_parent("BLOCK.MAN", main_file);
  e2e::RunResult r = run_job();
  EXPECT_NE(r.exit_status, 0);
  const std::string all = r.out + r.err;
  EXPECT_NE(all.find("Rgruv3D"), std::string::npos) << all;
  EXPECT_NE(all.find("Card Group No: 4.1"), std::string::npos) << all;
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  EXPECT_FALSE(fs::exists(parent / "job" / "GV3DIP.DAT"));
}

TEST_F(RunJobTest, FailedRerunLeavesNoStaleOutputs) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  E2E_REQUIRE_PROGRAM("Mepro3Di");
  copy_sample();
  run_job();  // the checker and the pre-processor pass the sample
  ASSERT_EQ(status("MEPRO.DAT"), 0);
  ASSERT_TRUE(fs::exists(parent / "job" / "GV3DIP.DAT"));
  // The rerun stops in the checker: nothing of the first run is left.
  write_parent("BLOCK.MAN", "6.6\n");
  const e2e::RunResult r = run_job();
  EXPECT_NE(r.exit_status, 0);
  for (const char* f : {"GV3DIP.DAT", "KEYDIM.TMP", "PLTXYI.DAT", "ELTYPE.DAT", "LCNF.dat"})
    EXPECT_FALSE(fs::exists(parent / "job" / f)) << f;
}

// A rerun that the checker refuses, and one that the solver refuses after
// a good run, leave no status 0 of a later program, no "finished" in
// ERROR.TMP and no result of the earlier run in the user's folder.
TEST_F(RunJobTest, RefusedRerunsLeaveNoStatusZeroAndNoEarlierResult) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const char* results[] = {"DISPLT.DAT", "CONTSS.DAT", "CONTSSN.DAT", "THSTR.DAT", "THDIS.DAT"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "checker" : "solver");
    copy_sample();
    ASSERT_EQ(run_job().exit_status, 0);
    ASSERT_EQ(status("GRUVMS.DAT"), 0);
    ASSERT_GT(fs::file_size(parent / "DISPLT.DAT"), 0u);
    std::string man = read_parent("BLOCK.MAN");
    if (k == 0) {
      man.replace(man.find("30000.0 0.25"), 12, "0.0 0.25");  // E of 0: the checker refuses
    } else {
      // A shell section on solids: checked, pre-processed, refused by the solver.
      man.replace(man.find("1 0.01 10\n30000.0 0.25"), 22, "13 0.01 10\n30000.0 0.25 0.1");
    }
    write_parent("BLOCK.MAN", man);
    EXPECT_NE(run_job().exit_status, 0);
    // The checker's refusal leaves the later programs no status at all.
    for (const char* st : {"MEPRO.DAT", "GRUVMS.DAT"}) EXPECT_EQ(status(st), k == 0 ? -1 : (st[0] == 'G' ? 1 : 0)) << st;
    const fs::path error_tmp = parent / "job" / "ERROR.TMP";
    if (fs::exists(error_tmp)) {
      EXPECT_EQ(read_file(error_tmp).find("finished successfully"), std::string::npos);
    }
    for (const char* f : results) {
      const fs::path p = parent / f;
      EXPECT_TRUE(!fs::exists(p) || fs::file_size(p) == 0) << f;
    }
  }
}

// The PX chain runs the sample through its solver to the normal end; stale
// scratch files of an earlier run are gone.
TEST_F(RunJobTest, PxSampleRunsTheSolverToItsEnd) {
  E2E_REQUIRE_PROGRAM("GruvPXx");
  copy_sample("px");
  // Scratch files of an earlier run are removed first.
  write_parent("job/STIFF.TMP", "stale");
  const e2e::RunResult r = run_job("px");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  EXPECT_NE(r.out.find("== GruvPXx"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(parent / "job" / "STIFF.TMP"));
  const fs::path want = fs::path(GRUV_SOURCE_DIR) / "samples" / "px" / "solver_expected";
  EXPECT_EQ(read_kvdata("TITLE.DAT"), read_file(want / "TITLE.DAT"));
  EXPECT_EQ(read_parent("DISPLT.DAT"), read_file(want / "DISPLT.DAT"));
}

// The PX deck whose elements are all given without data runs through the
// three programs to the solver's normal end: the load steps, the closing
// pass and the progress lines, GRUVMS.DAT 0, and every result file as its
// solver_expected copy (headers, blank and zero lines).
TEST_F(RunJobTest, PxDeckWithoutElementDataRunsToItsEnd) {
  E2E_REQUIRE_PROGRAM("GruvPXx");
  copy_px_deck("no_data");
  const e2e::RunResult r = run_job("px");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  EXPECT_EQ(read_file(parent / "job" / "ERROR.TMP"), " Program is finished successfully\n");
  EXPECT_NE(r.out.find("  FINISHED   50.00% AT LOAD STEP #     1  : ELAPSED TIME = "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  FINISHED  100.00% AT LOAD STEP #     2  : ELAPSED TIME = "), std::string::npos) << r.out;
  EXPECT_EQ(expect_solver_expected("no_data"), 10);
  EXPECT_FALSE(fs::exists(parent / "THSTR.DAT"));  // no history element
}

// The truss chain through the three programs with GruvPXx's truss pass: all
// eleven result files as its solver_expected copies (written from the
// closed forms: the tip 1.5E-5, stress 1000.0 and force 10.0 at step 4).
TEST_F(RunJobTest, PxTrussChainWritesItsExpectedResultFiles) {
  E2E_REQUIRE_PROGRAM("GruvPXx");
  copy_px_deck("truss_chain");
  const e2e::RunResult r = run_job("px");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  EXPECT_EQ(expect_solver_expected("truss_chain"), 11);
}

// The tunnel sample through LumoPre and the three PX programs to the
// solver's normal end. BEAMSF.DAT prints the lining's 57 beams at each of
// the four steps: all zeros before the lining is placed (it is active from
// step 3), then section forces that are one continuous lining: each beam
// starts where the one before ends, with the moment it ended with, and the
// moment is 0 at the hinges of the crown apex (0, 300) and the springline
// corner (500, 0).
TEST_F(RunJobTest, TunnelSampleRunsToItsEndWithItsLiningForces) {
  E2E_REQUIRE_PROGRAM("LumoPre");
  E2E_REQUIRE_PROGRAM("GruvPXx");
  write_parent("HORSESHOE.LUM", read_file(fs::path(GRUV_SOURCE_DIR) / "samples" / "tunnel" / "HORSESHOE.LUM"));
  const e2e::RunResult r = run_job("tunnel");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  // Pages (form feed) of beams, each beam its stations (x, y, M, N, V).
  using Beam = std::vector<std::array<double, 5>>;
  std::vector<std::vector<Beam>> pages;
  std::istringstream in(read_file(parent / "BEAMSF.DAT"));
  for (std::string l; std::getline(in, l);) {
    std::istringstream f(l);
    int m;
    std::array<double, 5> v;
    if (l == "\f") {
      pages.emplace_back();
    } else if (l.size() == 5 && !pages.empty()) {
      pages.back().emplace_back();
    } else if (!pages.empty() && !pages.back().empty() && (f >> m >> v[0] >> v[1] >> v[2] >> v[3] >> v[4])) {
      pages.back().back().push_back(v);
    }
  }
  ASSERT_EQ(pages.size(), 4u);
  for (std::size_t p = 0; p < 4; ++p) {
    SCOPED_TRACE(p + 1);
    const auto& beams = pages[p];
    ASSERT_EQ(beams.size(), 57u);
    double peak = 0;
    for (const Beam& b : beams)
      for (const auto& v : b) {
        if (p < 2) {
          EXPECT_EQ((std::array<double, 3>{v[2], v[3], v[4]}), (std::array<double, 3>{0, 0, 0}));
        }
        peak = std::max(peak, std::abs(v[2]));
      }
    if (p < 2) continue;
    EXPECT_GT(peak, 0.0);
    int hinges = 0;
    for (std::size_t k = 0; k < beams.size(); ++k) {
      ASSERT_GE(beams[k].size(), 2u);
      const auto& first = beams[k].front();
      if (k > 0) {
        const auto& last = beams[k - 1].back();
        EXPECT_NEAR(first[0], last[0], 1.0) << k;
        EXPECT_NEAR(first[1], last[1], 1.0) << k;
        EXPECT_NEAR(first[2], last[2], 1e-3 * peak) << "moment at the start of beam " << k + 1;
      }
      for (const auto& end : {first, beams[k].back()}) {
        const bool apex = std::abs(end[0]) < 1 && std::abs(end[1] - 300) < 1;
        const bool corner = std::abs(end[0] - 500) < 1 && std::abs(end[1]) < 1;
        if (apex || corner) {
          ++hinges;
          EXPECT_NEAR(end[2], 0.0, 1e-4 * peak);
        }
      }
    }
    EXPECT_EQ(hinges, 3);  // the apex once, the corner at the end of one beam and the start of the next
  }
}

TEST_F(RunJobTest, FamilyWithNoProgramBuiltFails) {
  copy_sample();
  fs::create_directories(tmp / "empty-build" / "bin");
  setenv("GRUV_BUILD_DIR", (tmp / "empty-build").c_str(), 1);
  const e2e::RunResult r =
      run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"3d", parent.string()});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("Rgruv3D, the first program of family 3d, is not built"), std::string::npos) << r.err;
}

}  // namespace
