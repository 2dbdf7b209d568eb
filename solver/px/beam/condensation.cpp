/*
 * Removes internal and released freedoms from a beam's equations and recovers their increments
 * later. TRNHG moves released rotations behind the retained freedoms, STATC eliminates from the
 * last position backwards, and TRNHG then restores the element order. On a later pass EXTRC solves
 * the rows that condense_beam saved, through INVER when more than one freedom was condensed.
 */
#include "solver/px/beam/condensation.h"

#include <array>
#include <cmath>

#include "solver/px/beam/beam_context.h"

namespace solver::px {

using beam::K9;

namespace {

constexpr std::array<std::int32_t, 9> IDENTITY = {1, 2, 3, 4, 5, 6, 7, 8, 9};

// The condensed order of release code KREL and its reverse.
const std::int32_t* forward_order(std::int32_t KREL) {
  // Code -1 needs no reordering, since rotation 6 already stands at position 6, where its
  // condensed range starts.
  return KREL == 1 || KREL == 2 ? IPRMB[static_cast<std::size_t>(KREL - 1)].data() : IDENTITY.data();
}
const std::int32_t* reverse_order(std::int32_t KREL) {
  return KREL == 1 || KREL == 2 ? IPRMR[static_cast<std::size_t>(KREL - 1)].data() : IDENTITY.data();
}

// A pivot the elimination cannot divide by.
void check_pivot(float p) {
  // The second test also stops a NaN and a pivot so small that its reciprocal overflows, such as
  // 1e-39.
  if (p == 0.0f || !std::isfinite(1.0f / p)) throw ZeroPivot{};
}

}  // namespace

void TRNSF(double* K, double* F, std::int32_t N, std::int32_t KODE) {
  (void)N;
  if (KODE == 1 || KODE == 2) {
    // This diagonal term comes before the loop because it needs column 8 as yet unchanged. The
    // doubled term stands for K(3,8) and K(8,3), so K must be symmetric: K(8,8) = 2, K(3,8) = 1
    // and K(3,3) = 4 give 8.
    K9(K, 8, 8) = K9(K, 8, 8) + 2.0 * K9(K, 3, 8) + K9(K, 3, 3);
    K9(K, 8, 9) = K9(K, 8, 9) + 2.0 * K9(K, 3, 9) + K9(K, 3, 6);
    K9(K, 9, 8) = K9(K, 8, 9);
    K9(K, 9, 9) = K9(K, 9, 9) + 2.0 * K9(K, 9, 6) + K9(K, 6, 6);
    for (int a = 1; a <= 7; ++a) {
      K9(K, a, 8) = K9(K, a, 8) + K9(K, a, 3);
      K9(K, a, 9) = K9(K, a, 9) + K9(K, a, 6);
      K9(K, 8, a) = K9(K, a, 8);
      K9(K, 9, a) = K9(K, a, 9);
    }
  }
  if (KODE == 1 || KODE == 3) {
    F[7] += F[2];
    F[8] += F[5];
  }
}

void TRNHG(std::int32_t MODE, std::int32_t N, std::int32_t KREL, double* K, double* KW, double* F, double* FW) {
  if (MODE == 1) {
    const std::int32_t* P = forward_order(KREL);
    for (int i = 1; i <= N; ++i) {
      FW[P[i - 1] - 1] = F[i - 1];
      for (int j = 1; j <= N; ++j) K9(KW, P[i - 1], P[j - 1]) = K9(K, i, j);
    }
    return;
  }
  if (MODE != 2) return;
  const std::int32_t* Q = reverse_order(KREL);
  for (int i = 1; i <= N; ++i) {
    F[Q[i - 1] - 1] = FW[i - 1];
    for (int j = 1; j <= N; ++j) K9(K, Q[i - 1], Q[j - 1]) = K9(KW, i, j);
  }
  // STATC leaves old values in the eliminated rows; without this they would be assembled as
  // stiffness and force at a released rotation.
  auto clear = [&](int r) {
    F[r - 1] = 0.0;
    for (int j = 1; j <= 6; ++j) K9(K, r, j) = K9(K, j, r) = 0.0;
  };
  if (KREL == 1 || KREL == 2) clear(3);
  if (KREL == -1 || KREL == 2) clear(6);
}

void STATC(double* K, double* F, std::int32_t KC, std::int32_t N, std::int32_t MODE) {
  for (int p = N; p >= KC; --p) {
    const float piv = static_cast<float>(K9(K, p, p));
    check_pivot(piv);
    const float r = 1.0f / piv;
    for (int j = 1; j < p; ++j) {
      // Taking the row entry as multiplier relies on a symmetric K. With K(1,1) = 4, K(1,2) =
      // K(2,1) = 2, K(2,2) = 2, F = (3, 2) and p = 2, f is 1, F(1) becomes 1 and K(1,1) becomes 2.
      const float f = static_cast<float>(K9(K, p, j) * r);
      F[j - 1] -= F[p - 1] * f;
      if (MODE == 0)
        for (int k = 1; k < p; ++k) K9(K, j, k) -= K9(K, p, k) * f;
    }
  }
}

void INVER(float* A, double* B, std::int32_t N) {
  auto a = [A](int i, int j) -> float& { return A[(i - 1) + 5 * (j - 1)]; };
  for (int k = 1; k < N; ++k) {
    check_pivot(a(k, k));
    for (int r = k + 1; r <= N; ++r) {
      const float f = a(r, k) / a(k, k);
      for (int c = k + 1; c <= N; ++c) a(r, c) -= f * a(k, c);
      B[r - 1] -= f * B[k - 1];
    }
  }
  if (N < 1) return;
  check_pivot(a(N, N));
  B[N - 1] /= a(N, N);
  for (int k = N - 1; k >= 1; --k) {
    double s = B[k - 1];
    for (int c = k + 1; c <= N; ++c) s -= a(k, c) * B[c - 1];
    B[k - 1] = s / a(k, k);
  }
}

void EXTRC(float* CR, float* CF, double* U, float* UT, std::int32_t N, std::int32_t KC, std::int32_t KREL) {
  const std::int32_t NR = N - KC + 1;
  if (NR <= 0) return;
  auto cr = [CR](int i, int j) -> float& { return CR[(i - 1) + 5 * (j - 1)]; };
  double W[9] = {};
  const std::int32_t* P = forward_order(KREL);
  for (int i = 1; i <= 6; ++i) W[P[i - 1] - 1] = U[i - 1];
  for (int i = 1; i <= NR; ++i) {
    double s = CF[i - 1];
    for (int j = 1; j < KC; ++j) s -= cr(i, j) * W[j - 1];
    CF[i - 1] = static_cast<float>(s);
  }
  if (NR == 1) {
    check_pivot(cr(1, KC));
    W[KC - 1] = CF[0] / cr(1, KC);
  } else {
    // INVER overwrites its matrix, while the rows in CR must survive for later passes that reuse
    // them.
    float Bm[25];
    for (int i = 1; i <= NR; ++i) {
      W[KC + i - 2] = CF[i - 1];
      for (int j = 1; j <= NR; ++j) Bm[(i - 1) + 5 * (j - 1)] = cr(i, KC + j - 1);
    }
    INVER(Bm, W + (KC - 1), NR);
  }
  const std::int32_t* Q = reverse_order(KREL);
  for (int i = 1; i <= N; ++i) {
    const int q = Q[i - 1];
    U[q - 1] = W[i - 1];
    if (i > 6) UT[q - 1] = static_cast<float>(UT[q - 1] + U[q - 1]);
  }
}

}  // namespace solver::px
