#include "solver/core/continuum/input_checks.h"

#include "runtime/fio/fio.h"
#include "solver/core/runctl/element_record.h"

namespace solver::continuum {

namespace er = solver::runctl::elrec::cont;

namespace {

std::string element_message(std::int32_t nel, const std::string& what) {
  return fio::iwrite("(' ERROR IN ELEMENT ',I8)", nel) + "\n " + what;
}

std::string set_message(std::int32_t matno, const std::string& what) {
  return fio::iwrite("(' ERROR IN MATERIAL SET ',I5)", matno) + "\n " + what;
}

}  // namespace

std::string check_solid_element(const std::int32_t* ELREC, int IELSHP, int IQUAD, int NGPS, int NEXTRA, int NSTRES) {
  const std::int32_t nel = ELREC[er::NEL - 1];
  const int KS = ELREC[er::KS - 1];
  if (KS >= 1 && KS <= 6) return element_message(nel, "JOINT AND THIN-LAYER ELEMENTS ARE NOT AVAILABLE");
  if (KS >= 11 && KS <= 16) return element_message(nel, "SHELL ELEMENTS ARE NOT AVAILABLE");
  for (int w = er::TBFACE; w <= er::TBFACE_LAST; ++w)
    if (ELREC[w - 1] != 0) return element_message(nel, "TRANSMITTING BOUNDARY FACES ARE NOT AVAILABLE");
  // A quadratic wedge or tetrahedron uses all its mid-side functions: a
  // missing mid-side node would enter the geometry at the origin.
  if (IQUAD == 1 && (IELSHP == WEDGE || IELSHP == TETRAHEDRON)) {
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
  if (IELSHP == WEDGE && r * s != 4)
    return element_message(nel, fio::iwrite("('WEDGE NEEDS INTR x INTS = 4, NOT ',I3)", r * s));
  const int npt = point_count(IELSHP, r, s, t);
  if (NGPS != 1 && NGPS < npt + 1)
    return element_message(nel, fio::iwrite("('THE STATE HAS ',I3,' POINT SLOTS; THE ELEMENT NEEDS ',I3)", NGPS,
                                            npt + 1));
  if (NEXTRA < 8 || NSTRES < 26)
    return element_message(nel, fio::iwrite("('STATE LAYOUT ',I3,' EXTRA SLOTS OF ',I3,' WORDS IS TOO SMALL')",
                                            NEXTRA, NSTRES));
  const bool modes = IELSHP == HEXAHEDRON && IQUAD == 0 && NEXTRA >= 9;
  if (modes && (NEXTRA - 8) * NSTRES < 36)
    return element_message(nel, "NO ROOM FOR THE INCOMPATIBLE-MODE RECORD IN THE STATE");
  return {};
}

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

std::string check_pore_fluid_set(const float* PROPS, std::int32_t MATNO) {
  const float n = PROPS[11];
  if (!(n > 0.0f && n < 1.0f))
    return set_message(MATNO, fio::iwrite("('POROSITY ',1PE12.4,' MUST LIE BETWEEN 0 AND 1')", n));
  if (!(PROPS[13] > 0.0f) || !(PROPS[14] > 0.0f))
    return set_message(MATNO, "PORE-FLUID UNIT WEIGHT AND DENSITY MUST BE POSITIVE");
  const float law = PROPS[5];
  if (!(law > -1.0f && law < 4.0f))  // the passes take its integer part
    return set_message(MATNO, fio::iwrite("('PERMEABILITY LAW ',1PE12.4,' MUST BE 0 TO 3')", law));
  if (PROPS[10] == 0.0f && PROPS[15] == 0.0f) return set_message(MATNO, "THE WATER BULK MODULUS IS ZERO");
  if (static_cast<int>(PROPS[20]) == 0 && !(PROPS[22] > 0.0f))
    return set_message(MATNO, "THE GRAIN BULK MODULUS MUST BE POSITIVE");
  // A zero unit factor (word 19) is valid: the pore-fluid moduli then take the
  // run's atmospheric pressure.
  if (PROPS[12] != 1.0f && PROPS[17] == 0.0f)
    return set_message(MATNO, "PARTLY SATURATED PORE FLUID NEEDS AN AIR EXPONENT");
  return {};
}

}  // namespace solver::continuum
