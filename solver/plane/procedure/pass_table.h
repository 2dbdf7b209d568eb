// The element-pass table of the 2D solver's programs: Gruv2Di and its 32-bit
// builds install the same analysis through this one function, so a pass
// added here reaches all four.
#pragma once

#include "solver/plane/procedure/solve.h"

namespace solver::plane {

// Every built element pass and the eigen branch. A deck holding an element
// whose pass is not in the table is refused before the first cycle, naming
// the element.
ElementPasses pass_table();
EigenBranch eigen_branch();

// CNSTS and SOLVE over pass_table(): the analysis the programs install.
Analysis program_analysis();

}  // namespace solver::plane
