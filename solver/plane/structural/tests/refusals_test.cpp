// The element reader's checks of truss and beam rows: one sound row of each,
// then one fault at a time, each refused naming the element and the reason.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "solver/plane/structural/refusals.h"
#include "solver/plane/structural/tests/beam_fixture.h"

using namespace solver::plane::structural;

namespace {

// Coordinates of nodes 1 to 5, held at index node - 1: the corners of a unit square, then its
// centre. The calls below pass 5 as the node count, so node numbers 6 and 9 do not exist.
const std::vector<float> X{0, 1, 1, 0, 0.5f}, Y{0, 0, 1, 1, 0.5f};
const std::int32_t IELTP[2] = {1, 2};  // element 1 continuum, 2 a beam

}  // namespace

TEST(Refusals, Trusses) {
  TRUSDT sound{};
  sound.NEL = 7, sound.I = 1, sound.J = 5, sound.NELPJ = 1;
  for (int k = 0; k < 4; ++k) sound.NODPJ[k] = k + 1;
  sound.E = 2e8f, sound.A = 1e-3f, sound.SIGYC = 2e5f, sound.AI = 1e-8f, sound.ITROPT = 1;
  EXPECT_EQ(truss_refusal(sound, 5, X.data(), Y.data(), 2, IELTP), "");
  struct Case {
    std::function<void(TRUSDT&)> fault;
    const char* reason;
  };
  // J = 1 also clears the host, which leaves the zero length as the one fault. STRSI = -E gives
  // the strain STRSI / E = -1, and an unstressed length L / (1 - 1) would divide by zero.
  const Case cases[] = {
      {[](TRUSDT& t) { t.J = 9; }, "NAMES A NODE THAT DOES NOT EXIST"},
      {[](TRUSDT& t) { t.J = 1, t.NELPJ = 0; }, "HAS ZERO LENGTH: NODES I AND J COINCIDE"},
      {[](TRUSDT& t) { t.NELPJ = 2; }, "HOST ELEMENT 2 IS NOT A CONTINUUM ELEMENT"},
      {[](TRUSDT& t) { t.NELPJ = 3; }, "HOST ELEMENT 3 IS NOT A CONTINUUM ELEMENT"},
      {[](TRUSDT& t) { t.NODPJ[2] = 6; }, "A NODE OF HOST 1 DOES NOT EXIST"},
      {[](TRUSDT& t) { t.STRSI = -2e8f; }, "PRESTRESS STRSI = -E LEAVES NO STRESS-FREE LENGTH"},
      {[](TRUSDT& t) { t.A = 0; }, "AREA 0 WITH THE BUCKLING WORDS (I AND SIGYC)"},
  };
  for (const Case& c : cases) {
    TRUSDT t = sound;
    c.fault(t);
    EXPECT_EQ(truss_refusal(t, 5, X.data(), Y.data(), 2, IELTP), std::string("TRUSS 7\n ") + c.reason);
  }
  // AI and SIGYC stay set here, so area 0 beside the buckling words is refused only when ITROPT
  // asks for the law.
  TRUSDT linear = sound;
  linear.A = 0, linear.ITROPT = 0;  // no law: nothing divides by A
  EXPECT_EQ(truss_refusal(linear, 5, X.data(), Y.data(), 2, IELTP), "");
}

