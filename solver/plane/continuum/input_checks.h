// Checks of the 2D continuum elements that the element reader runs, so that
// the element passes never meet an element they cannot integrate, and the
// loading of the current element from its record. Each check returns the
// message lines (separated by '\n') that the reader hands to its input-error
// path, or an empty string when the element is acceptable.
#pragma once

#include <cstdint>
#include <string>

#include "solver/plane/continuum/pass_context.h"

namespace solver::plane::continuum {

// The current element from its 105-word record (words 1, 2-33, 34-41,
// 42-45, 46-48, 49, 51-58) and the coordinates XL, YL of its packed nodes
// 1..NNODE; the record itself becomes ce.ELREC. The skew record, the
// renumbering list, the accelerations and the set's words are the caller's.
void load_current_element(const std::int32_t* ELREC, const float* XL, const float* YL, CurrentElement& ce);

// Per continuum-group element as the reader built its record, with the
// coordinates of its packed nodes: a kind KS above 4, KF other than 0 and 1,
// orders outside 1 to 4, a node count outside 3 to 8, a triangle whose INTR
// x INTS is not 4, state records shorter than 26 words, integration records
// of the element passes (NPTREC) fewer than the element's INTR x INTS
// points plus the centre (one record serves a one-point element), a
// quadrilateral of a spherical analysis (ISTYP 4) with orders below 2, or
// below 3 with mid-side nodes (its radial stiffness singular), and a
// Jacobian that vanishes or is
// negative at an integration point or takes both signs over the points and
// corners (nodes clockwise, or a folded element).
std::string check_plane_element(const std::int32_t* ELREC, const float* XL, const float* YL, int ISTYP, int NPTREC,
                                int NSTRES);

// Per joint kind (KS 1 to 4) with its set, once the sets are read: a thin
// layer (word 31 exactly 4.0) that is a triangle of KS 4, whose side KS has
// no length, whose side KS does not run along +x in an axisymmetric or
// spherical run (ISTYP 3, 4: the layer's frame would turn the radius), or
// whose Jacobian check_plane_element would refuse; a joint of
// form J, PJ or CJ with a triangle or mid-side nodes, a thickness (word 34)
// that is not positive, a strut of forms PJ and CJ whose nodes coincide, or
// with pore fluid (KF 0) a quadrilateral with |det J| of 1.0E-8 or less at
// one of its INTR x INTS points.
std::string check_plane_joint(const std::int32_t* ELREC, const float* XL, const float* YL, const float* PROPS,
                              int ISTYP);

// A continuum element (KS below 1) on a class-11 set: the joint law serves
// the joint and thin-layer routines only.
std::string check_plane_joint_set_use(const std::int32_t* ELREC, const float* PROPS);

}  // namespace solver::plane::continuum
