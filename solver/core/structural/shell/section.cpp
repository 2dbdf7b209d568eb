/*
 * Turns the shell's material words into membrane and bending matrices, evaluates stresses and
 * moments at a point, sums B^T D B and removes internal freedoms from the 12 x 12 element
 * matrices. SELASTIC supplies D, SFORIN and SFORBD apply it to strains, SHELISTF and SHELBSTF
 * accumulate stiffness, and IPSCELSTF and BDSCELSTF reorder that sum so that the freedoms to
 * eliminate come last. With released edges CONBDOF has to run before BDSCELSTF, because it
 * supplies the order. Nothing is kept between calls; results go to the caller's arrays.
 */
#include "solver/core/structural/shell/section.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "solver/core/material/props.h"
#include "solver/core/structural/shell/face_areas.h"

namespace solver::shell {

using props::word;
namespace sh = props::shell;

void SELASTIC(const float* PROPS, double f, const double* RBFAC, double* DBND, double* DMEM) {
  const double E = word(PROPS, sh::E), nu = word(PROPS, sh::NU), t = word(PROPS, sh::THICK);
  const double epls = E * f / (1 - nu * nu);
  const double fm = double(word(PROPS, sh::FMEMB)) * epls;
  const double fb = double(word(PROPS, sh::FBEND)) * t * t * t / 12 * epls;
  // The factors scale the two direct terms only, so the coupling term s nu and the shear term stay
  // those of the plain section. D[1] and D[3] are equal, which btdb relies on when it mirrors one
  // triangle of its result.
  auto fill = [nu](double* D, double s, double r1, double r2) {
    std::memset(D, 0, 9 * sizeof(double));
    D[0] = s * r1;
    D[4] = s * r2;
    D[1] = D[3] = s * nu;
    D[8] = s * (1 - nu) / 2;
  };
  fill(DMEM, fm, RBFAC[0], RBFAC[2]);
  fill(DBND, fb, RBFAC[1], RBFAC[3]);
}

namespace {
void apply3(const double* D, const double* e, double* s) {
  for (int r = 0; r < 3; ++r) s[r] = D[r] * e[0] + D[3 + r] * e[1] + D[6 + r] * e[2];
}
}  // namespace

void SFORIN(const double* BMPT, const double* DMEM, const double* UM, double* SIGM,
            std::int32_t nic, double thstr, double* EPSM) {
  double e[3] = {0, 0, 0};
  // UM has to follow the column order of BMPT: u 1-4, the u modes, v 1-4, the v modes, which makes
  // 8 columns for nic 0 and 12 for nic 2.
  for (int i = 0; i < 8 + 2 * nic; ++i)
    for (int r = 0; r < 3; ++r) e[r] += BMPT[3 * i + r] * UM[i];
  e[0] -= thstr;
  e[1] -= thstr;
  for (int r = 0; r < 3; ++r) EPSM[r] = e[r];
  apply3(DMEM, e, SIGM);
}

void SFORBD(const double* BBPT, const double* DBND, const double* UB, double* SMOM, double thgrd,
            double* EPSM) {
  double k[3] = {0, 0, 0};
  for (int i = 0; i < 12; ++i)
    for (int r = 0; r < 3; ++r) k[r] += BBPT[3 * i + r] * UB[i];
  k[0] -= thgrd;
  k[1] -= thgrd;
  // Curvatures go to slots 4-6 while SFORIN fills 0-2, so one seven-word array serves both calls;
  // neither writes slot 3.
  for (int r = 0; r < 3; ++r) EPSM[4 + r] = k[r];
  apply3(DBND, k, SMOM);
}

void SMMULT(const double* A, std::int32_t LDA, std::int32_t M, std::int32_t N, const double* B,
            std::int32_t LDB, std::int32_t L, double S, double* C) {
  for (int j = 0; j < L; ++j) {
    double* c = C + j * LDA;
    // The column is cleared before it is summed, so C must not overlap A or B.
    for (int i = 0; i < M; ++i) c[i] = 0;
    for (int k = 0; k < N; ++k) {
      const double b = B[j * LDB + k];
      for (int i = 0; i < M; ++i) c[i] += A[k * LDA + i] * b;
    }
    for (int i = 0; i < M; ++i) c[i] *= S;
  }
}

void SHELNDF(const double* F24, float* SHSTAT, std::int32_t nsrow) {
  for (int n = 0; n < 4; ++n)
    for (int c = 0; c < 6; ++c) SHSTAT[(5 + n) * nsrow + c] = static_cast<float>(-F24[6 * n + c]);
}

namespace {
void btdb(const double* B, const double* D, double FAC, double* K, int n) {
  // Rows of B and of T = FAC D B as contiguous arrays, then the upper
  // triangle column by column (the inner loop runs down a column of K) and
  // its mirror, so K stays exactly symmetric.
  double b[3][12], t[3][12];
  for (int i = 0; i < n; ++i) {
    const double* bi = B + 3 * i;
    double di[3];
    apply3(D, bi, di);
    for (int r = 0; r < 3; ++r) b[r][i] = bi[r], t[r][i] = FAC * di[r];
  }
  for (int j = 0; j < n; ++j) {
    double* kj = K + 12 * j;
    const double t0 = t[0][j], t1 = t[1][j], t2 = t[2][j];
    for (int i = 0; i <= j; ++i) kj[i] += b[0][i] * t0 + b[1][i] * t1 + b[2][i] * t2;
  }
  // The lower triangle is overwritten rather than added to, so whatever K held before must be
  // complete in its upper triangle.
  for (int j = 0; j < n; ++j)
    for (int i = j + 1; i < n; ++i) K[12 * j + i] = K[12 * i + j];
}
}  // namespace

void SHELISTF(const double* B, const double* D, double FAC, double* K, std::int32_t nic) {
  btdb(B, D, FAC, K, 8 + 2 * nic);
}
void SHELBSTF(const double* B, const double* D, double FAC, double* K) { btdb(B, D, FAC, K, 12); }

namespace {
void check_pivot(double p, int row) {
  if (p == 0.0 || !std::isfinite(p))
    throw PivotError("ZERO PIVOT IN ROW " + std::to_string(row) + " OF A SHELL MATRIX");
}
}  // namespace

void MATINV(double* A, std::int32_t N) {
  // Gauss-Jordan with row exchanges: the corner matrix of the plate
  // interpolation has singular leading minors on every rectangle, so
  // elimination in the given order would divide by zero there.
  if (N < 1 || N > 16) throw std::invalid_argument("matrix order outside 1-16");
  double W[16 * 16], I[16 * 16];
  auto w = [&W, N](int i, int j) -> double& { return W[j * N + i]; };
  auto inv = [&I, N](int i, int j) -> double& { return I[j * N + i]; };
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) {
      w(i, j) = A[j * N + i];
      inv(i, j) = i == j ? 1.0 : 0.0;
    }
  double scale = 0;
  for (int i = 0; i < N * N; ++i) scale = std::max(scale, std::abs(W[i]));
  for (int k = 0; k < N; ++k) {
    int piv = k;
    for (int i = k + 1; i < N; ++i)
      if (std::abs(w(i, k)) > std::abs(w(piv, k))) piv = i;
    const double p = w(piv, k);
    // The limit is relative to the largest entry: with scale 2e5 a pivot must exceed 2e-9. Writing
    // the test negated also rejects a NaN pivot, and an all-zero matrix fails because 0 > 0 is
    // false.
    if (!(std::abs(p) > 1e-14 * scale) || !std::isfinite(p))
      throw PivotError("ZERO PIVOT IN COLUMN " + std::to_string(k + 1) + " OF A SINGULAR SHELL MATRIX");
    if (piv != k)
      for (int j = 0; j < N; ++j) {
        std::swap(w(k, j), w(piv, j));
        std::swap(inv(k, j), inv(piv, j));
      }
    const double r = 1.0 / p;
    for (int j = 0; j < N; ++j) {
      w(k, j) *= r;
      inv(k, j) *= r;
    }
    for (int i = 0; i < N; ++i) {
      if (i == k) continue;
      const double t = w(i, k);
      if (t == 0.0) continue;
      for (int j = 0; j < N; ++j) {
        w(i, j) -= t * w(k, j);
        inv(i, j) -= t * inv(k, j);
      }
    }
  }
  // A is written only here, so a throw leaves it as it came in.
  std::memcpy(A, I, sizeof(double) * N * N);
}

