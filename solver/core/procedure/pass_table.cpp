/*
 * Builds the element-pass table, continuum passes first and structural ones added to it, and wraps
 * it as an analysis.
 */
#include "solver/core/procedure/pass_table.h"

#include "solver/core/procedure/continuum_passes.h"
#include "solver/core/procedure/structural_passes.h"

namespace solver::procedure {

ElementPasses pass_table() {
  ElementPasses passes = continuum_passes();
  add_structural_passes(passes);
  return passes;
}

runctl::Analysis program_analysis() { return analysis(pass_table()); }

}  // namespace solver::procedure
