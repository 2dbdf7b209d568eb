// Sweeping rows of the inverse-iteration method: the mass-orthogonality
// condition of converged mode K, reduced against the rows of the modes before
// it, kept as record K of a direct-access file of NEQ-word rows.
#pragma once

#include <cstdint>

#include "solver/core/eqsolve/solver_failure.h"

namespace solver {

// k: mode number (1 <= k <= n); x: mode shape; b: diagonal mass; c: returns row
// k; q: buffer for the earlier rows; rows: records 1..k-1 hold the earlier
// rows. A pivot below 1.0E-20 (1.0E-40 in DBSWEEP) throws SolverFailure
// SweepPivot and writes nothing.
void SWEEP(std::int32_t k, const float* x, const float* b, float* c, float* q, std::int32_t n,
           RecordFile<float>& rows);
void DBSWEEP(std::int32_t k, const double* x, const double* b, double* c, double* q, std::int32_t n,
             RecordFile<double>& rows);

}  // namespace solver
