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
// has no routine for (shells 11-16); transmitting faces (words 142-144)
// outside 0-6 or not faces of the shape;
// joint kinds (1-6) by check_joint_layout; a quadratic (IQUAD 1) wedge or tetrahedron without all
// its mid-side nodes; integration orders outside 1 to 4; a wedge whose INTR x
// INTS is not 4; point slots NGPS for fewer points than the element has
// (5 for a tetrahedron) unless NGPS is 1; a state layout without the corner
// slots (NEXTRA below 8), without words 21-26 (NSTRES below 26), or too short
// for the 36-word centre record of an element with incompatible modes.
std::string check_solid_element(const std::int32_t* ELREC, int IELSHP, int IQUAD, int NGPS, int NEXTRA, int NSTRES);

// Joint kinds, from the record: all eight slots, orders 1 to 4 with INTR x
// INTS at most 9, and the point slots of the face (of the volume with pore
// fluid) unless NGPS is 1.
std::string check_joint_layout(const std::int32_t* ELREC, int NGPS, int NEXTRA, int NSTRES);

// A thin layer (a joint kind whose set has word 31 exactly 4.0): a
// hexahedron or a wedge (a wedge has no face 4) whose face KS has its
// nodes, orders 1 to 4 giving exactly 8 points (a wedge 4 per level),
// slots 2 to 9 unless NGPS is 1, and from the record's coordinates a
// Jacobian that is positive at every point.
std::string check_thin_layer_layout(const std::int32_t* ELREC, int NGPS, int NEXTRA, int NSTRES);

// Joint kinds with their set, from the record's coordinates: a thin layer
// by check_thin_layer_layout; otherwise the joint layout
// (check_joint_layout), a thickness (word 34) not positive, for P and C
// joints (word 31 2, 3) coincident facing nodes or a face folded to a line,
// and for a joint with pore fluid a volume with a vanishing Jacobian. With
// NGPS 1 the point slots are not checked.
std::string check_joint_element(const std::int32_t* ELREC, const float* PROPS, int NGPS = 1, int NEXTRA = 8,
                                int NSTRES = 26);

// Class 11 sets: word 31 truncating outside 0-3 unless exactly 4.0, and
// curve displacements (words 41-44) not increasing where the law uses them.
std::string check_joint_set(const float* PROPS, std::int32_t MATNO);

// Class 11 sets under the symmetric matrix storage (NSYM 0) of a stepping
// analysis: the coupled slip law (types 1-3 and the thin layer with a flow
// ratio, word 35, of 0 or more) has a non-symmetric tangent unless the flow
// ratio is 1, and the symmetric storage keeps only one of its triangles,
// which misleads the iteration of a slipping step; such a set is refused,
// naming the symmetry option of card 1.1.
std::string check_joint_symmetry(const float* PROPS, std::int32_t MATNO, std::int32_t NSYM);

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
// A set of an element with pore fluid on a transmitting boundary
// (`transmitting`) needs a positive PROPS 23 whatever the grain law: the
// dashpots take their moduli from it.
std::string check_pore_fluid_set(const float* PROPS, std::int32_t MATNO, bool transmitting = false);

// Check of a set that a solid, or a joint with pore fluid, uses in a run with
// gravity loads: the body-force density factor is rho x PROPS 14 / PROPS 15
// (pore-fluid unit weight over its density, i.e. the gravitational
// acceleration), so both words must give a finite, non-zero ratio; a set
// without them would lose the element's self-weight.
std::string check_gravity_set(const float* PROPS, std::int32_t MATNO);

}  // namespace solver::continuum
