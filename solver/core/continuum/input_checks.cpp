/*
 * Tests element records, material words and state sizes before they are used, and answers with
 * text instead of stopping: a check returns the message of the first condition that fails, or an
 * empty string when its input passes. Element checks read the record ELREC by 1-based word
 * numbers, and order matters inside them, because node slots and integration orders are tested
 * before the geometry kernel THREED runs on them. The joint element check hands thin layers to
 * their own routine and other joints to the layout check, which the solid check also uses for
 * records with KS 1 to 6. Material set checks read only PROPS and their scalar arguments. No state
 * is kept between calls.
 */
#include "solver/core/continuum/input_checks.h"

#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/continuum/face_tables.h"
#include "solver/core/continuum/joint_geometry.h"
#include "solver/core/material/props.h"
#include "solver/core/runctl/element_record.h"

namespace solver::continuum {

namespace er = solver::runctl::elrec::cont;
using props::word;

namespace {

// The blank after the line break matches the one that opens the first line's format text, so both
// lines start in the same column. A caller's text with further lines has to bring its own blank.
std::string element_message(std::int32_t nel, const std::string& what) {
  return fio::iwrite("(' ERROR IN ELEMENT ',I8)", nel) + "\n " + what;
}

std::string set_message(std::int32_t matno, const std::string& what) {
  return fio::iwrite("(' ERROR IN MATERIAL SET ',I5)", matno) + "\n " + what;
}

}  // namespace

// Needs no coordinates, so it can run before any geometry. A pass guarantees occupied slots 1-8
// and orders of 1 to 4, which check_joint_element relies on when it calls THREED.
std::string check_joint_layout(const std::int32_t* ELREC, int NGPS, int NEXTRA, int NSTRES) {
  const std::int32_t nel = ELREC[er::NEL - 1];
  for (int s = 1; s <= 8; ++s)
    if (ELREC[er::NODE - 1 + s - 1] <= 0)
      return element_message(nel, fio::iwrite("('JOINT ELEMENT WITHOUT A NODE IN SLOT ',I2)", s));
  const int r = ELREC[er::INTR - 1], s = ELREC[er::INTS - 1], t = ELREC[er::INTT - 1];
  for (int o : {r, s, t})
    if (o < 1 || o > 4)
      return element_message(nel, fio::iwrite("('INTEGRATION ORDERS ',3I6,' MUST BE 1 TO 4')", r, s, t));
  // Orders that are valid one by one can still give too many face points: 3 x 3 = 9 fits, 3 x 4 =
  // 12 does not.
  if (r * s > JMAXPT)
    return element_message(nel, fio::iwrite("('JOINT NEEDS INTR x INTS OF 9 OR LESS, NOT ',I3)", r * s));
  // The face points use slots 2..INTR x INTS + 1; a joint with pore fluid
  // integrates its eight-slot volume over INTR x INTS x INTT slots.
  const int need = ELREC[er::KF - 1] == 0 ? r * s * t : r * s;
  // One slot is required beyond the points, since these start at slot 2. Orders 2 x 2 x 2 need 9
  // slots when KF is 0, but only 5 otherwise. NGPS 1 is exempt from the count.
  if (NGPS != 1 && NGPS < need + 1)
    return element_message(nel, fio::iwrite("('THE STATE HAS ',I3,' POINT SLOTS; THE ELEMENT NEEDS ',I3)", NGPS,
                                            need + 1));
  if (NEXTRA < 8 || NSTRES < 26)
    return element_message(nel, fio::iwrite("('STATE LAYOUT ',I3,' EXTRA SLOTS OF ',I3,' WORDS IS TOO SMALL')",
                                            NEXTRA, NSTRES));
  return {};
}

// KS must be 1 to 6 on entry, because it indexes the face table directly. The shape comes from the
// occupied slots, not from the caller.
std::string check_thin_layer_layout(const std::int32_t* ELREC, int NGPS, int NEXTRA, int NSTRES) {
  const std::int32_t nel = ELREC[er::NEL - 1];
  const int shape = shape_code(ELREC + er::NODE - 1);
  if (shape == TETRAHEDRON) return element_message(nel, "THIN-LAYER ELEMENT MUST BE A HEXAHEDRON OR A WEDGE");
  const int KS = ELREC[er::KS - 1];
  if (shape == WEDGE && KS == 4) return element_message(nel, "THIN-LAYER WEDGE HAS NO FACE 4");
  const int* face = face_table(shape)[KS - 1];
  // A zero in the face row names no slot and is skipped, so a face with three corners passes with
  // three nodes.
  for (int k = 0; k < 4; ++k)
    if (face[k] != 0 && ELREC[er::NODE - 1 + face[k] - 1] <= 0)
      return element_message(nel, fio::iwrite("('THIN-LAYER FACE WITHOUT A NODE IN SLOT ',I2)", face[k]));
  const int r = ELREC[er::INTR - 1], s = ELREC[er::INTS - 1], t = ELREC[er::INTT - 1];
  for (int o : {r, s, t})
    if (o < 1 || o > 4)
      return element_message(nel, fio::iwrite("('INTEGRATION ORDERS ',3I6,' MUST BE 1 TO 4')", r, s, t));
  // The element pass integrates over exactly eight points (state slots 2-9).
  if (r * s * t != 8 || (shape == WEDGE && r * s != 4))
    return element_message(nel, fio::iwrite("('THIN-LAYER ELEMENT NEEDS 8 POINTS, NOT ',I3)",
                                            point_count(shape, r, s, t)));
  if (NGPS != 1 && NGPS < 9)
    return element_message(nel, fio::iwrite("('THE STATE HAS ',I3,' POINT SLOTS; THE ELEMENT NEEDS ',I3)", NGPS, 9));
  if (NEXTRA < 8 || NSTRES < 26)
    return element_message(nel, fio::iwrite("('STATE LAYOUT ',I3,' EXTRA SLOTS OF ',I3,' WORDS IS TOO SMALL')",
                                            NEXTRA, NSTRES));
  // The layer is integrated as a solid: an inverted slot order would give
  // negative weights (a solid is mirrored by the reader, but mirroring a
  // layer would move its face KS).
  namespace rw = solver::runctl::elrec;
  float X[20], Y[20], Z[20];
  // real_word is given the word number itself, while direct indexing of ELREC subtracts one.
  for (int i = 0; i < 20; ++i) {
    X[i] = rw::real_word(ELREC, er::XEL + i);
    Y[i] = rw::real_word(ELREC, er::YEL + i);
    Z[i] = rw::real_word(ELREC, er::ZEL + i);
  }
  ElementGeometry g;
  // NINC 0 and IQUAD 0 ask for the plain corner geometry. THREED throws only for a vanishing
  // determinant and lets negative ones through, so the signs need the separate loop below.
  try {
    THREED(X, Y, Z, r, s, t, ELREC, g, 0, shape, 0);
  } catch (const ZeroJacobian&) {
    return element_message(nel, "THIN-LAYER ELEMENT HAS NO VOLUME (ZERO JACOBIAN)");
  }
  for (int p = 0; p < g.npt; ++p)
    if (g.DETJ[p] < 0.0f)
      return element_message(nel, "THIN-LAYER ELEMENT IS INVERTED (NEGATIVE JACOBIAN)");
  return {};
}

// The comparison with 4.0 is exact and comes first, so a thin layer is not asked for a joint
// thickness. For other joints the layout check must pass before the coordinates are used. KS must
// be 1 to 6 here too, as the row index of JOINT_FORWARD.
std::string check_joint_element(const std::int32_t* ELREC, const float* PROPS, int NGPS, int NEXTRA, int NSTRES) {
  namespace rw = solver::runctl::elrec;
  const std::int32_t nel = ELREC[er::NEL - 1];
  if (word(PROPS, props::joint::NM) == 4.0f) return check_thin_layer_layout(ELREC, NGPS, NEXTRA, NSTRES);
  if (std::string m = check_joint_layout(ELREC, NGPS, NEXTRA, NSTRES); !m.empty()) return m;
  // Written as a negated comparison so that a NaN is refused along with zero and negative values.
  if (!(word(PROPS, props::joint::TJ) > 0.0f))
    return element_message(nel, fio::iwrite("('JOINT THICKNESS ',1PE12.4,' MUST BE POSITIVE')",
                                            word(PROPS, props::joint::TJ)));
  const int KS = ELREC[er::KS - 1];
  float X[20], Y[20], Z[20];
  for (int i = 0; i < 20; ++i) {
    X[i] = rw::real_word(ELREC, er::XEL + i);
    Y[i] = rw::real_word(ELREC, er::YEL + i);
    Z[i] = rw::real_word(ELREC, er::ZEL + i);
  }
  const int NM = static_cast<int>(word(PROPS, props::joint::NM));
  if (NM == 2 || NM == 3) {
    // Entries 0-3 of the row are the corners of one face and entries 4-7 their partners on the
    // opposite face, as 1-based slots.
    const int* row = JOINT_FORWARD[KS - 1];
    auto P = [&](int j, int c) { const int s = row[j] - 1; return c == 0 ? X[s] : c == 1 ? Y[s] : Z[s]; };
    for (int i = 0; i < 4; ++i) {
      float d2 = 0.0f;
      for (int c = 0; c < 3; ++c) d2 += (P(i, c) - P(4 + i, c)) * (P(i, c) - P(4 + i, c));
      if (!(d2 > 0.0f))
        return element_message(nel, fio::iwrite("('JOINT NODES IN SLOTS ',I2,' AND ',I2,' COINCIDE')", row[i],
                                                row[4 + i]));
    }
    // Face frame edges from corner 3: a face folded to a line has no normal.
    float e[3][3];
    // 0-based corner positions: the edges run from corner 3 to corners 4, 2 and 1. The normal is
    // the cross product of the first two.
    const int to[3] = {3, 1, 0};
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) e[k][c] = P(to[k], c) - P(2, c);
    const float n[3] = {e[0][1] * e[1][2] - e[0][2] * e[1][1], e[0][2] * e[1][0] - e[0][0] * e[1][2],
                        e[0][0] * e[1][1] - e[0][1] * e[1][0]};
    const float la = e[0][0] * e[0][0] + e[0][1] * e[0][1] + e[0][2] * e[0][2];
    const float lb = e[1][0] * e[1][0] + e[1][1] * e[1][1] + e[1][2] * e[1][2];
    const float ln = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // ln equals la * lb * sin^2 of the angle between the edges, so the limit means a sine of about
    // 1e-6 whatever the element size. Perpendicular edges of 3 and 4 give ln = 144 against
    // 1.44e-10. An edge of zero length makes both sides 0 and is refused by the strict comparison.
    if (!(ln > 1.0e-12f * la * lb)) return element_message(nel, "JOINT FACE IS FOLDED TO A LINE");
  }
  if (ELREC[er::KF - 1] == 0) {
    // The pore-fluid loads integrate the eight-slot volume.
    ElementGeometry g;
    // The shape is fixed as a hexahedron because the layout check has already found slots 1-8
    // occupied. Only the exception matters; the computed geometry is discarded.
    try {
      THREED(X, Y, Z, ELREC[er::INTR - 1], ELREC[er::INTS - 1], ELREC[er::INTT - 1], ELREC, g, 0, HEXAHEDRON, 0);
    } catch (const ZeroJacobian&) {
      return element_message(nel, "JOINT WITH PORE FLUID HAS NO VOLUME (ZERO JACOBIAN)");
    }
  }
  return {};
}

