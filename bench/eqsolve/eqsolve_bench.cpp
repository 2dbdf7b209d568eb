// Factorisation of the stiffness profile of an n x n x n brick mesh (8-node
// bricks, 3 dof per node, bottom face held, nodes numbered x fastest) by the
// active-column kernels, against the banded Cholesky of LAPACK (one thread)
// on the same matrix in the same run, and subspace iteration for 10 modes.
//
// n = 10 and 20 run by default; set GRUV_BENCH_LARGE=1 for n = 30 and for the
// subspace iteration on n = 20.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "solver/core/eqsolve/active_column.h"
#include "solver/core/eqsolve/skyline_assembly.h"
#include "solver/core/eqsolve/subspace.h"

#ifdef GRUV_HAVE_OPENBLAS
extern "C" {
void dpbtrf_(const char* uplo, const int* n, const int* kd, double* ab, const int* ldab, int* info, std::size_t);
void spbtrf_(const char* uplo, const int* n, const int* kd, float* ab, const int* ldab, int* info, std::size_t);
void openblas_set_num_threads(int);
}
#endif

namespace {

using solver::EQNDAT;
using solver::RUNCTL;

// Stiffness of a unit-cube 8-node brick (E = 1, nu = 0.3, 2x2x2 Gauss points).
std::array<double, 24 * 24> brick_stiffness() {
  const double e = 1.0, nu = 0.3;
  const double c = e / ((1 + nu) * (1 - 2 * nu));
  double d[6][6] = {};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) d[i][j] = c * nu;
    d[i][i] = c * (1 - nu);
    d[i + 3][i + 3] = c * (1 - 2 * nu) / 2;
  }
  const int sx[8] = {-1, 1, 1, -1, -1, 1, 1, -1}, sy[8] = {-1, -1, 1, 1, -1, -1, 1, 1},
            sz[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
  std::array<double, 24 * 24> k{};
  const double g = 1.0 / std::sqrt(3.0);
  for (int gp = 0; gp < 8; ++gp) {
    const double xi = sx[gp] * g, eta = sy[gp] * g, zeta = sz[gp] * g;
    double b[6][24] = {};
    for (int a = 0; a < 8; ++a) {
      // dN/dx = 2 dN/dxi on the unit cube
      const double nx = 2 * 0.125 * sx[a] * (1 + sy[a] * eta) * (1 + sz[a] * zeta);
      const double ny = 2 * 0.125 * sy[a] * (1 + sx[a] * xi) * (1 + sz[a] * zeta);
      const double nz = 2 * 0.125 * sz[a] * (1 + sx[a] * xi) * (1 + sy[a] * eta);
      b[0][3 * a] = nx, b[1][3 * a + 1] = ny, b[2][3 * a + 2] = nz;
      b[3][3 * a] = ny, b[3][3 * a + 1] = nx;
      b[4][3 * a + 1] = nz, b[4][3 * a + 2] = ny;
      b[5][3 * a] = nz, b[5][3 * a + 2] = nx;
    }
    for (int i = 0; i < 24; ++i)
      for (int j = 0; j < 24; ++j) {
        double s = 0;
        for (int p = 0; p < 6; ++p)
          for (int q = 0; q < 6; ++q) s += b[p][i] * d[p][q] * b[q][j];
        k[j * 24 + i] += s * 0.125;  // det J = 1/8, weights 1
      }
  }
  return k;
}

struct Mesh {
  int n = 0, neq = 0, mband = 0;
  EQNDAT eq;
  std::vector<double> kd;  // assembled profile, double
  std::vector<float> kf;   // assembled profile, single
  std::vector<double> mass;
  double profile_flops = 0;
};

