// The matrix storage of joints under the coupled slip law with a flow ratio
// other than 1 (a non-symmetric tangent), through the whole 3D chain with
// the sliding-block deck (samples/3d/decks/solver/sliding, flow ratio 0):
// left to the material sets (card 1.1 value 4 = 0) the pre-processor asks
// for the non-symmetric storage and the block slides at the Coulomb limit;
// forced to the symmetric storage (value 4 = 1) the solver refuses the set.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "sliding";

class JointSymmetryTest : public JobTest {
 protected:
  // The sliding job with card 1.1 value 4 = `option`; the solver's result.
  RunResult run_job(int option) {
    std::string man = read_file(kDeck / "SLIDE.MAN");
    const std::string card11 = "\n0 0 0 2\n";
    EXPECT_NE(man.find(card11), std::string::npos);
    man.replace(man.find(card11), card11.size(), "\n0 0 0 " + std::to_string(option) + "\n");
    set_manual(0);
    for (const char* f : {"SLIDE.INP", "SLIDE.MES", "SLIDE.POS"}) write_parent(f, read_file(kDeck / f));
    write_parent("SLIDE.MAN", man);
    write_tfname("..\\SLIDE.INP");
    EXPECT_EQ(run("Rgruv3D").exit_status, 0);
    EXPECT_EQ(run("Mepro3Di").exit_status, 0);
    return run("Gruv3Di");
  }
  // Control record 4 word 8 of GV3DIP.DAT: NSYM.
  int nsym_written() {
    std::istringstream in(read_job("GV3DIP.DAT"));
    std::string l;
    for (int i = 0; i < 4; ++i) std::getline(in, l);
    std::istringstream r(l);
    int w = -1;
    for (int k = 0; k < 8; ++k) r >> w;
    return w;
  }
};

TEST_F(JointSymmetryTest, NonAssociatedJointSetAsksForTheNonSymmetricMatrix) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const RunResult r = run_job(0);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  EXPECT_EQ(nsym_written(), 1);
  // The joint's centre shear of the last print (t = 1.1, u = 0.002, far
  // past the elastic limit) holds C + p tan(phi) = 67.735 (four printed
  // digits: 0.01), as with the storage asked for explicitly.
  std::istringstream in(read_parent("CONTSS.DAT"));
  double tau = 0;
  for (std::string l; std::getline(in, l);) {
    if (l.substr(0, l.find_last_not_of(' ') + 1) != "    1") continue;
    std::string a;
    if (!std::getline(in, a)) break;
    tau = std::stod(a.substr(9 + 14 * 5, 14));
  }
  EXPECT_NEAR(tau, 10 + 100 * std::tan(30.0 * 3.14159265358979 / 180.0), 0.01);
}

TEST_F(JointSymmetryTest, SymmetricStorageForcedOnANonAssociatedJointIsRefused) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const RunResult r = run_job(1);
  EXPECT_EQ(nsym_written(), 0);
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 1);
  const std::string msg = read_job("MESSAGE.INP");
  for (const char* line : {" ERROR IN MATERIAL SET     2", " JOINT FLOW RATIO (WORD 35)   0.0000E+00 IS NOT 1:",
                           " THE SLIP TANGENT IS NOT SYMMETRIC AND NSYM IS 0;",
                           " SET THE SYMMETRY OPTION (CARD 1.1 VALUE 4) TO 0 OR 2"})
    EXPECT_NE(msg.find(line), std::string::npos) << line << "\n" << msg;
}

}  // namespace
}  // namespace e2e
