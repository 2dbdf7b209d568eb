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
// coordinates of its packed nodes: joint kinds (KS 1 and above: " JOINT
// ELEMENTS ARE NOT AVAILABLE IN THIS BUILD, ELEMENT = " after the line
// naming the element), KF other than 0
// and 1, orders outside 1 to 4, a triangle whose INTR x INTS is not 4, state
// records shorter than 26 words, point records (NINTP other than 1) fewer
// than the element's points plus the centre, and a Jacobian that vanishes or
// is negative at an integration point or takes both signs over the points
// and corners (nodes clockwise, or a folded element).
std::string check_plane_element(const std::int32_t* ELREC, const float* XL, const float* YL, int ISTYP, int NINTP,
                                int NSTRES);

}  // namespace solver::plane::continuum