Mesh build_mesh(int n) {
  Mesh m;
  m.n = n;
  const int np = n + 1;
  auto eqn = [&](int i, int j, int k, int d) { return k == 0 ? 0 : 3 * ((i + np * (j + np * k)) - np * np) + d + 1; };
  m.neq = 3 * np * np * n;
  std::vector<std::vector<int>> lists;
  for (int ez = 0; ez < n; ++ez)
    for (int ey = 0; ey < n; ++ey)
      for (int ex = 0; ex < n; ++ex) {
        const int ox[8] = {0, 1, 1, 0, 0, 1, 1, 0}, oy[8] = {0, 0, 1, 1, 0, 0, 1, 1}, oz[8] = {0, 0, 0, 0, 1, 1, 1, 1};
        std::vector<int> lm;
        for (int a = 0; a < 8; ++a)
          for (int d = 0; d < 3; ++d) lm.push_back(eqn(ex + ox[a], ey + oy[a], ez + oz[a], d));
        lists.push_back(std::move(lm));
      }
  std::vector<int> tops(static_cast<std::size_t>(m.neq));
  for (int j = 1; j <= m.neq; ++j) tops[j - 1] = j;
  for (const auto& lm : lists) {
    int lo = m.neq + 1;
    for (int e : lm)
      if (e > 0) lo = std::min(lo, e);
    for (int e : lm)
      if (e > 0) {
        tops[e - 1] = std::min(tops[e - 1], lo);
        m.mband = std::max(m.mband, e - lo + 1);
      }
  }
  std::int64_t addr = 0;
  for (int j = 1; j <= m.neq; ++j) {
    const double h = j - tops[j - 1];
    m.profile_flops += h * h;
    addr += j - tops[j - 1] + 1;
    m.eq.MAXA.push_back(addr);
  }
  m.eq.NAD = addr;
  const auto ke = brick_stiffness();
  m.kd.assign(static_cast<std::size_t>(m.eq.NAD), 0.0);
  m.kf.assign(static_cast<std::size_t>(m.eq.NAD), 0.0f);
  RUNCTL rd{m.neq, m.mband, 1, 0}, rs{m.neq, m.mband, 0, 0};
  for (const auto& lm : lists) {
    solver::SMATASM(rd, m.eq, nullptr, m.kd.data(), ke.data(), 1.0, lm.data(), lm.data(), 24, 24, 24, 0);
    solver::SMATASM(rs, m.eq, m.kf.data(), nullptr, ke.data(), 1.0, lm.data(), lm.data(), 24, 24, 24, 0);
  }
  m.mass.assign(static_cast<std::size_t>(m.neq), 1.0);
  return m;
}

const Mesh& mesh(int n) {
  static std::map<int, std::unique_ptr<Mesh>> cache;
  auto& p = cache[n];
  if (!p) p = std::make_unique<Mesh>(build_mesh(n));
  return *p;
}

std::map<std::string, double>& seconds() {
  static std::map<std::string, double> s;
  return s;
}

template <class F>
void timed(benchmark::State& state, const std::string& key, F&& run_once) {
  double best = 1e300;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    run_once(state);
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(dt);
    best = std::min(best, dt);
  }
  seconds()[key] = best;
}

