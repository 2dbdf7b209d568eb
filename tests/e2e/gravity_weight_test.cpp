// The column job under gravity with a set whose pore-fluid unit weight
// factor (fifth value of card 5.3.2.3.1) is 0: PROPS words 14 and 15 are then
// both 0, and the body-force factor of the solids, rho x word 14 / word 15,
// has no value. The solver refuses the set where it reads the material
// blocks (status 1, the set named) instead of running on NaN displacements.
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "column";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "not in the deck: " << from;
  else text.replace(at, from.size(), to);
  return text;
}

class GravityWeightTest : public JobTest {};

TEST_F(GravityWeightTest, ASetWithoutUnitWeightUnderGravityIsRefusedNamingTheSet) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  std::string man = read_file(kDeck / "COLUMN.MAN");
  ASSERT_NE(man.find("0.0 0.0 1.0 0.0 0.0\n"), std::string::npos);  // fifth value 0 as it stands
  man = replaced(man, "no specified displacements\n0\n0\n", "no specified displacements\n1\n1 0 0 -1\n0\n");
  set_manual(0);
  for (const char* f : {"COLUMN.INP", "COLUMN.MES", "COLUMN.POS"}) write_parent(f, read_file(kDeck / f));
  write_parent("COLUMN.MAN", man);
  write_tfname("..\\COLUMN.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const RunResult r = run("Gruv3Di");
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 1);
  const std::string msg = read_job("MESSAGE.INP");
  for (const char* line : {" GV3DIP.DAT: THE MATERIAL BLOCKS", " ERROR IN MATERIAL SET     1",
                           " GRAVITY NEEDS NON-ZERO PORE-FLUID UNIT WEIGHT AND DENSITY"})
    EXPECT_NE(msg.find(line), std::string::npos) << line << "\n" << msg;
  // Nothing was solved: no displacement print with NaN values is left.
  if (fs::exists(parent / "DISPLT.DAT")) {
    EXPECT_EQ(read_parent("DISPLT.DAT").find("NaN"), std::string::npos);
  }
}

}  // namespace
}  // namespace e2e
