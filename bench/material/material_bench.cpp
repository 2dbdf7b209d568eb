// Material hot paths per integration point:
// - TNSCUT with closed-form values (IPSDIR 0) and with Jacobi rotations
//   (IPSDIR 1) against LAPACK dsyev (values and vectors) on the same 3 x 3
//   states, every state cut so that the directions and the rebuild run;
// - SKMODL with the built-in elastic model against SKMODL with the sample
//   model 18 bound through the plug-in loader;
// - SKMODL with the classic soil models (classes 2, 3, 4, 12) against the
//   elastic model (class 1) on the same points and increments, each batch
//   starting from the same set-up states.
// Ratios are printed at the end (ratio > 1: ours is faster). No allocation
// per call in any of them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "solver/core/material/material.h"
#include "solver/core/material/tension_cutoff.h"
#include "solver/core/material/user_models.h"

#ifdef GRUV_HAVE_OPENBLAS
extern "C" {
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w, double* work,
            const int* lwork, int* info, std::size_t, std::size_t);
void openblas_set_num_threads(int);
}
#endif

namespace {

using namespace solver::material;
using Clock = std::chrono::steady_clock;

constexpr int BATCH = 1024;

std::map<std::string, double>& best_ns() {
  static std::map<std::string, double> m;
  return m;
}

// Runs one batch per iteration; keeps the best time per call.
template <class F>
void timed(benchmark::State& state, const std::string& name, F&& batch) {
  double best = 1e300;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    batch();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / BATCH;
    best = std::min(best, ns);
    state.SetIterationTime(ns * BATCH * 1e-9);
  }
  state.counters["ns/point"] = best;
  best_ns()[name] = best;
}

// General stress states (all three shears) whose largest principal value
// exceeds the strength 0.
const std::vector<std::array<double, 6>>& states() {
  static const std::vector<std::array<double, 6>> s = [] {
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    std::vector<std::array<double, 6>> out(BATCH);
    for (auto& x : out) {
      for (double& v : x) v = u(gen);
      x[0] += 150.0;  // tension along x: sigma1 > 0
    }
    return out;
  }();
  return s;
}

void BM_TNSCUT(benchmark::State& state) {
  const int ipsdir = static_cast<int>(state.range(0));
  std::vector<std::array<double, 6>> work = states();
  double D[36], pval[3], outv[9], dir[9];
  std::int32_t icut = 0;
  timed(state, "TNSCUT" + std::to_string(ipsdir), [&] {
    for (int i = 0; i < BATCH; ++i) {
      work[i] = states()[i];
      TNSCUT(work[i].data(), 1000.0, 0.25, 0.0, 1, 1000.0, 100.0, 0, D, pval, outv, dir, icut, ipsdir);
    }
    benchmark::DoNotOptimize(work.data());
    benchmark::DoNotOptimize(D);
  });
}

#ifdef GRUV_HAVE_OPENBLAS
void BM_dsyev(benchmark::State& state) {
  double a[9], w[3], lw[64];
  const int three = 3, lwork = 64;
  int info = 0;
  timed(state, "dsyev", [&] {
    for (const auto& s : states()) {
      a[0] = s[0], a[1] = s[3], a[2] = s[5], a[3] = s[3], a[4] = s[1], a[5] = s[4], a[6] = s[5], a[7] = s[4],
      a[8] = s[2];
      dsyev_("V", "U", &three, a, &three, w, lw, &lwork, &info, 1, 1);
      benchmark::DoNotOptimize(w);
      benchmark::DoNotOptimize(a);
    }
  });
}
#endif

struct Points {
  std::vector<float> sig, eps, d, wrk;
  std::array<float, 133> props{};
  explicit Points(int cls) : sig(BATCH * 40), eps(BATCH * 6), d(36), wrk(BATCH * 6) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(-1e-4f, 1e-4f);
    for (float& e : eps) e = u(gen);
    props[1] = static_cast<float>(cls);
    props[31] = 1.0e5f;  // K, G for class 1
    props[32] = 6.0e4f;
    props[40] = 1.44e5f;  // E, nu of the same moduli for the sample
    props[41] = 0.2f;
  }
};

void BM_SKMODL(benchmark::State& state) {
  const int cls = static_cast<int>(state.range(0));
  Points p(cls);
  MaterialStep st;
  st.NEL = 1;
  timed(state, "SKMODL" + std::to_string(cls), [&] {
    for (int i = 0; i < BATCH; ++i)
      SKMODL(&p.sig[i * 40], &p.eps[i * 6], p.d.data(), 1, 1, p.props.data(), 6, &p.wrk[i * 6], 40, st);
    benchmark::DoNotOptimize(p.sig.data());
  });
}

