// Input checks of the solid elements and of pore-fluid material sets, and
// the run-time stops of the pore-fluid quantities.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/continuum/element_fluid.h"
#include "solver/core/continuum/input_checks.h"
#include "solver/core/continuum/tests/fixtures.h"

using namespace solver::continuum;
using namespace ctest;

TEST(ElementInputCheck, RefusesWhatThePassesCannotIntegrate) {
  struct Case {
    const char* name;
    std::vector<int> slots;
    // Several accepted rows need one point slot more than there are points: 8 points in 9 slots,
    // 12 in 13, 5 in 6, while 5 in 5 is refused. With ngps 1 even 3x3x3 passes. For the modes,
    // nextra 9 needs the longer nstres of 36, whereas nextra 10 is accepted with 30.
    int intr, ints, intt, ks, ngps, nextra, nstres;
    int tbface;
    const char* refusal;  // nullptr: accepted
    // Last and defaulted, so that only the rows with mid-side nodes name it. Those rows show that
    // a quadratic wedge or tetrahedron needs its full set of mid-side nodes, while a hexahedron
    // may have just some.
    int iquad = 0;
  };
  const std::vector<int> hexa = {1, 2, 3, 4, 5, 6, 7, 8}, wedge = {1, 2, 3, 5, 6, 7}, tetra = {1, 2, 3, 5};
  const Case cases[] = {
      {"hexa 2x2x2", hexa, 2, 2, 2, 0, 9, 10, 30, 0, nullptr},
      {"hexa centre only", hexa, 3, 3, 3, 0, 1, 8, 30, 0, nullptr},
      {"hexa order 5", hexa, 2, 5, 2, 0, 9, 8, 30, 0, "INTEGRATION ORDERS"},
      {"hexa order 0", hexa, 0, 2, 2, 0, 9, 8, 30, 0, "INTEGRATION ORDERS"},
      {"hexa 3x3x3 in 9 slots", hexa, 3, 3, 3, 0, 9, 8, 30, 0, "POINT SLOTS"},
      {"wedge 2x2x3", wedge, 2, 2, 3, 0, 13, 8, 30, 0, nullptr},
      {"wedge 3x2", wedge, 3, 2, 2, 0, 13, 8, 30, 0, "WEDGE"},
      {"tetra counts 5", tetra, 1, 1, 1, 0, 6, 8, 30, 0, nullptr},
      {"tetra in 5 slots", tetra, 2, 2, 2, 0, 5, 8, 30, 0, "POINT SLOTS"},
      {"joint kind", hexa, 2, 2, 2, 3, 9, 8, 30, 0, nullptr},
      {"joint 3 x 3 in 10 slots", hexa, 3, 3, 1, 1, 10, 8, 30, 0, nullptr},
      {"joint 3 x 4", hexa, 3, 4, 1, 1, 13, 8, 30, 0, "9 OR LESS"},
      {"joint 2 x 2 in 4 slots", hexa, 2, 2, 1, 6, 4, 8, 30, 0, "POINT SLOTS"},
      {"joint order 0", hexa, 0, 2, 1, 6, 9, 8, 30, 0, "INTEGRATION ORDERS"},
      {"joint on a wedge", wedge, 2, 2, 2, 5, 9, 8, 30, 0, "SLOT  4"},
      {"joint with a face", hexa, 2, 2, 2, 5, 9, 8, 30, 1, nullptr},
      {"shell kind", hexa, 2, 2, 2, 15, 9, 8, 30, 0, "SHELL"},
      {"kind 8 as a solid", hexa, 2, 2, 2, 8, 9, 8, 30, 0, nullptr},
      {"transmitting face", hexa, 2, 2, 2, 0, 9, 8, 30, 4, nullptr},
      {"transmitting face 7", hexa, 2, 2, 2, 0, 9, 8, 30, 7, "TRANSMITTING FACE      7"},
      {"transmitting face -1", hexa, 2, 2, 2, 0, 9, 8, 30, -1, "TRANSMITTING"},
      {"wedge has no face 4", wedge, 2, 2, 2, 0, 13, 8, 30, 4, "NOT A FACE"},
      {"tetra has no face 5", tetra, 1, 1, 1, 0, 6, 8, 30, 5, "NOT A FACE"},
      {"short slots", hexa, 2, 2, 2, 0, 9, 8, 20, 0, "TOO SMALL"},
      {"modes without room", hexa, 2, 2, 2, 0, 9, 9, 30, 0, "INCOMPATIBLE-MODE"},
      {"modes in one long slot", hexa, 2, 2, 2, 0, 9, 9, 36, 0, nullptr},
      {"wedge15", {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, 17, 18, 19}, 2, 2, 2, 0, 9, 8, 30, 0, nullptr, 1},
      {"wedge15 less slot 18", {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, 17, 19}, 2, 2, 2, 0, 9, 8, 30, 0,
       "SLOT 18", 1},
      {"tetra10 less slot 13", {1, 2, 3, 5, 9, 10, 11, 14, 15}, 2, 2, 2, 0, 6, 8, 30, 0, "SLOT 13", 1},
      {"hexa20 with some mid-sides", {1, 2, 3, 4, 5, 6, 7, 8, 9, 17}, 2, 2, 2, 0, 9, 8, 30, 0, nullptr, 1},
  };
  for (const Case& c : cases) {
    auto rec = element_record(c.slots, 8, c.intr, c.ints, c.intt, 1, c.ks, 42);
    // Set by hand because element_record() has no argument for it. 0 means no transmitting face; a
    // wedge is refused face 4 and a tetrahedron face 5.
    rec[er::TBFACE - 1] = c.tbface;
    const std::int32_t* slots = rec.data() + er::NODE - 1;
    // The shape comes from the same slots the check reads, so a row chooses its shape only through
    // its occupied slots.
    const std::string msg = check_solid_element(rec.data(), shape_code(slots), c.iquad, c.ngps, c.nextra, c.nstres);
    if (c.refusal == nullptr) {
      EXPECT_EQ(msg, "") << c.name;
    } else {
      EXPECT_NE(msg.find(c.refusal), std::string::npos) << c.name << ": " << msg;
      // Searching backwards from position 0 succeeds only at the start of the text, so this tests
      // that the message begins with the line naming the element.
      EXPECT_EQ(msg.rfind(" ERROR IN ELEMENT       42\n", 0), 0u) << c.name << ": " << msg;
    }
  }
}

