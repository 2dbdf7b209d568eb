// The PX solver's band factorisation (TRIA) and solution (BACKS) in core
// and out of core against the shared skyline factorisation and solution of
// the same matrix held as a skyline of column heights min(j, MBAND), on one
// thread and on all (GRUV_THREADS, default the cores the process may run
// on). Out of core the band is STIFF.TMP (in a temporary folder) with the
// window a run just past the in-core plan has: a DDIM of (MBAND + 1) NEQ - 1
// words leaves DDIM - 1 - 2 MBAND - NEQ of them.
//
// The matrix: NEQ 20,000, MBAND 500, every coupling inside the band non-zero
// (random, diagonally dominant), the worst case of the band elimination;
// GRUV_BENCH_PXBAND=neq,mband picks another size. Each factorisation is
// timed on a fresh copy (best of the runs) and followed, untimed, by a solve
// and the relative residual |b - A x| / |b| against the assembled band.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/skyline.h"
#include "solver/core/eqsolve/thread_pool.h"
#include "solver/px/band/band_solver.h"

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Problem {
  int neq = 20000, mband = 500;
  std::vector<double> rows;          // band rows, MBAND words each (the PX layout)
  std::vector<double> sky;           // the same matrix as a skyline, columns top to diagonal
  std::vector<std::int64_t> maxa;    // diagonal addresses, 1-based
  std::vector<double> b;
  double flops = 0;                  // multiply-adds of the elimination, times 2
};

const Problem& problem() {
  static const Problem p = [] {
    Problem m;
    if (const char* v = std::getenv("GRUV_BENCH_PXBAND")) std::sscanf(v, "%d,%d", &m.neq, &m.mband);
    const std::size_t w = static_cast<std::size_t>(m.mband);
    m.rows.assign(static_cast<std::size_t>(m.neq) * w, 0.0);
    std::mt19937 gen(4711);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> dominance(static_cast<std::size_t>(m.neq), 1.0);
    for (int n = 1; n <= m.neq; ++n)
      for (int k = 2; k <= std::min(m.mband, m.neq - n + 1); ++k) {
        const double x = u(gen);
        m.rows[(n - 1) * w + (k - 1)] = x;
        dominance[n - 1] += std::abs(x);
        dominance[n + k - 2] += std::abs(x);
      }
    for (int n = 1; n <= m.neq; ++n) m.rows[(n - 1) * w] = dominance[n - 1];
    std::int64_t addr = 0;
    for (int j = 1; j <= m.neq; ++j) {
      const int top = std::max(1, j - m.mband + 1);
      for (int i = top; i <= j; ++i) m.sky.push_back(m.rows[(i - 1) * w + (j - i)]);
      addr += j - top + 1;
      m.maxa.push_back(addr);
      const double h = j - top;
      m.flops += h * h + 2 * h;
    }
    m.b.resize(static_cast<std::size_t>(m.neq));
    for (int n = 1; n <= m.neq; ++n) m.b[n - 1] = std::sin(0.001 * n) + 1.0;
    return m;
  }();
  return p;
}

double residual(const Problem& m, const std::vector<double>& x) {
  const std::size_t w = static_cast<std::size_t>(m.mband);
  std::vector<double> r(m.b);
  for (int n = 1; n <= m.neq; ++n)
    for (int k = 1; k <= std::min(m.mband, m.neq - n + 1); ++k) {
      const double a = m.rows[(n - 1) * w + (k - 1)];
      r[n - 1] -= a * x[n + k - 2];
      if (k > 1) r[n + k - 2] -= a * x[n - 1];
    }
  double rn = 0, bn = 0;
  for (int n = 0; n < m.neq; ++n) rn += r[n] * r[n], bn += m.b[n] * m.b[n];
  return std::sqrt(rn / bn);
}

struct Row {
  double factor = 0, solve = 0, residual = 0;
  int threads = 1;
};
std::map<std::string, Row>& table() {
  static std::map<std::string, Row> t;
  return t;
}

