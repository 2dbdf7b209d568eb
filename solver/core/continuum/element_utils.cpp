/*
 * Gathers global values into element vectors, multiplies small column-major blocks, scatters
 * element matrices into a global one, and averages or reorders point data. The routines share no
 * state: they work on the caller's arrays and check no sizes, so strides and lengths must match.
 * In the two gathers IOPT selects one of the two global arrays, and the other pointer is not read.
 */
#include "solver/core/continuum/element_utils.h"

#include <cstddef>
#include <cstring>

namespace solver::continuum {

void EXTRT(float* E, const std::int32_t* LM, const float* V, const double* DV, int IOPT, int N) {
  for (int i = 0; i < N; ++i) {
    const std::int32_t e = LM[i];
    E[i] = e > 0 ? (IOPT != 0 ? static_cast<float>(DV[e - 1]) : V[e - 1]) : 0.0f;
  }
}

void DBEXTRT(double* E, const std::int32_t* LM, const float* V, const double* DV, int IOPT, int N) {
  for (int i = 0; i < N; ++i) {
    const std::int32_t e = LM[i];
    E[i] = e > 0 ? (IOPT != 0 ? DV[e - 1] : static_cast<double>(V[e - 1])) : 0.0;
  }
}

void EMMULT(const float* A, int LDA, int NROW, int NINNER, const float* B, int LDB, int, int NCOL, float SCALE,
            float* C) {
  if (NROW <= 0 || NCOL <= 0) return;
  for (int j = 0; j < NCOL; ++j) {
    // Columns of the product are LDA apart, as in A, and each is cleared before it is summed, so C
    // must not overlap A or B.
    float* c = C + static_cast<std::size_t>(LDA) * j;
    for (int i = 0; i < NROW; ++i) c[i] = 0.0f;
    for (int k = 0; k < NINNER; ++k) {
      const float b = B[static_cast<std::size_t>(LDB) * j + k];
      const float* a = A + static_cast<std::size_t>(LDA) * k;
      for (int i = 0; i < NROW; ++i) c[i] += a[i] * b;
    }
    // SCALE multiplies the finished sum; moving it inside the loop would change the rounding.
    for (int i = 0; i < NROW; ++i) c[i] *= SCALE;
  }
}

void DBMULT(const float* A, int LDA, int NROW, int NINNER, const double* B, int LDB, int, int NCOL, double SCALE,
            double* C) {
  if (NROW <= 0 || NCOL <= 0) return;
  for (int j = 0; j < NCOL; ++j) {
    double* c = C + static_cast<std::size_t>(LDA) * j;
    for (int i = 0; i < NROW; ++i) c[i] = 0.0;
    for (int k = 0; k < NINNER; ++k) {
      const double b = B[static_cast<std::size_t>(LDB) * j + k];
      const float* a = A + static_cast<std::size_t>(LDA) * k;
      for (int i = 0; i < NROW; ++i) c[i] += static_cast<double>(a[i]) * b;
    }
    for (int i = 0; i < NROW; ++i) c[i] *= SCALE;
  }
}

void EMMULT1(const float* A, int LDA, int NROW, int NINNER, const float* B, int LDB, int, int NCOL, float SCALE,
             float* C) {
  if (NROW <= 0 || NCOL <= 0) return;
  for (int j = 0; j < NCOL; ++j)
    for (int i = 0; i < NROW; ++i) {
      float s = 0.0f;
      for (int k = 0; k < NINNER; ++k)
        s += A[static_cast<std::size_t>(LDA) * k + i] * B[static_cast<std::size_t>(LDB) * j + k];
      *C = SCALE * s;
    }
}

void EMASEM(float* G, int LDG, int, const float* E, int LDE, int, const std::int32_t* IR, int N1,
            const std::int32_t* IC, int N2, float SCALE) {
  for (int j = 0; j < N2; ++j) {
    const std::int32_t c = IC[j];
    if (c <= 0) continue;
    for (int i = 0; i < N1; ++i) {
      const std::int32_t r = IR[i];
      if (r <= 0) continue;
      // The 1-based pair maps to one column-major word: r = 2, c = 3 with LDG = 10 lands at index
      // 21. Repeated equation numbers accumulate.
      G[static_cast<std::size_t>(LDG) * (c - 1) + (r - 1)] += E[static_cast<std::size_t>(LDE) * j + i] * SCALE;
    }
  }
}

void CALTT(float* OUT, const float* IN, int NNODE, int NPT) {
  if (NNODE < 1) return;
  for (int p = 0; p < NPT; ++p) {
    // Both arrays keep a 60-word stride whatever NNODE is; with 8 nodes, words 24 to 59 of OUT
    // stay as they were. OUT must not be IN, since early writes would overwrite triples still to
    // be read.
    const float* in = IN + 60 * p;
    float* out = OUT + 60 * p;
    for (int a = 0; a < NNODE; ++a) {
      out[a] = in[3 * a];
      out[NNODE + a] = in[3 * a + 1];
      out[2 * NNODE + a] = in[3 * a + 2];
    }
  }
}

void mean_tangent(const float* Dp, const float* W, int np, int words, float* D) {
  double sum = 0;
  for (int p = 0; p < np; ++p) sum += W[p];
  // Plain averaging divides by np instead of the weight sum, so np must be at least 1.
  const bool weighted = sum != 0.0;
  for (int k = 0; k < words; ++k) {
    double s = 0;
    for (int p = 0; p < np; ++p) s += (weighted ? W[p] : 1.0) * Dp[static_cast<std::size_t>(words) * p + k];
    D[k] = static_cast<float>(s / (weighted ? sum : np));
  }
}

}  // namespace solver::continuum