// A soil set of each class: the properties of the model tests.
std::array<float, 133> soil_props(int cls) {
  std::array<float, 133> p{};
  auto w = [&p](int word) -> float& { return p[static_cast<std::size_t>(word - 1)]; };
  w(2) = static_cast<float>(cls);
  switch (cls) {
    case 1: w(32) = 1.0e4f, w(33) = 6.0e3f; break;
    case 2:
      w(31) = 1.0f, w(32) = 1.0f;
      for (int i = 0; i < 4; ++i) w(33 + i) = w(37 + i) = std::array<float, 4>{-30.0f, 20.0f, 0.2f, 100.0f}[i];
      w(41) = 2.0f, w(42) = 0.01f, w(43) = 0.03f, w(52) = 1000.0f, w(53) = 2000.0f, w(72) = w(73) = 0.3f;
      w(82) = 2.0f, w(93) = 5000.0f, w(94) = 3000.0f, w(103) = 20.0f, w(104) = -10.0f, w(113) = w(114) = 0.25f;
      break;
    case 3:
      w(32) = 1.0e4f, w(33) = 6.0e3f, w(41) = 1.0f, w(42) = 10.0f, w(43) = 1.2f, w(44) = 5.0f, w(45) = 0.8f;
      w(46) = 1.0e6f, w(48) = 1.0f, w(50) = 1.0f;
      break;
    case 4:
      w(38) = 100.0f, w(39) = 0.3f, w(41) = 1.0f, w(42) = 0.2f, w(43) = 0.05f, w(44) = 1.2f;
      break;
    case 12:
      w(34) = 100.0f, w(35) = 1.0f, w(36) = 0.9f, w(41) = 2.0f, w(42) = 0.01f, w(43) = 0.03f, w(52) = 1000.0f;
      w(53) = 2000.0f, w(72) = 0.3f, w(82) = 2.0f, w(93) = 5000.0f, w(94) = 3000.0f, w(103) = 20.0f, w(113) = 0.25f;
      w(114) = 0.25f;
      break;
    default: break;
  }
  return p;
}

// Every point set up at an isotropic pressure of 100 (on the loading curve,
// on the Cam-clay surface), then one batch of increments per iteration from
// those states.
void BM_SOIL(benchmark::State& state) {
  const int cls = static_cast<int>(state.range(0));
  std::array<float, 133> props = soil_props(cls);
  std::vector<float> base(BATCH * 40, 0.0f), sig(BATCH * 40), eps(BATCH * 6), d(36), wrk(BATCH * 6);
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(-1e-4f, 1e-4f);
  for (float& e : eps) e = u(gen);
  std::array<float, 6> wrkel{};
  MaterialStep st;
  st.NEL = 1;
  st.WRKEL = wrkel.data();
  const float zero[6] = {};
  for (int i = 0; i < BATCH; ++i) {
    for (int k = 0; k < 3; ++k) base[i * 40 + k] = -100.0f;
    SKMODL(&base[i * 40], zero, d.data(), 0, 1, props.data(), 6, &wrk[i * 6], 40, st);
  }
  timed(state, "SOIL" + std::to_string(cls), [&] {
    std::copy(base.begin(), base.end(), sig.begin());
    for (int i = 0; i < BATCH; ++i)
      SKMODL(&sig[i * 40], &eps[i * 6], d.data(), 1, 1, props.data(), 6, &wrk[i * 6], 40, st);
    benchmark::DoNotOptimize(sig.data());
    benchmark::DoNotOptimize(d.data());
  });
}

// Binds the sample as a user would install it: copied into the plug-in
// folder of a temporary GRUV_ROOT (removed by main).
bool bind_sample(std::filesystem::path& root) {
  namespace fs = std::filesystem;
  const fs::path built = fs::path(GRUV_PLUGIN_BUILD_DIR) / "Usrmat18i.so";
  if (!fs::exists(built)) return false;
  std::string tmpl = (fs::temp_directory_path() / "gruv_bench_XXXXXX").string();
  root = mkdtemp(tmpl.data());
  fs::create_directories(root / "PLUGINS");
  fs::copy_file(built, root / "PLUGINS" / "Usrmat18i.so");
  setenv("GRUV_ROOT", root.c_str(), 1);
  try {
    try_bind_user_model(18);
  } catch (const MaterialFailure& f) {
    std::fprintf(stderr, "%s\n", f.what());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef GRUV_HAVE_OPENBLAS
  openblas_set_num_threads(1);
#endif
  benchmark::RegisterBenchmark("TNSCUT", BM_TNSCUT)->Arg(0)->Arg(1)->UseManualTime();
#ifdef GRUV_HAVE_OPENBLAS
  benchmark::RegisterBenchmark("dsyev", BM_dsyev)->UseManualTime();
#endif
  benchmark::RegisterBenchmark("SKMODL", BM_SKMODL)->Arg(1)->UseManualTime();
  benchmark::RegisterBenchmark("SOIL", BM_SOIL)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(12)->UseManualTime();
  std::filesystem::path root;
  const bool sample = bind_sample(root);
  if (sample) benchmark::RegisterBenchmark("SKMODL", BM_SKMODL)->Arg(18)->UseManualTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  auto& s = best_ns();
  std::printf("\ntime per point, best batch of %d (ratio > 1: the first is faster)\n", BATCH);
  for (const char* k : {"TNSCUT0", "TNSCUT1"})
    if (s.count(k) && s.count("dsyev"))
      std::printf("%s %.1f ns  dsyev %.1f ns  ratio dsyev/%s %.2f\n", k, s[k], s["dsyev"], k, s["dsyev"] / s[k]);
  if (s.count("SKMODL1") && s.count("SKMODL18"))
    std::printf("SKMODL+MTPK1 %.1f ns  SKMODL+USRMAT18I %.1f ns  ratio %.2f\n", s["SKMODL1"], s["SKMODL18"],
                s["SKMODL18"] / s["SKMODL1"]);
  static const char* const soil_names[][2] = {
      {"SOIL2", "MTPK2"}, {"SOIL3", "MTPK3"}, {"SOIL4", "MTPK4"}, {"SOIL12", "MTPK12"}};
  if (s.count("SOIL1"))
    for (const auto& n : soil_names)
      if (s.count(n[0]))
        std::printf("SKMODL+%s %.1f ns  SKMODL+MTPK1 %.1f ns  ratio %s/MTPK1 %.2f\n", n[1], s[n[0]], s["SOIL1"], n[1],
                    s[n[0]] / s["SOIL1"]);
  std::error_code ec;
  if (!root.empty()) std::filesystem::remove_all(root, ec);
  return 0;
}
