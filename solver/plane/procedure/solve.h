// The analysis procedure of the 2D solver: SOLVE, the cycle and pass loop of
// one run over the element passes of the table, and the run loop's seam.
#pragma once

#include "solver/plane/procedure/passes.h"
#include "solver/plane/runctl/run_loop.h"

namespace solver::plane {

// SOLVE with the run's slices: set-up, then every pass of every cycle up to
// the element passes of cycle NSTEP + 1; in an eigen analysis or the first
// run of a damping pre-run one eigen pass and the eigen branch.
void SOLVE(Gruv2D& s, SolveSlices& z, const ElementPasses& passes, const EigenBranch& eigen = {});

// The run loop's seam: CNSTS and SOLVE over the given passes.
Analysis analysis(ElementPasses passes, EigenBranch eigen = {});

}  // namespace solver::plane
