// Zero crossing of a piecewise-linear unloading path of mean stress against
// volumetric strain, shared by the engineering and Duncan-Chang models.
#pragma once

namespace solver::material {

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

}  // namespace solver::material
