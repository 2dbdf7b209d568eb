/*
 * Builds the element vectors and matrices of a 2D truss from its record, for the passes that
 * assemble them. TRUSS_BMATRIX turns DCOS and TLEN into B and NS, so both must be current first;
 * TRUSS_STIF and TRUSS_RLV then combine these with the tangents and forces from MODLT and
 * MODLT_SLIP. TRUSS_STIF and TRUSS_RLV overwrite their output, while TRUSS_GRAVITY and
 * TRUSS_MASSMC add to it and need it set beforehand.
 */
#include "solver/plane/structural/truss.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "solver/core/material/invariants.h"
#include "solver/core/structural/truss.h"

namespace solver::plane::structural {

void load_truss(const std::int32_t* row, int words, TRUSDT& t) {
  if (words <= 0) return;
  // The cap at ROW_WORDS keeps a longer row from writing past the record.
  std::memcpy(&t, row, 4 * static_cast<std::size_t>(std::min(words, ROW_WORDS)));
}

void TRUSS_BMATRIX(const TRUSDT& t, float* B, float* NS) {
  std::fill(B, B + LDT, 0.0f);
  std::fill(NS, NS + 4, 0.0f);
  const float L0 = t.TLEN, c = t.DCOS[0], s = t.DCOS[1];
  for (int e = 0; e < 2; ++e) {
    const float sgn = e == 0 ? -1.0f : 1.0f;
    for (int j = 0; j < 8; ++j) {
      const float w = end_weight(t, e, j);
      B[16 * e + j] = sgn * c * w / L0;
      B[16 * e + 8 + j] = sgn * s * w / L0;
    }
  }
  if (t.ISLIP != 0) {
    B[32] = -c / L0, B[33] = -s / L0, B[34] = c / L0, B[35] = s / L0;
    NS[0] = NS[2] = t.DCOS[0] / 2, NS[1] = NS[3] = t.DCOS[1] / 2;
  }
}

void TRUSS_STIF(const TRUSDT& t, const float* B, float Et, const float* NS, float kt, float* K, int n) {
  // B carries 1 / L0 twice in the product, so the result is A Et / L0: A = 2, L0 = 4, Et = 100
  // give c = 800 and 800 / 16 = 50.
  const float c = t.A * t.TLEN * Et;
  for (int j = 0; j < n; ++j) {
    float* col = K + static_cast<std::ptrdiff_t>(j) * LDT;
    for (int i = 0; i < n; ++i) col[i] = B[j] * B[i] * c;
  }
  // Must follow the loop above, which overwrites the slip block.
  if (t.ISLIP != 0)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) K[(32 + j) * LDT + 32 + i] += t.ABOND * kt * NS[i] * NS[j];
}

void TRUSS_RLV(const TRUSDT& t, const float* B, float P, const float* NS, float tau, float* F, int n) {
  const float c = -t.TLEN * P;
  for (int i = 0; i < n; ++i) F[i] = B[i] * c;
  if (t.ISLIP != 0)
    for (int k = 0; k < 4; ++k) F[32 + k] -= t.ABOND * tau * NS[k];
}

void TRUSS_GRAVITY(const TRUSDT& t, const StepValues& sv, float* F, int n) {
  const float m = 0.5f * t.TLEN * t.A * std::fabs(t.RHO), h = 0.5f * t.TLEN * t.WL;
  float fe[2][2];  // [end][x, y]
  for (int d = 0; d < 2; ++d) {
    const float g = sv.GRAV[d] + (sv.IGFT[d] > 0 ? sv.GFTV[d] * t.YFR[d] : 0.0f);
    const float a = sv.BACC[d];
    // A negative RHO marks a bar whose whole load and mass sit at end J; otherwise each end takes
    // half.
    if (t.RHO >= 0) {
      fe[0][d] = fe[1][d] = h * g - a * m;
    } else {
      fe[0][d] = 0.0f;
      fe[1][d] = 2 * h * g - 2 * a * m;
    }
  }
  if (n == 4) {
    F[0] += fe[0][0], F[1] += fe[0][1], F[2] += fe[1][0], F[3] += fe[1][1];
    return;
  }
  for (int e = 0; e < 2; ++e)
    for (int j = 0; j < 8; ++j) {
      const float w = end_weight(t, e, j);
      F[16 * e + j] += fe[e][0] * w;
      F[16 * e + 8 + j] += fe[e][1] * w;
    }
  // The slip positions take the full end force, without host weights, because the end moves by the
  // host motion plus the slip.
  if (t.ISLIP != 0 && n == 36)
    F[32] += fe[0][0], F[33] += fe[0][1], F[34] += fe[1][0], F[35] += fe[1][1];
}

void TRUSS_MASSML(const TRUSDT& t, float* Mv, float q) {
  // Both cases total 6 q, the bar mass: 3 q + 3 q, or 0 + 6 q.
  const float m[2] = {t.RHO < 0 ? 0.0f : 3 * q, t.RHO < 0 ? 6 * q : 3 * q};
  for (int e = 0; e < 2; ++e)
    for (int j = 0; j < 8; ++j) Mv[16 * e + j] = Mv[16 * e + 8 + j] = m[e] * end_weight(t, e, j);
  Mv[32] = Mv[33] = m[0];
  Mv[34] = Mv[35] = m[1];
}

namespace {

// Position (0-based) of entry j (0-8) of the end vector of end e in
// direction d: the host slots, then the slip position.
inline int position(int e, int d, int j) { return j < 8 ? 16 * e + 8 * d + j : 32 + 2 * e + d; }

}  // namespace

// The 3D consistent mass on the 2D layout: 8 host slots, two directions.
void TRUSS_MASSMC(const TRUSDT& t, float* M, float q) {
  float f[2][2] = {{2 * q, q}, {q, 2 * q}};
  if (t.RHO < 0) f[0][0] = f[0][1] = f[1][0] = 0.0f, f[1][1] = 6 * q;
  float w[2][9];
  for (int e = 0; e < 2; ++e) {
    for (int j = 0; j < 8; ++j) w[e][j] = end_weight(t, e, j);
    // The slip adds directly to the interpolated host motion, hence weight 1.
    w[e][8] = 1.0f;
  }
  for (int d = 0; d < 2; ++d)
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b)
        for (int j = 0; j < 9; ++j) {
          float* col = M + static_cast<std::ptrdiff_t>(position(b, d, j)) * LDT;
          for (int i = 0; i < 9; ++i) col[position(a, d, i)] += f[a][b] * w[a][i] * w[b][j];
        }
}

void MODLT(const TRUSDT& t, TRSTAT& s, double de, double& Et) {
  solver::structural::axial_law(t, s, de, Et, t.ITROPT > 1 ? s.TLENR : t.TLEN);
}

void MODLT_SLIP(TRUSDT& t, TRSTAT& s, float ds) { solver::structural::bond_law(t, s, ds, t.ISLIP); }

void INVRS(const float* sig, float& p, float& q, float& g, float& theta, float e) {
  // The plane order has tau_xy third and sigma_z fourth; the called routine gets them swapped,
  // with zero out-of-plane shears.
  const float s6[6] = {sig[0], sig[1], sig[3], sig[2], 0.0f, 0.0f};
  solver::material::INVRS(s6, p, q, g, theta, e);
}

}  // namespace solver::plane::structural
