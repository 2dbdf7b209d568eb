// The band elimination and solution kernels behind TRIA and BACKS, one copy
// per instruction set (solver/core/eqsolve/simd.h): AVX-512 and AVX2 with
// fused multiply-adds, which give the same bits, and the x86-64 baseline.
// TRIA and BACKS take simd::isa() (GRUV_ISA, else the processor's best);
// the tests reach every copy.
//
// Every update of a word is one fused multiply-add x - c*y in the fused
// copies (one product and one difference in the baseline), applied for the
// pivots in their order. The elimination runs by groups of rows: a group
// takes the updates of the pivot blocks before it that reach it, block by
// block in order, then eliminates its own rows; groups run on several
// threads, each waiting for the blocks it needs. However the rows are
// grouped, held (in core, in a window of rows out of core, or row by row
// through the records) or shared among threads, every word takes the same
// operations in the same order, so all forms give the same bits. The
// back-substitution sums each row in 64-byte vectors whatever the copy's
// width.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/core/eqsolve/simd.h"
#include "solver/core/eqsolve/solver_failure.h"
#include "solver/px/band/band_solver.h"

namespace solver::px::band_kernels {

using solver::simd::Isa;

// The most pivot rows eliminated together.
inline constexpr int BLOCK = 32;

// The rows of STIFF.TMP as the out-of-core elimination streams them: read
// and write whole runs of rows; `fresh` is called once for every row on its
// first read (MATSOL's guard of the diagonal).
struct RowStream {
  virtual ~RowStream() = default;
  virtual void read(std::int32_t first, std::int32_t count, double* rows) = 0;
  virtual void write(std::int32_t first, std::int32_t count, const double* rows) = 0;
  virtual void fresh(std::int32_t first, std::int32_t count, double* rows) = 0;
};

// The elimination of the band in core on `threads` threads (at least 1).
void tria_in_core(Isa isa, double* band, std::int32_t neq, std::int32_t mband, std::int32_t* iext, int threads);
// Out of core through a window of `words` words: runs of rows are read,
// eliminated and written back in large blocks (the rows of a block's reach
// kept in the window when it holds them, else the rows before a block read
// again for it). A window too small for two groups of rows eliminates row
// by row through the two buffers (tria_records). Returns false (nothing
// done) when the window is too small.
bool tria_window(Isa isa, RowStream& rows, std::int32_t neq, std::int32_t mband, std::int32_t* iext, double* window,
                 std::int64_t words, int threads);
// The row-by-row elimination through the records and two row buffers.
void tria_records(Isa isa, solver::RecordFile<double>& f, std::int32_t neq, std::int32_t mband, std::int32_t* iext,
                  double* buf1, double* buf2);
void backs_in_core(Isa isa, const double* band, std::int32_t neq, std::int32_t mband, double* rhs,
                   const std::int32_t* iext);
void backs_records(Isa isa, solver::RecordFile<double>& f, std::int32_t neq, std::int32_t mband, double* rhs,
                   const std::int32_t* iext, double* buf);
// The solution streaming the rows through a window of `words` words
// (forward in large blocks, then backward); false when it holds no row.
bool backs_window(Isa isa, RowStream& rows, std::int32_t neq, std::int32_t mband, double* rhs,
                  const std::int32_t* iext, double* window, std::int64_t words);

// MATSOL with a chosen copy, at most the processor's best (MATSOL takes
// simd::isa()).
void matsol(Isa isa, std::int32_t KKK, const BandStore& s, std::int32_t* IEXT, double* RHS,
            std::vector<std::int32_t>& guarded, const MatsolTrace& trace);
void TRIA(Isa isa, const BandStore& s, std::int32_t* IEXT);
void BACKS(Isa isa, const BandStore& s, double* RHS, const std::int32_t* IEXT);

}  // namespace solver::px::band_kernels