// TRIA timed on the band `load` puts in the store (best of the runs), then
// BACKS (best of 3) and the residual, as row name/1 or name/all.
template <class Load>
void time_band(benchmark::State& state, const solver::px::BandStore& s, const std::string& name, Load load) {
  const Problem& m = problem();
  std::vector<std::int32_t> iext(static_cast<std::size_t>(m.neq));
  double best = 1e300;
  for (auto _ : state) {
    load();
    const double t0 = now();
    solver::px::TRIA(s, iext.data());
    const double dt = now() - t0;
    state.SetIterationTime(dt);
    best = std::min(best, dt);
  }
  Row r;
  r.solve = 1e300;
  std::vector<double> x;
  for (int rep = 0; rep < 3; ++rep) {
    x = m.b;
    const double t0 = now();
    solver::px::BACKS(s, x.data(), iext.data());
    r.solve = std::min(r.solve, now() - t0);
  }
  r.factor = best;
  r.threads = s.THREADS;
  r.residual = residual(m, x);
  table()[name + (s.THREADS == 1 ? "/1" : "/all")] = r;
  state.counters["GFLOP/s"] = benchmark::Counter(m.flops * 1e-9 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["residual"] = r.residual;
}

void BM_px_band(benchmark::State& state, int threads) {
  const Problem& m = problem();
  std::vector<double> band(m.rows.size());
  solver::px::BandStore s;
  s.NEQ = m.neq;
  s.MBAND = m.mband;
  s.BAND = band.data();
  s.THREADS = threads;
  time_band(state, s, "TRIA", [&] { std::copy(m.rows.begin(), m.rows.end(), band.begin()); });
}

// TRIA and BACKS through STIFF.TMP and the window; each factorisation
// starts from the rows written to the file (untimed).
void BM_px_band_out_of_core(benchmark::State& state, int threads) {
  const Problem& m = problem();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("px_band_bench." + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "STIFF.TMP").string();
  constexpr int unit = 8;
  fio::open(unit, file, fio::Status::Replace, fio::Form::Unformatted, fio::Access::Direct, 8 * m.mband);
  const std::int64_t ddim = (static_cast<std::int64_t>(m.mband) + 1) * m.neq - 1;
  const std::int64_t words = ddim - 1 - 2 * static_cast<std::int64_t>(m.mband) - m.neq;
  std::vector<double> buffers(2 * static_cast<std::size_t>(m.mband)), window(static_cast<std::size_t>(words));
  solver::px::StiffRecords stiff(unit);
  solver::px::BandWindow w;
  w.words = window.data();
  w.size = words;
  solver::px::BandStore s;
  s.NEQ = m.neq;
  s.MBAND = m.mband;
  s.NSOL = 1;
  s.ROWBUF1 = buffers.data();
  s.ROWBUF2 = buffers.data() + m.mband;
  s.STIFF = &stiff;
  s.WINDOW = &w;
  s.THREADS = threads;
  time_band(state, s, "TRIA-ooc", [&] {
    solver::px::clear_band(s);
    stiff.write_rows(1, m.mband, m.rows);
    w.written.assign(static_cast<std::size_t>(m.neq), 1);
  });
  fio::close(unit, true);
  std::filesystem::remove_all(dir);
}

void BM_skyline(benchmark::State& state, int threads) {
  const Problem& m = problem();
  std::vector<double> a(m.sky.size());
  const solver::Skyline<double> k{a.data(), nullptr, m.maxa.data(), m.neq};
  double best = 1e300;
  for (auto _ : state) {
    std::copy(m.sky.begin(), m.sky.end(), a.begin());
    const double t0 = now();
    solver::factorise(k, threads);
    const double dt = now() - t0;
    state.SetIterationTime(dt);
    best = std::min(best, dt);
  }
  Row r;
  r.threads = threads;
  r.solve = 1e300;
  std::vector<double> x;
  for (int rep = 0; rep < 3; ++rep) {
    x = m.b;
    const double t0 = now();
    solver::solve(k, x.data(), threads);
    r.solve = std::min(r.solve, now() - t0);
  }
  r.factor = best;
  r.residual = residual(m, x);
  table()[threads == 1 ? "skyline/1" : "skyline/all"] = r;
  state.counters["threads"] = threads;
  state.counters["GFLOP/s"] = benchmark::Counter(m.flops * 1e-9 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["residual"] = r.residual;
}

}  // namespace

int main(int argc, char** argv) {
  const int all = solver::kernel_threads();
  benchmark::RegisterBenchmark("PXBAND/TRIA/threads:1", BM_px_band, 1)->UseManualTime()
      ->Unit(benchmark::kMillisecond)->Iterations(3);
  if (all > 1)
    benchmark::RegisterBenchmark(("PXBAND/TRIA/threads:" + std::to_string(all)).c_str(), BM_px_band, all)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("PXBAND/TRIA-ooc/threads:1", BM_px_band_out_of_core, 1)->UseManualTime()
      ->Unit(benchmark::kMillisecond)->Iterations(3);
  if (all > 1)
    benchmark::RegisterBenchmark(("PXBAND/TRIA-ooc/threads:" + std::to_string(all)).c_str(), BM_px_band_out_of_core,
                                 all)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("PXBAND/skyline/threads:1", BM_skyline, 1)->UseManualTime()
      ->Unit(benchmark::kMillisecond)->Iterations(3);
  if (all > 1)
    benchmark::RegisterBenchmark(("PXBAND/skyline/threads:" + std::to_string(all)).c_str(), BM_skyline, all)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const Problem& m = problem();
  std::printf("\nPX band: %d equations, MBAND %d, full band (best of the runs; residual |b - A x| / |b|)\n", m.neq,
              m.mband);
  for (const auto& [name, r] : table())
    std::printf("  %-14s %3d thr  factor %8.3f s  %6.1f GFLOP/s  solve %7.1f ms  residual %.1e\n", name.c_str(),
                r.threads, r.factor, m.flops / r.factor * 1e-9, r.solve * 1e3, r.residual);
  const auto& t = table();
  if (t.count("TRIA/1") && t.count("TRIA/all"))
    std::printf("  ratio TRIA/1 factor time to TRIA/all: %.2f\n", t.at("TRIA/1").factor / t.at("TRIA/all").factor);
  for (const char* n : {"/1", "/all"}) {
    const std::string in = std::string("TRIA") + n, out = std::string("TRIA-ooc") + n;
    if (t.count(in) && t.count(out))
      std::printf("  ratio out of core to in core, %s: factor %.2f, factor and solve %.2f\n", n + 1,
                  t.at(out).factor / t.at(in).factor,
                  (t.at(out).factor + t.at(out).solve) / (t.at(in).factor + t.at(in).solve));
  }
  if (t.count("TRIA/1") && t.count("skyline/1"))
    std::printf("  ratio skyline/1 factor time to TRIA/1: %.2f (> 1: TRIA is faster)\n",
                t.at("skyline/1").factor / t.at("TRIA/1").factor);
  if (t.count("TRIA/all") && t.count("skyline/all"))
    std::printf("  ratio skyline/all factor time to TRIA/all: %.2f\n",
                t.at("skyline/all").factor / t.at("TRIA/all").factor);
  return 0;
}
