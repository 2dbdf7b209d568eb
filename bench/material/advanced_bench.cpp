// The advanced soil models per integration point through the material
// entry, on a loading-unloading strain path (axial compression with lateral
// expansion, then the reverse), against the elastic model on the same points.
// Classes 5 and 6 run with their console path line (written to /dev/null) and
// without it. Ratios are printed at the end (time of the model over the time
// of the elastic model). No allocation per call.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/advanced/shared_terms.h"
#include "solver/core/material/material.h"

namespace {

using Clock = std::chrono::steady_clock;
using solver::material::MaterialStep;

constexpr int BATCH = 256;
// Length in floats of one point's slice of sig. The constructor and batch() step through sig by
// it, and it is also passed to SKMODL as the stride argument, so they must agree.
constexpr int NSTRES = 18;
constexpr int CYCLE = 16;  // eight loading calls, eight unloading calls

// BM_point fills this map and main reads it after the runs. The benchmark library may call a
// benchmark function several times while it settles the iteration count; a later call overwrites
// the entry of an earlier one.
std::map<std::string, double>& best_ns() {
  static std::map<std::string, double> m;
  return m;
}

// Builds the property array by one-based word numbers: w(k, v) writes p[k - 1], so w(2, cls) puts
// the class in p[1]. Words that are not written stay zero.
std::array<float, 133> props_of(int cls) {
  std::array<float, 133> p{};
  auto w = [&](int k, float v) { p[k - 1] = v; };
  w(1, 1);
  w(2, static_cast<float>(cls));
  if (cls == 1) {
    w(32, 33333.0f);
    w(33, 20000.0f);
    return p;
  }
  w(31, 1);
  w(32, 100);
  w(33, 5e-5f);
  w(36, 0.0f);
  w(37, 100.0f);
  w(38, 500.0f);
  w(39, 0.5f);
  w(40, 0.25f);
  if (cls == 5) {
    // The 28 values fill words 41 to 68 in order: v[6] = 1.5 lands in word 47 and v[27] = 100 in
    // word 68. Adding or dropping a value shifts each one behind it and needs a new loop bound.
    const float v[] = {1, 2e-4f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 1e30f, 0, 0, 0, 0, 0.8f, 0.1f, 0.6f, 0.01f, -3.0f, 2.0f, 0.75f, 0.8f, 0, 0.4f, 0.1f, 100.0f};
    for (int i = 0; i < 28; ++i) w(41 + i, v[i]);
  } else {
    w(41, 1.0f);
    w(42, 1);
    w(43, 1e-3f);
    w(47, 1.2f);
    w(51, 1e30f);
    w(55, 0.3f);
    w(56, 0.5f);
    w(57, 0.5f);
    w(58, 2);
    w(61, 1.0f);
    w(62, 2);
    w(63, 0.005f);
    w(64, 1.0f);
    w(65, 2.0f);
    w(67, 0.4f);
    w(68, 0.1f);
    w(93, 0.2f);
    w(94, 0.6f);
    w(95, 1000.0f);
  }
  return p;
}

struct Points {
  std::vector<float> sig, wrk;
  std::array<float, 36> d{};
  std::array<float, 133> props;
  MaterialStep st;
  int call = 0;
  explicit Points(int cls) : sig(BATCH * NSTRES, 0.0f), wrk(BATCH * 6, 0.0f), props(props_of(cls)) {
    st.NEL = 1;
    for (int i = 0; i < BATCH; ++i) {
      float* s = &sig[i * NSTRES];
      // Start pressures run from 80 (i = 0) to 104 (i = 96) and repeat from i = 97, so the points
      // of a batch do not share one stress state.
      const float p = 80.0f + 0.25f * static_cast<float>(i % 97);
      s[0] = s[1] = s[2] = -p;
      const float zero[6] = {};
      // Set-up call with a zero increment and 0 in the place where batch() passes 1. It has to
      // come after the stresses are written and before the first batch().
      solver::material::SKMODL(s, zero, d.data(), 0, 1, props.data(), 6, &wrk[i * 6], NSTRES, st);
    }
  }
  void batch() {
    // Calls 0 to 7 of a cycle use +1 and calls 8 to 15 use -1, so the strain increments of a full
    // cycle sum to zero (axial -8e-4, then +8e-4). The counter and the stresses carry over from
    // one cycle to the next.
    const float sgn = (call++ % CYCLE) < CYCLE / 2 ? 1.0f : -1.0f;
    const float e[6] = {-1e-4f * sgn, 3e-5f * sgn, 3e-5f * sgn, 0, 0, 0};
    for (int i = 0; i < BATCH; ++i)
      solver::material::SKMODL(&sig[i * NSTRES], e, d.data(), 1, 1, props.data(), 6, &wrk[i * 6], NSTRES, st);
  }
};

void BM_point(benchmark::State& state, int cls, bool lines, const std::string& name) {
  Points p(cls);
  // The switch outlives this function, so it is set back to true after the loop; otherwise a run
  // without path lines would also silence the benchmarks after it.
  solver::advanced::set_path_lines(lines);
  double best = 1e300;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // One iteration is a full cycle of 16 batches, so each sample holds the same mix of loading
    // and unloading and starts at the first loading call.
    for (int k = 0; k < CYCLE; ++k) p.batch();
    // The elapsed time covers 256 x 16 = 4096 calls and is divided down to one call.
    // SetIterationTime below needs the whole iteration in seconds, hence the multiplication back
    // and the 1e-9.
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / (BATCH * CYCLE);
    best = std::min(best, ns);
    state.SetIterationTime(ns * BATCH * CYCLE * 1e-9);
    benchmark::DoNotOptimize(p.sig.data());
  }
  solver::advanced::set_path_lines(true);
  state.counters["ns/point"] = best;
  best_ns()[name] = best;
}

}  // namespace

int main(int argc, char** argv) {
  std::FILE* devnull = std::fopen("/dev/null", "w");
  // The path lines are still produced and written, so their cost stays in the timing, but they do
  // not reach the terminal. The results are printed with std::printf and are not affected.
  fio::set_console_streams(devnull, nullptr);
  benchmark::RegisterBenchmark("MTPK1", [](benchmark::State& s) { BM_point(s, 1, true, "MTPK1"); })->UseManualTime();
  for (int cls : {5, 6})
    for (bool lines : {true, false}) {
      // These names are the keys of best_ns and must match the strings in the table loop at the
      // end of main, or the row is left out.
      const std::string name = "MTPK" + std::to_string(cls) + (lines ? "" : "/no_path_line");
      // Captured by value, because the lambda runs after the loop variables and name are gone.
      benchmark::RegisterBenchmark(name.c_str(), [cls, lines, name](benchmark::State& s) { BM_point(s, cls, lines, name); })
          ->UseManualTime();
    }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The console streams are detached before the file behind them is closed.
  fio::set_console_streams(nullptr, nullptr);
  std::fclose(devnull);

  auto& s = best_ns();
  std::printf("\ntime per point and call, best of %d points x %d calls (ratio: model / elastic model)\n", BATCH,
              CYCLE);
  // A command-line filter can leave benchmarks out. The count checks skip such rows; without them
  // operator[] would insert a zero time and the ratio would divide by it.
  for (const char* k : {"MTPK5", "MTPK5/no_path_line", "MTPK6", "MTPK6/no_path_line"})
    if (s.count(k) && s.count("MTPK1"))
      std::printf("%-20s %8.1f ns  MTPK1 %6.1f ns  ratio %.1f\n", k, s[k], s["MTPK1"], s[k] / s["MTPK1"]);
  return 0;
}
