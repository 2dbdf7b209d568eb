/*
 * Connects the eigen and sweeping solvers to numbered Fortran-style units and turns their failures
 * into printed messages. An outer call wraps its unit in a UnitTape or UnitRecords object and
 * passes that to the solver overload of the same name, which does the numerical work through the
 * abstract record interface. A SolverFailure thrown on the way is caught here, worded by
 * failure_message and handed to end_run, which does not come back. Conditions that are not fatal
 * become warning text or trace lines, and the results still reach the caller. The subspace and
 * determinant searches connect their unit if needed, while the sweeps expect theirs to be open.
 */
#include "solver/core/eqsolve/eigen_io.h"

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"

namespace solver {

template <class T>
void UnitTape<T>::rewind() {
  fio::rewind(unit_);
}
template <class T>
void UnitTape<T>::write(std::span<const T> rec) {
  // The record length is the span's length and is not stored here, so the reader has to ask for
  // records in the order and sizes they were written.
  fio::uwrite(unit_, fio::arr(rec.data(), rec.size()));
}
template <class T>
void UnitTape<T>::read(std::span<T> rec) {
  fio::uread(unit_, fio::arr(rec.data(), rec.size()));
}
template <class T>
void UnitRecords<T>::write(long rec, std::span<const T> data) {
  fio::dwrite(unit_, rec, fio::arr(data.data(), data.size()));
}
template <class T>
void UnitRecords<T>::read(long rec, std::span<T> data) {
  fio::dread(unit_, rec, fio::arr(data.data(), data.size()));
}
// The member bodies live in this source file and the header only declares them, so these
// instantiations are what other sources link against. A further element type needs its own line
// here.
template class UnitTape<float>;
template class UnitTape<double>;
template class UnitRecords<float>;
template class UnitRecords<double>;

namespace {

// A value written in the precision of the routine that reports it.
std::string e_field(std::string_view fmt, const SolverFailure& f, double v) {
  // v is always carried as double, so the precision flag decides whether fio formats it as double
  // or narrowed back to the float the failing routine worked with.
  if (f.double_precision) return fio::iwrite(fmt, v);
  return fio::iwrite(fmt, static_cast<float>(v));
}

// SweepPivot is the one kind that passes false to runctl::fatal.
bool to_trace(const SolverFailure& f) { return f.kind != FailureKind::SweepPivot; }

}  // namespace

// Picks a FORMAT by kind and fills it from index, count, a and b, whose meaning changes with the
// kind. The switch has no default, so a new kind without a case yields an empty message.
std::string failure_message(const SolverFailure& f) {
  const auto idx = static_cast<std::int32_t>(f.index);
  switch (f.kind) {
    case FailureKind::SweepPivot:
      return fio::liwrite(f.double_precision ? " AK(K) IS LESS THAN 1.0E-40 IN DBSWEEP"
                                             : " AK(K) IS LESS THAN 1.0E-20 IN SWEEP");
    case FailureKind::NcTooLarge:
      return fio::iwrite("(/,/,/,' STOP, NC IS LARGER THAN THE NUMBER OF MASS ','DEGREES OF FREEDOM')");
    case FailureKind::JacobiNotPositive:
      // Only the heading is followed by a line break; the index and the two matrix values are
      // joined into one line.
      return fio::iwrite("(' *** ERROR *** SOLUTION STOP',/,' MATRICES NOT POSITIVE DEFINITE')") + "\n" +
             fio::iwrite("(' II = ',I8)", idx) + e_field("(' A(II) = ',E20.12)", f, f.a) +
             e_field("(' B(II) = ',E20.12)", f, f.b);
    case FailureKind::MultiplierGrowth:
      return fio::iwrite("(/,/,' STOP - STURM SEQUENCE CHECK FAILED BECAUSE OF',"
                         "' MULTIPLIER GROWTH FOR COLUMN NUMBER ',I8,/,/,' MULTIPLIER = ')",
                         idx) +
             e_field("(E20.8)", f, f.a);
    case FailureKind::NonPositivePivot:
      return fio::iwrite("(/,/,' STOP - STIFFNESS MATRIX NOT POSITIVE DEFINITE',/,/,"
                         "' NONPOSITIVE PIVOT FOR EQUATION ',I8,/,/,' PIVOT = ')",
                         idx) +
             e_field("(E20.12)", f, f.a);
    case FailureKind::NoEigenvalues:
      return fio::iwrite("(' *** ERROR *** SOLUTION STOP IN *SCHECK*',/,' NO EIGENVALUES FOUND',/)");
    case FailureKind::SecantDiagonal:
      // f.a goes in directly, without e_field, because the determinant search exists in double
      // precision only.
      return fio::iwrite("(' ***ERROR   NEG OR ZERO DIAGONAL ELEMENT A(',I4,') = ',E11.4,"
                         "'BEFORE DECOMPOSITION ')",
                         idx, f.a);
    case FailureKind::SecantNoEigenvalues:
      return fio::iwrite("('0***ERROR   SOLUTION STOP IN *SECANT* ',/,12X,'NO EIGENVALUES COMPUTED',/,1X)");
    case FailureKind::SecantRigidBody:
      return fio::iwrite(
          "('0***ERROR   SOLUTION TERMINATED IN *SECANT* ',/,12X,'RIGID BODY MODE(S) FOUND.',/,1X)");
    case FailureKind::SecantLowerBound:
      return fio::iwrite("('0***ERROR   SOLUTION STOP IN *SECANT* ',/,12X,'(',I3,') FACTORIZATIONS "
                         "PERFORMED IN AN ATTEMPT TO FIND',' LOWER BOUND ON FIRST EIGENVALUE',/,12X,"
                         "'CHECK THE MODEL.',/,1X)",
                         f.count);
    case FailureKind::SecantTooFewRoots:
      // Here count is the number of roots found and index the number wanted: count 7 with index 10
      // reads ONLY 7 OF 10.
      return fio::iwrite("('0***ERROR   SOLUTION STOP IN *SECANT* ',/,12X,'ONLY ',I4,' OF ',I4,"
                         "' EIGENVALUES COMPUTED',/,1X)",
                         f.count, idx);
    case FailureKind::BandetAttempts:
      return fio::iwrite("('0***ERROR   SOLUTION STOP IN *BANDET*',/,12X,'(',I3,') TRIANGULAR "
                         "FACTORIZATIONS ATTEMPTED',/,12X,'CURRENT SHIFT = ',E21.14,/,1X)",
                         f.count, f.a);
  }
  return {};
}

// Must not return: the catch blocks have no recovery after it, and subspace_on_unit would go on to
// return a default result as if it had been solved.
void end_run(const SolverFailure& f) { runctl::fatal(failure_message(f), to_trace(f)); }

std::string subspace_warnings(const SubspaceResult& r, std::int32_t nitem) {
  std::string text;
  if (r.state == 2)
    text = fio::iwrite("(' *** WARNING *** SUBSPACE ITERATION NOT CONVERGED IN ',I3,' ITERATIONS',/,"
                       "' STURM SEQUENCE CHECK SKIPPED')",
                       nitem);
  // This text is assigned, not appended, so it replaces the convergence warning if both conditions
  // hold.
  if (r.sturm_checked && r.sturm_count != r.expected_count) {
    text = fio::iwrite("(' *** WARNING *** STURM SEQUENCE CHECK',/,"
                       "' EIGENVALUES BELOW THE SHIFT ',E20.12,' =',I8,/,"
                       "' EIGENVALUES FOUND BELOW IT  =',I8)",
                       r.shift, r.sturm_count, r.expected_count);
    // Only a surplus in the Sturm count means missed roots. A count of 12 against 10 expected adds
    // a line saying 2 are missing; 9 against 10 gives the mismatch text alone.
    if (r.sturm_count > r.expected_count) {
      text += '\n';
      text += fio::iwrite("(' THERE ARE',I8,' EIGENVALUES MISSING')", r.sturm_count - r.expected_count);
    }
  }
  return text;
}

namespace {

void open_scratch(int unit, std::string_view name) {
  // A unit that is already connected is left as it is, so the driver's own file stays in use.
  if (!fio::is_open(unit)) fio::open(unit, name, fio::Status::Unknown, fio::Form::Unformatted);
}

template <class T, class Idx>
SubspaceResult subspace_on_unit(T* a, Idx* p, const T* mass, const SubspaceArrays<T>& w, std::int32_t neq,
                                std::int64_t nad, std::int32_t nmode, int unit) {
  open_scratch(unit, "F33.TMP");
  UnitTape<T> tape(unit);
  SubspaceResult r;
  try {
    // The branch must be chosen at compile time, since the double and float solvers take different
    // pointer types and the unused call would not compile. The tape as last argument selects the
    // solver's overload, not the wrapper below that takes a unit number.
    if constexpr (sizeof(T) == 8)
      r = SSDB_MAIN(a, p, mass, w, neq, nad, nmode, tape);
    else
      r = SSSN_MAIN(a, p, mass, w, neq, nad, nmode, tape);
  } catch (const SolverFailure& f) {
    end_run(f);
  }
  // 16 is the iteration count printed in the warning. It is not read from r, so it has to follow
  // the solver's limit. A warning does not stop the run, so callers must look at r.state
  // themselves.
  const std::string warn = subspace_warnings(r, 16);
  if (!warn.empty()) runctl::notice_lines(warn);
  return r;
}

// Messages of the determinant search on the trace listing.
struct TraceEvents final : SecantEvents {
  // Asked again at each event, so messages are dropped quietly while the trace listing is not
  // connected.
  static bool on() { return fio::is_open(runctl::TRACE_UNIT); }
  void no_more_roots() override {
    if (on()) fio::fwrite(runctl::TRACE_UNIT, "('0THE DEFLATED POLYNOMIAL HAS NO MORE ROOTS')");
  }
  void abandoned(std::int32_t root, std::int32_t count) override {
    if (on())
      fio::fwrite(runctl::TRACE_UNIT,
                  "('0***ERROR   PRE-MATURE EXIT FROM *SECANT* ',/,12X,'ITERATION ABANDONED FOR ROOT NUMBER "
                  "=',I4,/,12X,'NUMBER OF ITERATIONS PERFORMED      =',I4,/,1X)",
                  root, count);
  }
  void capacity() override {
    if (on())
      fio::fwrite(runctl::TRACE_UNIT,
                  "('0***ERROR   PRE-MATURE EXIT FROM *SECANT* ',' CAUSED BY EITHER OF THE FOLLOWING',/,12X,"
                  "'(1) BAD MODEL DATA, OR',/,12X,'(2) ROOT CLUSTER (I.E., NEAR EQUAL OR REPEATED EIGEN',"
                  "'VALUES) ENCOUNTERED AT CURRENT SHIFT',/,16X,'CAUSING STORAGE OVER-FLOW',1X)");
  }
  void report(const double* lambda, const double* errb, std::int32_t n) override {
    if (!on()) return;
    // A negative n is clamped before the cast, as it would otherwise become a huge unsigned
    // length.
    const auto cnt = static_cast<std::size_t>(n > 0 ? n : 0);
    fio::fwrite(runctl::TRACE_UNIT, "('1',' E I G E N V A L U E S')");
    // Six values fit one record and the format is then reused, so 8 eigenvalues print as rows of 6
    // and 2.
    fio::fwrite(runctl::TRACE_UNIT, "('0',6E20.12)", fio::arr(lambda, cnt));
    fio::fwrite(runctl::TRACE_UNIT,
                "(/,/,/,' THE FOLLOWING ARE PHYSICAL ERROR BOUNDS',' ON THE EIGENVALUES ')");
    fio::fwrite(runctl::TRACE_UNIT, "('0',6E20.12)", fio::arr(errb, cnt));
  }
};

template <class T>
void sweep_on_unit(std::int32_t k, const T* x, const T* b, T* c, T* q, std::int32_t n) {
  // The unit is fixed and not opened here, so it must be connected for direct access before the
  // first sweep.
  UnitRecords<T> rows(457);
  try {
    if constexpr (sizeof(T) == 8)
      DBSWEEP(k, x, b, c, q, n, rows);
    else
      SWEEP(k, x, b, c, q, n, rows);
  } catch (const SolverFailure& f) {
    end_run(f);
  }
}

}  // namespace

SubspaceResult SSDB_MAIN(double* a, std::int64_t* p, const double* mass, const SubspaceArrays<double>& w,
                         std::int32_t neq, std::int64_t nad, std::int32_t nmode, int scratch_unit) {
  return subspace_on_unit(a, p, mass, w, neq, nad, nmode, scratch_unit);
}
SubspaceResult SSSN_MAIN(float* a, std::int32_t* p, const float* mass, const SubspaceArrays<float>& w,
                         std::int32_t neq, std::int64_t nad, std::int32_t nmode, int scratch_unit) {
  return subspace_on_unit(a, p, mass, w, neq, nad, nmode, scratch_unit);
}

void SECANT(double* a, double* evec, const double* b, double* xw, std::int64_t* maxa, double* yw,
            double* vstore, double* eigval, double* errb, std::int32_t* nite, std::int32_t neq,
            std::int32_t mband, std::int64_t nwk, std::int64_t nwm, std::int32_t& nroot, std::int32_t ncap,
            double* asave, double evlim, int scratch_unit) {
  // Opened with scratch status, unlike the named file of the subspace iteration.
  if (!fio::is_open(scratch_unit)) fio::open(scratch_unit, "", fio::Status::Scratch, fio::Form::Unformatted);
  UnitTape<double> tape(scratch_unit);
  TraceEvents events;
  try {
    // The trailing tape and events select the overload that does the search. nroot is passed by
    // reference and comes back as the number of roots returned.
    SECANT(a, evec, b, xw, maxa, yw, vstore, eigval, errb, nite, neq, mband, nwk, nwm, nroot, ncap, asave, evlim,
           tape, events);
  } catch (const SolverFailure& f) {
    end_run(f);
  }
}

void SWEEP(std::int32_t k, const float* x, const float* b, float* c, float* q, std::int32_t n) {
  sweep_on_unit(k, x, b, c, q, n);
}
void DBSWEEP(std::int32_t k, const double* x, const double* b, double* c, double* q, std::int32_t n) {
  sweep_on_unit(k, x, b, c, q, n);
}

}  // namespace solver