// Type 4.0 passes at once, as the thin layer has no curve to test here. Other values are truncated
// first: 2.7 counts as type 2, while 4.5 becomes 4 and is refused.
std::string check_joint_set(const float* PROPS, std::int32_t MATNO) {
  const float w31 = word(PROPS, props::joint::NM);
  if (w31 == 4.0f) return {};
  const int NM = static_cast<int>(w31);
  if (NM < 0 || NM > 3)
    return set_message(MATNO, fio::iwrite("('JOINT TYPE (WORD 31) ',1PE12.4,' MUST BE 0 TO 3 OR 4.0')", w31));
  // The normal-stress curve (words 41-44) divides by its point spacings
  // where the separated laws and the C joint use it.
  const bool curve = (NM == 1 || NM == 2) ? word(PROPS, props::joint::FLOW) < 0.0f : NM == 3;
  // Neighbouring displacements must differ strictly, as equal ones would give a zero divisor: 0,
  // 0.1, 0.1, 0.2 fails at the second interval. Type 0 skips the test, and types 1 and 2 need it
  // only with a negative flow word.
  if (curve)
    for (int i = 0; i < 3; ++i)
      if (!(word(PROPS, props::joint::X + 1 + i) > word(PROPS, props::joint::X + i)))
        return set_message(MATNO, "JOINT CURVE DISPLACEMENTS (WORDS 41-44) MUST INCREASE");
  return {};
}

