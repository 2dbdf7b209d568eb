#include "solver/px/band/array_utils.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace solver::px {

namespace {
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

}  // namespace solver::px
