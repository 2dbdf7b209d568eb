#include "solver/core/continuum/element_stiffness.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace solver::continuum {

const int IPERM[33] = {1,  2,  3,  4,  5,  6,  7,  8,  25, 26, 27, 9,  10, 11, 12, 13, 14,
                       15, 16, 28, 29, 30, 17, 18, 19, 20, 21, 22, 23, 24, 31, 32, 33};

void ELSTF(const float* DNXYZ, const float* D, float WDETJ, int NNODE, double* ESTIFF, int NSYM, int NINC) {
  const int n = NNODE + NINC;
  const double w = WDETJ;
  double d[6][6];  // d[r][c] = D(r+1, c+1)
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) d[r][c] = D[6 * c + r];
  // DB[a][p][r] = (D B_ap)_r for the strain column of function a, direction p.
  double DB[20 + 3][3][6];
  for (int a = 0; a < n; ++a) {
    const double bx = DNXYZ[3 * a], by = DNXYZ[3 * a + 1], bz = DNXYZ[3 * a + 2];
    for (int r = 0; r < 6; ++r) {
      DB[a][0][r] = d[r][0] * bx + d[r][3] * by + d[r][5] * bz;
      DB[a][1][r] = d[r][1] * by + d[r][3] * bx + d[r][4] * bz;
      DB[a][2][r] = d[r][2] * bz + d[r][4] * by + d[r][5] * bx;
    }
  }
  // B_bq^T v for a six-vector v.
  auto btv = [&](int b, int q, const double* v) {
    const double bx = DNXYZ[3 * b], by = DNXYZ[3 * b + 1], bz = DNXYZ[3 * b + 2];
    switch (q) {
      case 0: return bx * v[0] + by * v[3] + bz * v[5];
      case 1: return by * v[1] + bx * v[3] + bz * v[4];
      default: return bz * v[2] + by * v[4] + bx * v[5];
    }
  };
  if (NSYM == 0) {
    for (int a = 0; a < n; ++a) {
      for (int p = 0; p < 3; ++p) {
        const int col = a + p * n;
        for (int q = 0; q <= p; ++q) {
          const int bmax = q == p ? a : n - 1;
          for (int b = 0; b <= bmax; ++b) {
            const int row = b + q * n;
            const double v = w * btv(b, q, DB[a][p]);
            ESTIFF[LDE * col + row] += v;
            if (row != col) ESTIFF[LDE * row + col] += v;
          }
        }
      }
    }
  } else {
    for (int a = 0; a < n; ++a)
      for (int p = 0; p < 3; ++p) {
        double* ck = ESTIFF + LDE * (a + p * n);
        for (int q = 0; q < 3; ++q)
          for (int b = 0; b < n; ++b) ck[b + q * n] += w * btv(b, q, DB[a][p]);
      }
  }
}

void STATCO(double* A, int N, int NC) {
  for (int k = N; k >= N - NC + 1 && k >= 1; --k) {
    const double piv = A[LDE * (k - 1) + (k - 1)];
    if (piv == 0.0) throw std::domain_error("STATCO");
    for (int j = 1; j < k; ++j) {
      const double f = A[LDE * (j - 1) + (k - 1)] / piv;  // A(k, j) / A(k, k)
      if (f == 0.0) continue;
      double* cj = A + LDE * (j - 1);
      const double* ck = A + LDE * (k - 1);
      for (int i = 0; i < k - 1; ++i) cj[i] -= ck[i] * f;
    }
  }
}

void INVER(double* A, double* B, int N) {
  auto a = [&](int i, int j) -> double& { return A[N * (j - 1) + (i - 1)]; };
  for (int k = 1; k <= N - 1; ++k) {
    if (a(k, k) == 0.0) throw std::domain_error("INVER");
    for (int i = k + 1; i <= N; ++i) {
      const double f = a(i, k) / a(k, k);
      for (int j = k + 1; j <= N; ++j) a(i, j) -= f * a(k, j);
      B[i - 1] -= f * B[k - 1];
    }
  }
  if (N < 1) return;
  if (a(N, N) == 0.0) throw std::domain_error("INVER");
  B[N - 1] /= a(N, N);
  for (int i = N - 1; i >= 1; --i) {
    double s = B[i - 1];
    for (int j = i + 1; j <= N; ++j) s -= a(i, j) * B[j - 1];
    B[i - 1] = s / a(i, i);
  }
}

void SCELSTF(float* EKS, double* ESTIFF, double* WORK, double* CSAVE, int NINC, int mode, const int* iperm) {
  if (NINC == 0) {
    for (int i = 0; i < LDE * LDE; ++i) EKS[i] = static_cast<float>(ESTIFF[i]);
    return;
  }
  for (int j = 0; j < 33; ++j)
    for (int i = 0; i < 33; ++i) WORK[LDE * (iperm[j] - 1) + iperm[i] - 1] = ESTIFF[LDE * j + i];
  if (mode == 1) {
    STATCO(WORK, 33, 9);
    for (int j = 0; j < 24; ++j)
      for (int i = 0; i < 24; ++i) {
        const double v = WORK[LDE * j + i];
        ESTIFF[LDE * j + i] = v;
        EKS[LDE * j + i] = static_cast<float>(v);
      }
  } else {
    for (int j = 0; j < 33; ++j)
      for (int k = 0; k < 9; ++k) CSAVE[9 * j + k] = WORK[LDE * j + 24 + k];
  }
}

void RWDPC(int FLAG, float* DCEN, float* state, int NSTRES, int NGPS, int /*NEXTRA*/) {
  float* s9 = state + static_cast<std::size_t>(NGPS + 8) * NSTRES;
  float* s10 = state + static_cast<std::size_t>(NGPS + 9) * NSTRES;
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
