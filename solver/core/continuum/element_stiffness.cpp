/*
 * Adds point stiffness terms to an element matrix and condenses the nine freedoms of the
 * incompatible modes out of it. Points are summed by ELSTF, or by ELSTF_UPPER with mirror_upper
 * after the last point; SCELSTF then reorders the full matrix and either eliminates the modes
 * through STATCO or saves their rows. mode_operators takes the same uncondensed matrix and gets
 * Kaa^-1 through INVER. Both need the two triangles filled, and the eliminations do not pivot, so
 * a zero pivot throws.
 */
#include "solver/core/continuum/element_stiffness.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace solver::continuum {

// Position 9, the x freedom of the first mode, goes to 25, and position 12, the y freedom of the
// first node, goes to 9.
const int IPERM[33] = {1,  2,  3,  4,  5,  6,  7,  8,  25, 26, 27, 9,  10, 11, 12, 13, 14,
                       15, 16, 28, 29, 30, 17, 18, 19, 20, 21, 22, 23, 24, 31, 32, 33};

namespace {

// ESTIFF += w B^T D B, NSYM 0: only the entries of the upper triangle (the
// diagonal direction blocks with b <= a and the blocks above them).
void point_stiffness(const float* DNXYZ, const float* D, float WDETJ, int NNODE, double* ESTIFF, int NSYM,
                     int NINC) {
  const int n = NNODE + NINC;
  const double w = WDETJ;
  double d[6][6];  // d[r][c] = D(r+1, c+1)
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) d[r][c] = D[6 * c + r];
  double dx[23], dy[23], dz[23];
  for (int a = 0; a < n; ++a) {
    dx[a] = DNXYZ[3 * a];
    dy[a] = DNXYZ[3 * a + 1];
    dz[a] = DNXYZ[3 * a + 2];
  }
  for (int a = 0; a < n; ++a) {
    const double bx = dx[a], by = dy[a], bz = dz[a];
    for (int p = 0; p < 3; ++p) {
      // v = w D B_ap, the stress column of freedom (a, p).
      double v[6];
      for (int r = 0; r < 6; ++r) {
        // A column of B has only three nonzero strain rows, so three products replace six.
        const double t = p == 0 ? d[r][0] * bx + d[r][3] * by + d[r][5] * bz
                       : p == 1 ? d[r][1] * by + d[r][3] * bx + d[r][4] * bz
                                : d[r][2] * bz + d[r][4] * by + d[r][5] * bx;
        v[r] = w * t;
      }
      double* col = ESTIFF + LDE * (a + p * n);
      // Row (b, q) = B_bq^T v: q = x (v0, v3, v5), y (v3, v1, v4), z (v5, v4, v2).
      const double c[3][3] = {{v[0], v[3], v[5]}, {v[3], v[1], v[4]}, {v[5], v[4], v[2]}};
      // Blocks with q < p are filled whole, and the block q == p stops at the diagonal. For n 11,
      // a 2, p 1 the 0-based column is 13 and rows 0 to 13 are added.
      const int qmax = NSYM == 0 ? p : 2;
      for (int q = 0; q <= qmax; ++q) {
        const int bend = NSYM == 0 && q == p ? a + 1 : n;
        double* out = col + q * n;
        const double c0 = c[q][0], c1 = c[q][1], c2 = c[q][2];
        for (int b = 0; b < bend; ++b) out[b] += dx[b] * c0 + dy[b] * c1 + dz[b] * c2;
      }
    }
  }
}

}  // namespace

void mirror_upper(double* ESTIFF, int ndof) {
  for (int j = 0; j < ndof; ++j)
    for (int i = 0; i < j; ++i) ESTIFF[LDE * i + j] = ESTIFF[LDE * j + i];
}

void ELSTF_UPPER(const float* DNXYZ, const float* D, float WDETJ, int NNODE, double* ESTIFF, int NSYM, int NINC) {
  point_stiffness(DNXYZ, D, WDETJ, NNODE, ESTIFF, NSYM, NINC);
}

void ELSTF(const float* DNXYZ, const float* D, float WDETJ, int NNODE, double* ESTIFF, int NSYM, int NINC) {
  if (NSYM != 0) {
    point_stiffness(DNXYZ, D, WDETJ, NNODE, ESTIFF, NSYM, NINC);
    return;
  }
  // The point's upper triangle, then added to both triangles.
  const int ndof = 3 * (NNODE + NINC);
  double inc[LDE * LDE];
  // Only the upper triangle is cleared, because point_stiffness with NSYM 0 touches nothing else
  // in inc.
  for (int j = 0; j < ndof; ++j)
    for (int i = 0; i <= j; ++i) inc[LDE * j + i] = 0.0;
  point_stiffness(DNXYZ, D, WDETJ, NNODE, inc, 0, NINC);
  for (int j = 0; j < ndof; ++j)
    for (int i = 0; i <= j; ++i) {
      ESTIFF[LDE * j + i] += inc[LDE * j + i];
      if (i != j) ESTIFF[LDE * i + j] += inc[LDE * j + i];
    }
}

void STATCO(double* A, int N, int NC, int LD) {
  // Going backwards leaves the leading k-1 block as the condensed matrix after each step. For [[4,
  // 2], [2, 2]] with NC 1, f = 1 and A(1,1) becomes 4 - 2 * 1 = 2.
  for (int k = N; k >= N - NC + 1 && k >= 1; --k) {
    const double piv = A[LD * (k - 1) + (k - 1)];
    if (piv == 0.0) throw std::domain_error("STATCO");
    for (int j = 1; j < k; ++j) {
      const double f = A[LD * (j - 1) + (k - 1)] / piv;  // A(k, j) / A(k, k)
      if (f == 0.0) continue;
      double* cj = A + LD * (j - 1);
      const double* ck = A + LD * (k - 1);
      for (int i = 0; i < k - 1; ++i) cj[i] -= ck[i] * f;
    }
  }
}

