// A single integration point driven through the material entry along strain
// paths and mixed paths, for the model tests.
//
// Each increment is split into sub-steps by the continuum element pass's rule
// (PROPS word 3 DSRNMAX, word 4 NSCMAX), with DTSUB = dt / sub-steps in the
// element work word and the point time advanced per sub-step. A mixed
// increment holds chosen stress components at target values: their strain
// increments are found by Newton iteration with the DMATIP the entry returns,
// re-running the increment from the saved state each time.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "solver/core/material/tests/material_fixture.h"

namespace mattest {

using Vec6 = std::array<float, 6>;

class PointDriver {
 public:
  std::array<float, 133> props{};
  std::vector<float> sig;
  std::array<float, 36> d{};
  std::array<float, 6> wrk{};
  std::array<float, 6> wrkel{};  // element point work area: word 1 is DTSUB
  Vec6 eps{};                    // accumulated strain
  MaterialStep st;
  float time = 0.0f;

  explicit PointDriver(int cls, int nstres = 40) : sig(static_cast<std::size_t>(nstres), 0.0f) {
    props[1] = static_cast<float>(cls);
    st = step();
    st.WRKEL = wrkel.data();
  }
  float& P(int w) { return props[static_cast<std::size_t>(w - 1)]; }
  float& S(int w) { return sig[static_cast<std::size_t>(w - 1)]; }
  float D(int i, int j) const { return d[static_cast<std::size_t>((i - 1) + 6 * (j - 1))]; }
  Vec6 stress() const { return {sig[0], sig[1], sig[2], sig[3], sig[4], sig[5]}; }
  // Compression-positive mean stress, q, volumetric strain.
  float p() const { return -(sig[0] + sig[1] + sig[2]) / 3.0f; }
  float q() const {
    const float a = sig[0] - sig[1], b = sig[1] - sig[2], c = sig[2] - sig[0];
    return std::sqrt((a * a + b * b + c * c) / 2.0f + 3.0f * (sig[3] * sig[3] + sig[4] * sig[4] + sig[5] * sig[5]));
  }
  float ev() const { return -(eps[0] + eps[1] + eps[2]); }

  // Sub-step count of the continuum element pass for one increment.
  int substeps(const Vec6& de) const {
    const float dsrnmax = props[2];
    if (!(dsrnmax > 0.0f)) return 1;
    float dmax = 0.0f;
    for (float v : de) dmax = std::fmax(dmax, std::fabs(v));
    const int n = static_cast<int>(std::lround(std::fmin(1.0e6f, dmax / dsrnmax)));
    return std::max(1, std::min(n, static_cast<int>(props[3])));
  }

  void call(const Vec6& de, int iupd = 1) {
    SKMODL(sig.data(), de.data(), d.data(), iupd, 1, props.data(), 6, wrk.data(), static_cast<int>(sig.size()), st);
  }
  // Set-up call (IUPD 0) at the given stresses.
  void setup(const Vec6& stress) {
    std::fill(sig.begin(), sig.end(), 0.0f);
    for (int i = 0; i < 6; ++i) sig[static_cast<std::size_t>(i)] = stress[static_cast<std::size_t>(i)];
    eps = {};
    call(Vec6{}, 0);
  }
  // One strain increment over time dt, in the element pass's sub-steps.
  void strain_step(const Vec6& de, float dt = 0.0f) {
    const int n = substeps(de);
    Vec6 part;
    for (int i = 0; i < 6; ++i) part[i] = de[i] / static_cast<float>(n);
    wrkel[0] = dt / static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
      st.TIME = time;
      call(part);
      time += wrkel[0];
    }
    for (int i = 0; i < 6; ++i) eps[i] += de[i];
  }
  // One increment with the components marked in `held` kept at `target`;
  // the other strain components are those of `de`. False without
  // convergence.
  bool mixed_step(Vec6 de, const std::array<bool, 6>& held, const Vec6& target, float dt = 0.0f) {
    const std::vector<float> sig0 = sig;
    const Vec6 eps0 = eps;
    const float t0 = time;
    float scale = 1.0f;
    for (int i = 0; i < 6; ++i)
      if (held[i]) scale = std::fmax(scale, std::fabs(target[i]));
    for (int it = 0; it < 60; ++it) {
      sig = sig0;
      eps = eps0;
      time = t0;
      strain_step(de, dt);
      int idx[6], m = 0;
      double r[6], J[36];
      double rmax = 0.0;
      for (int i = 0; i < 6; ++i)
        if (held[i]) {
          idx[m] = i;
          r[m] = static_cast<double>(sig[static_cast<std::size_t>(i)]) - target[i];
          rmax = std::fmax(rmax, std::fabs(r[m]));
          ++m;
        }
      if (rmax <= 2.0e-6 * scale) return true;
      for (int a = 0; a < m; ++a)
        for (int b = 0; b < m; ++b) J[a + 6 * b] = d[static_cast<std::size_t>(idx[a] + 6 * idx[b])];
      double x[6];
      if (!solve(J, r, x, m)) return false;
      for (int a = 0; a < m; ++a) de[idx[a]] -= static_cast<float>(x[a]);
    }
    return false;
  }

 private:
  // Gaussian elimination with partial pivoting on an m x m block (ld 6).
  static bool solve(double* J, double* r, double* x, int m) {
    for (int k = 0; k < m; ++k) {
      int piv = k;
      for (int i = k + 1; i < m; ++i)
        if (std::fabs(J[i + 6 * k]) > std::fabs(J[piv + 6 * k])) piv = i;
      if (J[piv + 6 * k] == 0.0) return false;
      if (piv != k) {
        for (int j = 0; j < m; ++j) std::swap(J[k + 6 * j], J[piv + 6 * j]);
        std::swap(r[k], r[piv]);
      }
      for (int i = k + 1; i < m; ++i) {
        const double f = J[i + 6 * k] / J[k + 6 * k];
        for (int j = k; j < m; ++j) J[i + 6 * j] -= f * J[k + 6 * j];
        r[i] -= f * r[k];
      }
    }
    for (int k = m - 1; k >= 0; --k) {
      double s = r[k];
      for (int j = k + 1; j < m; ++j) s -= J[k + 6 * j] * x[j];
      x[k] = s / J[k + 6 * k];
    }
    return true;
  }
};

// Held-component masks and triaxial stress states (tension positive, axial x).
inline constexpr std::array<bool, 6> HOLD_LATERAL{false, true, true, true, true, true};
inline constexpr std::array<bool, 6> HOLD_ALL{true, true, true, true, true, true};
inline Vec6 iso(float p) { return {-p, -p, -p, 0.0f, 0.0f, 0.0f}; }
inline Vec6 triaxial(float p, float q) { return {-(p + 2.0f * q / 3.0f), -(p - q / 3.0f), -(p - q / 3.0f), 0, 0, 0}; }

}  // namespace mattest
