// Beam records, tables and small systems for the 2D beam tests.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "solver/core/structural/tests/fixtures.h"
#include "solver/plane/structural/beam_pass.h"
#include "solver/plane/structural/records.h"

namespace btest {

using namespace solver::plane::structural;

// Tables with the Gauss rows of the station selector 0 and one elastic
// layer set E, nu (surface type -1) and one bar set.
inline BeamTables tables(int ibsmod, int ibform, float E = 2e8f, float nu = 0.3f) {
  BeamTables t;
  t.IBSMOD = ibsmod, t.IBFORM = ibform;
  const float x[5][5] = {{-0.57735f, 0.57735f},
                         {-0.774596f, 0, 0.774596f},
                         {-0.861136f, -0.339981f, 0.339981f, 0.861136f},
                         {-1, -0.774596f, 0, 0.774596f, 1},
                         {-0.906179f, -0.538469f, 0, 0.538469f, 0.906179f}};
  const float w[5][5] = {{1, 1},
                         {0.555555f, 0.888888f, 0.555555f},
                         {0.347854f, 0.652145f, 0.652145f, 0.347854f},
                         {0, 0.555555f, 0.888888f, 0.555555f, 0},
                         {0.236926f, 0.478628f, 0.568888f, 0.478628f, 0.236926f}};
  std::memcpy(t.BXI, x, sizeof x);
  std::memcpy(t.BWT, w, sizeof w);
  t.BLMAT.push_back({E, nu, -1, 0, 0, 0, 0, 1, 1, 0, 0});
  t.BRMAT.push_back({E, nu, -1, 0, 0, 1e5f, 0, 0, 0, 0, 0});
  t.BRPAT.push_back({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  return t;
}

// A beam row from node i to node j on equations lm (6), one zone of `nl`
// equal layers, depth d and width b centred on the axis, `ns` stations.
inline BMELEM beam_row(int nel, int i, int j, const std::int32_t* lm, int nl, float d, float b, int ns = 2) {
  BMELEM r{};
  r.NEL = nel, r.I = i, r.J = j;
  for (int k = 0; k < 6; ++k) r.LM[k] = lm[k];
  r.LSET[0] = r.LSET[1] = r.LSET[2] = 1;
  r.NST = ns;
  r.NLAY[0] = nl;
  r.LRULE = 1;
  r.T[0] = d;
  r.B[0] = r.B[1] = r.B[2] = b;
  r.YTOP = d / 2;
  r.FS = 1.0f;
  return r;
}

// The element record rows (105 words each) of a list of beams.
inline std::vector<std::int32_t> rows(const std::vector<BMELEM>& beams) {
  std::vector<std::int32_t> out(beams.size() * ROW_WORDS);
  for (std::size_t e = 0; e < beams.size(); ++e) std::memcpy(out.data() + e * ROW_WORDS, &beams[e], 4 * ROW_WORDS);
  return out;
}

// Solves a x = b (row-major n x n, Gauss without pivoting).
inline std::vector<double> dense_solve(std::vector<double> a, std::vector<double> b) {
  const int n = static_cast<int>(b.size());
  for (int k = 0; k < n; ++k)
    for (int i = k + 1; i < n; ++i) {
      const double f = a[i * n + k] / a[k * n + k];
      for (int j = k; j < n; ++j) a[i * n + j] -= f * a[k * n + j];
      b[i] -= f * b[k];
    }
  for (int i = n - 1; i >= 0; --i) {
    for (int j = i + 1; j < n; ++j) b[i] -= a[i * n + j] * b[j];
    b[i] /= a[i * n + i];
  }
  return b;
}

// Solves the full symmetric system of a Global.
inline std::vector<double> solve(const stest::Global& g, const std::vector<double>& rhs) {
  const int n = g.rc.NEQ;
  std::vector<double> A(static_cast<std::size_t>(n) * n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) A[(i - 1) * n + j - 1] = g.K(i, j);
  return dense_solve(A, rhs);
}

}  // namespace btest
