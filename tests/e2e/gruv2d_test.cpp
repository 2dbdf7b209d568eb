// The 2D chain through tools/run-job: the sample job and every deck of
// samples/2d/decks through Rgruv2D, Mepro2Di and each build of the 2D
// solver (Gruv2Di, Gruv2Dx, Gruv2Dw, Gruv2DL). The solver reads GV2DIP.DAT
// to its closing record (the file walked as the solver reads it), checks
// and builds the material sets and runs its analysis to the normal end.
// Where a deck keeps the solver input it gives (expected/GV2DIP.DAT, which
// the in-process tests of the analysis procedure read), the chain writes it
// byte for byte. The material decks of samples/2d/decks/solver end earlier,
// at a material set.
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/support/gv2dip_reader.h"

namespace e2e {
namespace {

const fs::path kSamples = fs::path(GRUV_SOURCE_DIR) / "samples/2d";

class Gruv2dChainTest : public JobTest {
 protected:
  // The user's files of `folder` into the parent folder (fresh for every run:
  // the checker rewrites the files of the embedded deck).
  void use_folder(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(parent))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_regular_file() && e.path().filename() != "NOTE.md" && e.path().filename() != "README.md")
        write_parent(e.path().filename().string(), read_file(e.path()));
  }
  RunResult run_job(const std::string& solver) {
    // Programs from this build; the fixed data folder is the test's.
    setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
    return run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"--solver", solver, "2d", parent.string()});
  }
};

// The request deck needs the two edits that Mepro2Di's own test makes (beam
// groups naming the beam, a stress-state request at an output time).
void edit_requests(JobTest& t, const fs::path& parent) {
  std::string pos = JobTest::read_file(parent / "SLOPE.POS");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"0\n1 5\n1\n2\n5 6\n", "0\n5 5\n1\n1\n5\n"},
                                 {"Stress state\n\n1\n2.0\n", "Stress state\n\n1\n1.0\n"}}) {
    const std::size_t at = pos.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    pos.replace(at, from.size(), to);
  }
  JobTest::write_file(parent / "SLOPE.POS", pos);
  (void)t;
}

// tools/run-job 2d on each deck ends normally in Gruv2Di (GRUVMS.DAT 0); the
// 32-bit builds then read the same GV2DIP.DAT in the job folder and end the
// same way, with their bandwidth line and dimension report.
TEST_F(Gruv2dChainTest, EveryDeckIsReadToItsClosingRecordByEveryBuild) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const std::vector<fs::path> decks = {kSamples,
                                       kSamples / "decks/boundary",
                                       kSamples / "decks/embedded",
                                       kSamples / "decks/requests",
                                       kSamples / "decks/prep/quad",
                                       kSamples / "decks/prep/twoquads",
                                       kSamples / "decks/solver/bar",
                                       kSamples / "decks/solver/history",
                                       kSamples / "decks/solver/dynamic",
                                       kSamples / "decks/solver/stage",
                                       kSamples / "decks/solver/base",
                                       kSamples / "decks/solver/release",
                                       kSamples / "decks/solver/chain"};
  for (const fs::path& deck : decks) {
    SCOPED_TRACE(deck.string());
    use_folder(deck);
    if (deck.filename() == "requests") edit_requests(*this, parent);
    const RunResult r = run_job("Gruv2Di");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("RGRUV.DAT"), 0);
    EXPECT_EQ(status("MEPRO.DAT"), 0);
    EXPECT_NE(r.out.find("== Gruv2Di"), std::string::npos) << r.out;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    // Every solution keeps its digits: no precision warning.
    EXPECT_EQ(r.out.find("SIGNIFICANT DIGITS"), std::string::npos) << r.out;
    if (fs::exists(deck / "expected" / "GV2DIP.DAT")) {
      EXPECT_EQ(read_job("GV2DIP.DAT"), read_file(deck / "expected" / "GV2DIP.DAT"));
    }
    // The solver input as the solver reads it, to its closing record.
    const gv2dip_walk::Model m = gv2dip_walk::walk_file((job / "GV2DIP.DAT").string());
    EXPECT_GE(m.nodes.size(), 2u);
    for (const char* solver : {"Gruv2Dx", "Gruv2Dw", "Gruv2DL"}) {
      SCOPED_TRACE(solver);
      if (!built(solver)) continue;
      fs::remove(job / "MESSAGE.INP");
      write_kvdata("GRUVMS.DAT", "0\n");
      const RunResult b = run(solver);
      EXPECT_EQ(b.exit_status, 0) << b.out << b.err;
      EXPECT_EQ(status("GRUVMS.DAT"), 0);
      EXPECT_NE(b.out.find(" EDATA:       MBAND = "), std::string::npos) << b.out;
      EXPECT_NE(b.out.find("   PROGRAM DIMENSION ( TOTMA ) ------------  =    9400000"), std::string::npos);
    }
  }
}

