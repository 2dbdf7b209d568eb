// The truss and beam element passes of the analysis procedure: TELPC and
// BELPC, and the eigen pass's TRUSMODE and BEAMMODE, behind the procedure's
// element-call pattern.
#pragma once

#include "solver/core/procedure/solve.h"

namespace solver::procedure {

// Installs the beam and truss entries and their mode passes into a pass
// table (the other entries are left as they are).
void add_structural_passes(ElementPasses& t);

}  // namespace solver::procedure
