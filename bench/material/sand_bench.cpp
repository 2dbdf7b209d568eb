// The sand model's point drivers on a cyclic shear path: MTPK21 (3D form) and
// MTPK21_2D (plane-strain form) against the elastic driver MTPK1 on the same
// points and increments. Each batch point is an initialised class-21 point at
// (-50, -100, -50); every call applies a shear increment whose sign turns
// every 400 calls, so the points load, unload and reload plastically. The
// ratio of the times per call is printed at the end. No allocation per call.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "solver/core/material/elastic.h"
#include "solver/core/material/material.h"
#include "solver/core/sand/sand_model.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int BATCH = 256;
constexpr int NSTRES = 110;

std::map<std::string, double>& best_ns() {
  static std::map<std::string, double> m;
  return m;
}

std::vector<float> sand_props(float pa) {
  std::vector<float> p(133, 0.0f);
  p[1] = 21.0f;
  const float card[7] = {0.55f, 476.0f, 0.53f, pa, 1.0f, 0.0f, 4.0f};
  for (int i = 0; i < 7; ++i) p[30 + i] = card[i];
  solver::sand::SAND_SAVEMATERIAL(p.data());
  return p;
}

struct Batch {
  std::vector<float> sig = std::vector<float>(BATCH * NSTRES, 0.0f);
  std::array<float, 36> d{};
  std::vector<float> props;
  int calls = 0;
};

enum class Kind { Sand3D, Sand2D, Elastic };

void run(benchmark::State& state, Kind kind, const char* name) {
  Batch b;
  const solver::sand::SandControl ctl;
  solver::material::MaterialStep st;
  b.props = kind == Kind::Elastic ? std::vector<float>(133, 0.0f) : sand_props(kind == Kind::Sand3D ? -101.3f : 101.3f);
  if (kind == Kind::Elastic) b.props[1] = 1.0f, b.props[31] = 1.0e5f, b.props[32] = 4.8e4f;
  const std::array<float, 6> zero{};
  for (int i = 0; i < BATCH; ++i) {
    float* s = &b.sig[i * NSTRES];
    s[0] = -50.0f, s[1] = -100.0f, s[2] = -50.0f;
    if (kind == Kind::Elastic)
      solver::material::MTPK1(s, zero.data(), b.d.data(), 0, 1, b.props.data(), 6, 1.0f, 1.0f, NSTRES, st);
    else if (kind == Kind::Sand3D)
      solver::sand::MTPK21(s, zero.data(), b.d.data(), 0, 1, b.props.data(), 6, 1.0f, 1.0f, NSTRES, ctl);
    else
      solver::sand::MTPK21_2D(s, zero.data(), b.d.data(), 0, 1, b.props.data(), 6, 1.0f, 1.0f, NSTRES, ctl);
  }
  double best = 1e300;
  for (auto _ : state) {
    const float g = ((b.calls++ / 400) % 2 == 0 ? 1.0f : -1.0f) * 2e-5f;
    const std::array<float, 6> de{0, 0, 0, g, 0, 0};
    const auto t0 = Clock::now();
    for (int i = 0; i < BATCH; ++i) {
      float* s = &b.sig[i * NSTRES];
      if (kind == Kind::Elastic)
        solver::material::MTPK1(s, de.data(), b.d.data(), 1, 1, b.props.data(), 6, 1.0f, 1.0f, NSTRES, st);
      else if (kind == Kind::Sand3D)
        solver::sand::MTPK21(s, de.data(), b.d.data(), 1, 1, b.props.data(), 6, 1.0f, 1.0f, NSTRES, ctl);
      else
        solver::sand::MTPK21_2D(s, de.data(), b.d.data(), 1, 1, b.props.data(), 6, 1.0f, 1.0f, NSTRES, ctl);
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / BATCH;
    benchmark::DoNotOptimize(b.sig.data());
    best = std::min(best, ns);
    state.SetIterationTime(ns * BATCH * 1e-9);
  }
  state.counters["ns/point"] = best;
  best_ns()[name] = best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("MTPK21", [](benchmark::State& s) { run(s, Kind::Sand3D, "MTPK21"); })
      ->UseManualTime();
  benchmark::RegisterBenchmark("MTPK21_2D", [](benchmark::State& s) { run(s, Kind::Sand2D, "MTPK21_2D"); })
      ->UseManualTime();
  benchmark::RegisterBenchmark("MTPK1", [](benchmark::State& s) { run(s, Kind::Elastic, "MTPK1"); })
      ->UseManualTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& s = best_ns();
  std::printf("\ntime per point call, best batch of %d points on a cyclic shear path\n", BATCH);
  for (const char* k : {"MTPK21", "MTPK21_2D"})
    if (s.count(k) && s.count("MTPK1"))
      std::printf("%s %.1f ns  MTPK1 %.1f ns  ratio %s/MTPK1 %.1f\n", k, s[k], s["MTPK1"], k, s[k] / s["MTPK1"]);
  return 0;
}