void BM_DBACT(benchmark::State& state) {
  const Mesh& m = mesh(static_cast<int>(state.range(0)));
  std::vector<double> a(m.kd.size());
  timed(state, "DBACT/" + std::to_string(m.n), [&](benchmark::State& st) {
    st.PauseTiming();
    std::copy(m.kd.begin(), m.kd.end(), a.begin());
    st.ResumeTiming();
    solver::DBACT(a.data(), nullptr, m.neq, m.eq.MAXA.data(), -1, 0);
  });
  state.counters["neq"] = m.neq;
  state.counters["GFLOP/s"] = benchmark::Counter(m.profile_flops * 1e-9 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ACT(benchmark::State& state) {
  const Mesh& m = mesh(static_cast<int>(state.range(0)));
  std::vector<float> a(m.kf.size());
  timed(state, "ACT/" + std::to_string(m.n), [&](benchmark::State& st) {
    st.PauseTiming();
    std::copy(m.kf.begin(), m.kf.end(), a.begin());
    st.ResumeTiming();
    solver::ACT(a.data(), nullptr, m.neq, m.eq.MAXA.data(), -1, 0);
  });
  state.counters["GFLOP/s"] = benchmark::Counter(m.profile_flops * 1e-9 * state.iterations(), benchmark::Counter::kIsRate);
}

#ifdef GRUV_HAVE_OPENBLAS
// Band storage (upper): AB(kd+1+i-j, j) = A(i,j).
template <class T, class S>
std::vector<T> band_of(const Mesh& m, const std::vector<S>& prof, int kd) {
  const std::size_t ld = static_cast<std::size_t>(kd) + 1;
  std::vector<T> ab(ld * m.neq, T(0));
  for (int j = 1; j <= m.neq; ++j) {
    const std::int64_t lo = j > 1 ? m.eq.MAXA[j - 2] : 0;
    const int top = static_cast<int>(j - (m.eq.MAXA[j - 1] - lo) + 1);
    for (int i = top; i <= j; ++i) ab[(j - 1) * ld + (kd + i - j)] = static_cast<T>(prof[lo + (i - top)]);
  }
  return ab;
}

template <class T>
void lapack_band(benchmark::State& state, const char* name) {
  const Mesh& m = mesh(static_cast<int>(state.range(0)));
  const int kd = m.mband - 1, ld = kd + 1, n = m.neq;
  const std::vector<T> ab0 = std::is_same_v<T, double> ? band_of<T>(m, m.kd, kd) : band_of<T>(m, m.kf, kd);
  std::vector<T> ab(ab0.size());
  timed(state, std::string(name) + "/" + std::to_string(m.n), [&](benchmark::State& st) {
    st.PauseTiming();
    std::copy(ab0.begin(), ab0.end(), ab.begin());
    st.ResumeTiming();
    int info = 0;
    if constexpr (std::is_same_v<T, double>)
      dpbtrf_("U", &n, &kd, ab.data(), &ld, &info, 1);
    else
      spbtrf_("U", &n, &kd, ab.data(), &ld, &info, 1);
    if (info != 0) st.SkipWithError("banded factorisation failed");
  });
  state.counters["half_band"] = m.mband;
  state.counters["GFLOP/s"] =
      benchmark::Counter(static_cast<double>(n) * kd * kd * 1e-9 * state.iterations(), benchmark::Counter::kIsRate);
}
void BM_dpbtrf(benchmark::State& state) { lapack_band<double>(state, "dpbtrf"); }
void BM_spbtrf(benchmark::State& state) { lapack_band<float>(state, "spbtrf"); }
#endif

void BM_Subspace10(benchmark::State& state) {
  const Mesh& m = mesh(static_cast<int>(state.range(0)));
  solver::SubspaceWork<double> work(10, m.neq);
  std::vector<double> a(m.kd.size());
  std::vector<std::int64_t> p(m.eq.MAXA.begin(), m.eq.MAXA.end());
  p.push_back(0);
  solver::SubspaceResult r;
  timed(state, "Subspace10/" + std::to_string(m.n), [&](benchmark::State& st) {
    st.PauseTiming();
    std::copy(m.kd.begin(), m.kd.end(), a.begin());
    std::copy(m.eq.MAXA.begin(), m.eq.MAXA.end(), p.begin());
    solver::MemoryTape<double> tape;
    st.ResumeTiming();
    r = solver::SSDB_MAIN(a.data(), p.data(), m.mass.data(), work.arrays(), m.neq, m.eq.NAD, 10, tape);
  });
  state.counters["passes"] = r.passes;
  state.counters["converged"] = r.state == 1;
  state.counters["sturm_ok"] = r.sturm_checked && r.sturm_count == r.expected_count;
  state.counters["omega1"] = work.eigv[0];
}

bool large() {
  const char* v = std::getenv("GRUV_BENCH_LARGE");
  return v && *v && *v != '0';
}

}  // namespace

int main(int argc, char** argv) {
#ifdef GRUV_HAVE_OPENBLAS
  openblas_set_num_threads(1);
#endif
  std::vector<int> sizes = {10, 20};
  if (large()) sizes.push_back(30);
  for (int n : sizes) {
    // best of several runs: the machine is shared, and both kernels get the same
    const int iters = n <= 10 ? 5 : n <= 20 ? 3 : 1;
    benchmark::RegisterBenchmark("DBACT", BM_DBACT)->Arg(n)->Iterations(iters)->UseManualTime()->Unit(benchmark::kMillisecond);
#ifdef GRUV_HAVE_OPENBLAS
    benchmark::RegisterBenchmark("dpbtrf", BM_dpbtrf)->Arg(n)->Iterations(iters)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
    benchmark::RegisterBenchmark("ACT", BM_ACT)->Arg(n)->Iterations(iters)->UseManualTime()->Unit(benchmark::kMillisecond);
#ifdef GRUV_HAVE_OPENBLAS
    benchmark::RegisterBenchmark("spbtrf", BM_spbtrf)->Arg(n)->Iterations(iters)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
  }
  benchmark::RegisterBenchmark("Subspace10", BM_Subspace10)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  if (large())
    benchmark::RegisterBenchmark("Subspace10", BM_Subspace10)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\nfactorisation time, best of the iterations (ratio > 1: the active-column kernel is faster)\n");
  for (int n : sizes) {
    auto& s = seconds();
    std::string k = "/";
    k += std::to_string(n);
    if (s.count("DBACT" + k) && s.count("dpbtrf" + k))
      std::printf("n=%d  DBACT %.3f s  dpbtrf %.3f s  ratio dpbtrf/DBACT %.2f\n", n, s["DBACT" + k], s["dpbtrf" + k],
                  s["dpbtrf" + k] / s["DBACT" + k]);
    if (s.count("ACT" + k) && s.count("spbtrf" + k))
      std::printf("n=%d  ACT   %.3f s  spbtrf %.3f s  ratio spbtrf/ACT   %.2f\n", n, s["ACT" + k], s["spbtrf" + k],
                  s["spbtrf" + k] / s["ACT" + k]);
  }
  return 0;
}