TEST(Refusals, Beams) {
  const std::int32_t lm[6] = {1, 2, 3, 4, 5, 6};
  BMELEM sound = btest::beam_row(3, 1, 2, lm, 4, 0.6f, 0.3f);
  // The row needs a bar with a pattern and a material that exist, or the faults in IPAT and RSET
  // below would have nothing to contradict.
  sound.NBAR = 1, sound.IPAT = 1, sound.RSET = 1;
  BeamTables tab = btest::tables(3, 0);
  tab.BLMAT[0][2] = 1, tab.BLMAT[0][4] = 0.5f;  // a cone with cut-off divisors 1, 1
  // beam_refusal reads a row as raw 32-bit words, so the record is copied word for word. BMELEM
  // must therefore span at least ROW_WORDS words.
  auto refusal = [&](const BMELEM& b, const BeamTables& t, int istyp, float damp) {
    std::vector<std::int32_t> row(ROW_WORDS);
    std::memcpy(row.data(), &b, 4 * ROW_WORDS);
    return beam_refusal(row.data(), t, istyp, 5, X.data(), Y.data(), damp);
  };
  EXPECT_EQ(refusal(sound, tab, 2, 0), "");
  struct Case {
    // A fault may lie in the row, the tables, the run type or the damping ratio, so each case gets
    // all four by reference.
    std::function<void(BMELEM&, BeamTables&, int&, float&)> fault;
    const char* reason;
  };
  // Some cases change several words to get past an earlier check. Seven hoop-bar stations need
  // istyp 3, or formulation 3 itself is refused. One zero divisor is refused as such, but with
  // both at 0 the check moves on to B, where 3 fails because the range excludes its ends. The
  // yield stress counts only once word 3 of the bar set is no longer -1. A layer ratio of 0.5
  // would make K = E / (3 (1 - 2 nu)) divide by zero.
  const Case cases[] = {
      {[](BMELEM& b, BeamTables&, int&, float&) { b.J = 1; }, "HAS ZERO LENGTH: NODES I AND J COINCIDE"},
      {[](BMELEM& b, BeamTables&, int&, float&) { b.NST = 1; }, "STATIONS 1 OUTSIDE 2 TO 5"},
      {[](BMELEM& b, BeamTables&, int&, float&) { b.NLAY[1] = 21; }, "MORE THAN 24 LAYERS"},
      {[](BMELEM& b, BeamTables&, int&, float&) { b.LRULE = 0, b.NLAY[0] = 6; }, "GAUSS LAYERS (RULE 0) 6 OUTSIDE 2 TO 5"},
      {[](BMELEM& b, BeamTables&, int&, float&) { b.NBAR = 6; }, "BARS 6 OUTSIDE 0 TO 5"},
      {[](BMELEM& b, BeamTables&, int&, float&) { b.LSET[0] = 2; }, "LAYER MATERIAL 2 DOES NOT EXIST"},
      {[](BMELEM& b, BeamTables&, int&, float&) { b.IPAT = 2; }, "BAR PATTERN 2 DOES NOT EXIST"},
      {[](BMELEM& b, BeamTables&, int&, float&) { b.RSET = 0; }, "BAR MATERIAL 0 DOES NOT EXIST"},
      {[](BMELEM&, BeamTables& t, int&, float&) { t.IBSMOD = 4; }, "SECTION MODE IBSMOD OUTSIDE 1 TO 3"},
      {[](BMELEM&, BeamTables& t, int&, float&) { t.IBFORM = 3; }, "FORMULATION 3 NEEDS AN AXISYMMETRIC RUN"},
      {[](BMELEM& b, BeamTables& t, int& istyp, float&) { t.IBFORM = 3, istyp = 3, t.BRPAT[0][9] = 7, b.NBAR = 1; },
       "MORE THAN 6 HOOP-BAR STATIONS"},
      {[](BMELEM&, BeamTables&, int&, float& d) { d = -0.1f; }, "DAMPING RATIO BELOW 0"},
      {[](BMELEM&, BeamTables& t, int&, float&) { t.BLMAT[0][1] = 0.5f; }, "POISSON'S RATIO OF LAYER MATERIAL 1"},
      {[](BMELEM&, BeamTables& t, int&, float&) { t.BRMAT[0][1] = -1; }, "POISSON'S RATIO OF BAR MATERIAL 1"},
      {[](BMELEM&, BeamTables& t, int&, float&) { t.BLMAT[0][8] = 0; }, "CUT-OFF DIVISORS OF LAYER MATERIAL 1 ARE 0"},
      {[](BMELEM&, BeamTables& t, int&, float&) { t.BLMAT[0][7] = t.BLMAT[0][8] = 0, t.BLMAT[0][4] = 3; },
       "FIBRE B OF LAYER MATERIAL 1 OUTSIDE (-1.5, 3)"},
      {[](BMELEM&, BeamTables& t, int&, float&) { t.BRMAT[0][2] = 0, t.BRMAT[0][5] = 0; },
       "YIELD STRESS OF BAR MATERIAL 1 NOT POSITIVE"},
      {[](BMELEM& b, BeamTables& t, int&, float&) { t.IBFORM = 2, b.FS = -1, b.INODE = 1, b.PNU = -1; },
       "POISSON'S RATIO -1 IN THE CLOSED FORM"},
  };
  for (const Case& c : cases) {
    // Fresh copies keep one case's fault out of the next, so each message has a single cause.
    BMELEM b = sound;
    BeamTables t = tab;
    int istyp = 2;
    float damp = 0;
    c.fault(b, t, istyp, damp);
    EXPECT_EQ(refusal(b, t, istyp, damp), std::string("BEAM 3\n ") + c.reason);
  }
  // What the formulation does not read is not refused: the A formulation's
  // section mode, the E formulation's bars, an elastic bar's yield stress.
  BeamTables a = tab;
  // IBSMOD 0 lies outside 1 to 3 and still passes, given istyp 3 in the call.
  a.IBFORM = 3, a.IBSMOD = 0;
  EXPECT_EQ(refusal(sound, a, 3, 0), "");
  BMELEM e = sound;
  e.RSET = 9;
  BeamTables et = tab;
  et.IBFORM = 2;
  EXPECT_EQ(refusal(e, et, 2, 0), "");
  BeamTables el = tab;
  el.BRMAT[0][5] = 0;  // set 1 of the bars is elastic (word 3 = -1)
  EXPECT_EQ(refusal(sound, el, 2, 0), "");
}