void SLSTATCO(double* S, std::int32_t N, std::int32_t NC) {
  auto s = [S](int i, int j) -> double& { return S[j * 12 + i]; };
  // Each step subtracts the pivot row's share from the rows above it, for example 4 - (2/2) 2 = 2
  // for the matrix 4 2 / 2 2 with NC 1. Row and column k are not cleared, so the eliminated part
  // holds leftovers that callers must skip or zero.
  for (int k = N - 1; k >= N - NC; --k) {
    const double p = s(k, k);
    check_pivot(p, k + 1);
    for (int j = 0; j < k; ++j) {
      const double f = s(j, k) / p;
      for (int i = 0; i < k; ++i) s(j, i) -= f * s(k, i);
    }
  }
}

void CONBDOF(std::int32_t* IORDB, std::int32_t* LREL, const std::int32_t* IREL,
             std::int32_t& NKEEP, std::int32_t nshape) {
  bool rel[13] = {false};
  const bool tri = nshape == TRIANGLE;
  if (IREL[0]) rel[2] = rel[5] = true;
  if (IREL[1]) rel[6] = rel[9] = true;
  if (IREL[2]) {
    rel[8] = true;
    rel[tri ? 2 : 11] = true;
  }
  if (IREL[3] && !tri) rel[3] = rel[12] = true;
  int n = 0;
  for (int k = 1; k <= 12; ++k)
    if (!rel[k]) LREL[n++] = k;
  // The count comes from the marks, not from the flags, because edges 1 and 3 of a triangle share
  // freedom 2. With only edge 1 released, freedoms 2 and 5 go last, NKEEP is 11, IORDB(2) is 11
  // and IORDB(5) is 12.
  NKEEP = n + 1;
  for (int k = 1; k <= 12; ++k)
    if (rel[k]) LREL[n++] = k;
  for (int l = 0; l < 12; ++l) IORDB[LREL[l] - 1] = l + 1;
}

