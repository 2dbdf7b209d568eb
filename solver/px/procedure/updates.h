// What the load-step loop does after each solution: the step ranges
// (CKRANGE), the convergence test (CONVCK), the displacement update (UPDAT)
// and, for geometrically nonlinear runs, the node coordinates (UPCOR) and
// the element records (UPEGM).
#pragma once

#include <cstdint>
#include <span>

#include "solver/px/runctl/blocks.h"

namespace solver::px {

// 1 when step KSTEP is solved with one pass (ranges given and, with IRANGE 1,
// the step in none of them; bounds truncated), else 0.
std::int32_t CKRANGE(const PXSTEP& p, std::int32_t KSTEP);

// 1 when the iteration has converged: never with NITER below 2 or, under
// MNEWRP -1, before the third iteration; TOLER > 0: norm(DU)/norm(U) <=
// TOLER (norms summed in single precision, no convergence while norm(U) is
// not above 1.0E-20); TOLER <= 0: max |DU| <= |TOLER|. With IDBCONV 1 each
// test writes its trace line.
std::int32_t CONVCK(PXTRCE& d, std::int32_t NEQ, std::span<const float> DU, std::span<const float> U,
                    std::int32_t ITER, std::int32_t NITER, float TOLER, std::int32_t MNEWRP);

// norm(DU)/norm(U) as CONVCK forms it; -1 while norm(U) is not above 1.0E-20.
float increment_ratio(std::int32_t NEQ, std::span<const float> DU, std::span<const float> U);

// DU = RHS rounded to REAL; U += DU, except in the first pass of a run with
// the K0 steps (NKOTYP > 0, IPASS 0).
void UPDAT(std::int32_t NKOTYP, std::int32_t IPASS, std::int32_t NEQ, std::span<float> DU, std::span<float> U,
           const double* RHS);

// Every node moves by the increments of its x and y equations (ID column 1
// and 2, code k of node n at n + (k - 1) NUMNP).
void UPCOR(std::int32_t NUMNP, std::span<float> X, std::span<float> Y, std::span<const float> DU,
           std::span<const std::int32_t> ID);

// Rewrites the element records on `record_unit` (through `copy_unit`) with
// the current coordinates: continuum records get the coordinates of their
// nodes in element order, beams their length, direction and first node
// (NEWCD); trusses and elements without data keep their records. A beam
// whose nodes have come together ends the run.
void UPEGM(std::span<const float> X, std::span<const float> Y, std::span<const std::int32_t> ITYPE,
           std::int32_t NUMEL, int record_unit, int copy_unit);

}  // namespace solver::px
