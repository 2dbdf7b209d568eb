// Truss hot paths:
// - TRUSS_STIF of a slip truss (126 DOFs, both ends in 20-node parents)
//   against OpenBLAS ssyr (one thread) forming A TLEN Et B B^T on the same B,
//   each with the clear of its n x n block;
// - TELPC of the two-node, embedded and slip forms into the skyline of a
//   mesh of 20-node bricks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "solver/core/eqsolve/control_blocks.h"
#include "solver/core/structural/truss_pass.h"

#ifdef GRUV_HAVE_OPENBLAS
extern "C" {
void ssyr_(const char* uplo, const int* n, const float* alpha, const float* x, const int* incx, float* a,
           const int* lda, std::size_t);
void openblas_set_num_threads(int);
}
#endif

using namespace solver::structural;

namespace {

TRUSDT slip_truss() {
  TRUSDT t{};
  t.NEL = 1, t.I = 1, t.J = 2, t.NELPI = 1, t.NELPJ = 2, t.IEMB = 1, t.MS = 2;
  t.E = 2e8f, t.A = 1e-3f, t.TLEN = 1.3f, t.Kslip = 1e5f, t.Cmax = 50, t.ABOND = 0.4f;
  t.SIGYC = t.EPSYC = t.SIGPB = t.EPSPB = t.EPSCR = 1e30f, t.SIGYT = t.EPSYT = -1e30f;
  t.DCOS[0] = 0.6f, t.DCOS[1] = 0.8f;
  for (int j = 0; j < 20; ++j) t.SFI[j] = 0.05f + 0.001f * j, t.SFJ[j] = 0.06f - 0.001f * j;
  return t;
}

void BM_TRUSS_STIF(benchmark::State& st) {
  const TRUSDT t = slip_truss();
  float B[NTD], SV[6];
  TRUSS_BMATRIX(t, B, SV);
  std::vector<float> K(NTD * NTD);
  for (auto _ : st) {
    TRUSS_STIF(t, B, 2e8, SV, 1e5f, K.data(), 126);
    benchmark::DoNotOptimize(K.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TRUSS_STIF);

#ifdef GRUV_HAVE_OPENBLAS
void BM_ssyr(benchmark::State& st) {
  openblas_set_num_threads(1);
  const TRUSDT t = slip_truss();
  float B[NTD], SV[6];
  TRUSS_BMATRIX(t, B, SV);
  std::vector<float> K(NTD * NTD);
  const int n = 126, inc = 1, ld = NTD;
  const float alpha = t.A * t.TLEN * 2e8f;
  for (auto _ : st) {
    for (int j = 0; j < n; ++j) std::fill(K.data() + j * NTD, K.data() + j * NTD + n, 0.0f);
    ssyr_("U", &n, &alpha, B, &inc, K.data(), &ld, 1);
    benchmark::DoNotOptimize(K.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ssyr);
#endif

// A row of 20-node bricks along x (nodes on a 3 x 3 grid per section, all
// section layers used): equations 3 per node, skyline from the bricks.
struct Mesh {
  solver::RUNCTL rc;
  solver::EQNDAT eq;
  std::vector<float> A, R, DU, X, Y, Z;
  std::vector<std::int32_t> brick_nodes;  // 20 per brick
  int bricks = 0;
  explicit Mesh(int nb) : bricks(nb) {
    const int layers = 2 * nb + 1, nodes = 9 * layers;
    X.resize(nodes), Y.resize(nodes), Z.resize(nodes);
    for (int l = 0; l < layers; ++l)
      for (int q = 0; q < 9; ++q) X[9 * l + q] = 0.5f * l, Y[9 * l + q] = 0.5f * (q % 3), Z[9 * l + q] = 0.5f * (q / 3);
    for (int b = 0; b < nb; ++b)
      for (int s = 0; s < 20; ++s) brick_nodes.push_back(9 * (2 * b + s / 9 % 3) + s % 9 + 1);
    rc.NEQ = 3 * nodes;
    std::vector<int> top(rc.NEQ + 1);
    for (int e = 1; e <= rc.NEQ; ++e) top[e] = e;
    for (int b = 0; b < nb; ++b) {
      int lo = 1 << 30;
      for (int s = 0; s < 20; ++s) lo = std::min(lo, node_eq(brick_nodes[20 * b + s], 0));
      for (int s = 0; s < 20; ++s)
        for (int d = 0; d < 3; ++d) top[node_eq(brick_nodes[20 * b + s], d)] = std::min(top[node_eq(brick_nodes[20 * b + s], d)], lo);
    }
    eq.MAXA.resize(rc.NEQ);
    std::int64_t m = 0;
    for (int e = 1; e <= rc.NEQ; ++e) m += e - top[e] + 1, eq.MAXA[e - 1] = m;
    eq.NAD = m;
    A.assign(m, 0.0f), R.assign(rc.NEQ, 0.0f), DU.assign(rc.NEQ, 1e-5f);
  }
  static int node_eq(int node, int d) { return 3 * (node - 1) + d + 1; }
};

void BM_TELPC(benchmark::State& st) {
  const int form = static_cast<int>(st.range(0));  // 0 two-node, 1 embedded, 2 slip
  Mesh mesh(4);
  TRUSDT t = slip_truss();
  t.MS = form == 2 ? 2 : 0;
  t.IEMB = form == 0 ? 0 : 1;
  if (form == 0) t.NELPI = t.NELPJ = 0;
  t.I = 10, t.J = 9 * 5 + 5;  // nodes inside the first and the third brick
  std::fill(t.LMT, t.LMT + 126, 0);
  if (form == 0) {
    for (int d = 0; d < 3; ++d) t.LMT[d] = Mesh::node_eq(t.I, d), t.LMT[3 + d] = Mesh::node_eq(t.J, d);
  } else {
    for (int e = 0; e < 2; ++e)
      for (int d = 0; d < 3; ++d)
        for (int j = 0; j < 20; ++j) t.LMT[60 * e + 20 * d + j] = Mesh::node_eq(mesh.brick_nodes[20 * 2 * e + j], d);
  }
  std::vector<std::int32_t> rec(244);
  std::memcpy(rec.data(), &t, sizeof t);
  std::vector<float> stat(24);
  ElementPassArgs a;
  a.DU = mesh.DU.data(), a.GA = mesh.A.data(), a.GR = mesh.R.data();
  a.X = mesh.X.data(), a.Y = mesh.Y.data(), a.Z = mesh.Z.data();
  a.ELREC = rec.data(), a.ELSTAT = stat.data(), a.nstat = 12, a.nslot = 1, a.ISTATF = 0;
  StepValues sv;
  sv.rc = &mesh.rc, sv.eq = &mesh.eq;
  TrussWork w;
  for (auto _ : st) {
    TELPC(sv, a, w);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TELPC)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
