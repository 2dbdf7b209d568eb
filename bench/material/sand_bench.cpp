// The sand model's point drivers on a cyclic shear path: MTPK21 (3D form) and
// MTPK21_2D (plane-strain form) against the elastic driver MTPK1 on the same
// points and increments. Each batch point is an initialised class-21 point at
// (-50, -100, -50); every call applies a shear increment whose sign turns
// every 400 calls, so the points load, unload and reload plastically. The
// ratio of the times per call is printed at the end. No allocation per call.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/material/cyclic_shear.h"
#include "solver/core/material/elastic.h"
#include "solver/core/material/material.h"

namespace {

using cyclic_shear::BATCH;
using cyclic_shear::NSTRES;
using cyclic_shear::sand_props;

struct Batch {
  std::vector<float> sig = std::vector<float>(BATCH * NSTRES, 0.0f);
  std::array<float, 36> d{};
  std::vector<float> props;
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
  cyclic_shear::time_batches(state, name, b.sig, 2e-5f, [&](float* s, const float* de) {
    if (kind == Kind::Elastic)
      solver::material::MTPK1(s, de, b.d.data(), 1, 1, b.props.data(), 6, 1.0f, 1.0f, NSTRES, st);
    else if (kind == Kind::Sand3D)
      solver::sand::MTPK21(s, de, b.d.data(), 1, 1, b.props.data(), 6, 1.0f, 1.0f, NSTRES, ctl);
    else
      solver::sand::MTPK21_2D(s, de, b.d.data(), 1, 1, b.props.data(), 6, 1.0f, 1.0f, NSTRES, ctl);
  });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("MTPK21", [](benchmark::State& s) { run(s, Kind::Sand3D, "MTPK21"); })
      ->UseManualTime();
  benchmark::RegisterBenchmark("MTPK21_2D", [](benchmark::State& s) { run(s, Kind::Sand2D, "MTPK21_2D"); })
      ->UseManualTime();
  benchmark::RegisterBenchmark("MTPK1", [](benchmark::State& s) { run(s, Kind::Elastic, "MTPK1"); })
      ->UseManualTime();
  auto& s = cyclic_shear::run_benchmarks(argc, argv);
  for (const char* k : {"MTPK21", "MTPK21_2D"})
    if (s.count(k) && s.count("MTPK1"))
      std::printf("%s %.1f ns  MTPK1 %.1f ns  ratio %s/MTPK1 %.1f\n", k, s[k], s["MTPK1"], k, s[k] / s["MTPK1"]);
  return 0;
}