TEST(ElementInputCheck, FoldedElementIsRefusedInvertedIsNot) {
  auto rec = element_record({1, 2, 3, 4, 5, 6, 7, 8}, 8, 2, 2, 2, 1, 0, 9);
  CurrentElement ce;
  // Mirrored in x: the determinant is negative at each point, but of one sign, and the check
  // accepts that.
  const double A[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  hexa_corners(ce, A, 0.0);
  ElementGeometry g;
  THREED(ce.XEL, ce.YEL, ce.ZEL, 2, 2, 2, rec.data(), g, 0, HEXAHEDRON, 0);
  EXPECT_EQ(check_jacobian_signs(rec.data(), g), "");
  // Pull corner 1 through the opposite face: det J changes sign inside.
  ce.XEL[0] = 1.6f;
  // Corner 1 of the mirrored element started at (-1, 1, 1). It now lies beyond corner 7 at (1, -1,
  // -1), on the same diagonal, so the element turns inside out over part of its volume.
  ce.YEL[0] = -1.6f;
  ce.ZEL[0] = -1.6f;
  // Geometry has to be computed again after moving the corner, because the check looks at the
  // determinants in g and not at the coordinates.
  THREED(ce.XEL, ce.YEL, ce.ZEL, 2, 2, 2, rec.data(), g, 0, HEXAHEDRON, 0);
  EXPECT_NE(check_jacobian_signs(rec.data(), g).find("BOTH SIGNS"), std::string::npos);
}

TEST(ElementInputCheck, TetrahedronAlwaysIntegratesOverFivePoints) {
  auto rec = element_record({1, 2, 3, 5}, 8, 1, 1, 1);
  // The fourth corner is slot 5, index 4, at the origin; index 3 belongs to the empty slot 4 and
  // is only a filler.
  float x[20] = {1, 0, 0, 0, 0}, y[20] = {0, 1, 0, 0, 0}, z[20] = {0, 0, 1, 0, 0};
  ElementGeometry g;
  // Unequal orders, 1, 2, 1, change nothing: the tetrahedron has its own five-point rule.
  EXPECT_EQ(THREED(x, y, z, 1, 2, 1, rec.data(), g, 0, TETRAHEDRON, 0), 5);
  EXPECT_EQ(THREED(x, y, z, 1, 1, 1, rec.data(), g, 0, TETRAHEDRON, 0), 5);
  EXPECT_NEAR(g.XGP[0], 0.25, 1e-6);  // the centroid first: the centre request
  double v = 0;
  for (int p = 0; p < 5; ++p) v += g.WDETJ[p];
  // The weights include a negative one for the centroid and still add up to the volume of the unit
  // tetrahedron.
  EXPECT_NEAR(v, 1.0 / 6, 1e-6);
}

TEST(PoreFluidSetCheck, RefusesTheDivisorsOfThePasses) {
  std::vector<float> ok(133, 0.0f);
  // A set that passes, with index = word - 1: porosity 0.4 in word 12, air exponent in 13, unit
  // weight in 14, density in 15, water bulk modulus in 16 and grain bulk modulus in 23. The cases
  // below each spoil one of these or the permeability law in word 6.
  ok[11] = 0.4f, ok[12] = 1.0f, ok[13] = 9.81f, ok[14] = 1.0f, ok[15] = 2000.0f, ok[22] = 1e5f;
  EXPECT_EQ(check_pore_fluid_set(ok.data(), 3), "");
  struct Case {
    int word;  // 1-based PROPS word
    float value;
    const char* refusal;
  };
  // Porosity is refused at both ends, 0 and 1, and the permeability law on both sides of its
  // range, at -1 and 4.
  const Case cases[] = {{12, 0.0f, "POROSITY"},      {12, 1.0f, "POROSITY"},  {14, 0.0f, "UNIT WEIGHT"},
                        {15, -1.0f, "DENSITY"},      {6, 4.0f, "PERMEABILITY LAW"}, {6, -1.0f, "PERMEABILITY LAW"},
                        {16, 0.0f, "WATER BULK MODULUS"}, {13, 0.9f, "AIR EXPONENT"},
                        {23, 0.0f, "GRAIN BULK MODULUS"}};
  for (const Case& c : cases) {
    // A fresh copy for each case leaves a single word wrong, so the refusal found can only come
    // from that word.
    auto p = ok;
    p[c.word - 1] = c.value;
    const std::string msg = check_pore_fluid_set(p.data(), 3);
    EXPECT_NE(msg.find(c.refusal), std::string::npos) << c.word << ": " << msg;
    EXPECT_EQ(msg.rfind(" ERROR IN MATERIAL SET     3\n", 0), 0u) << msg;
  }
  auto p = ok;
  // Word 11 switches the water law on. The zero modulus in word 16, refused in the table above, is
  // then accepted.
  p[10] = 1.0f, p[15] = 0.0f;  // the water law needs no constant modulus
  EXPECT_EQ(check_pore_fluid_set(p.data(), 3), "");
  p = ok;
  // An air exponent of 0.9 was refused above with word 18 at 0; with 2 there it passes, even
  // though word 19 is 0.
  p[12] = 0.9f, p[17] = 2.0f, p[18] = 0.0f;  // unit factor 0: the run's atmospheric pressure
  EXPECT_EQ(check_pore_fluid_set(p.data(), 3), "");
  // A grain law without the constant modulus: refused only where the
  // dashpots of a transmitting boundary read word 23.
  p = ok;
  // Word 21 selects the grain law, which replaces the constant modulus in word 23 except where the
  // last argument of the check is true.
  p[20] = 1.0f, p[22] = 0.0f;
  EXPECT_EQ(check_pore_fluid_set(p.data(), 3), "");
  EXPECT_EQ(check_pore_fluid_set(p.data(), 3, true),
            " ERROR IN MATERIAL SET     3\n THE GRAIN BULK MODULUS (WORD 23) MUST BE POSITIVE\n ON A TRANSMITTING "
            "BOUNDARY, WHATEVER THE GRAIN LAW");
  p[22] = 1e5f;
  EXPECT_EQ(check_pore_fluid_set(p.data(), 3, true), "");
}

namespace {

struct FluidElement {
  // KF 0 makes element_record() number a second set of equations, LMF, after the 24 of LMS. The
  // element number 77 is the one the stop messages must show.
  std::vector<std::int32_t> rec = element_record({1, 2, 3, 4, 5, 6, 7, 8}, 8, 2, 2, 2, 0, 0, 77);
  CurrentElement ce;
  StepWords st;
  ElementWork w{9, 8};
  std::vector<float> state = std::vector<float>(17 * 30, 0.0f), props = elastic_props(100, 60);
  FluidElement() {
    const double A[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    hexa_corners(ce, A, 0.0);
    // ELREC points into this object's own rec, so a copy of a FluidElement would still refer to
    // the record of the original. The tests build one in place and do not copy it.
    ce.ELREC = rec.data();
    // Porosity is 0.3 in both words 8 and 12, and the unit weight in word 14 is 10, which gives
    // the tests round results.
    props[6] = 0.5f, props[7] = 0.3f, props[11] = 0.3f, props[12] = 1.0f, props[13] = 10.0f, props[14] = 1.0f;
    props[15] = 2000.0f, props[21] = 2.6f, props[22] = 1e5f;
  }
};

}  // namespace

TEST(PoreFluidQuantities, PermeabilityLawsDesaturationAndStops) {
  FluidElement e;
  float k = 0;
  e.state[16] = 0.3f;  // n = PROPS(8): law 1 gives 10^0 / PROPS(14)
  e.props[5] = 1.0f;
  PERMB(e.state.data(), e.props.data(), 1, nullptr, nullptr, k, e.st, e.ce);
  EXPECT_FLOAT_EQ(k, 0.1f);
  // The permeability is returned in k and also kept in word 20 of the point's state.
  EXPECT_FLOAT_EQ(e.state[19], 0.1f);
  e.props[19] = -2.0f;  // desaturation at a suction of 2
  for (float suction : {0.0f, 1.0f, 2.0f, 5.0f}) {
    // Word 7 of the state holds suction as a positive number, that is, the pore pressure with its
    // sign reversed.
    e.state[6] = suction;
    PERMB(e.state.data(), e.props.data(), 1, nullptr, nullptr, k, e.st, e.ce);
    // The reduction is linear in suction and then constant: 0.1 at 0, 0.05 * (2 - 0.999) = 0.05005
    // at 1, and 0.05 * 0.002 = 0.0001 at 2. That equals the floor of 0.1 / 1000, so there is no
    // jump, and a suction of 5 stays on the floor.
    const float expected = suction >= 2.0f ? 0.1f / 1000 : 0.1f / 2 * (2 - 0.999f * suction);
    EXPECT_FLOAT_EQ(k, suction == 0.0f ? 0.1f : expected) << suction;
  }
  // Desaturation, suction and the permeability law go back to 0 first, so that the zero in word 7
  // is the only cause of the stop.
  e.props[19] = 0.0f;
  e.state[6] = 0.0f;
  e.props[5] = 0.0f;
  e.props[6] = 0.0f;  // a permeability of 0 ends the run naming the element
  try {
    PERMB(e.state.data(), e.props.data(), 1, nullptr, nullptr, k, e.st, e.ce);
    FAIL() << "no stop";
  } catch (const ElementError& err) {
    EXPECT_EQ(err.element(), 77);
    EXPECT_EQ(std::string(err.what()), " PERMEABILITY NOT POSITIVE IN ELEMENT =    77");
  }
}

TEST(PoreFluidQuantities, DensitiesAndTheWaterLawLimit) {
  FluidElement e;
  float rhof, rho, n;
  ELDEN(e.state.data(), e.props.data(), 0, 0, 0, rhof, rho, n, e.st, e.ce, e.w);
  EXPECT_FLOAT_EQ(rhof, 1.0f);
  // Solids fill 0.7 of the volume and water 0.3, so the saturated density is 1.82 + 0.3 = 2.12.
  // Dry, only the 1.82 remains and the fluid density is 0.
  EXPECT_NEAR(rho, 0.7 * 2.6 + 0.3 * 1.0, 1e-6);
  EXPECT_FLOAT_EQ(e.state[16], 0.3f);
  // Dry: PROPS(22) Vs / V.
  ELDEN(e.state.data(), e.props.data(), 0, 0, 1, rhof, rho, n, e.st, e.ce, e.w);
  EXPECT_EQ(rhof, 0.0f);
  EXPECT_NEAR(rho, 2.6 * 0.7, 1e-6);
  // The water law below -1 atm: the run ends naming the element.
  e.props[10] = 1.0f;
  e.st.PATM = 1.0e6f;          // 1 MPa per stress unit
  e.state[6] = 0.2f;           // pore pressure -0.2 MPa
  // One atmosphere is about 0.1 MPa, so a pore pressure of -0.2 MPa is past the limit and -0.05
  // MPa is not. ELDEN and the separate check must agree on this.
  EXPECT_THROW(ELDEN(e.state.data(), e.props.data(), 1, 0, 0, rhof, rho, n, e.st, e.ce, e.w), ElementError);
  EXPECT_THROW(check_water_pressure(e.state.data(), e.props.data(), e.st.PATM, 77), ElementError);
  e.state[6] = 0.05f;          // -0.05 MPa: fine
  // No assertion is needed: an exception thrown here would fail the test.
  check_water_pressure(e.state.data(), e.props.data(), e.st.PATM, 77);
  ELDEN(e.state.data(), e.props.data(), 1, 0, 0, rhof, rho, n, e.st, e.ce, e.w);
  EXPECT_FLOAT_EQ(rhof, 1.0f);
}

namespace {

// A joint record of orientation 5: face slots 1-4 at z = h over 5-8 at z = 0
// on the unit square, coordinates in the record.
std::vector<std::int32_t> joint_record(int kf, float h) {
  auto rec = element_record({1, 2, 3, 4, 5, 6, 7, 8}, 8, 2, 2, 2, kf, 5, 42);
  namespace rw = solver::runctl::elrec;
  // Index i % 4 gives slots 5-8 the same x and y as slots 1-4, so each pair of opposite nodes lies
  // h apart in z, and h = 0 makes the faces coincide.
  const float fx[4] = {1, 0, 0, 1}, fy[4] = {1, 1, 0, 0};
  for (int i = 0; i < 8; ++i) {
    // The setter takes the one-based word number itself, hence no - 1 as in direct indexing. The
    // coordinates go into the record because the joint check receives nothing else that holds
    // them.
    rw::set_real_word(rec.data(), er::XEL + i, fx[i % 4]);
    rw::set_real_word(rec.data(), er::YEL + i, fy[i % 4]);
    rw::set_real_word(rec.data(), er::ZEL + i, i < 4 ? h : 0.0f);
  }
  return rec;
}

}  // namespace

TEST(JointInputCheck, ThicknessFormsAndVolume) {
  struct Case {
    const char* name;
    // nm goes to word 31 and tj to word 34, while h is the distance between the faces. The
    // fraction of nm is dropped, so 3.9999 counts as 3.
    float nm, tj, h;
    int kf;
    const char* refusal;
  } cases[] = {
      {"regular, zero thickness", 1, 0.0f, 0.0f, 1, "THICKNESS"},
      {"regular on coincident faces", 1, 0.1f, 0.0f, 1, nullptr},
      {"thin layer of eight points", 4, 0.1f, 0.1f, 1, nullptr},
      {"3.9999 is a regular joint", 3.9999f, 0.1f, 0.1f, 1, nullptr},
      {"P joint on coincident faces", 2, 0.1f, 0.0f, 1, "COINCIDE"},
      {"C joint apart", 3, 0.1f, 0.2f, 1, nullptr},
      {"pore fluid without volume", 0, 0.1f, 0.0f, 0, "NO VOLUME"},
      {"pore fluid with volume", 0, 0.1f, 0.2f, 0, nullptr},
  };
  for (const auto& c : cases) {
    auto rec = joint_record(c.kf, c.h);
    std::vector<float> props(133, 0.0f);
    props[1] = 11.0f;
    props[30] = c.nm;
    props[33] = c.tj;
    const std::string msg = check_joint_element(rec.data(), props.data());
    if (c.refusal == nullptr) EXPECT_EQ(msg, "") << c.name;
    else {
      EXPECT_NE(msg.find(c.refusal), std::string::npos) << c.name << ": " << msg;
      EXPECT_EQ(msg.rfind(" ERROR IN ELEMENT       42\n", 0), 0u) << c.name;
    }
  }
  // A P joint whose face folds to a line.
  auto rec = joint_record(1, 0.2f);
  namespace rw = solver::runctl::elrec;
  // Slots 1 and 2 drop onto slots 4 and 3, so the upper face has no area. The faces stay 0.2 apart
  // and the thickness is positive, which rules out the other refusals.
  for (int i = 0; i < 4; ++i) rw::set_real_word(rec.data(), er::YEL + i, 0.0f);
  std::vector<float> props(133, 0.0f);
  props[30] = 2.0f;
  props[33] = 0.1f;
  EXPECT_NE(check_joint_element(rec.data(), props.data()).find("FOLDED"), std::string::npos);
}

// The coupled slip law's tangent is symmetric only for associated flow: a
// set with another flow ratio is refused under NSYM 0, not under NSYM 1 or
// 2, nor for the linear joint, the separated laws and the explicit return.
TEST(JointInputCheck, NonAssociatedCoupledLawNeedsTheNonSymmetricMatrix) {
  struct Case {
    // nm goes to word 31 and flow to word 35. A ratio of 1 is associated flow; -1 and -2 also pass
    // under NSYM 0, as does a joint with nm 0 whatever its ratio.
    float nm, flow;
    int nsym;
    bool refused;
  } cases[] = {
      {1.0f, 0.0f, 0, true},   {1.0f, 0.5f, 0, true},   {2.0f, 0.3f, 0, true},  {3.0f, 2.0f, 0, true},
      {4.0f, 0.0f, 0, true},   {1.0f, 1.0f, 0, false},  {1.0f, -1.0f, 0, false}, {1.0f, -2.0f, 0, false},
      {0.0f, 0.0f, 0, false},  {1.0f, 0.0f, 1, false},  {4.0f, 0.0f, 2, false},
  };
  for (const auto& c : cases) {
    std::vector<float> p(133, 0.0f);
    p[30] = c.nm;
    p[34] = c.flow;
    const std::string msg = check_joint_symmetry(p.data(), 7, c.nsym);
    SCOPED_TRACE(std::to_string(c.nm) + " " + std::to_string(c.flow) + " NSYM " + std::to_string(c.nsym));
    if (!c.refused) {
      EXPECT_EQ(msg, "");
      continue;
    }
    // The whole text is compared, and the ratio is formatted with the same edit descriptor, so the
    // expected line follows each case's value.
    EXPECT_EQ(msg, " ERROR IN MATERIAL SET     7\n"
                   " JOINT FLOW RATIO (WORD 35) " + fio::iwrite("(1PE12.4)", c.flow) + " IS NOT 1:\n"
                   " THE SLIP TANGENT IS NOT SYMMETRIC AND NSYM IS 0;\n"
                   " SET THE SYMMETRY OPTION (CARD 1.1 VALUE 4) TO 0 OR 2");
  }
}

TEST(JointInputCheck, SetTypesAndCurves) {
  struct Case {
    // x2 goes to word 43, so words 41-44 read -1, 0, x2, 2. With 0 there a value repeats and the
    // curve is refused; with 1 it increases throughout. Rows that use no curve pass even with the
    // repeated value.
    float nm, flow, x2;
    const char* refusal;
  } cases[] = {
      {0.0f, 0.0f, 0.0f, nullptr},      {3.5f, 0.0f, 1.0f, nullptr},    // 3.5 truncates to a C joint
      {4.0f, 0.0f, 0.0f, nullptr},      {4.5f, 0.0f, 0.0f, "0 TO 3"},   // not the thin layer
      {-1.0f, 0.0f, 0.0f, "0 TO 3"},    {1.0f, 0.0f, 0.0f, nullptr},    // coupled law: no curve
      {1.0f, -1.0f, 0.0f, "INCREASE"},  {1.0f, -1.0f, 1.0f, nullptr},
      {2.0f, -1.0f, 0.0f, "INCREASE"},  {3.0f, 0.0f, 0.0f, "INCREASE"},
  };
  for (const auto& c : cases) {
    std::vector<float> p(133, 0.0f);
    p[30] = c.nm;
    // The ratio decides whether a joint with nm 1 needs a curve: at 0 the repeated value goes
    // unnoticed, at -1 it is refused.
    p[34] = c.flow;
    p[40] = -1.0f;
    p[41] = 0.0f;
    p[42] = c.x2;
    p[43] = 2.0f;
    const std::string msg = check_joint_set(p.data(), 7);
    if (c.refusal == nullptr) EXPECT_EQ(msg, "") << c.nm << " " << c.flow;
    else {
      EXPECT_NE(msg.find(c.refusal), std::string::npos) << c.nm << ": " << msg;
      EXPECT_EQ(msg.rfind(" ERROR IN MATERIAL SET     7\n", 0), 0u) << msg;
    }
  }
}
