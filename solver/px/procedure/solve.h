// The load-step procedure SOLVE: steps 1 to NSTEP, each iterated to
// equilibrium (loads, element loop, band solution, relaxation, update,
// convergence), with the re-formation rules, modified Newton, the K0 steps,
// the release of removed elements, the progress lines and GRUVTIME.DAT, the
// end-of-step output, and the closing pass at step NSTEP + 1, which runs
// only the element loop (the element states lag one solution behind).
#pragma once

#include "solver/px/runctl/run.h"

namespace solver::px {

void SOLVE(GruvPX& s, SolveSlices& z, const ElementPasses& passes, const Printers& printers);

// The Analysis seam with SOLVE and these printers.
Analysis analysis(Printers printers = {});

}  // namespace solver::px
