// The 2D trusses and beams in the element-pass table of the analysis
// procedure: TELPC, TRUSMODE, TRUSS_DISP, BELPC, BEAMMODE and BSTRSP, each
// filling the pass arguments and the step values from the procedure's call.
#pragma once

#include "solver/plane/procedure/passes.h"

namespace solver::plane::structural {

// Installs the truss (kind 3) and beam (kind 2) passes, their mode passes,
// TRUSS_DISP and BSTRSP in the table; the other entries are left as they
// are. The beam tables come from the run's C9 data, the material time
// functions of the beams (word 46, word 11 of their sets) from the
// concentrated-force history set, checked at the beam's first pass.
void add_structural_passes(ElementPasses& t);

}  // namespace solver::plane::structural
