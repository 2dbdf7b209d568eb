// Static condensation and the small elimination solvers of the 2D element
// routines. A zero pivot throws std::domain_error; the element routine that
// calls them ends the run naming the element (pivot_error).
#pragma once

#include <cstdint>

#include "solver/core/continuum/element_stiffness.h"
#include "solver/plane/continuum/shape.h"

namespace solver::plane::continuum {

// Condenses the last NC of the N freedoms of S (leading dimension 16) in
// place: for m = N down to N - NC + 1, S(j, k) -= S(j, m) S(m, k) / S(m, m)
// for j, k < m; the leading N - NC block is the condensed matrix.
void EXSTATCO(double* S, int N, int NC);

// Solves A x = b by Gauss elimination without pivoting (A REAL, leading
// dimension 5, n at most 5, overwritten; b double, replaced by x): the
// solver of the 2D beam pass.
void INVER(float* A, double* b, int n);

// The solver of a double matrix of leading dimension n (the solid elements'
// INVER).
inline void EXINVER(double* A, double* b, int n) { solver::continuum::INVER(A, b, n); }

// The run-ending error of a zero pivot met in `what` of element NEL:
// " ZERO PIVOT IN <what> OF ELEMENT = " and NEL (I5).
ElementError pivot_error(std::int32_t NEL, const char* what);

}  // namespace solver::plane::continuum