// Only NSYM 0 restricts the flow ratio. A negative ratio is exempt, and a ratio of exactly 1 is
// accepted: type 2 with 0.5 is refused, with 1 or -1 it passes.
std::string check_joint_symmetry(const float* PROPS, std::int32_t MATNO, std::int32_t NSYM) {
  if (NSYM != 0) return {};
  const float w31 = word(PROPS, props::joint::NM), q = word(PROPS, props::joint::FLOW);
  const bool coupled = (w31 == 4.0f || static_cast<int>(w31) >= 1) && q >= 0.0f;
  if (!coupled || q == 1.0f) return {};
  return set_message(MATNO, fio::iwrite("('JOINT FLOW RATIO (WORD 35) ',1PE12.4,' IS NOT 1:')", q)) +
         "\n THE SLIP TANGENT IS NOT SYMMETRIC AND NSYM IS 0;\n SET THE SYMMETRY OPTION (CARD 1.1 VALUE 4) TO 0 OR 2";
}

// IELSHP and IQUAD must describe the same record. The transmitting faces are tested before the
// branch for KS 1 to 6, so joints get that test as well.
std::string check_solid_element(const std::int32_t* ELREC, int IELSHP, int IQUAD, int NGPS, int NEXTRA, int NSTRES) {
  const std::int32_t nel = ELREC[er::NEL - 1];
  const int KS = ELREC[er::KS - 1];
  if (KS >= 11 && KS <= 16) return element_message(nel, "SHELL ELEMENTS ARE NOT AVAILABLE");
  // Transmitting faces: numbers 0 to 6 of a face the shape has.
  for (int w = er::TBFACE; w <= er::TBFACE_LAST; ++w) {
    const int f = ELREC[w - 1];
    if (f == 0) continue;
    // The range test must stay first, since it guards the table index. A row starting with 0 marks
    // a face number the shape does not have.
    if (f < 0 || f > 6 || face_table(IELSHP)[f - 1][0] == 0)
      return element_message(nel, fio::iwrite("('TRANSMITTING FACE ',I6,' IS NOT A FACE OF THE ELEMENT')", f));
  }
  if (KS >= 1 && KS <= 6) return check_joint_layout(ELREC, NGPS, NEXTRA, NSTRES);
  // A quadratic wedge or tetrahedron uses all its mid-side functions: a
  // missing mid-side node would enter the geometry at the origin.
  if (IQUAD == 1 && (IELSHP == WEDGE || IELSHP == TETRAHEDRON)) {
    // The tetrahedron uses the first six entries, the wedge all nine. Hexahedra are left out
    // because their shape functions skip empty mid-side slots.
    static constexpr int wedge_mid[9] = {9, 10, 11, 13, 14, 15, 17, 18, 19};
    const int count = IELSHP == WEDGE ? 9 : 6;
    for (int k = 0; k < count; ++k)
      if (ELREC[er::NODE - 1 + wedge_mid[k] - 1] <= 0)
        return element_message(nel, fio::iwrite("('MID-SIDE NODE OF SLOT ',I2,' IS MISSING')", wedge_mid[k]));
  }
  const int r = ELREC[er::INTR - 1], s = ELREC[er::INTS - 1], t = ELREC[er::INTT - 1];
  for (int o : {r, s, t})
    if (o < 1 || o > 4)
      return element_message(nel, fio::iwrite("('INTEGRATION ORDERS ',3I6,' MUST BE 1 TO 4')", r, s, t));
  // The triangle rule has four rows, taken in order, so a smaller product would drop part of its
  // weights. Orders 2 x 2, 4 x 1 and 1 x 4 all qualify.
  if (IELSHP == WEDGE && r * s != 4)
    return element_message(nel, fio::iwrite("('WEDGE NEEDS INTR x INTS = 4, NOT ',I3)", r * s));
  // A tetrahedron counts 5 points whatever its orders and so needs 6 slots; a 3 x 3 x 3 hexahedron
  // needs 28.
  const int npt = point_count(IELSHP, r, s, t);
  if (NGPS != 1 && NGPS < npt + 1)
    return element_message(nel, fio::iwrite("('THE STATE HAS ',I3,' POINT SLOTS; THE ELEMENT NEEDS ',I3)", NGPS,
                                            npt + 1));
  if (NEXTRA < 8 || NSTRES < 26)
    return element_message(nel, fio::iwrite("('STATE LAYOUT ',I3,' EXTRA SLOTS OF ',I3,' WORDS IS TOO SMALL')",
                                            NEXTRA, NSTRES));
  const bool modes = IELSHP == HEXAHEDRON && IQUAD == 0 && NEXTRA >= 9;
  // The record takes 36 words from the extra slots after the eighth. With 26 words per slot,
  // NEXTRA 9 offers 26 and fails, while 10 offers 52. The 64-bit product cannot overflow.
  if (modes && (std::int64_t{NEXTRA} - 8) * NSTRES < 36)
    return element_message(nel, "NO ROOM FOR THE INCOMPATIBLE-MODE RECORD IN THE STATE");
  return {};
}

