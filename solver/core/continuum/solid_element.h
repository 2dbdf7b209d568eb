// The element routine of the solid elements (KS below 1): strains at the
// centre, the integration points and the corners, the material calls with
// sub-stepping, the accumulated strains and bulk-modulus words of the state,
// the element stiffness and the condensation of the incompatible modes.
#pragma once

#include <cstdint>

#include "solver/core/continuum/pass_context.h"

namespace solver::continuum {

// Arguments in the order of the element-routine list; the step, the current
// element and the work area follow. state is the element's state block
// (slots of NSTRES words), PROPS its material column. Writes DCEN (the
// centre material matrix, in iterations that form the stiffness), EKS,
// DEPSC and ESTIFF (60 x 60, the condensed 24 x 24 block with modes).
// Throws ElementError on a vanishing Jacobian or a zero pivot of the
// condensation.
void ELSDK(int NSYM, int IREFM, int NEQ, const float* UI, const double* UIDB, float* state, const float* PROPS,
           float* DCEN, float* EKS, float* DEPSC, float BKS, float DPW, int IUPD, int NLNR, int NGPS, int NEXTRA,
           int IACT, int NSTRES, double* ESTIFF, const StepWords& st, const CurrentElement& ce, ElementWork& w);

// Incompatible modes per direction of the current element: 3 for an 8-slot
// hexahedron when NEXTRA is at least 9, else 0.
inline int incompatible_modes(int IELSHP, int IQUAD, int NEXTRA) {
  return IELSHP == HEXAHEDRON && IQUAD == 0 && NEXTRA >= 9 ? 3 : 0;
}

// Sub-step count of a strain increment d of ncomp components (6 solid, 4
// plane): 1 when DSRNMAX <= 0, else the nearest integer to min(1e6,
// max|d_i| / DSRNMAX), at most NSCMAX, at least 1.
int substep_count(const float* d, float DSRNMAX, float PROPS4, int ncomp = 6);

}  // namespace solver::continuum
