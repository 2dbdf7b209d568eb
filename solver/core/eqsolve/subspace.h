// Subspace-iteration eigen solver for K phi = lambda M phi with K in skyline
// storage and a lumped mass M (one value per equation), with its generalised
// Jacobi solution of the reduced problem and its profile kernels.
//
// Two precision twins: SSDB_ on REAL*8 storage with 64-bit addresses, SSSN_ on
// REAL*4 storage with 32-bit addresses. Inside the solver the words of every
// column are reversed (diagonal first): the address array P has NEQ + 1
// 1-based entries, column n occupies words P(n)..P(n+1)-1, word P(n) is the
// diagonal and word P(n)+i the entry (n-i, n). Pointers are to word 1.
//
// Fatal conditions throw SolverFailure; eigen_io.h has the forms that write
// the messages and end the run.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/core/eqsolve/solver_failure.h"

namespace solver {

// Work arrays of the caller (lengths with p = NMODE, q = NC, NT = q(q+1)/2).
template <class T>
struct SubspaceArrays {
  T* X;      // NEQ x q iteration vectors; on return columns 1..p are the mode shapes
  T* EIGV;   // q eigenvalue estimates; on return 1..p hold sqrt(lambda)
  T* TT;     // NEQ scratch
  T* W;      // NEQ scratch (first q words: previous Jacobi estimates)
  T* AR;     // NT packed projected stiffness
  T* BR;     // NT packed projected mass
  T* VEC;    // q x q reduced eigenvectors
  T* D;      // q error measures ||K phi - lambda M phi|| / ||K phi||
  T* RTOLV;  // q error bounds
  T* BUP;    // q upper bounds (Sturm check)
  T* BLO;    // q lower bounds
  T* BUPC;   // q cluster upper bounds
};

struct SubspaceSize {
  std::int32_t p = 0;   // eigenpairs wanted (NMODE, NEQ when 0 or larger than NEQ)
  std::int32_t q = 0;   // iteration vectors NC = min(2p, p + 8, NEQ)
  std::int32_t nt = 0;  // packed triangle length q(q+1)/2
};
SubspaceSize subspace_size(std::int32_t nmode, std::int32_t neq);

// Owner of the work arrays for one solution.
template <class T>
struct SubspaceWork {
  SubspaceSize size;
  std::vector<T> x, eigv, tt, w, ar, br, vec, d, rtolv, bup, blo, bupc;
  SubspaceWork(std::int32_t nmode, std::int32_t neq);
  SubspaceArrays<T> arrays();
};

struct SubspaceResult {
  std::int32_t passes = 0;         // iteration passes made, the final pass included
  std::int32_t state = 0;          // 1 converged, 2 iteration limit reached
  bool sturm_checked = false;      // the Sturm sequence check ran
  std::int32_t sturm_count = 0;    // negative pivots of K - shift M
  std::int32_t expected_count = 0; // estimates below the shift
  double shift = 0.0;
};

// The input of a subspace solution: the stiffness in skyline order (reordered
// in place), its addresses (NEQ + 1 words: MAXA(1..NEQ) in, the solver's P
// out), the lumped mass (one value per equation), NEQ and NAD.
template <class T, class Index>
struct EigenProblem {
  T* stiffness = nullptr;
  Index* addresses = nullptr;
  const T* mass = nullptr;
  std::int32_t neq = 0;
  std::int64_t nad = 0;
};

// Driver side (SSDB_MAIN and SSSN_MAIN are these by their legacy names):
// convert the storage into
// the solver's column order, run the iteration with RTOL 1.0E-6, 16 passes and
// the Sturm check on, and turn lambda(1..p) into sqrt(lambda).
SubspaceResult subspace_modes(const EigenProblem<double, std::int64_t>& k, const SubspaceArrays<double>& w,
                              std::int32_t nmode, RecordTape<double>& scratch);
SubspaceResult subspace_modes(const EigenProblem<float, std::int32_t>& k, const SubspaceArrays<float>& w,
                              std::int32_t nmode, RecordTape<float>& scratch);
SubspaceResult SSDB_MAIN(double* a, std::int64_t* p, const double* mass, const SubspaceArrays<double>& w,
                         std::int32_t neq, std::int64_t nad, std::int32_t nmode, RecordTape<double>& scratch);
SubspaceResult SSSN_MAIN(float* a, std::int32_t* p, const float* mass, const SubspaceArrays<float>& w,
                         std::int32_t neq, std::int64_t nad, std::int32_t nmode, RecordTape<float>& scratch);

// The iteration on the solver's column order. ifss is the Sturm switch (1 on,
// 0 off); it is cleared when the iteration limit is reached.
SubspaceResult SSDB_SSPACE(double* a, const double* mass, const std::int64_t* p, const SubspaceArrays<double>& w,
                           std::int32_t neq, std::int64_t nad, std::int32_t nroot, double rtol, std::int32_t nc,
                           std::int32_t nitem, std::int32_t& ifss, RecordTape<double>& scratch);
SubspaceResult SSSN_SSPACE(float* a, const float* mass, const std::int32_t* p, const SubspaceArrays<float>& w,
                           std::int32_t neq, std::int64_t nad, std::int32_t nroot, float rtol, std::int32_t nc,
                           std::int32_t nitem, std::int32_t& ifss, RecordTape<float>& scratch);

// Generalised Jacobi on packed upper triangles (row i holds columns i..n).
void SSDB_JACOBI(double* a, double* b, double* q, double* eigv, double* d, std::int32_t n, double rtol,
                 std::int32_t nsmax);
void SSSN_JACOBI(float* a, float* b, float* q, float* eigv, float* d, std::int32_t n, float rtol,
                 std::int32_t nsmax);

// In-place L D L^T; ish 0: positive definite required; 1: non-positive
// pivots admitted (a zero pivot becomes -1.0E-16). On `threads` threads, 0
// for the suite's setting where the profile is large enough to pay; the
// factors and the failure reported do not depend on the thread count.
void SSDB_DECOMP(double* a, const std::int64_t* p, std::int32_t neq, std::int32_t ish, int threads = 0);
void SSSN_DECOMP(float* a, const std::int32_t* p, std::int32_t neq, std::int32_t ish, int threads = 0);
void SSDB_REDBAK(const double* a, double* v, const std::int64_t* p, std::int32_t neq);
void SSSN_REDBAK(const float* a, float* v, const std::int32_t* p, std::int32_t neq);
void SSDB_MULTM(double* t, const double* m, const double* v, std::int32_t neq);
void SSSN_MULTM(float* t, const float* m, const float* v, std::int32_t neq);
void SSDB_MULTK(double* t, const double* a, const double* v, const std::int64_t* p, std::int32_t neq);
void SSSN_MULTK(float* t, const float* a, const float* v, const std::int32_t* p, std::int32_t neq);
// Cluster analysis: shift just above the converged estimates and the number
// of eigenvalues expected below it. counts: nc integers of work.
void SSDB_SCHECK(const double* eigv, const double* rtolv, double* bup, double* blo, double* bupc,
                 std::int32_t* counts, std::int32_t nc, std::int32_t& nei, double rtol, double& shift);
void SSSN_SCHECK(const float* eigv, const float* rtolv, float* bup, float* blo, float* bupc,
                 std::int32_t* counts, std::int32_t nc, std::int32_t& nei, float rtol, float& shift);

}  // namespace solver
