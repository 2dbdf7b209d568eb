// Determinant-search eigen solver for K phi = lambda M phi (double precision),
// its shifted banded factorisation with determinant and Sturm count, and the
// profile product and diagonal mean it uses.
//
// All routines work on the diagonal-first column order: the address array P
// has NEQ + 1 1-based entries, column j occupies words P(j)..P(j+1)-1, word
// P(j) is the diagonal and P(j)+i the entry (j-i, j). Pointers are to word 1.
// Fatal conditions throw SolverFailure; eigen_io.h has the form on the solver's
// units that writes the messages and ends the run.
#pragma once

#include <cstdint>

#include "solver/core/eqsolve/solver_failure.h"

namespace solver {

// Non-fatal events of the search, in the order they happen.
struct SecantEvents {
  virtual ~SecantEvents() = default;
  virtual void no_more_roots() {}                                  // deflated polynomial has no more roots
  virtual void abandoned(std::int32_t root, std::int32_t count) {}  // iteration limit of a root
  virtual void capacity() {}                                       // more roots than the arrays hold
  // Final report: the eigenvalues lambda (before the square roots) and their
  // relative residuals.
  virtual void report(const double* lambda, const double* errb, std::int32_t n) {}
};

// The input of a determinant search: the stiffness in skyline order
// (asave, reordered in place to diagonal-first), its addresses (NEQ + 1
// words: MAXA(1..NEQ) in, the solver's P out), the work copy the shifted
// factors go to (a: nwk words), the mass (nwm words: one per equation when
// lumped, else a profile of the stiffness's shape), NEQ, the half band.
struct SearchProblem {
  double* a = nullptr;
  double* asave = nullptr;
  std::int64_t* maxa = nullptr;
  const double* mass = nullptr;
  std::int32_t neq = 0, mband = 0;
  std::int64_t nwk = 0, nwm = 0;
};
// The arrays of the search's results and work: evec (may be the storage of
// a), the eigenvalues and error bounds (ncap words), iteration counts and
// start positions (ncap + 1), two NEQ vectors and six stored vectors.
struct SearchArrays {
  double* evec = nullptr;
  double* eigval = nullptr;
  double* errb = nullptr;
  std::int32_t* nite = nullptr;
  double* xw = nullptr;
  double* yw = nullptr;
  double* vstore = nullptr;
  std::int32_t ncap = 0;
};
void determinant_search(const SearchProblem& k, const SearchArrays& w, std::int32_t& nroot, double evlim,
                        RecordTape<double>& scratch, SecantEvents& events);

// Determinant search (determinant_search by its legacy name). maxa: NEQ + 1 words, MAXA(1..NEQ) in, the solver's
// addresses P out; asave: the stiffness in skyline order in, diagonal-first
// order out. nroot: roots wanted in, roots returned out (the lowest roots
// found, as many as a Sturm count confirms). evec may be the same storage as a (it then holds
// max(nwk, NEQ*ncap) words). Records of the roots go to scratch. Fewer roots
// than wanted end the run (SolverFailure SecantTooFewRoots) after the report.
void SECANT(double* a, double* evec, const double* b, double* xw, std::int64_t* maxa, double* yw,
            double* vstore, double* eigval, double* errb, std::int32_t* nite, std::int32_t neq,
            std::int32_t mband, std::int64_t nwk, std::int64_t nwm, std::int32_t& nroot, std::int32_t ncap,
            double* asave, double evlim, RecordTape<double>& scratch, SecantEvents& events);

// iop 1: a = factors of K - rc M (rc moved when an attempt fails), nsch the
// negative pivots, det the determinant mantissa in the reference scale isc;
// iop 2: v = (K - rc M)^-1 v with the factors in a. The factorisation runs
// on `threads` threads, 0 for the suite's setting where the profile is large
// enough to pay; its results do not depend on the thread count.
void BANDET(double* a, const double* b, double* v, const std::int64_t* p, std::int32_t neq, std::int32_t mband,
            std::int64_t nwk, std::int64_t nwm, double& rc, std::int32_t& nsch, double& det, std::int32_t& isc,
            std::int32_t iop, const double* asave, int threads = 0);

// y = S x for the symmetric profile S; does nothing for neq <= 0.
void MLTPLY(double* y, const double* s, const double* x, const std::int64_t* p, std::int32_t neq);
// pn = 1.0E-8 * mean of the diagonal words.
void PNORM(const double* s, const std::int64_t* p, std::int32_t neq, double& pn);

}  // namespace solver
