// The PX solver's array utilities: zeroing and copying of work arrays, and
// the matrix term of one integration point of a two-component law. Every
// count of 0 or less does nothing.
#pragma once

#include <cstdint>

namespace solver::px {

void DZERO(double* A, std::int32_t N);                    // A(1..N) = 0
void DBZERO(double* A, std::int32_t N, std::int32_t M);   // A(N, M) = 0
void BZERO(float* A, std::int32_t N, std::int32_t M);     // A(N, M) = 0
void DBCOPY(double* A, const double* B, std::int32_t N);  // A(i) = B(i), i = 1..N
// The copies of the element passes: VCOPY is DBCOPY under the beam
// routines' name; VVCOPY rounds each double to REAL; BCOPY copies N 4-byte
// words.
inline void VCOPY(double* DST, const double* SRC, std::int32_t N) { DBCOPY(DST, SRC, N); }
void VVCOPY(float* DST, const double* SRC, std::int32_t N);
void BCOPY(void* DST, const void* SRC, std::int32_t N);

// S(9, N) += W B^T D B for B(2, N) and D(2, 2), all by columns: the terms
// S(j, i), j >= i, are formed and mirrored, so S stays symmetric (N at most
// 9).
void ELSTF(std::int32_t N, const double* B, const double* D, double* S, float W);

}  // namespace solver::px
