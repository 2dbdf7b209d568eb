// User material models through the whole 3D chain, as tools/run-job runs a
// job: the column of samples/3d/decks/solver with its set as class 18 (the
// shipped sample plug-in, UPAR 1 = E, UPAR 2 = nu) prints the displacements
// of the class-1 run; a class whose library is missing ends the run before
// the first cycle; and a heated bar's plug-in receives the thermal strains.
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver";

// Card 5.3.2.4 of model 1 and its E, nu card replaced by a user model's
// card and its sixty parameter cards (E, nu, then zeros).
std::string as_user_model(std::string man, int model, const std::string& e, const std::string& nu) {
  const std::string cards = "1 0.01 10\n" + e + " " + nu + "\n";
  const std::size_t at = man.find(cards);
  EXPECT_NE(at, std::string::npos);
  std::string user = std::to_string(model) + " 0.01 10\n" + e + "\n" + nu + "\n";
  for (int k = 3; k <= 60; ++k) user += "0.0\n";
  return man.replace(at, cards.size(), user);
}

class UserModelJob : public JobTest {
 protected:
  void copy_deck(const char* deck) {
    for (const auto& f : fs::directory_iterator(kDecks / deck))
      if (f.is_regular_file() && f.path().extension() != ".md") write_parent(f.path().filename().string(), read_file(f.path()));
  }
  RunResult run_job() {
    setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
    return run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"3d", parent.string()});
  }
};

TEST_F(UserModelJob, SamplePluginGivesTheDisplacementsOfTheElasticModel) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  copy_deck("column");
  const RunResult elastic = run_job();
  ASSERT_EQ(elastic.exit_status, 0) << elastic.out << elastic.err;
  const std::string want = read_parent("DISPLT.DAT");
  ASSERT_NE(want.find("AT TIME =  0.10000E+01"), std::string::npos);
  write_parent("COLUMN.MAN", as_user_model(read_parent("COLUMN.MAN"), 18, "30000.0", "0.25"));
  const RunResult user = run_job();
  ASSERT_EQ(user.exit_status, 0) << user.out << user.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  EXPECT_EQ(read_parent("DISPLT.DAT"), want);
}

TEST_F(UserModelJob, MissingLibraryEndsTheRunBeforeTheFirstCycle) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  copy_deck("column");
  write_parent("COLUMN.MAN", as_user_model(read_parent("COLUMN.MAN"), 17, "30000.0", "0.25"));
  const RunResult r = run_job();
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 1);
  const std::string error = read_job("ERROR.TMP");
  EXPECT_NE(error.find(" User material model    17 cannot be bound"), std::string::npos) << error;
  EXPECT_NE(error.find("library Usrmat17i, entry USRMAT17I"), std::string::npos) << error;
  EXPECT_NE(error.find((root / "PLUGINS" / "Usrmat17i.so").string()), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(parent / "DISPLT.DAT") && read_parent("DISPLT.DAT").find("AT TIME") != std::string::npos);
  EXPECT_NE((r.out + r.err).find("User material model"), std::string::npos) << r.out << r.err;
}

// The bar of samples/3d/decks/solver/thermal heated by 10 degrees a step
// (alpha 1e-5): the plug-in in $GRUV_ROOT/PLUGINS, elastic with the bar's E
// and nu, keeps the THSTR1 it receives in state word 7, the last value of
// each element's second CONTSS.DAT line. The print at t = 0.5 comes from the
// element pass of the cycle after it, whose increment is 10 degrees.
TEST_F(UserModelJob, HeatedBarsPluginReceivesTheThermalStrains) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  copy_deck("thermal");
  fs::create_directories(root / "PLUGINS");
  fs::copy_file(fs::path(GRUV_PLUGIN_BUILD_DIR) / "usrmat_probe.so", root / "PLUGINS" / "Usrmat18i.so");
  write_parent("BAR.MAN", as_user_model(read_parent("BAR.MAN"), 18, "30000.0", "0.0"));
  const RunResult r = run_job();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  std::istringstream in(read_parent("CONTSS.DAT"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::size_t at = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("AT TIME =  0.50000E+00") != std::string::npos) at = i;
  ASSERT_GT(at, 0u);
  int elements = 0;
  for (std::size_t i = at; i + 1 < lines.size() && elements < 4; ++i) {
    if (lines[i].size() < 20 || lines[i].substr(0, 9) != "        1") continue;
    std::istringstream second(lines[i + 1]);
    std::vector<double> v;
    for (double x; second >> x;) v.push_back(x);
    ASSERT_EQ(v.size(), 7u) << lines[i + 1];
    EXPECT_NEAR(v[6], 1.0e-4, 1e-9) << lines[i + 1];
    ++elements;
  }
  EXPECT_EQ(elements, 4);
}

}  // namespace
}  // namespace e2e
