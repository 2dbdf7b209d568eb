// Shell hot paths:
// - SELSDK per quadrilateral (incompatible modes off/on, bar layers) with
//   the stiffness formed;
// - the shell stiffness pass (TPKSTIF with SELSDK) over a 16 x 16 plate mesh
//   into its skyline, per element;
// - SHELBSTF / SHELISTF against OpenBLAS dgemm forming B^T D B of one point
//   (one thread), each adding into its 12 x 12 block.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/structural/shell/pass_routines.h"
#include "solver/core/structural/shell/section.h"
#include "solver/core/structural/shell/shell_pass.h"

#ifdef GRUV_HAVE_OPENBLAS
extern "C" {
// Fortran interface: arguments go by pointer, matrices are stored by columns, and the two trailing
// sizes are the hidden lengths of the character arguments ta and tb.
void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc, std::size_t, std::size_t);
void openblas_set_num_threads(int);
}
#endif

using namespace solver::shell;

namespace {

// The W_ constants are one-based word numbers, hence the - 1; the plain indices are already
// zero-based. With bars set, p[44] to p[47] and the eight layer values from p[48] on are filled as
// well, otherwise they stay zero.
std::vector<float> shell_props(bool bars) {
  std::vector<float> p(133, 0.0f);
  p[1] = 13;
  p[W_E - 1] = 3.0e7f, p[W_NU - 1] = 0.2f, p[W_THICK - 1] = 0.25f, p[W_FMEMB - 1] = 1, p[W_FBEND - 1] = 1;
  if (bars) {
    p[44] = 1, p[45] = 2.0e8f, p[46] = 4, p[47] = 4;
    const float layers[8] = {0.04f, 1e-3f, 0.04f, 1e-3f, 0.06f, 8e-4f, 0.06f, 8e-4f};
    std::copy(layers, layers + 8, p.begin() + 48);
  }
  return p;
}

// args: NIC (0 or 2), bars (0 or 1).
void BM_SELSDK(benchmark::State& st) {
  const int nic = static_cast<int>(st.range(0));
  const std::vector<float> props = shell_props(st.range(1) != 0);
  ShellPassInput in;
  // NEXTRA also sets the length of the state array below, so it must be chosen before that array
  // is allocated.
  in.NEXTRA = nic == 2 ? 10 : 8;
  // A slightly distorted quadrilateral whose four corners do not lie in one plane, so the element
  // is not timed on an ideal flat square.
  const double X[4] = {1.1, 0.0, 0.05, 1.0}, Y[4] = {0.9, 1.0, 0.0, -0.05}, Z[4] = {0.02, 0.0, 0.0, 0.01};
  std::copy(X, X + 4, in.X), std::copy(Y, Y + 4, in.Y), std::copy(Z, Z + 4, in.Z);
  // Room for 60 freedoms, of which the first 24 (4 nodes x 6) get the equation numbers 1 to 24;
  // the rest stay zero.
  std::vector<std::int32_t> lm(60, 0);
  for (int i = 0; i < 24; ++i) lm[static_cast<std::size_t>(i)] = i + 1;
  std::vector<double> disp(24);
  // Small uneven displacements between -3e-4 and 3e-4: i = 0 gives -3e-4, i = 1 gives (5 - 3) x
  // 1e-4 = 2e-4.
  for (int i = 0; i < 24; ++i) disp[static_cast<std::size_t>(i)] = 1e-4 * ((i * 5) % 7 - 3);
  in.LM = lm.data(), in.DISPD = disp.data(), in.IOPTDB = 1;
  std::vector<float> state(static_cast<std::size_t>(in.NSTRES) * (in.NGPS + in.NEXTRA));
  std::vector<double> K(3600), RE(60);
  std::vector<float> EKS(3600);
  for (auto _ : st) {
    SELSDK(in, state.data(), props.data(), K.data(), RE.data(), EKS.data());
    benchmark::DoNotOptimize(K.data());
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations());
}
// Three cases: no modes, modes without bars, and modes with bars. Comparing neighbours shows the
// cost of each addition.
BENCHMARK(BM_SELSDK)->Args({0, 0})->Args({2, 0})->Args({2, 1})->ArgNames({"nic", "bars"});

// The stiffness pass on every shell of an n x n plate mesh (6 freedoms a
// node, all free), assembled into its skyline; items = elements.
void BM_ShellPassMesh(benchmark::State& st) {
  namespace er = solver::runctl::elrec::cont;
  using namespace solver::continuum;
  // 17 x 17 = 289 nodes with 6 freedoms each give 1734 equations.
  const int n = 16, nn = n + 1, neq = 6 * nn * nn;
  // One-based equation number: node (0, 0) has 1 to 6, node (1, 0) starts at 7, and the last node
  // (16, 16) ends at 1734 = neq.
  auto eqn = [&](int i, int j, int d) { return 6 * (j * nn + i) + d + 1; };
  std::vector<std::vector<std::int32_t>> recs;
  // Indexed by the one-based equation number, so entry 0 is unused.
  std::vector<int> height(static_cast<std::size_t>(neq) + 1, 0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      std::vector<std::int32_t> r(244, 0);
      r[er::NEL - 1] = j * n + i + 1, r[er::MATC - 1] = 1, r[er::KS - 1] = 15, r[er::KF - 1] = 1;
      r[er::NNODE - 1] = 8, r[er::NDOF - 1] = 24;
      // Corner order (+,+), (-,+), (-,-), (+,-), the same sense of rotation as the single element
      // in BM_SELSDK.
      const int ci[4] = {i + 1, i, i, i + 1}, cj[4] = {j + 1, j + 1, j, j};
      int lo = neq;
      for (int k = 0; k < 4; ++k) {
        r[static_cast<std::size_t>(er::NODE - 1 + k)] = cj[k] * nn + ci[k] + 1;
        for (int d = 0; d < 6; ++d) {
          const int e = eqn(ci[k], cj[k], d);
          r[static_cast<std::size_t>(er::SHELL_LM - 1 + 6 * k + d)] = e;
          lo = std::min(lo, e);
        }
      }
      for (int k = 0; k < 24; ++k) {
        const int e = r[static_cast<std::size_t>(er::SHELL_LM - 1 + k)];
        // The column of equation e must reach up to the lowest equation that shares an element
        // with it, so the largest e - lo over the elements is kept. In the first element lo is 1
        // and the highest equation is 114, which gives a height of 113. lo must be final before
        // this loop, hence the separate pass.
        height[static_cast<std::size_t>(e)] = std::max(height[static_cast<std::size_t>(e)], e - lo);
      }
      recs.push_back(std::move(r));
    }
  solver::EQNDAT eq;
  std::int64_t a = 0;
  // Running total of the column lengths, with the diagonal counted by the + 1: heights 0, 1, 2
  // give 1, 3, 6. The last entry is therefore the length of the whole skyline, which sizes STIFF.
  for (int e = 1; e <= neq; ++e) eq.MAXA.push_back(a += height[static_cast<std::size_t>(e)] + 1);
  eq.NAD = eq.MAXA.back();
  std::vector<float> STIFF(static_cast<std::size_t>(eq.NAD)), RLV(static_cast<std::size_t>(neq)),
      UI(static_cast<std::size_t>(neq), 1e-5f), REACT(static_cast<std::size_t>(neq));
  StepWords sw;
  sw.rc.NEQ = neq, sw.eq = &eq, sw.NGPS = 9, sw.NEXTRA = 10, sw.NSTRES = 30, sw.DT = 1.0f;
  // Hands the shell routines to the general stiffness pass, which is called below through sw.
  sw.shell = pass_routines();
  // Made once and reused by each element, so its allocation stays out of the timed loop.
  auto w = std::make_unique<ElementWork>(sw.NGPS, sw.NEXTRA);
  const std::vector<float> props = shell_props(false);
  // One slice per element of 30 x (9 + 10) = 570 floats; the pointer s in the loop steps by the
  // same product.
  std::vector<float> state(static_cast<std::size_t>(sw.NSTRES) * (sw.NGPS + sw.NEXTRA) * recs.size());
  float DCEN[36], DEPSC[6];
  std::vector<float> EKS(3600);
  std::vector<double> ESTIFF(3600), dummy(1);
  CurrentElement ce;
  for (auto _ : st) {
    for (std::size_t e = 0; e < recs.size(); ++e) {
      ce.ELREC = recs[e].data();
      for (int k = 0; k < 4; ++k) {
        // Turns the node number back into its grid place: node 20 becomes 19, which is column 2
        // and row 1, so x = 0.5 and y = 0.25. This relies on the same row length nn as the
        // numbering above. Gathering the coordinates is part of the measured time.
        const int node = recs[e][static_cast<std::size_t>(er::NODE - 1 + k)] - 1;
        ce.XEL[k] = 0.25f * static_cast<float>(node % nn), ce.YEL[k] = 0.25f * static_cast<float>(node / nn);
        ce.ZEL[k] = 0.0f;
      }
      float* s = state.data() + e * static_cast<std::size_t>(sw.NSTRES) * (sw.NGPS + sw.NEXTRA);
      TPKSTIF(0, 0, 1, neq, 0, DCEN, DEPSC, s, props.data(), nullptr, 0, UI.data(), dummy.data(), RLV.data(),
              dummy.data(), STIFF.data(), dummy.data(), 1, sw.NGPS, sw.NEXTRA, 0, 0, sw.NSTRES, EKS.data(),
              ESTIFF.data(), REACT.data(), dummy.data(), sw, ce, *w);
    }
    benchmark::DoNotOptimize(STIFF.data());
    benchmark::ClobberMemory();
  }
  // Counts elements and not passes, so the reported rate is elements per second, 256 for each
  // iteration.
  st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(recs.size()));
}
BENCHMARK(BM_ShellPassMesh);

