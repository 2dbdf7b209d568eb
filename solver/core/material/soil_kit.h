// Small pieces the classic soil models share: the shear modulus of a bulk
// modulus and Poisson ratio, table counts, the zero crossing of an unloading
// path, the yield-crossing bisection and the hand-back of the matrix.
#pragma once

#include <algorithm>
#include <cstdint>

namespace solver::material {

// G = 1.5 K (1 - 2ν)/(1 + ν).
inline float shear_modulus(float K, float nu) { return 1.5f * K * (1.0f - 2.0f * nu) / (1.0f + nu); }

// Point count of a table word: the material reader refuses counts outside
// 1 to 10; the models never index past their tables whatever they get.
inline std::int32_t table_count(float w) {
  if (!(w >= 1.0f)) return 1;
  return std::min<std::int32_t>(10, static_cast<std::int32_t>(w));
}

// x[0..n-1] descending strains, p[0..n-1] the path's pressures at them (n at
// least 2). The strain at which the path passes p = 0: on the first line
// whose ends hold the sign change; the first line continued when the path
// starts at or below 0; the last line continued when it never gets there.
inline float path_zero_crossing(const float* x, const float* p, int n) {
  auto on_line = [&](int i) {
    const float dp = p[i] - p[i + 1];
    if (dp == 0.0f) return x[i];
    return x[i + 1] + (x[i] - x[i + 1]) * (-p[i + 1]) / dp;
  };
  if (p[0] <= 0.0f) return on_line(0);
  for (int i = 0; i + 1 < n; ++i)
    if (p[i] >= 0.0f && p[i + 1] <= 0.0f) return on_line(i);
  return on_line(n - 2);
}

// Bisection of [A0, A1] for the crossing of F = 0 on the path S0 -> S1 (six
// components): NIT halvings, F <= 0 moving the lower end; ALPHA the last
// midpoint and S the stress there. F(S) is the model's yield function.
template <class Yield>
void bisect_crossing(float A0, float A1, const float* S0, const float* S1, float* S, float& ALPHA, std::int32_t NIT,
                     Yield F) {
  if (NIT < 1) {
    ALPHA = 0.0f;
    return;
  }
  float lo = A0, hi = A1, m = A0;
  for (int it = 0; it < NIT; ++it) {
    m = (lo + hi) / 2.0f;
    const float w = (m - A0) / (A1 - A0);
    for (int i = 0; i < 6; ++i) S[i] = S0[i] + w * (S1[i] - S0[i]);
    if (F(S) <= 0.0f)
      lo = m;
    else
      hi = m;
  }
  ALPHA = m;
}

// DMATIP = scale x the leading N x N block of the 6 x 6 matrix D; returns
// the mean of the nine words of its normal block (the bulk modulus word).
inline float return_matrix(const float* D, float scale, std::int32_t N, float* DMATIP) {
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) DMATIP[i + N * j] = scale * D[i + 6 * j];
  float sum = 0.0f;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) sum += DMATIP[i + N * j];
  return sum / 9.0f;
}

}  // namespace solver::material
