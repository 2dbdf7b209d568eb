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
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/material/cyclic_shear.h"
#include "solver/core/material/material.h"
#include "solver/plane/material/plane_material.h"

namespace {

using cyclic_shear::BATCH;
using cyclic_shear::NSTRES;

std::vector<float> props_of(int cls) {
  if (cls == 21) return cyclic_shear::sand_props(101.3f);
  std::vector<float> p(133, 0.0f);
  p[1] = static_cast<float>(cls);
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
  cyclic_shear::time_batches(state, name, sig, cls == 21 ? 2e-5f : 2e-4f,
                             [&](float* s, const float* de) { call(s, de, 1); });
}

}  // namespace

int main(int argc, char** argv) {
  for (int cls : {1, 3, 21})
    for (bool plane : {true, false}) {
      const std::string name = (plane ? "2D class " : "3D class ") + std::to_string(cls);
      benchmark::RegisterBenchmark(name.c_str(), [cls, plane, name](benchmark::State& s) { run(s, cls, plane, name); })
          ->UseManualTime();
    }
  auto& s = cyclic_shear::run_benchmarks(argc, argv);
  for (int cls : {1, 3, 21}) {
    const std::string a = "2D class " + std::to_string(cls), b = "3D class " + std::to_string(cls);
    if (s.count(a) && s.count(b))
      std::printf("class %2d: 2D %.1f ns  3D %.1f ns  ratio 2D/3D %.2f\n", cls, s[a], s[b], s[a] / s[b]);
  }
  return 0;
}
