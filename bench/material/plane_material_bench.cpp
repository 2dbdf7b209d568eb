// The 2D material entry per integration point against the 3D entry on the
// same models and paths: SKMODL of the 2D solver (N = 4, ISTYP 2) and of the
// 3D solver (N = 6) with the elastic model (class 1), the Hoek-Brown model
// fitted to phi 30, c 10 (class 3, sheared into its plastic range) and the
// sand model (class 21, plane form) on a cyclic shear path whose sign turns
// every 400 calls. Each batch point starts from the same set-up state; the
// ratio of the times per call (2D over 3D) is printed at the end. No
// allocation per call.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "solver/core/material/material.h"
#include "solver/core/sand/sand_model.h"
#include "solver/plane/material/plane_material.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int BATCH = 256;
constexpr int NSTRES = 110;

std::map<std::string, double>& best_ns() {
  static std::map<std::string, double> m;
  return m;
}

std::vector<float> props_of(int cls) {
  std::vector<float> p(133, 0.0f);
  p[1] = static_cast<float>(cls);
  if (cls == 21) {
    const float card[7] = {0.55f, 476.0f, 0.53f, 101.3f, 1.0f, 0.0f, 4.0f};
    for (int i = 0; i < 7; ++i) p[30 + i] = card[i];
    solver::sand::SAND_SAVEMATERIAL(p.data());
    return p;
  }
  p[31] = 1.0e4f;
  p[32] = 6.0e3f;
  if (cls == 3) {
    p[40] = 1.0f;
    p[41] = 20.7846f;
    p[42] = 1.2f;
    p[44] = 0.714286f;
    p[45] = 1.0e6f;
    p[47] = 1.0f;
  }
  return p;
}

void run(benchmark::State& state, int cls, bool plane, const std::string& name) {
  std::vector<float> sig(BATCH * NSTRES, 0.0f), props = props_of(cls);
  std::array<float, 36> d{};
  std::array<float, 6> wrk{};
  solver::plane::material::PlaneMaterialStep st2;
  solver::material::MaterialStep st3;
  auto call = [&](float* s, const float* de, int iupd) {
    if (plane)
      solver::plane::material::SKMODL(s, de, d.data(), iupd, 1, 2, props.data(), 4, wrk.data(), NSTRES, st2);
    else
      solver::material::SKMODL(s, de, d.data(), iupd, 1, props.data(), 6, wrk.data(), NSTRES, st3);
  };
  const std::array<float, 6> zero{};
  for (int i = 0; i < BATCH; ++i) {
    float* s = &sig[i * NSTRES];
    s[0] = -50.0f, s[1] = -100.0f, s[2] = -50.0f;
    call(s, zero.data(), 0);
  }
  int calls = 0;
  double best = 1e300;
  for (auto _ : state) {
    const float g = ((calls++ / 400) % 2 == 0 ? 1.0f : -1.0f) * (cls == 21 ? 2e-5f : 2e-4f);
    const std::array<float, 6> de{0, 0, 0, g, 0, 0};
    const auto t0 = Clock::now();
    for (int i = 0; i < BATCH; ++i) call(&sig[i * NSTRES], de.data(), 1);
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / BATCH;
    benchmark::DoNotOptimize(sig.data());
    best = std::min(best, ns);
    state.SetIterationTime(ns * BATCH * 1e-9);
  }
  state.counters["ns/point"] = best;
  best_ns()[name] = best;
}

}  // namespace

int main(int argc, char** argv) {
  for (int cls : {1, 3, 21})
    for (bool plane : {true, false}) {
      const std::string name = (plane ? "2D class " : "3D class ") + std::to_string(cls);
      benchmark::RegisterBenchmark(name.c_str(), [cls, plane, name](benchmark::State& s) { run(s, cls, plane, name); })
          ->UseManualTime();
    }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& s = best_ns();
  std::printf("\ntime per point call, best batch of %d points on a cyclic shear path\n", BATCH);
  for (int cls : {1, 3, 21}) {
    const std::string a = "2D class " + std::to_string(cls), b = "3D class " + std::to_string(cls);
    if (s.count(a) && s.count(b))
      std::printf("class %2d: 2D %.1f ns  3D %.1f ns  ratio 2D/3D %.2f\n", cls, s[a], s[b], s[a] / s[b]);
  }
  return 0;
}
