// Small double-precision matrix and vector routines of the plane law MAT2D.
// Matrices are stored by columns; counts of 0 or less make a loop do nothing.
#pragma once

#include <cstdint>

namespace solver::plane_law {

// B(i,j) = S A(i,j), A and B M x N.
void XMSCALR(const double* A, std::int32_t M, std::int32_t N, double S, double* B);
// C(i,j) = SA A(i,j) + SB B(i,j), element by element (C may be A or B).
void XMADD(const double* A, std::int32_t M, std::int32_t N, const double* B, double SA, double SB, double* C);
// C(i,j) = S * sum over k = 1..N of A(i,k) B(k,j); A is M x N, B has leading
// dimension L (N <= L), C is M x K.
void XMMULT(const double* A, std::int32_t M, std::int32_t N, const double* B, std::int32_t L, std::int32_t K,
            double S, double* C);
// Y = A X, A N x N.
void MLPLY(const double* A, const double* X, double* Y, std::int32_t N);
// S = sum A(i) B(i).
void DOT(const double* A, const double* B, double& S, std::int32_t N);
// Four-word vectors: A = B; C = A + S B; B = S A.
void DCOPY(double* A, const double* B);
void ADDST(double* C, const double* A, double S, const double* B);
void FCOPY(double* B, const double* A, double S);

}  // namespace solver::plane_law