// Elimination overwrites A, so a caller needing the matrix again must keep a copy, as inverse
// does.
template <class T>
void gauss_solve(T* A, int LD, double* B, int N) {
  auto a = [&](int i, int j) -> T& { return A[LD * (j - 1) + (i - 1)]; };
  for (int k = 1; k <= N - 1; ++k) {
    if (a(k, k) == T(0)) throw std::domain_error("INVER");
    for (int i = k + 1; i <= N; ++i) {
      const T f = a(i, k) / a(k, k);
      for (int j = k + 1; j <= N; ++j) a(i, j) -= f * a(k, j);
      B[i - 1] -= f * B[k - 1];
    }
  }
  // N = 0 must leave before a(N, N) reads outside A. For N = 1 the loop above is skipped and the
  // test below is the only pivot check.
  if (N < 1) return;
  if (a(N, N) == T(0)) throw std::domain_error("INVER");
  B[N - 1] /= a(N, N);
  for (int i = N - 1; i >= 1; --i) {
    double s = B[i - 1];
    for (int j = i + 1; j <= N; ++j) s -= a(i, j) * B[j - 1];
    B[i - 1] = s / a(i, i);
  }
}
template void gauss_solve<float>(float*, int, double*, int);
template void gauss_solve<double>(double*, int, double*, int);

void INVER(double* A, double* B, int N) { gauss_solve(A, N, B, N); }

void SCELSTF(float* EKS, double* ESTIFF, double* WORK, double* CSAVE, int NINC, int mode, const int* iperm,
             int NDOF) {
  if (NINC == 0) {
    for (int j = 0; j < NDOF; ++j)
      for (int i = 0; i < NDOF; ++i) EKS[LDE * j + i] = static_cast<float>(ESTIFF[LDE * j + i]);
    return;
  }
  for (int j = 0; j < 33; ++j)
    for (int i = 0; i < 33; ++i) WORK[LDE * (iperm[j] - 1) + iperm[i] - 1] = ESTIFF[LDE * j + i];
  if (mode == 1) {
    STATCO(WORK, 33, 9);
    for (int j = 0; j < 24; ++j)
      for (int i = 0; i < 24; ++i) {
        const double v = WORK[LDE * j + i];
        // The condensed block replaces part of the original matrix, so mode_operators has to be
        // given ESTIFF before this point.
        ESTIFF[LDE * j + i] = v;
        EKS[LDE * j + i] = static_cast<float>(v);
      }
  } else {
    // STATCO is not run in this mode, so the saved rows are the uncondensed Kau and Kaa.
    for (int j = 0; j < 33; ++j)
      for (int k = 0; k < 9; ++k) CSAVE[9 * j + k] = WORK[LDE * j + 24 + k];
  }
}

void inverse(const double* A, int N, double* INV) {
  for (int c = 0; c < N; ++c) {
    double a[81], b[9] = {};
    // INVER overwrites its matrix, so each column starts from a fresh copy.
    std::copy_n(A, N * N, a);
    b[c] = 1.0;
    INVER(a, b, N);
    std::copy_n(b, N, INV + N * c);
  }
}

void mode_operators(const double* ESTIFF, float* block) {
  double K[33 * 33];  // condensation order, by columns
  for (int j = 0; j < 33; ++j)
    for (int i = 0; i < 33; ++i) K[33 * (IPERM[j] - 1) + IPERM[i] - 1] = ESTIFF[LDE * j + i];
  double kaa[81], inv[81];
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 9; ++i) kaa[9 * j + i] = K[33 * (24 + j) + 24 + i];
  inverse(kaa, 9, inv);
  for (int j = 0; j < 24; ++j)
    for (int k = 0; k < 9; ++k) {
      double a = 0, c = 0;
      for (int m = 0; m < 9; ++m) {
        a += inv[9 * m + k] * K[33 * j + 24 + m];  // (Kaa^-1)(k, m) Kau(m, j)
        // Summed separately because C is in general the transpose of A only when K is symmetric.
        c += K[33 * (24 + m) + j] * inv[9 * k + m];  // Kua(j, m) (Kaa^-1)(m, k)
      }
      block[MODE_A + 9 * j + k] = static_cast<float>(a);
      block[MODE_C + 24 * k + j] = static_cast<float>(c);
    }
  // Fills words 432 to 512 of the block; the h words from MODE_H on are left as they were.
  for (int i = 0; i < 81; ++i) block[MODE_KINV + i] = static_cast<float>(inv[i]);
}

void RWDPC(int FLAG, float* DCEN, float* state, int NSTRES, int NGPS, int /*NEXTRA*/) {
  float* s9 = state + static_cast<std::size_t>(NGPS + 8) * NSTRES;
  float* s10 = state + static_cast<std::size_t>(NGPS + 9) * NSTRES;
  // With NSTRES 20, 20 words go to the first slot and 16 to the next. The remainder fits in one
  // slot only while NSTRES is at least 18.
  const int first = std::min(NSTRES, 36);
  if (FLAG == 1) {
    std::memcpy(s9, DCEN, sizeof(float) * first);
    if (first < 36) std::memcpy(s10, DCEN + first, sizeof(float) * (36 - first));
  } else if (FLAG == 2) {
    std::memcpy(DCEN, s9, sizeof(float) * first);
    if (first < 36) std::memcpy(DCEN + first, s10, sizeof(float) * (36 - first));
  }
}

}  // namespace solver::continuum