void IPSCELSTF(double* SK8, const double* SK12, double* SKW, double* SKC, std::int32_t nic,
               std::int32_t ICOND) {
  if (nic == 0) {
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) SK8[8 * j + i] = SK12[12 * j + i];
    return;
  }
  // Scattering through IORDM moves the modes from positions 5, 6, 11 and 12 to 9-12, where
  // SLSTATCO can eliminate them from the bottom.
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) SKW[12 * (IORDM[j] - 1) + IORDM[i] - 1] = SK12[12 * j + i];
  if (ICOND != 0) {
    SLSTATCO(SKW, 12, 4);
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) SK8[8 * j + i] = SKW[12 * j + i];
  } else {
    for (int j = 0; j < 12; ++j)
      for (int r = 0; r < 4; ++r) SKC[8 * j + r] = SKW[12 * j + 8 + r];
  }
}

void BDSCELSTF(double* SKB, const double* SK12, double* SKW, double* SKC, std::int32_t NRELF,
               std::int32_t NKEEP, std::int32_t ICOND, const std::int32_t* IORDB) {
  if (NRELF == 0) {
    std::memcpy(SKB, SK12, 144 * sizeof(double));
    return;
  }
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) SKW[12 * (IORDB[j] - 1) + IORDB[i] - 1] = SK12[12 * j + i];
  const int nrel = 13 - NKEEP;
  if (ICOND != 0) {
    SLSTATCO(SKW, 12, nrel);
    // Clears what SLSTATCO left in the eliminated rows and columns before the matrix goes back to
    // its original freedom order.
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 12; ++i)
        if (i >= NKEEP - 1 || j >= NKEEP - 1) SKW[12 * j + i] = 0;
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 12; ++i) SKB[12 * j + i] = SKW[12 * (IORDB[j] - 1) + IORDB[i] - 1];
  } else {
    // At most eight freedoms can be released, so the rows fit the leading dimension 8 of SKC.
    for (int j = 0; j < 12; ++j)
      for (int r = 0; r < nrel; ++r) SKC[8 * j + r] = SKW[12 * j + NKEEP - 1 + r];
  }
}

}  // namespace solver::shell
