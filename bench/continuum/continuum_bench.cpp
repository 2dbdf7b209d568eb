// One TP stiffness pass (elastic 8-slot bricks, 2 x 2 x 2 points, with and
// without incompatible modes) with assembly into the double-precision
// skyline of the n x n x n brick mesh of the equation-solver benchmark, and
// DBACT on the matrix it assembled, in the same run. The pass runs on one
// thread and on GRUV_THREADS (default: every core); the counter
// "pass_over_DBACT" is the pass time over the one-thread DBACT time. The
// zeroing of the global matrix before the pass is not timed.
//
// ElementRoutine/solid and ElementRoutine/thin_layer time one call of the
// element routine (ELSDK, or TELSDK with an elastic layer law) on one
// distorted brick, stiffness formed: their difference is the price of the
// layer's face frame and transforms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/continuum/element_loop.h"
#include "solver/core/continuum/solid_element.h"
#include "solver/core/continuum/tests/fixtures.h"
#include "solver/core/continuum/thin_layer.h"
#include "solver/core/eqsolve/active_column.h"

namespace {

using namespace solver::continuum;

constexpr int N = 20;

struct Model {
  ctest::BrickMesh mesh{N, 2};
  StepWords st;
  std::vector<float> props = ctest::elastic_props(1000.0f, 600.0f);
  std::vector<float> state, ui, rlv, react;
  std::vector<double> dstiff, drlv, dui, dreact;
  int nextra;

  explicit Model(int nextra_) : nextra(nextra_) {
    st.rc.NEQ = mesh.neq;
    st.rc.IOPTDB = 1;
    st.eq = &mesh.eq;
    st.NGPS = 9;
    st.NEXTRA = nextra;
    st.NSTRES = 30;
    st.DT = 1.0f;
    const std::size_t per = std::size_t(st.NGPS + nextra) * st.NSTRES;
    state.assign(per * mesh.elements.size(), 0.0f);
    dui.assign(mesh.neq, 0.0);
    drlv.assign(mesh.neq, 0.0);
    dreact.assign(mesh.neq, 0.0);
    dstiff.assign(mesh.eq.NAD, 0.0);
  }
  // Zeroes the global matrix and residual (the analysis procedure's part).
  void clear() {
    std::fill(dstiff.begin(), dstiff.end(), 0.0);
    std::fill(drlv.begin(), drlv.end(), 0.0);
  }
  void pass(ElementLoop& loop, int iupd) {
    const std::size_t per = std::size_t(st.NGPS + nextra) * st.NSTRES;
    loop.run(int(mesh.elements.size()), [&](int e, ElementWork& w) {
      CurrentElement ce = mesh.elements[e];
      ce.IUPD = iupd;
      float dcen[36], depsc[6], eks[3600];
      double estiff[3600];
      TPKSTIF(0, 0, 1, mesh.neq, 0, dcen, depsc, state.data() + per * e, props.data(), nullptr, 0, nullptr,
              dui.data(), nullptr, drlv.data(), nullptr, dstiff.data(), iupd, st.NGPS, nextra, 0, 0, st.NSTRES, eks,
              estiff, nullptr, dreact.data(), st, ce, w);
    });
  }
};

Model& model(int nextra) {
  static std::map<int, std::unique_ptr<Model>> cache;
  auto& p = cache[nextra];
  if (!p) {
    p = std::make_unique<Model>(nextra);
    ElementLoop loop(solver::kernel_threads(), 9, nextra);
    p->clear();
    p->pass(loop, 0);  // first pass: state words and the centre records
  }
  return *p;
}

std::map<std::string, double>& seconds() {
  static std::map<std::string, double> s;
  return s;
}

void BM_TpPass(benchmark::State& state) {
  const int nextra = int(state.range(0)), threads = state.range(1) ? solver::kernel_threads() : 1;
  Model& m = model(nextra);
  ElementLoop loop(threads, 9, nextra);
  double best = 1e300;
  for (auto _ : state) {
    m.clear();
    const auto t0 = std::chrono::steady_clock::now();
    m.pass(loop, 1);
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(dt);
    best = std::min(best, dt);
  }
  seconds()["pass/" + std::to_string(nextra) + "/" + std::to_string(threads)] = best;
  state.counters["threads"] = threads;
  state.counters["elements"] = double(m.mesh.elements.size());
  const auto it = seconds().find("DBACT");
  if (it != seconds().end()) state.counters["pass_over_DBACT"] = best / it->second;
}

void BM_DBACT(benchmark::State& state) {
  Model& m = model(8);
  std::vector<double> a(m.dstiff.size());
  double best = 1e300;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(m.dstiff.begin(), m.dstiff.end(), a.begin());
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    solver::DBACT(a.data(), nullptr, m.mesh.neq, m.mesh.eq.MAXA.data(), -1, 0);
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(dt);
    best = std::min(best, dt);
  }
  seconds()["DBACT"] = best;
  state.counters["neq"] = m.mesh.neq;
}

void BM_ElementRoutine(benchmark::State& state) {
  const bool layer = state.range(0) != 0;
  auto rec = ctest::element_record({1, 2, 3, 4, 5, 6, 7, 8}, 8, 2, 2, 2, 1, layer ? 5 : 0);
  CurrentElement ce;
  ce.ELREC = rec.data();
  const double A[3][3] = {{0.8, -0.3, 0.1}, {0.3, 0.7, -0.2}, {0.0, 0.25, 0.6}};
  ctest::hexa_corners(ce, A, 0.1);
  StepWords st;
  st.NGPS = 9;
  st.NSTRES = 30;
  st.DT = 1.0f;
  ElementWork w(9, 8);
  std::vector<float> props = ctest::elastic_props(1000.0f, 600.0f);
  if (layer) {
    props.assign(133, 0.0f);
    props[1] = 11.0f, props[30] = 4.0f, props[31] = 1440.0f, props[32] = 600.0f, props[34] = -1.0f;
    props[35] = 1e8f, props[36] = 0.5f, props[46] = 0.2f, props[47] = 1e8f;
  }
  std::vector<float> sigel(17 * 30, 0.0f), u(24, 1e-4f), eks(3600);
  std::vector<double> estiff(3600);
  float dcen[36], depsc[6];
  for (auto _ : state) {
    if (layer)
      TELSDK(0, 1, 24, u.data(), nullptr, sigel.data(), props.data(), dcen, eks.data(), depsc, 0, 0, 1, 0, 9, 8, 0,
             30, estiff.data(), st, ce, w);
    else
      ELSDK(0, 1, 24, u.data(), nullptr, sigel.data(), props.data(), dcen, eks.data(), depsc, 0, 0, 1, 0, 9, 8, 0,
            30, estiff.data(), st, ce, w);
    benchmark::DoNotOptimize(estiff.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("ElementRoutine/solid", BM_ElementRoutine)->Arg(0)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ElementRoutine/thin_layer", BM_ElementRoutine)->Arg(1)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("DBACT", BM_DBACT)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
  for (int nextra : {8, 10})
    for (int par : {0, 1})
      benchmark::RegisterBenchmark(nextra == 10 ? "TpPass/modes" : "TpPass/plain", BM_TpPass)
          ->Args({nextra, par})
          ->Iterations(3)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
