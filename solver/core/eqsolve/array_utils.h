// Array and vector utilities of the solvers: zeroing with 32- and 64-bit
// counts, row copies, scaling, dot products, two mixed-precision matrix
// products and the pore-pressure accumulation of the coupled elements.
//
// Arrays are passed by their first word (element 1 of the 1-based text is
// index 0 here); two-dimensional arrays are column-major with the leading
// dimension given. A count of 0 or less does nothing (dot products give 0).
#pragma once

#include <cstdint>

namespace solver {

void BZERO(float* a, std::int32_t n);
void DBZERO(double* a, std::int32_t n);
void DZERO(double* a, std::int32_t n);  // the same routine as DBZERO
void BZER8(float* a, std::int64_t n);   // counts beyond 2^31 (global matrix)
void DBZER8(double* a, std::int64_t n);

// Copy n words between a table row and a buffer: idir = 0 from tab into buf,
// any other value from buf into tab.
void WREAD(float* tab, std::int32_t n, float* buf, std::int32_t idir);
void WRID3(std::int32_t* tab, std::int32_t n, std::int32_t* buf, std::int32_t idir);

void VSCALE(float* v, float s, std::int32_t n);
void DOT(const float* a, const float* b, float& s, std::int32_t n);
float ZZDOT(const float* a, const float* b, std::int32_t n);
double DBZZDOT(const double* a, const double* b, std::int32_t n);

// C(j,i) = FAC * sum_l A(j,l) B(l,i), j = 1..nr, i = 1..nc; A REAL*4 and C
// REAL*8 with leading dimension lda, B REAL*8 with ldb; each entry one dot
// product in double precision.
void DBMULT1(const float* a, std::int32_t lda, std::int32_t nr, std::int32_t nk, const double* b,
             std::int32_t ldb, std::int32_t nc, double fac, double* c);
// The same product with A REAL*8 and FAC REAL*4: column i of C is cleared,
// accumulated column by column of A, then scaled.
void DBLEMT(const double* a, std::int32_t lda, std::int32_t nr, std::int32_t nk, const double* b,
            std::int32_t ldb, std::int32_t nc, float fac, double* c);
// S = S + sum_i V(i) (C2 A(i) + C1 B(i)).
void POPS(float& s, const float* v, const float* a, const float* b, std::int32_t n, float c1, float c2);

}  // namespace solver
