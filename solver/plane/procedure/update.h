// The update of the 2D solver after each solution: displacements,
// velocities and accelerations of every equation, the half-space velocity
// and the coordinate update.
#pragma once

#include <cstdint>

#include "solver/core/procedure/update.h"
#include "solver/plane/runctl/blocks.h"
#include "solver/plane/runctl/run_loop.h"

namespace solver::plane {

// UPDISP: every equation once (an equation several nodes share is updated
// once; the marks are sized by NEQ): NSYM 2 the central differences with
// the previous increment d (UIOLD of the vectors: V = (UI + d) / 2dt,
// A = (UI - d) / dt^2, then d = UI), any other NSYM U += UI and the Newmark
// update by INTCON words 10-15; the half-space node's velocity into its
// word (IELHPS negative); with IUPDG 1 the node coordinates move by the
// increment, along the side direction at a skewed node. In a dynamic run
// with Wilson's theta other than 1 (wilson_step) the solved UI is the
// increment over theta DT: U and UI take the real step's increment
// w7 UI + w8 v + w9 a (INTCON words 7-9, v and a before the update).
// True when UPDISP converts the solution from the extended step: NSYM 0 or
// 1, IANAL 3, and INTCON words 7-9 other than 1, 0, 0.
bool wilson_step(const Gruv2D& s, std::int32_t NSYM);
void UPDISP(Gruv2D& s, SolveSlices& z, const procedure::UpdateVectors& v, std::int32_t NSYM, float DT);

}  // namespace solver::plane
