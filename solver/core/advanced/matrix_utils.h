// Small single-precision matrix routines of the advanced soil models.
// Matrices are stored by columns; a matrix argument's row count is its
// leading dimension, except the second factor of a product, which has its
// own (LDB). The model-6 names (Z prefix) are the same routines.
#pragma once

namespace solver::advanced {

// A(1..N) = 0.
void SSZERO(float* A, int N);
// B = S A over the M x N words of A.
void MSCALR(const float* A, int M, int N, float S, float* B);
// C = SA A + SB B, element by element over M x N words.
void MADD(const float* A, int M, int N, const float* B, float SA, float SB, float* C);
// C (L x N) = S A (L x M) B (M x N, leading dimension LDB), column by column.
void MMULT(const float* A, int L, int M, const float* B, int LDB, int N, float S, float* C);
// The same product formed entry by entry.
void MMULT1(const float* A, int L, int M, const float* B, int LDB, int N, float S, float* C);
// C (M x N) = S A^T B, A L x M, B L x N (leading dimension LDB).
void MTMULT(const float* A, int L, int M, const float* B, int LDB, int N, float S, float* C);

inline void ZSZERO(float* A, int N) { SSZERO(A, N); }
inline void ZMSCALR(const float* A, int M, int N, float S, float* B) { MSCALR(A, M, N, S, B); }
inline void ZMADD(const float* A, int M, int N, const float* B, float SA, float SB, float* C) {
  MADD(A, M, N, B, SA, SB, C);
}
inline void ZMMULT(const float* A, int L, int M, const float* B, int LDB, int N, float S, float* C) {
  MMULT(A, L, M, B, LDB, N, S, C);
}
inline void ZMMULT1(const float* A, int L, int M, const float* B, int LDB, int N, float S, float* C) {
  MMULT1(A, L, M, B, LDB, N, S, C);
}
inline void ZMTMULT(const float* A, int L, int M, const float* B, int LDB, int N, float S, float* C) {
  MTMULT(A, L, M, B, LDB, N, S, C);
}

}  // namespace solver::advanced
