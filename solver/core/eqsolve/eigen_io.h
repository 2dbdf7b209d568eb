// The equation and eigen solvers on the solver's units, with their messages
// and the fatal path.
//
// These forms keep the scratch records on the units the analysis driver uses
// (F33.TMP on unit 606, the sweeping rows F457.TMP on unit 457, the
// determinant search's vectors on unit 711), write the messages of a fatal
// condition to the console, the trace listing (unit 878) and ERROR.TMP, and
// end the run through the solver's end routine (status 1 in GRUVMS.DAT,
// message lines in MESSAGE.INP).
#pragma once

#include <cstdint>
#include <string>

#include "solver/core/eqsolve/determinant_search.h"
#include "solver/core/eqsolve/solver_failure.h"
#include "solver/core/eqsolve/subspace.h"
#include "solver/core/eqsolve/sweep.h"

namespace solver {

// Sequential unformatted records on a connected unit.
template <class T>
class UnitTape final : public RecordTape<T> {
 public:
  explicit UnitTape(int unit) : unit_(unit) {}
  void rewind() override;
  void write(std::span<const T> rec) override;
  void read(std::span<T> rec) override;

 private:
  int unit_;
};

// Direct-access records on a connected unit.
template <class T>
class UnitRecords final : public RecordFile<T> {
 public:
  explicit UnitRecords(int unit) : unit_(unit) {}
  void write(long rec, std::span<const T> data) override;
  void read(long rec, std::span<T> data) override;

 private:
  int unit_;
};

// The message lines of a fatal condition, records separated by '\n'.
std::string failure_message(const SolverFailure& f);
// Write the message of f and end the run (status 1).
[[noreturn]] void end_run(const SolverFailure& f);

// Subspace iteration with F33.TMP on unit `scratch_unit` (opened in the job
// folder when the driver has not opened it). Warns on the console and the
// trace listing when the iteration limit is reached (the Sturm check is then
// skipped) and when the Sturm count differs from the count expected.
SubspaceResult SSDB_MAIN(double* a, std::int64_t* p, const double* mass, const SubspaceArrays<double>& w,
                         std::int32_t neq, std::int64_t nad, std::int32_t nmode, int scratch_unit = 606);
SubspaceResult SSSN_MAIN(float* a, std::int32_t* p, const float* mass, const SubspaceArrays<float>& w,
                         std::int32_t neq, std::int64_t nad, std::int32_t nmode, int scratch_unit = 606);

// Determinant search with its vectors on unit `scratch_unit` (a scratch file
// when not connected) and its messages on the trace listing.
void SECANT(double* a, double* evec, const double* b, double* xw, std::int64_t* maxa, double* yw,
            double* vstore, double* eigval, double* errb, std::int32_t* nite, std::int32_t neq,
            std::int32_t mband, std::int64_t nwk, std::int64_t nwm, std::int32_t& nroot, std::int32_t ncap,
            double* asave, double evlim, int scratch_unit = 711);

// Sweeping rows on unit 457 (F457.TMP, opened by the driver).
void SWEEP(std::int32_t k, const float* x, const float* b, float* c, float* q, std::int32_t n);
void DBSWEEP(std::int32_t k, const double* x, const double* b, double* c, double* q, std::int32_t n);

// The warning texts of the subspace iteration (empty when there is nothing to
// report).
std::string subspace_warnings(const SubspaceResult& r, std::int32_t nitem);

}  // namespace solver
