// A single integration point driven through the material entry SKMODL with
// its MaterialStep, along strain paths and mixed paths, for the model tests.
//
// The sub-step rule and the Newton iteration of the held stresses are the
// shared material point's (tests/support/material_point.h); this driver adds
// what the shared point's plain entry has no room for: the MaterialStep, with
// DTSUB = dt / sub-steps in the element work word and the point time
// advanced per sub-step, and the 133-word PROPS column and SIGIP words that
// the tests set and read by number.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "solver/core/material/tests/material_fixture.h"
#include "tests/support/material_point.h"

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
  int substeps(const Vec6& de) const { return gruv::testing::element_substeps(props.data(), de); }

  // As the element passes call the entry: a failure ends the run.
  void call(const Vec6& de, int iupd = 1) {
    try {
      SKMODL(sig.data(), de.data(), d.data(), iupd, 1, props.data(), 6, wrk.data(), static_cast<int>(sig.size()), st);
    } catch (const MaterialFailure& f) {
      end_run(f);
    }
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
    return gruv::testing::hold_stresses(de, held, target, [&](const Vec6& trial) {
      sig = sig0;
      eps = eps0;
      time = t0;
      strain_step(trial, dt);
      return std::pair<const float*, const float*>{sig.data(), d.data()};
    });
  }
};

// Held-component masks and triaxial stress states (tension positive, axial x).
inline constexpr std::array<bool, 6> HOLD_LATERAL{false, true, true, true, true, true};
inline constexpr std::array<bool, 6> HOLD_ALL{true, true, true, true, true, true};
inline Vec6 iso(float p) { return {-p, -p, -p, 0.0f, 0.0f, 0.0f}; }
inline Vec6 triaxial(float p, float q) { return {-(p + 2.0f * q / 3.0f), -(p - q / 3.0f), -(p - q / 3.0f), 0, 0, 0}; }

}  // namespace mattest
