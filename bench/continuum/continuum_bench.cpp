// One TP stiffness pass (elastic 8-slot bricks, 2 x 2 x 2 points, with and
// without incompatible modes) with assembly into the double-precision
// skyline of the n x n x n brick mesh of the equation-solver benchmark, and
// DBACT on the matrix it assembled, in the same run. The pass runs on one
// thread and on GRUV_THREADS (default: every core); the counter
// "pass_over_DBACT" is the pass time over the one-thread DBACT time. The
// zeroing of the global matrix before the pass is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/continuum/element_loop.h"
#include "solver/core/continuum/tests/fixtures.h"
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
    ElementLoop loop(element_pass_threads(), 9, nextra);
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
  const int nextra = int(state.range(0)), threads = state.range(1) ? element_pass_threads() : 1;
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

}  // namespace

int main(int argc, char** argv) {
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
