#include "solver/plane/procedure/pass_table.h"

#include "solver/plane/continuum/continuum_passes.h"
#include "solver/plane/procedure/eigen_branch.h"
#include "solver/plane/structural/structural_passes.h"

namespace solver::plane {

// The element subsystems add their passes here as they are built.
ElementPasses pass_table() {
  ElementPasses t;
  continuum::add_continuum_passes(t);
  structural::add_structural_passes(t);
  return t;
}

EigenBranch eigen_branch() { return eigen_solution; }

Analysis program_analysis() { return analysis(pass_table(), eigen_branch()); }

}  // namespace solver::plane
