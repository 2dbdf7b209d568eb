// The internal freedoms and end releases of the beams: the transformation
// of the nine-freedom element (TRNSF), the reordering into condensed order
// (TRNHG with IPRMB / IPRMR), the static condensation (STATC), and the
// recovery of the condensed freedoms from the rows kept in the state
// (EXTRC with the small solve INVER). In condensed order the released end
// rotations stand behind the retained freedoms, so the condensed freedoms
// take positions KC..N. A pivot of 0 throws ZeroPivot.
#pragma once

#include <cstdint>

namespace solver::px {

// The nine-freedom element in end rotations that include the internal
// rotations (3 with 8, 6 with 9): KODE 1 K and F, 2 K only, 3 F only.
void TRNSF(double* K, double* F, std::int32_t N, std::int32_t KODE);

// MODE 1: K, F into KW, FW in condensed order (IPRMB for KREL 1 and 2, else
// as they stand); MODE 2: KW, FW back into element order (IPRMR), then the
// released rotations' rows and columns (1-6) and forces cleared (3 for KREL
// 1, 6 for -1, both for 2). Any other MODE does nothing.
void TRNHG(std::int32_t MODE, std::int32_t N, std::int32_t KREL, double* K, double* KW, double* F, double* FW);

// Condenses freedoms N down to KC out of F, and out of K when MODE is 0:
// each pivot, in single precision, is eliminated from all rows and columns
// before it. Afterwards K(1..KC-1, 1..KC-1) and F(1..KC-1) are the
// condensed matrix and vector.
void STATC(double* K, double* F, std::int32_t KC, std::int32_t N, std::int32_t MODE);

// Solves A x = B (A real (5, N), B double, N at most 5) by elimination
// without pivoting; x replaces B, A holds its elimination form.
void INVER(float* A, double* B, std::int32_t N);

// The increments of the condensed freedoms KC..N from the rows CR(5, 9) and
// residuals CF(5) kept at the last formation, given the end increments
// U(1..6): CF takes off the retained increments, U receives the condensed
// ones in element order, and UT accumulates the internal ones (7-9).
// Without a condensed freedom nothing changes.
void EXTRC(float* CR, float* CF, double* U, float* UT, std::int32_t N, std::int32_t KC, std::int32_t KREL);

}  // namespace solver::px
