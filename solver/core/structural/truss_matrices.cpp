/*
 * Builds the strain row B, the stiffness and the consistent and lumped masses of a truss whose
 * ends may each hang on 20 parent positions. An element vector holds 60 words per end, 20 per
 * direction, then three slip words per end from 120 on. TRUSS_BMATRIX must run before TRUSS_STIF,
 * which takes its B and SV; the mass routines need neither.
 */
#include <algorithm>

#include "solver/core/structural/truss.h"

namespace solver::structural {

void TRUSS_BMATRIX(const TRUSDT& t, float* B, float* SV) {
  std::fill(B, B + NTD, 0.0f);
  std::fill(SV, SV + 6, 0.0f);
  const float L = t.TLEN;
  const float c[3] = {t.DCOS[0] / L, t.DCOS[1] / L, t.DCOS[2] / L};
  for (int end = 0; end < 2; ++end) {
    const float sgn = end == 0 ? -1.0f : 1.0f;
    const int base = 60 * end;
    const bool parent = (end == 0 ? t.NELPI : t.NELPJ) > 0;
    const float* w = end == 0 ? t.SFI : t.SFJ;
    for (int d = 0; d < 3; ++d) {
      // An end without a parent puts its whole weight on the first of the 20 positions; the fill
      // above leaves the other 19 at zero.
      if (parent)
        for (int j = 0; j < 20; ++j) B[base + 20 * d + j] = sgn * c[d] * w[j];
      else
        B[base + 20 * d] = sgn * c[d];
    }
  }
  if (t.MS != 0) {
    for (int d = 0; d < 3; ++d) {
      B[120 + d] = -c[d];
      B[123 + d] = c[d];
      // Half the direction cosine at each end makes SV times the slip words the mean axial slip:
      // 0.2 and 0.4 along the axis give 0.3.
      SV[d] = SV[3 + d] = t.DCOS[d] / 2.0f;
    }
  }
}

void TRUSS_STIF(const TRUSDT& t, const float* B, double Et, const float* SV, float KSLIPT, float* K, int n) {
  // Column j of B B^T is B(j) B: a zero entry of B gives a cleared column,
  // any other one a scaled copy of B; every word of the n x n block is
  // written once.
  const float c = static_cast<float>(t.A * t.TLEN * Et);
  for (int j = 0; j < n; ++j) {
    float* __restrict col = K + static_cast<std::ptrdiff_t>(j) * NTD;
    const float cb = c * B[j];
    if (cb == 0.0f) {
      std::fill(col, col + n, 0.0f);
      continue;
    }
    for (int i = 0; i < n; ++i) col[i] = cb * B[i];
  }
  // The bond term adds to words the loop above has just set, so n must reach 126 when MS is
  // non-zero.
  if (t.MS != 0) {
    const float s = t.ABOND * KSLIPT;
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) K[(120 + j) * NTD + 120 + i] += s * SV[i] * SV[j];
  }
}

namespace {

// Positions of component c (0..2) of end e: the 20 parent positions, then
// the slip position.
inline int position(int e, int c, int j) { return j < 20 ? 60 * e + 20 * c + j : 120 + 3 * e + c; }

}  // namespace

void TRUSS_MASSMC(const TRUSDT& t, float* M, float q) {
  float m[2][2] = {{2 * q, q}, {q, 2 * q}};
  // Either pattern sums to 6q, the whole mass per direction; a negative RHO puts all of it on end
  // J.
  if (t.RHO < 0) m[0][0] = m[0][1] = m[1][0] = 0.0f, m[1][1] = 6 * q;
  float w[2][21];
  for (int e = 0; e < 2; ++e) {
    for (int j = 0; j < 20; ++j) w[e][j] = end_weight(t, e, j);
    w[e][20] = 1.0f;
  }
  for (int c = 0; c < 3; ++c)
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        if (m[a][b] == 0.0f) continue;
        for (int j = 0; j < 21; ++j) {
          if (w[b][j] == 0.0f) continue;
          float* col = M + static_cast<std::ptrdiff_t>(position(b, c, j)) * NTD;
          const float s = m[a][b] * w[b][j];
          for (int i = 0; i < 21; ++i) col[position(a, c, i)] += s * w[a][i];
        }
      }
}

void TRUSS_MASSML(const TRUSDT& t, float* Mv, float q) {
  const float mI = t.RHO < 0 ? 0.0f : 3 * q, mJ = t.RHO < 0 ? 6 * q : 3 * q;
  for (int c = 0; c < 3; ++c)
    for (int j = 0; j < 20; ++j) {
      Mv[20 * c + j] = mI * end_weight(t, 0, j);
      Mv[60 + 20 * c + j] = mJ * end_weight(t, 1, j);
    }
  for (int d = 0; d < 3; ++d) Mv[120 + d] = mI, Mv[123 + d] = mJ;
}

}  // namespace solver::structural
