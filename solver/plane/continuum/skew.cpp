/*
 * Applies a plane rotation in place to pairs of columns, pairs of rows or both, in a matrix stored
 * column by column with 1-based indices. The two public functions share one template and differ
 * only in the element type.
 */
#include "solver/plane/continuum/skew.h"

#include <cstddef>

namespace solver::plane::continuum {

namespace {

template <class T>
void rotate_pair(T& a, T& b, double c, double s) {
  // Both old values are copied first, because a is overwritten before b is computed from it.
  const double x = a, y = b;
  a = static_cast<T>(c * x + s * y);
  b = static_cast<T>(-s * x + c * y);
}

template <class T>
void skew(T* A, int LDA, int IOFF, int N, int ISK1, int ISK2, int ISK3, int MODE, float C, float S) {
  const int pos[3] = {ISK1, ISK2, ISK3};
  const double c = C, s = S;
  auto at = [&](int i, int j) -> T& { return A[static_cast<std::size_t>(LDA) * (j - 1) + (i - 1)]; };
  if (MODE != 2)
    for (int k : pos)
      if (k > 0)
        for (int i = 1; i <= N; ++i) rotate_pair(at(i, k), at(i, k + IOFF), c, s);
  if (MODE == 1) return;
  for (int k : pos)
    if (k > 0)
      for (int j = 1; j <= N; ++j) rotate_pair(at(k, j), at(k + IOFF, j), c, s);
}

}  // namespace

void MSKEW(float* A, int LDA, int IOFF, int N, int ISK1, int ISK2, int ISK3, int MODE, float C, float S) {
  skew(A, LDA, IOFF, N, ISK1, ISK2, ISK3, MODE, C, S);
}

void MSKEW_E(double* A, int LDA, int IOFF, int N, int ISK1, int ISK2, int ISK3, int MODE, float C, float S) {
  skew(A, LDA, IOFF, N, ISK1, ISK2, ISK3, MODE, C, S);
}

}  // namespace solver::plane::continuum
