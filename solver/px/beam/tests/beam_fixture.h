// A beam on its own for the kernel tests: the rule tables of family 0, one
// material row per table, a record built from a few values, and a dense
// solve for closed-form checks.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "solver/px/beam/beam_context.h"
#include "solver/px/runctl/blocks.h"
#include "solver/px/input/control_input.h"

namespace solver::px::testing {

inline std::array<float, 2> g_factors_now{1.0f, 1.0f}, g_factors_before{1.0f, 1.0f};
inline int g_channel_calls = 0, g_step_now = 1;
// Every channel: the first pair at step g_step_now, the second before it.
inline void stub_channel(std::int32_t, std::int32_t, std::span<const std::int32_t>, std::span<const float>,
                         std::int32_t step, std::array<float, 2>& FAC) {
  ++g_channel_calls;
  FAC = step == g_step_now ? g_factors_now : g_factors_before;
}

struct BeamFixture {
  Tables tab;
  BeamContext c;

  BeamFixture() {
    SELINT(tab, 0, 0);
    c.run.PMB = tab.PMB.v.data();
    c.run.PMR = tab.PMR.v.data();
    c.run.BARSET = tab.BARSET.v.data();
    c.run.XGB = tab.XGB.v.data();
    c.run.WGB = tab.WGB.v.data();
    c.run.KSTEP = 1;
    c.run.NBTYPE = 3;
    c.run.MCHX = stub_channel;
    g_factors_now = g_factors_before = {1.0f, 1.0f};
    g_channel_calls = 0;
    g_step_now = 1;
  }

  // Row m of PMB (or PMR): E, nu and word 3 (-1 elastic).
  void body(int m, float E, float nu, float w3 = -1.0f) {
    tab.PMB(1, m) = E, tab.PMB(2, m) = nu, tab.PMB(3, m) = w3;
  }
  void bar(int m, float E, float nu, float sy, float w3 = 0.0f) {
    tab.PMR(1, m) = E, tab.PMR(2, m) = nu, tab.PMR(3, m) = w3, tab.PMR(6, m) = sy;
  }

  // A rectangular beam of depth h and width w along the x axis from (x0,
  // 0), length L, `layers` equal layers in zone 1 of PMB row 1, NSTB
  // stations, the section values A, I, E, nu of the elastic beam.
  void rectangle(float L, float h, float w, int layers, float E, float nu, int nstb = 3) {
    BEAMRC& b = c.rc;
    b = BEAMRC{};
    c.st = BEAMST{};
    b.NELB = 1;
    b.NSTB = nstb;
    b.NLAYB[0] = layers;
    b.MSECB[0] = 1;
    b.KLAYB = 1;
    b.BLEN = L;
    b.COSB = 1.0f;
    b.DEPB[0] = h;
    b.WIDB[0] = w, b.WIDB[1] = w, b.WIDB[2] = w;
    b.YTOPB = h / 2;
    b.SHFB = 1.0f;
    b.SECB[3] = w * h, b.SECB[4] = w * h * h * h / 12, b.SECB[5] = E, b.SECB[6] = nu;
    b.NDOFB = 6;
    body(1, E, nu);
  }
  void nine_freedoms() {
    c.rc.K9DOF = 1;
    c.rc.NDOFB = 9;
  }
  std::int32_t kcond() const {
    const std::int32_t k = c.rc.KRELB;
    return k == 1 || k == -1 ? 6 : k == 2 ? 5 : 7;
  }
};

inline double& at(std::array<double, 81>& K, int i, int j) { return K[(i - 1) + 9 * (j - 1)]; }

// x = A^-1 b for the freedoms `free` (1-based) of K (9 x 9 by columns).
inline std::vector<double> solve(const std::array<double, 81>& K, const std::vector<int>& free,
                                 std::vector<double> b) {
  const std::size_t n = free.size();
  std::vector<double> a(n * n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) a[i * n + j] = K[(free[i] - 1) + 9 * (free[j] - 1)];
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t p = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::fabs(a[i * n + k]) > std::fabs(a[p * n + k])) p = i;
    for (std::size_t j = 0; j < n; ++j) std::swap(a[k * n + j], a[p * n + j]);
    std::swap(b[k], b[p]);
    for (std::size_t i = k + 1; i < n; ++i) {
      const double f = a[i * n + k] / a[k * n + k];
      for (std::size_t j = k; j < n; ++j) a[i * n + j] -= f * a[k * n + j];
      b[i] -= f * b[k];
    }
  }
  for (std::size_t k = n; k-- > 0;) {
    for (std::size_t j = k + 1; j < n; ++j) b[k] -= a[k * n + j] * b[j];
    b[k] /= a[k * n + k];
  }
  return b;
}

}  // namespace solver::px::testing