// One point's B (3 x 12 by columns) and D (3 x 3).
void point(double* B, double* D) {
  // A fixed pattern between -0.5 and 0.5 (k = 0 gives -0.5, k = 1 gives 0.2), so the kernels and
  // dgemm work on the same dense B.
  for (int k = 0; k < 36; ++k) B[k] = 0.1 * ((k * 7) % 11 - 5);
  // Symmetric, so it reads the same by rows and by columns.
  const double d[9] = {3.2, 0.6, 0.0, 0.6, 3.2, 0.0, 0.0, 0.0, 1.3};
  std::memcpy(D, d, sizeof d);
}

void BM_SHELBSTF(benchmark::State& st) {
  // K is cleared once and not per iteration: the kernel adds into it, and the sum grows slowly
  // enough to stay finite. Clearing it in the loop would add to the measured time.
  double B[36], D[9], K[144] = {};
  point(B, D);
  for (auto _ : st) {
    SHELBSTF(B, D, 0.25, K);
    benchmark::DoNotOptimize(K);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SHELBSTF);

void BM_SHELISTF_modes(benchmark::State& st) {
  double B[36], D[9], K[144] = {};
  point(B, D);
  for (auto _ : st) {
    // Same inputs and factor as BM_SHELBSTF, with the additional last argument 2.
    SHELISTF(B, D, 0.25, K, 2);
    benchmark::DoNotOptimize(K);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SHELISTF_modes);

#ifdef GRUV_HAVE_OPENBLAS
// The same product by two dgemm calls: DB = fac D B, then K += B^T DB.
void BM_dgemm_BtDB(benchmark::State& st) {
  // One thread, so the comparison is between kernels and not between core counts.
  openblas_set_num_threads(1);
  double B[36], D[9], DB[36], K[144] = {};
  point(B, D);
  const int three = 3, twelve = 12;
  const double fac = 0.25, zero = 0.0, one = 1.0;
  for (auto _ : st) {
    // The factor 0.25 enters here and must not be applied again in the second call. With beta
    // zero, dgemm does not read DB, so it needs no initial values.
    dgemm_("N", "N", &three, &twelve, &three, &fac, D, &three, B, &three, &zero, DB, &three, 1, 1);
    // Beta one makes this add into K, as the shell kernels do. The leading dimension is 3 for B
    // and DB and 12 for K.
    dgemm_("T", "N", &twelve, &twelve, &three, &one, B, &three, DB, &three, &one, K, &twelve, 1, 1);
    benchmark::DoNotOptimize(K);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_dgemm_BtDB);
#endif

}  // namespace
