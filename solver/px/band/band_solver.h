// The PX solver's symmetric band system: its storage, the factorisation and
// solution MATSOL (TRIA, BACKS), the assembly ASMBL and the refusals that the
// run turns into messages.
//
// Row n of the upper band holds MBAND words: word 1 the diagonal K(n,n), word
// k the coupling K(n, n+k-1); words past the last equation are zero. In core
// the rows lie one after the other in D1 (row n from BAND[(n-1)*MBAND]); out
// of core each row is record n of STIFF.TMP (8*MBAND bytes), and in memory
// are the two row buffers ROWBUF1, ROWBUF2 of MBAND words and, when the run
// gives one, a window: the words of DWORK that no slice takes, which hold
// many rows at once. Through a window the assembly keeps a run of rows and
// writes it back whole, and the factorisation and the solution read and
// write STIFF.TMP in large blocks; a cleared band is not written out, its
// rows read as zero until the assembly first writes them.
//
// After TRIA the off-diagonal words of a row hold the multipliers
// K(n,m)/K(n,n) and the diagonals the reduced pivots (L D L^T of the upper
// band); IEXT(n) counts the band columns of row n up to its last non-zero
// multiplier. Every form (in core, through a window, row by row through the
// records, on any number of threads) runs the same arithmetic in the same
// order for every word (band_kernels.h), so all give the same bits.
#pragma once

#include <cstdint>
#include <cstddef>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "solver/core/eqsolve/solver_failure.h"

namespace solver::px {

// The records of STIFF.TMP: one row a record, and runs of whole rows in one
// transfer (by default record by record).
class BandFile : public solver::RecordFile<double> {
 public:
  // Records first, first + 1, ... that `rows` fills (a whole number of rows
  // of `mband` words).
  virtual void read_rows(long first, std::int32_t mband, std::span<double> rows);
  virtual void write_rows(long first, std::int32_t mband, std::span<const double> rows);
};

// STIFF.TMP on a connected unit (unformatted, direct access, RECL 8*MBAND).
// eqsolve's UnitRecords is the same two calls, but it lives in the unit of
// the eigen solvers' I/O, which would bring the eigen solvers and the 3D
// fatal path into the PX solver's link.
class StiffRecords final : public BandFile {
 public:
  explicit StiffRecords(int unit) : unit_(unit) {}
  void write(long rec, std::span<const double> data) override;
  void read(long rec, std::span<double> data) override;
  void read_rows(long first, std::int32_t mband, std::span<double> rows) override;
  void write_rows(long first, std::int32_t mband, std::span<const double> rows) override;

 private:
  int unit_;
};

// Out of core: the window (words of DWORK that no slice takes) and what the
// band routines know of STIFF.TMP.
struct BandWindow {
  double* words = nullptr;
  std::int64_t size = 0;
  // Kept by the band routines: which rows STIFF.TMP holds since the band was
  // last cleared (the others are zero), and the rows the assembly holds in
  // the window, first .. first + count - 1.
  std::vector<std::uint8_t> written;
  std::int32_t first = 0, count = 0;
};

// Where the band lives; the caller's slices of DWORK (D1) and STIFF.TMP.
struct BandStore {
  std::int32_t NEQ = 0;
  std::int32_t MBAND = 0;
  std::int32_t NSOL = 0;            // 0 in core, 1 out of core
  double* BAND = nullptr;           // in core: NEQ rows of MBAND words
  double* ROWBUF1 = nullptr;        // out of core: two buffers of MBAND words
  double* ROWBUF2 = nullptr;
  BandFile* STIFF = nullptr;        // out of core: record n = row n
  BandWindow* WINDOW = nullptr;     // out of core, when the run has one
  int THREADS = 0;                  // threads of the factorisation (0: the suite's setting)
};

// A solution word that is not finite; the run names step and iteration.
struct NonFiniteSolution : std::exception {
  std::int32_t equation;
  explicit NonFiniteSolution(std::int32_t eq) : equation(eq) {}
  const char* what() const noexcept override { return "band solution not finite"; }
};

// An element matrix that ASMBL cannot store: two of its equations lie
// further apart than the band holds, or an equation lies beyond NEQ
// (first, last: the smallest and largest equation of the element).
struct AssemblyOutsideBand : std::exception {
  std::int32_t first, last;
  AssemblyOutsideBand(std::int32_t lo, std::int32_t hi) : first(lo), last(hi) {}
  const char* what() const noexcept override { return "element matrix outside the band"; }
};

// The message lines of the two refusals, for the console and ERROR.TMP.
std::string non_finite_message(std::int32_t step, std::int32_t iteration, const NonFiniteSolution& e);
std::string outside_band_message(std::int32_t nelcur, std::int32_t neq, std::int32_t mband,
                                 const AssemblyOutsideBand& e);

// The matrix zeroed before it is (re)built: in core the whole band; out of
// core both row buffers, and every record 1..NEQ written with ROWBUF1 (with
// a window, the records are only marked as cleared).
void clear_band(const BandStore& s);

// The rows the assembly holds in the window written to STIFF.TMP (before
// anything else reads the file).
void flush_band(const BandStore& s);

// The rows of the band as they stand, read in order of n (out of core a run
// of rows at a time through the window, or record by record into a buffer
// of its own); a row stays valid until the next call. Nothing else may use
// the band while a reader reads it.
class BandReader {
 public:
  explicit BandReader(const BandStore& s);
  const double* row(std::int32_t n);

 private:
  const BandStore& s_;
  std::vector<double> own_;
  std::int32_t first_ = 0, count_ = 0;  // the rows the window holds
};

// Called with " B CALL TRIA IN MATSOL: NSOL = " and the three other trace
// texts; the caller adds NSOL and ELTIME and writes the line.
using MatsolTrace = std::function<void(std::string_view text)>;

// KKK 2: solve with the factor in the storage; any other value: guard the
// diagonals (a diagonal not above 1.0E-300, NaN included, becomes 1.0 and
// its equation is remembered in `guarded`), factorise, solve. In every solve
// the load of each remembered equation is zeroed first, so a load on a
// freedom without stiffness never shows as a displacement. RHS holds the
// load on entry and the solution on return; IEXT (NEQ words, the slice I9)
// is written by the factorisation and read by every solve. A solution word
// that is not finite throws NonFiniteSolution naming the first such
// equation.
void MATSOL(std::int32_t KKK, const BandStore& s, std::int32_t* IEXT, double* RHS,
            std::vector<std::int32_t>& guarded, const MatsolTrace& trace = {});

// Gaussian elimination of the upper band, row by row in effect; a pivot
// that is exactly 0.0 (or NaN) leaves its row without elimination (IEXT 0).
// On the store's threads, in core and through a window.
void TRIA(const BandStore& s, std::int32_t* IEXT);
// Forward reduction and back-substitution of RHS with the factor.
void BACKS(const BandStore& s, double* RHS, const std::int32_t* IEXT);

// Adds the element matrix S (column-major, leading dimension LDS) and the
// force vector F of the first ND freedoms with equations LM (0 or less: none)
// into the band and RHS: MODE 1 both, 2 the matrix, 3 the vector (any other
// mode adds nothing). Terms below the diagonal are skipped (their partner
// supplies them). N is the declared order of S and F. An element whose
// equations span more than MBAND, or reach past NEQ, throws
// AssemblyOutsideBand before anything is added.
void ASMBL(const BandStore& s, double* RHS, const double* S, const double* F, const std::int32_t* LM,
           std::int32_t N, std::int32_t MODE, std::int32_t ND, std::int32_t LDS);

}  // namespace solver::px
