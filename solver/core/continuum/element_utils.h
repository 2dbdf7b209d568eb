// Gather and dense product routines of the element passes. Matrices are
// column-major with the leading dimension passed in; equation numbers are
// 1-based, and a number of 0 or less has no equation. IOPT is the precision
// switch IOPTDB (0 single, else double).
#pragma once

#include <cstdint>

namespace solver::continuum {

// E(i) = global value at equation LM(i) (0 where LM(i) <= 0), i = 1..N:
// the double value rounded when IOPT is not 0, else the single one.
void EXTRT(float* E, const std::int32_t* LM, const float* V, const double* DV, int IOPT, int N);
// The same into a double vector (the single value widened when IOPT is 0).
void DBEXTRT(double* E, const std::int32_t* LM, const float* V, const double* DV, int IOPT, int N);

// C = SCALE A B (NROW x NINNER times NINNER x NCOL), C with leading
// dimension LDA; single precision, k ascending per column. NROW or NCOL
// <= 0 leaves C untouched; NINNER <= 0 zeroes the block.
void EMMULT(const float* A, int LDA, int NROW, int NINNER, const float* B, int LDB, int unused, int NCOL,
            float SCALE, float* C);
// The same with B, SCALE and C in double precision, A widened.
void DBMULT(const float* A, int LDA, int NROW, int NINNER, const double* B, int LDB, int unused, int NCOL,
            double SCALE, double* C);
// One word C holding SCALE sum_k A(i,k) B(k,j) of the last (i, j), i inner.
void EMMULT1(const float* A, int LDA, int NROW, int NINNER, const float* B, int LDB, int unused, int NCOL,
             float SCALE, float* C);

// G(r, c) += SCALE E(i, j) for every row number r = IR(i) > 0 and column
// number c = IC(j) > 0.
void EMASEM(float* G, int LDG, int NCG, const float* E, int LDE, int NCE, const std::int32_t* IR, int N1,
            const std::int32_t* IC, int N2, float SCALE);

// D = the mean of the np point matrices Dp (`words` words each, one after
// the other) with the weights W (plain when they sum to 0): the tangent of
// an element with incompatible modes, each point's own where all agree, bit
// for bit.
void mean_tangent(const float* Dp, const float* W, int np, int words, float* D);

// Each point's 60-word derivative block from node-ordered triples to
// direction blocks (all d/dx, then d/dy, then d/dz of the NNODE functions).
void CALTT(float* OUT, const float* IN, int NNODE, int NPT);

}  // namespace solver::continuum
