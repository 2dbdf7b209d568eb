// The eigen branch of the 2D solver: after the eigen pass of an eigen
// analysis or of run 1 of a damping pre-run, the modes by the run's method
// on the shared eigen solvers, the Rayleigh words for run 2, the mode lists,
// the damping report and the mode shapes, and for analysis code 5 the mode
// superposition.
#pragma once

#include <vector>

#include "solver/plane/output/run_print.h"
#include "solver/plane/runctl/blocks.h"
#include "solver/plane/runctl/run_loop.h"

namespace solver::plane {

// The branch (the programs' EigenBranch): the stiffness in the matrix
// storage (zero diagonals guarded), the lumped mass in UI. NMODES becomes
// the number of modes found; V and A are 0 afterwards; units 8 and 455 to
// 460 are closed.
void eigen_solution(Gruv2D& s, SolveSlices& z, RunPrinters& printers);

// MODESOL of a code-5 run over the modes PHI (NEQ words a mode) and the
// frequencies W: the lumped mass in the UI slot, the load -BACCX M and
// -BACCY M at code columns 1 and 2 plus the concentrated forces, the node
// histories every ITHINT-th cycle (none with ITHINT 0) and the displacement
// print at the print times on ..\DISPLT.DAT, written anew.
template <class T>
void modal_analysis(Gruv2D& s, SolveSlices& z, const RunPrinters& printers, std::vector<T>& PHI, const std::vector<T>& W);

}  // namespace solver::plane
