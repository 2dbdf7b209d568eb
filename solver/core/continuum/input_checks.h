// Input checks of the solid elements that the element reader runs, so that
// the element passes never meet an element or a material set they cannot
// integrate. Each returns the message lines (separated by '\n') that the
// reader hands to its input-error path, or an empty string when the input
// is acceptable.
#pragma once

#include <cstdint>
#include <string>

#include "solver/core/continuum/geometry.h"

namespace solver::continuum {

// Per element, before its geometry is evaluated: element kinds this build
// has no routine for (joints 1-6, shells 11-16) and transmitting faces
// (words 142-144); a quadratic (IQUAD 1) wedge or tetrahedron without all
// its mid-side nodes; integration orders outside 1 to 4; a wedge whose INTR x
// INTS is not 4; point slots NGPS for fewer points than the element has
// (5 for a tetrahedron) unless NGPS is 1; a state layout without the corner
// slots (NEXTRA below 8), without words 21-26 (NSTRES below 26), or too short
// for the 36-word centre record of an element with incompatible modes.
std::string check_solid_element(const std::int32_t* ELREC, int IELSHP, int IQUAD, int NGPS, int NEXTRA, int NSTRES);

// Per element, with the geometry that THREED returned for its orders:
// Jacobian determinants of both signs in one element (a folded element).
std::string check_jacobian_signs(const std::int32_t* ELREC, const ElementGeometry& g);

// Per material set that an element with pore fluid (KF 0) uses, after the
// materials are read: porosity (PROPS 12) outside (0, 1), fluid unit weight
// or density (PROPS 14, 15) not positive, permeability law (PROPS 6) outside
// 0-3, a zero water modulus (PROPS 16 with PROPS 11 = 0), a constant grain
// modulus (PROPS 23 with PROPS 21 = 0) that is not positive, and for a partly
// saturated set (PROPS 13 not 1) a zero air exponent (PROPS 18) or unit
// factor (PROPS 19).
std::string check_pore_fluid_set(const float* PROPS, std::int32_t MATNO);

}  // namespace solver::continuum
