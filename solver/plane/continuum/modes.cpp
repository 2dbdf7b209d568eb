/*
 * Condenses the incompatible modes of a four-node element out of its matrix and recovers them
 * later. The kept words are the shared state: keep_mode_matrices must fill them before
 * mode_increments reads them for the amplitudes or condense_mode_forces uses them to correct the
 * nodal forces. The latter also renews the last four words, which feed the next increments.
 */
#include "solver/plane/continuum/modes.h"

#include "solver/plane/continuum/condensation.h"
#include "solver/plane/continuum/points.h"

namespace solver::plane::continuum {

void mode_columns(const float* DNDX, const float* HSHP, float XBAR, int NNODE, int ISTYP, double G[4][4]) {
  for (int j = 0; j < 2; ++j) {
    const int k = NNODE + j;
    const double dx = DNDX[2 * k], dy = DNDX[2 * k + 1];
    const double h = ISTYP > 2 ? static_cast<double>(hoop_term(HSHP[k], DNDX[2 * k], XBAR)) : 0.0;
    function_rows(dx, dy, h, ISTYP, G[j], G[2 + j]);
  }
}

ModeMean mode_mean(const PlaneGeometry& g, int np, int NNODE, int ISTYP) {
  ModeMean m;
  double volume = 0;
  for (int p = 0; p < np; ++p) {
    double G[4][4];
    mode_columns(g.DNDX + 16 * p, g.HSHP + 8 * p, g.XBAR[p], NNODE, ISTYP, G);
    const double w = g.WIP[p];
    volume += w;
    for (int a = 0; a < 4; ++a)
      for (int i = 0; i < 4; ++i) m.g[a][i] += G[a][i] * w;
  }
  // A zero total weight leaves the plain sums and avoids the division. Points of weight 1 and 3
  // with entries 4 and 0 give 4 / 4 = 1.
  if (volume != 0.0)
    for (auto& c : m.g)
      for (double& x : c) x /= volume;
  return m;
}

void keep_mode_matrices(const double* KR, float* words) {
  constexpr int L = 16;
  // Kaa^-1 (by columns: inv[c][r] is row r of column c).
  double kaa[16], inv[4][4];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) kaa[4 * j + i] = KR[L * (8 + j) + 8 + i];
  // Runs before any word is written, so a throw on a zero pivot leaves the earlier words intact.
  solver::continuum::inverse(kaa, 4, &inv[0][0]);
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 8; ++i) {
      // H takes Kau from the mode rows and P takes Kua from the mode columns, so KR need not be
      // symmetric.
      double h = 0, p = 0;
      for (int l = 0; l < 4; ++l) {
        h += inv[l][k] * KR[L * i + 8 + l];   // Kaa^-1 Kau
        p += KR[L * (8 + l) + i] * inv[k][l];  // Kua Kaa^-1
      }
      words[8 * k + i] = static_cast<float>(h);
      words[32 + 4 * i + k] = static_cast<float>(p);
    }
  for (int k = 0; k < 4; ++k)
    for (int l = 0; l < 4; ++l) words[64 + 4 * k + l] = static_cast<float>(inv[l][k]);
  // Until condense_mode_forces runs with the new matrices, the increments come from -H u alone.
  for (int k = 0; k < 4; ++k) words[80 + k] = 0.0f;
}

void mode_increments(const float* words, const float* u, double* alpha) {
  for (int k = 0; k < 4; ++k) {
    double s = words[80 + k];
    for (int i = 0; i < 8; ++i) s += static_cast<double>(words[8 * k + i]) * u[i];
    alpha[k] = -s;
  }
}

void condense_mode_forces(const double* Fa, float* words, float* R) {
  for (int i = 0; i < 8; ++i) {
    double s = 0;
    for (int k = 0; k < 4; ++k) s += static_cast<double>(words[32 + 4 * i + k]) * Fa[k];
    R[i] += static_cast<float>(s);
  }
  for (int k = 0; k < 4; ++k) {
    double s = 0;
    for (int l = 0; l < 4; ++l) s += static_cast<double>(words[64 + 4 * k + l]) * Fa[l];
    words[80 + k] = static_cast<float>(s);
  }
}

}  // namespace solver::plane::continuum
