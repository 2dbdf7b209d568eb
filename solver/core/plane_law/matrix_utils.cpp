/*
 * Plain loops over column-stored matrices and short vectors that supply the products, sums and
 * copies of the plane law; sizes are taken on trust from the caller, and results go into storage
 * the caller provides.
 */
#include "solver/core/plane_law/matrix_utils.h"

#include <cstddef>

namespace solver::plane_law {

namespace {
std::size_t at(std::int32_t i, std::int32_t j, std::int32_t ld) {  // 0-based (i, j)
  // Widened before multiplying, so the offset is formed in size_t; (2, 1) with ld = 4 gives 1 * 4
  // + 2 = 6.
  return static_cast<std::size_t>(j) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i);
}
}  // namespace

void XMSCALR(const double* A, std::int32_t M, std::int32_t N, double S, double* B) {
  for (std::int32_t j = 0; j < N; ++j)
    for (std::int32_t i = 0; i < M; ++i) B[at(i, j, M)] = S * A[at(i, j, M)];
}

void XMADD(const double* A, std::int32_t M, std::int32_t N, const double* B, double SA, double SB, double* C) {
  for (std::int32_t j = 0; j < N; ++j)
    for (std::int32_t i = 0; i < M; ++i) C[at(i, j, M)] = SA * A[at(i, j, M)] + SB * B[at(i, j, M)];
}

// C must not overlap A or B, because entries are stored while later sums still read the inputs.
void XMMULT(const double* A, std::int32_t M, std::int32_t N, const double* B, std::int32_t L, std::int32_t K,
            double S, double* C) {
  for (std::int32_t j = 0; j < K; ++j)
    for (std::int32_t i = 0; i < M; ++i) {
      double s = 0.0;
      for (std::int32_t k = 0; k < N; ++k) s += A[at(i, k, M)] * B[at(k, j, L)];
      C[at(i, j, M)] = S * s;
    }
}

void MLPLY(const double* A, const double* X, double* Y, std::int32_t N) {
  for (std::int32_t i = 0; i < N; ++i) {
    // Y is cleared and summed in place, so it must not share storage with X or A.
    Y[i] = 0.0;
    for (std::int32_t j = 0; j < N; ++j) Y[i] += A[at(i, j, N)] * X[j];
  }
}

void DOT(const double* A, const double* B, double& S, std::int32_t N) {
  S = 0.0;
  for (std::int32_t i = 0; i < N; ++i) S += A[i] * B[i];
}

void DCOPY(double* A, const double* B) {
  for (int i = 0; i < 4; ++i) A[i] = B[i];
}
void ADDST(double* C, const double* A, double S, const double* B) {
  for (int i = 0; i < 4; ++i) C[i] = A[i] + S * B[i];
}
void FCOPY(double* B, const double* A, double S) {
  for (int i = 0; i < 4; ++i) B[i] = S * A[i];
}

}  // namespace solver::plane_law
