/*
 * Scales, adds and multiplies column-stored matrices in plain loops over caller-owned arrays, with
 * no size checks beyond an early return on empty dimensions. The two product routines give the
 * same matrix by different loop orders.
 */
#include "solver/core/advanced/matrix_utils.h"

namespace solver::advanced {

void SSZERO(float* A, int N) {
  for (int i = 0; i < N; ++i) A[i] = 0.0f;
}

// Each word is read before it is written, so B may be the same array as A.
void MSCALR(const float* A, int M, int N, float S, float* B) {
  if (M <= 0 || N <= 0) return;
  const int n = M * N;
  for (int i = 0; i < n; ++i) B[i] = S * A[i];
}

void MADD(const float* A, int M, int N, const float* B, float SA, float SB, float* C) {
  if (M <= 0 || N <= 0) return;
  const int n = M * N;
  for (int i = 0; i < n; ++i) C[i] = SA * A[i] + SB * B[i];
}

// C must not overlap A or B, because each column is cleared and then accumulated while both
// factors are still being read. With M = 0 the result is zero.
void MMULT(const float* A, int L, int M, const float* B, int LDB, int N, float S, float* C) {
  if (L <= 0 || N <= 0) return;
  for (int j = 0; j < N; ++j) {
    float* c = C + j * L;
    for (int i = 0; i < L; ++i) c[i] = 0.0f;
    for (int k = 0; k < M; ++k) {
      const float b = B[j * LDB + k];
      const float* a = A + k * L;
      for (int i = 0; i < L; ++i) c[i] += a[i] * b;
    }
    for (int i = 0; i < L; ++i) c[i] *= S;
  }
}

void MMULT1(const float* A, int L, int M, const float* B, int LDB, int N, float S, float* C) {
  if (L <= 0 || N <= 0) return;
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < L; ++i) {
      float sum = 0.0f;
      for (int k = 0; k < M; ++k) sum += A[k * L + i] * B[j * LDB + k];
      C[j * L + i] = S * sum;
    }
}

// Entry (i, j) is column i of A times column j of B, so L is the summed length and may be zero.
void MTMULT(const float* A, int L, int M, const float* B, int LDB, int N, float S, float* C) {
  if (M <= 0 || N <= 0) return;
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < M; ++i) {
      float sum = 0.0f;
      for (int k = 0; k < L; ++k) sum += A[i * L + k] * B[j * LDB + k];
      C[j * M + i] = S * sum;
    }
}

}  // namespace solver::advanced
