// The face-joint deck of samples/px/decks/solver run in process through the
// load-step loop with the programs' element passes (the continuum pass hands
// the joint to JELEM). A pressure of 50 on the top face of a joint whose
// bottom is fixed: the face joint (NMAGE 0, and NMAGE 1 on its linear
// curve) and the PJ and CJ joints on the same element.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "solver/px/procedure/element_passes.h"
#include "solver/px/procedure/solve.h"
#include "solver/px/tests/px_job.h"

namespace solver::px::testing {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "px" / "decks" / "solver" / "joint";

class PxJointRuns : public PxJob {
 protected:
  std::array<float, 234> state{};  // the joint's state after the closing pass
  std::vector<float> U;

  Outcome solve(const std::string& gvpxip) {
    Printers p;
    p.DPRINT = [this](GruvPX&, const SolveSlices& z) { U.assign(z.U.begin(), z.U.end()); };
    const Outcome o = run_with(gvpxip, small(), analysis(p), element_passes());
    // The state file written last: the closing pass swapped it into NTOLD.
    const std::string f = read(job / (last->ctrl.NTOLD == 10 ? "T10.TMP" : "T11.TMP"));
    if (f.size() >= 8 + 4 * state.size()) std::memcpy(state.data(), f.data() + 4, 4 * state.size());
    return o;
  }
  float word(int n) const { return state[static_cast<std::size_t>(n - 1)]; }
};

// The deck's equations: node 1 (top right, old 3) x 1, y 2; node 2 (top
// left, old 4) x 3, y 4. The top face moves down by sigma t / KN = 50 x
// 0.1 / 1e5.
TEST_F(PxJointRuns, PressureClosesTheJointBySigmaTOverKn) {
  const std::string base = read(kDeck / "expected" / "GVPXIP.DAT");
  const std::string rec4 = "    0     0     1     0     0    10     1";
  const std::string row = "    1  0.1000E+01  0.1000E+06";
  ASSERT_NE(base.find(rec4), std::string::npos);
  ASSERT_NE(base.find(row), std::string::npos);
  struct Case {
    const char* what;
    int nmage;
    const char* jtype;
  };
  for (const Case& k : {Case{"face, NMAGE 0", 0, "0.1000E+01"}, Case{"face, NMAGE 1", 1, "0.1000E+01"},
                        Case{"PJ", 0, "0.2000E+01"}, Case{"CJ", 1, "0.3000E+01"}}) {
    SCOPED_TRACE(k.what);
    std::string g = base;
    g.replace(g.find(rec4), rec4.size(), "    " + std::to_string(k.nmage) + "     0     1     0     0    10     1");
    g.replace(g.find(row), row.size(), std::string("    1  ") + k.jtype + "  0.1000E+06");
    const Outcome o = solve(g);
    ASSERT_EQ(o.stop, -1) << o.console;
    ASSERT_EQ(U.size(), 4u);
    EXPECT_NEAR(U[1], -5.0e-5, 1e-10);
    EXPECT_NEAR(U[3], -5.0e-5, 1e-10);
    EXPECT_NEAR(U[0], 0.0, 1e-12);
    if (std::string(k.jtype) == "0.1000E+01") {
      for (const int ip : {1, 2}) {
        EXPECT_NEAR(word(27 * (ip - 1) + 4), -50.0, 1e-3) << ip;  // Syy of point (ip, 1)
        EXPECT_NEAR(word(27 * (ip - 1) + 5), 0.0, 1e-6) << ip;    // Sxy
        EXPECT_NEAR(word(83 + 12 * (ip - 1) + 1), -5.0e-4, 1e-9) << ip;
      }
    } else {
      EXPECT_NEAR(word(8), -50.0, 1e-3);
      EXPECT_NEAR(word(9), 0.0, 1e-6);
    }
  }
}

}  // namespace
}  // namespace solver::px::testing
