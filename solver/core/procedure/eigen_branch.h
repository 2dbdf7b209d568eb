// Inverse iteration with sweeping (eigen method 2) on the factorised
// stiffness and the lumped mass, through the direct-access scratch files of
// the branch: F455.TMP (frequencies), F456.TMP (the dynamic matrix K^-1 M by
// columns, then the mode shapes), F457.TMP (the sweeping rows).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "solver/core/output/run_print.h"
#include "solver/core/runctl/blocks.h"
#include "solver/core/runctl/run_loop.h"

namespace solver::procedure {

inline constexpr int FREQ_UNIT = 455, DYN_UNIT = 456, SWEEP_UNIT = 457;

// Opens the three files, finds NMODE modes and leaves frequency k (rad/s)
// as record k of F455 and shape k as record k of F456 (the files stay
// open); returns the frequencies. Each pass is normalised by its largest
// component; a mode not settled after 30 passes is reported on the console
// and kept; a non-positive eigenvalue of K^-1 M ends the run through the
// fatal path.
// The modes of an eigen run: frequencies (rad/s) and shapes, NEQ words a
// mode.
template <class T>
struct EigenModes {
  std::int32_t IEIGM = 0;  // the method that ran
  std::vector<T> W, PHI;
};

// The mode count of the run: NEQ when NMODE is 0 or above NEQ.
std::int32_t mode_count(std::int32_t NMODE, std::int32_t NEQ);
// The method that runs: determinant search (1) needs double precision and
// runs as subspace iteration (0) in single precision; above 2 reads as 0.
std::int32_t eigen_method(std::int32_t IEIGM, std::int32_t IOPTDB);

// Method 0: subspace iteration on a copy of the assembled stiffness K (not
// factorised) with the scratch file F33.TMP.
template <class T>
EigenModes<T> subspace_modes(const T* K, const std::int64_t* MAXA, std::int32_t NEQ, std::int64_t NAD, const T* mass,
                             std::int32_t NMODE);

// Method 1: determinant search (double precision only) on a copy of the
// assembled stiffness with half band MBAND; NROOT = NMODE (at least 1),
// NCAP = NROOT + 5, eigenvalue limit 1.0E16. Fewer roots found than asked
// end the run through the fatal path.
EigenModes<double> determinant_modes(const double* K, const std::int64_t* MAXA, std::int32_t NEQ, std::int64_t NAD,
                                     std::int32_t MBAND, const double* mass, std::int32_t NMODE);

template <class T>
std::vector<T> inverse_iteration(const T* K, const std::int64_t* MAXA, std::int32_t NEQ, std::int64_t NAD, const T* mass,
                                 std::int32_t NMODE);

// The eigen solution of a run by method eigen_method(IEIGM, IOPTDB) for
// mode_count(NMODE, NEQ) modes, from the assembled (not factorised)
// stiffness K; method 2 factorises a copy and leaves its files open.
template <class T>
EigenModes<T> eigen_solve(std::int32_t IEIGM, std::int32_t IOPTDB, std::int32_t NMODE, const T* K, const std::int64_t* MAXA,
                          std::int32_t NEQ, std::int64_t NAD, std::int32_t MBAND, const T* mass);

// After the solution, in either family: V and A zeroed; the Rayleigh words
// AD, BD, ADNEW, BDNEW of the damping block from w1 and w3 (RDORG of the
// block, the stage's RDNEW); the mode lists and the damping report; the
// shapes on ..\MDSHAPE.DAT (the displacement unit DUNIT reopened under that
// name, closed at the end), each copied into the displacement slot U and
// printed by print(w) with w as the time.
template <class T>
void eigen_reports(runctl::DAMPNG& d, float RDNEW, int DUNIT, std::span<T> U, std::span<T> V, std::span<T> A,
                   const EigenModes<T>& m, const std::function<void(float w)>& print);
// The 3D solver's: DPRINT of its printers on the unit of DISPLT.DAT.
template <class T>
void eigen_reports(runctl::Gruv3D& s, runctl::SolveSlices& z, const output::RunPrinters& printers, const EigenModes<T>& m);

}  // namespace solver::procedure
