// The element-pass table of the 3D solver's programs: Gruv3Di and the 32-bit
// builds install the same analysis through this one function.
#pragma once

#include "solver/core/procedure/solve.h"
#include "solver/core/runctl/run_loop.h"

namespace solver::procedure {

// Every built element pass: solids (with their mass, volume and mode
// passes), trusses and beams (with their mode passes). A deck holding an
// element kind whose pass is not in the table is refused before the first
// cycle, naming the element.
ElementPasses pass_table();

// CNSTS and SOLVE over pass_table(): the analysis the programs install.
runctl::Analysis program_analysis();

}  // namespace solver::procedure
