/*
 * Zeroing, copying and stiffness accumulation on arrays the caller owns, with the fills and copies
 * sharing one word count.
 */
#include "solver/px/band/array_utils.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace solver::px {

namespace {
// A negative count must become 0 here, since converted to size_t it would be a huge length.
// Widening before the product keeps n * m out of 32-bit arithmetic.
std::size_t words(std::int32_t n, std::int32_t m) {
  return n > 0 && m > 0 ? static_cast<std::size_t>(n) * static_cast<std::size_t>(m) : 0;
}
}  // namespace

void DZERO(double* A, std::int32_t N) { std::fill_n(A, words(N, 1), 0.0); }
void DBZERO(double* A, std::int32_t N, std::int32_t M) { std::fill_n(A, words(N, M), 0.0); }
void BZERO(float* A, std::int32_t N, std::int32_t M) { std::fill_n(A, words(N, M), 0.0f); }
void DBCOPY(double* A, const double* B, std::int32_t N) { std::copy_n(B, words(N, 1), A); }
void VVCOPY(float* DST, const double* SRC, std::int32_t N) {
  for (std::size_t i = 0; i < words(N, 1); ++i) DST[i] = static_cast<float>(SRC[i]);
}
void BCOPY(void* DST, const void* SRC, std::int32_t N) {
  if (N > 0) std::memmove(DST, SRC, 4 * words(N, 1));
}

void ELSTF(std::int32_t N, const double* B, const double* D, double* S, float W) {
  const auto b = [&](int r, std::int32_t k) { return B[2 * static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(r - 1)]; };
  const auto s = [&](std::int32_t r, std::int32_t k) -> double& {
    return S[9 * static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(r - 1)];
  };
  for (std::int32_t i = 1; i <= N; ++i) {
    // D lies by columns, so D[2] is D(1, 2); t1 and t2 are column i of D B, formed once for all j.
    const double t1 = D[0] * b(1, i) + D[2] * b(2, i);
    const double t2 = D[3] * b(2, i) + D[1] * b(1, i);
    for (std::int32_t j = i; j <= N; ++j) {
      // Only the term on or below the diagonal accumulates; the one above is overwritten, losing
      // its earlier content.
      s(j, i) = s(j, i) + (b(1, j) * t1 + b(2, j) * t2) * W;
      s(i, j) = s(j, i);
    }
  }
}

}  // namespace solver::px