// Expects g as filled by THREED. Determinants that are all negative pass, since that is a
// consistently mirrored element; only a mixture is refused.
std::string check_jacobian_signs(const std::int32_t* ELREC, const ElementGeometry& g) {
  bool pos = false, neg = false;
  for (int p = 0; p < g.npt; ++p) {
    pos = pos || g.DETJ[p] > 0.0f;
    neg = neg || g.DETJ[p] < 0.0f;
  }
  if (pos && neg)
    return element_message(ELREC[er::NEL - 1], "JACOBIAN DETERMINANTS OF BOTH SIGNS: THE ELEMENT IS FOLDED");
  return {};
}

// Porosity limits are exclusive, and the negated comparisons also refuse NaN.
std::string check_pore_fluid_set(const float* PROPS, std::int32_t MATNO, bool transmitting) {
  const float n = word(PROPS, props::POROSITY);
  if (!(n > 0.0f && n < 1.0f))
    return set_message(MATNO, fio::iwrite("('POROSITY ',1PE12.4,' MUST LIE BETWEEN 0 AND 1')", n));
  if (!(word(PROPS, props::GAMMA_F) > 0.0f) || !(word(PROPS, props::RHO_F) > 0.0f))
    return set_message(MATNO, "PORE-FLUID UNIT WEIGHT AND DENSITY MUST BE POSITIVE");
  const float law = word(PROPS, props::PERM_LAW);
  // Truncation goes toward zero, so the open range -1 to 4 is exactly what yields laws 0 to 3:
  // -0.5 gives 0 and 3.9 gives 3.
  if (!(law > -1.0f && law < 4.0f))  // the passes take its integer part
    return set_message(MATNO, fio::iwrite("('PERMEABILITY LAW ',1PE12.4,' MUST BE 0 TO 3')", law));
  if (word(PROPS, props::WATER_LAW) == 0.0f && word(PROPS, props::KW) == 0.0f)
    return set_message(MATNO, "THE WATER BULK MODULUS IS ZERO");
  if (static_cast<int>(word(PROPS, props::GRAIN_LAW)) == 0 && !(word(PROPS, props::KGRAIN) > 0.0f))
    return set_message(MATNO, "THE GRAIN BULK MODULUS MUST BE POSITIVE");
  if (transmitting && !(word(PROPS, props::KGRAIN) > 0.0f))
    return set_message(MATNO, "THE GRAIN BULK MODULUS (WORD 23) MUST BE POSITIVE\n ON A TRANSMITTING BOUNDARY, WHATEVER THE GRAIN LAW");
  // A zero unit factor (word 19) is valid: the pore-fluid moduli then take the
  // run's atmospheric pressure.
  if (word(PROPS, props::SATURATION) != 1.0f && word(PROPS, props::AIR_EXP) == 0.0f)
    return set_message(MATNO, "PARTLY SATURATED PORE FLUID NEEDS AN AIR EXPONENT");
  return {};
}

// The quotient is formed before the density is tested; a zero density gives infinity or NaN in
// floating point and is refused on the next line. The finite test also catches a quotient that
// overflows.
std::string check_gravity_set(const float* PROPS, std::int32_t MATNO) {
  const float g = word(PROPS, props::GAMMA_F) / word(PROPS, props::RHO_F);
  if (word(PROPS, props::RHO_F) == 0.0f || !std::isfinite(g) || g == 0.0f)
    return set_message(MATNO, "GRAVITY NEEDS NON-ZERO PORE-FLUID UNIT WEIGHT AND DENSITY");
  return {};
}

}  // namespace solver::continuum