TEST_F(Gruv2dChainTest, RunJobEndsInTheChosenBuild) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Dx"}) E2E_REQUIRE_PROGRAM(p);
  use_folder(kSamples);
  const RunResult r = run_job("Gruv2Dx");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("== Gruv2Dx"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("== Gruv2Di"), std::string::npos) << r.out;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
}

// MESSAGE.INP lines as the solver writes them: 60 characters, cut or padded.
std::vector<std::string> a60(std::vector<std::string> lines) {
  for (std::string& l : lines) l.resize(60, ' ');
  return lines;
}

// Material sets through the 2D material entry (samples/2d/decks/solver):
// a user model's library is bound while GV2DIP.DAT is read, so a library of
// the 3D list (the shipped sample states 23 arguments) or one without the
// build's entry ends the run before the analysis; one of the 2D list binds
// and the run goes to its end.
TEST_F(Gruv2dChainTest, UserModelLibraryIsBoundWhenTheSetIsRead) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  use_folder(kSamples / "decks/solver/user_model");
  RunResult r = run_job("Gruv2Di");
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  EXPECT_EQ(status("GRUVMS.DAT"), 1);
  EXPECT_EQ(message_lines(), a60({" User material model    18 cannot be bound", " library Usrmat18i, entry USRMAT18I",
                                   " it exports USRMAT_NARGS = 23, the 2D solvers pass 24",
                                   std::string(" ").append((fs::path(GRUV_PLUGIN_BUILD_DIR) / "Usrmat18i.so").string())}));
  for (const char* solver : {"Gruv2Dx", "Gruv2Dw", "Gruv2DL"}) {
    SCOPED_TRACE(solver);
    if (!built(solver)) continue;
    r = run(solver);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    const auto lines = message_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], a60({" library Usrmat18, entry USRMAT18_96"})[0]);
  }
  // The test model of the 2D list in the plug-in folder under both names.
  fs::create_directories(root / "PLUGINS");
  for (const char* name : {"Usrmat18i.so", "Usrmat18.so"})
    fs::copy_file(fs::path(GRUV_PLUGIN_BUILD_DIR) / "usrmat2d_elastic.so", root / "PLUGINS" / name);
  for (const char* solver : {"Gruv2Di", "Gruv2Dx"}) {
    SCOPED_TRACE(solver);
    if (!built(solver)) continue;
    r = run(solver);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
  }
}

TEST_F(Gruv2dChainTest, RefusedSetStopsBeforeTheAnalysis) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  // A Mohr-Coulomb set (model 3) whose tension cut-off divides by 0.
  use_folder(kSamples / "decks/solver/refused_set");
  const RunResult r = run_job("Gruv2Di");
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  EXPECT_EQ(status("GRUVMS.DAT"), 1);
  EXPECT_EQ(message_lines(), a60({" GV2DIP.DAT: MATERIAL SET 1:", " HOEK-BROWN MODEL: STIFAC AND SHEFAC MUST NOT BE 0",
                                   " WITH THE TENSION CUT-OFF (WORDS 34 TO 36)"}));
}

TEST_F(Gruv2dChainTest, RunJobRefusesASolverOfAnotherFamily) {
  use_folder(kSamples);
  const RunResult r = run_job("Gruv3Dx");
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_NE(r.err.find("no solver build Gruv3Dx in family 2d"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace e2e
