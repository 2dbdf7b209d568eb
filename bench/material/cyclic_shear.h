// What the material point benchmarks on a cyclic shear path share: the batch
// layout, the class-21 sand properties, the timed loop and the table of the
// best times per call that main prints its ratios from.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "solver/core/sand/sand_model.h"

namespace cyclic_shear {

constexpr int BATCH = 256;
constexpr int NSTRES = 110;

// Best time per point call of each benchmark, by name.
inline std::map<std::string, double>& best_ns() {
  static std::map<std::string, double> m;
  return m;
}

// Properties of a class-21 sand point with the reference pressure pa.
inline std::vector<float> sand_props(float pa) {
  std::vector<float> p(133, 0.0f);
  p[1] = 21.0f;
  const float card[7] = {0.55f, 476.0f, 0.53f, pa, 1.0f, 0.0f, 4.0f};
  for (int i = 0; i < 7; ++i) p[30 + i] = card[i];
  solver::sand::SAND_SAVEMATERIAL(p.data());
  return p;
}

// Times call(s, de) over the BATCH points of sig per iteration, with a shear
// increment of size `amplitude` whose sign turns every 400 iterations; keeps
// the best time per call as the "ns/point" counter and under `name`.
template <class Call>
void time_batches(benchmark::State& state, const std::string& name, std::vector<float>& sig, float amplitude,
                  Call call) {
  using Clock = std::chrono::steady_clock;
  int calls = 0;
  double best = 1e300;
  for (auto _ : state) {
    const float g = ((calls++ / 400) % 2 == 0 ? 1.0f : -1.0f) * amplitude;
    const std::array<float, 6> de{0, 0, 0, g, 0, 0};
    const auto t0 = Clock::now();
    for (int i = 0; i < BATCH; ++i) call(&sig[i * NSTRES], de.data());
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / BATCH;
    benchmark::DoNotOptimize(sig.data());
    best = std::min(best, ns);
    state.SetIterationTime(ns * BATCH * 1e-9);
  }
  state.counters["ns/point"] = best;
  best_ns()[name] = best;
}

// Runs the registered benchmarks and prints the heading of the ratio table;
// returns the best times by name.
inline std::map<std::string, double>& run_benchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\ntime per point call, best batch of %d points on a cyclic shear path\n", BATCH);
  return best_ns();
}

}  // namespace cyclic_shear
