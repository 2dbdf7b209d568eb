// The band elimination and solution kernels behind TRIA and BACKS, one copy
// per instruction set (solver/core/eqsolve/simd.h): AVX-512 and AVX2 with
// fused multiply-adds, which give the same bits, and the x86-64 baseline.
// TRIA and BACKS take simd::isa() (GRUV_ISA, else the processor's best);
// the tests reach every copy.
//
// Every update of a word is one fused multiply-add x - c*y in the fused
// copies (one product and one difference in the baseline), applied for the
// pivots in their order, so the in-core blocked elimination and the
// out-of-core row-by-row one give the same bits. The back-substitution sums
// each row in 64-byte vectors whatever the copy's width.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/core/eqsolve/simd.h"
#include "solver/core/eqsolve/solver_failure.h"
#include "solver/px/band/band_solver.h"

namespace solver::px::band_kernels {

using solver::simd::Isa;

// Pivot rows eliminated together in core; `mult` holds BLOCK * MBAND words.
inline constexpr int BLOCK = 32;

void tria_in_core(Isa isa, double* band, std::int32_t neq, std::int32_t mband, std::int32_t* iext, double* mult);
void tria_records(Isa isa, solver::RecordFile<double>& f, std::int32_t neq, std::int32_t mband, std::int32_t* iext,
                  double* buf1, double* buf2);
void backs_in_core(Isa isa, const double* band, std::int32_t neq, std::int32_t mband, double* rhs,
                   const std::int32_t* iext);
void backs_records(Isa isa, solver::RecordFile<double>& f, std::int32_t neq, std::int32_t mband, double* rhs,
                   const std::int32_t* iext, double* buf);

// MATSOL with a chosen copy, at most the processor's best (MATSOL takes
// simd::isa()).
void matsol(Isa isa, std::int32_t KKK, const BandStore& s, std::int32_t* IEXT, double* RHS,
            std::vector<std::int32_t>& guarded, const MatsolTrace& trace);
void TRIA(Isa isa, const BandStore& s, std::int32_t* IEXT);
void BACKS(Isa isa, const BandStore& s, double* RHS, const std::int32_t* IEXT);

}  // namespace solver::px::band_kernels
