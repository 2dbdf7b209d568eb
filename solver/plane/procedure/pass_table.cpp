#include "solver/plane/procedure/pass_table.h"

namespace solver::plane {

// The element subsystems add their passes here as they are built.
ElementPasses pass_table() { return {}; }

EigenBranch eigen_branch() { return {}; }

Analysis program_analysis() { return analysis(pass_table(), eigen_branch()); }

}  // namespace solver::plane
