/*
 * Adds the stiffness, stresses and internal forces of discrete bars to a quadrilateral shell.
 * Everything passes through one ShellBars: bar_layout resets and fills the geometry, STHREEDR
 * derives the station rows, lengths and section constants from it, and SHELRSTF turns those into
 * stiffness. In a stress pass SHELRBPS must run before SHELRBRS, because it leaves the force
 * stresses in RBSIG that SHELRBRS integrates. The routines from STHREEDR on return at once when
 * neither direction has bars.
 */
#include "solver/core/structural/shell/bars.h"

#include <algorithm>
#include <cmath>

#include "solver/core/material/props.h"
#include "solver/core/structural/shell/face_areas.h"
#include "solver/core/structural/shell/strain_operators.h"

namespace solver::shell {

using props::word;
namespace sh = props::shell;

namespace {
// The first two stations form the two-point Gauss rule, whose weights are 1, so the stiffness and
// force loops stop at p < 2 and apply no weight factor. The two end stations receive stresses
// only.
constexpr double RBGP[4] = {-0.5773502691896258, 0.5773502691896258, -1.0, 1.0};
}

void bar_layout(const float* PROPS, double t, ShellBars& bars) {
  bars = ShellBars{};
  bars.NRBOPT = static_cast<std::int32_t>(word(PROPS, sh::IRBAR));
  bars.ERB = word(PROPS, sh::ESBAR);
  for (int d = 0; d < 2; ++d) {
    int n = static_cast<int>(word(PROPS, sh::NBAR1 + d));
    if (n <= 0) continue;
    // Clamped before the area divisions below, so the layer's whole area is still shared out when
    // more than six bars are asked for.
    n = std::min(n, 6);
    const float* w = props::words_from(PROPS, sh::LAYERS + 4 * d);  // words 49-52, 53-56
    bars.NRB[d] = n;
    // Layer a is measured up from the face at -t/2 and layer b down from the face at +t/2: with t
    // = 0.2 and both distances 0.03 the offsets are -0.07 and +0.07.
    bars.RBLAY[0][2 * d] = static_cast<float>(double(w[0]) - t / 2);
    bars.RBLAY[1][2 * d] = w[1] / float(n);
    bars.RBLAY[0][2 * d + 1] = static_cast<float>(t / 2 - double(w[2]));
    bars.RBLAY[1][2 * d + 1] = w[3] / float(n);
    // Bars sit at the centres of n equal strips of the range -1 to 1: n = 3 gives -2/3, 0 and 2/3.
    for (int i = 0; i < n; ++i) bars.RBPOS[d][i] = -1.0f + float(2 * i + 1) / float(n);
  }
}

void SHELSHR(double R, double S, const double* XL, const double* YL, double* N, double* XJI,
             double* PX, double* PY, double& DR, double& DS) {
  const double dR[4] = {(1 + S) / 4, -(1 + S) / 4, -(1 - S) / 4, (1 - S) / 4};
  const double dS[4] = {(1 + R) / 4, (1 - R) / 4, -(1 - R) / 4, -(1 + R) / 4};
  N[0] = (1 + R) * (1 + S) / 4;
  N[1] = (1 - R) * (1 + S) / 4;
  N[2] = (1 - R) * (1 - S) / 4;
  N[3] = (1 + R) * (1 - S) / 4;
  double xr = 0, xs = 0, yr = 0, ys = 0;
  for (int i = 0; i < 4; ++i) {
    xr += dR[i] * XL[i];
    xs += dS[i] * XL[i];
    yr += dR[i] * YL[i];
    ys += dS[i] * YL[i];
  }
  // The corners must not give a degenerate map, since det divides every term of the inverse.
  const double det = xr * ys - xs * yr;
  XJI[0] = ys / det;
  XJI[1] = -xs / det;
  XJI[2] = -yr / det;
  XJI[3] = xr / det;
  for (int n = 0; n < 4; ++n) {
    PX[n] = XJI[0] * dR[n] + XJI[2] * dS[n];
    PY[n] = XJI[1] * dR[n] + XJI[3] * dS[n];
  }
  DR = std::sqrt(xr * xr + yr * yr);
  DS = std::sqrt(xs * xs + ys * ys);
}

void SHELBINR(double R, double S, const double* XL, const double* YL, double* PX, double* PY,
              double& DR, double& DS) {
  double N[4], XJI[4];
  SHELSHR(R, S, XL, YL, N, XJI, PX, PY, DR, DS);
}

void SHELBBDR(double R, double S, const double* XL, const double* YL, double* KX, double* KY,
              double& DR, double& DS) {
  double BB[36], DET = 0, PX[4], PY[4];
  SHELBBD(R, S, XL, YL, BB, DET, QUADRILATERAL);
  for (int j = 0; j < 12; ++j) {
    // BB holds three rows per plate freedom; the third is skipped because a bar resists curvature
    // along its own axis only.
    KX[j] = BB[3 * j];
    KY[j] = BB[3 * j + 1];
  }
  // Called for DR and DS alone; the in-plane derivatives are dropped.
  SHELBINR(R, S, XL, YL, PX, PY, DR, DS);
}

void STHREEDR(std::int32_t IPART, const double* XL, const double* YL, ShellBars& b) {
  if (b.NRB[0] == 0 && b.NRB[1] == 0) return;
  for (int d = 0; d < 2; ++d) {
    const float Aa = b.RBLAY[1][2 * d], Ab = b.RBLAY[1][2 * d + 1];
    const float za = b.RBLAY[0][2 * d], zb = b.RBLAY[0][2 * d + 1];
    b.RBEK[0][d] = b.ERB * (Aa + Ab);
    // Offsets enter only as squares, so unequal layers produce no coupling between in-plane force
    // and moment.
    b.RBEK[1][d] = b.ERB * (za * za * Aa + zb * zb * Ab);
  }
  for (int d = 0; d < 2; ++d)
    for (int bar = 0; bar < b.NRB[d]; ++bar)
      for (int p = 0; p < 4; ++p) {
        const double R = d == 0 ? RBGP[p] : b.RBPOS[1][bar];
        const double S = d == 0 ? b.RBPOS[0][bar] : RBGP[p];
        double DR, DS;
        if (IPART == 0 || IPART == 1) {
          double PX[4], PY[4];
          SHELBINR(R, S, XL, YL, PX, PY, DR, DS);
          for (int n = 0; n < 4; ++n) b.RBBM[d][bar][p][n] = d == 0 ? PX[n] : PY[n];
          // Along a bar one natural coordinate is fixed, and the bilinear tangent depends on that
          // coordinate alone, so the length found at the first station holds for all four.
          if (p == 0) b.RBLEN[d][bar] = d == 0 ? DR : DS;
        }
        if (IPART == 0 || IPART == 2) {
          double KX[12], KY[12];
          SHELBBDR(R, S, XL, YL, KX, KY, DR, DS);
          for (int k = 0; k < 12; ++k) b.RBBB[d][bar][p][k] = d == 0 ? KX[k] : KY[k];
          if (p == 0) b.RBLEN[d][bar] = d == 0 ? DR : DS;
        }
      }
}

void SHELRSTF(std::int32_t IPART, double* SKMEM, double* SKBND, std::int32_t nic,
              const ShellBars& b) {
  if (b.NRB[0] == 0 && b.NRB[1] == 0) return;
  for (int d = 0; d < 2; ++d)
    for (int bar = 0; bar < b.NRB[d]; ++bar)
      for (int p = 0; p < 2; ++p) {
        if (IPART == 0 || IPART == 1) {
          const double f = b.RBEK[0][d] * b.RBLEN[d][bar];
          // In-plane columns run u1 to u4, the nic modes, then v1 to v4, so direction 2 starts at
          // 6 when nic is 2. The modes themselves get no bar stiffness.
          const int off = d == 0 ? 0 : 4 + nic;
          const double* r = b.RBBM[d][bar][p];
          for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) SKMEM[12 * (off + j) + off + i] += f * r[i] * r[j];
        }
        if (IPART == 0 || IPART == 2) {
          const double f = b.RBEK[1][d] * b.RBLEN[d][bar];
          const double* r = b.RBBB[d][bar][p];
          for (int j = 0; j < 12; ++j)
            for (int i = 0; i < 12; ++i) SKBND[12 * j + i] += f * r[i] * r[j];
        }
      }
}

namespace {
// Column (1-based) of station s (0..3), layer L (0, 1), part (0 membrane, 1 bending).
int bar_column(int s, int L, int part) {
  // Stations 0 and 1 fill columns 1-8, so these can index RBSIG directly; stations 2 and 3 fill
  // 9-16. For example s = 1, L = 1 gives 7, and s = 2, L = 1 gives 13.
  const int base = s < 2 ? 1 + 2 * s + 4 * L : 9 + 2 * (s - 2) + 4 * L;
  return base + part;
}
}  // namespace

void SHELRBPS(const double* UM, const double* UB, float* STATE, std::int32_t NSTRES,
              std::int32_t nic, double deps_t, double dkap_t, ShellBars& b, double feps_t,
              double fkap_t) {
  if (b.NRB[0] == 0 && b.NRB[1] == 0) return;
  auto at = [&](int column, int word) -> float& {
    return STATE[static_cast<std::ptrdiff_t>(column - 1) * NSTRES + word - 1];
  };
  const float E = b.ERB;
  for (int d = 0; d < 2; ++d)
    for (int bar = 0; bar < b.NRB[d]; ++bar) {
      const int word = (d == 0 ? 8 : 14) + bar + 1;
      const int uoff = d == 0 ? 0 : 4 + nic;
      for (int s = 0; s < 4; ++s) {
        float de = 0, dk = 0;
        for (int n = 0; n < 4; ++n) de += static_cast<float>(b.RBBM[d][bar][s][n] * UM[uoff + n]);
        for (int k = 0; k < 12; ++k) dk += static_cast<float>(b.RBBB[d][bar][s][k] * UB[k]);
        de -= static_cast<float>(deps_t);
        dk -= static_cast<float>(dkap_t);
        for (int L = 0; L < 2; ++L) {
          const float z = b.RBLAY[0][2 * d + L];
          // The state accumulates, so a repeated call with the same increment would count it
          // twice.
          at(bar_column(s, L, 0), word) += E * de;
          at(bar_column(s, L, 1), word) += E * z * dk;
          if (s < 2) {
            // Only the Gauss stations get force stresses, as SHELRBRS integrates no others. The
            // thermal part is taken off this copy and the state keeps its own value.
            b.RBSIG[d][bar][bar_column(s, L, 0) - 1] =
                at(bar_column(s, L, 0), word) - E * static_cast<float>(feps_t);
            b.RBSIG[d][bar][bar_column(s, L, 1) - 1] =
                at(bar_column(s, L, 1), word) - E * z * static_cast<float>(fkap_t);
          }
        }
      }
    }
}

void SHELRBRS(std::int32_t IPART, const float* STATE, std::int32_t NSTRES, double* RM1,
              double* RB1, double* RM2, double* RB2, const ShellBars& b) {
  if (b.NRB[0] == 0 && b.NRB[1] == 0) return;
  auto at = [&](int column, int word) {
    return STATE[static_cast<std::ptrdiff_t>(column - 1) * NSTRES + word - 1];
  };
  for (int d = 0; d < 2; ++d)
    for (int bar = 0; bar < b.NRB[d]; ++bar) {
      const int word = (d == 0 ? 8 : 14) + bar + 1;
      const float Aa = b.RBLAY[1][2 * d], Ab = b.RBLAY[1][2 * d + 1];
      const float za = b.RBLAY[0][2 * d], zb = b.RBLAY[0][2 * d + 1];
      for (int p = 0; p < 2; ++p) {
        const int cA = bar_column(p, 0, 0), cB = bar_column(p, 1, 0);
        if (IPART == 0 || IPART == 1) {
          const float F1 = Aa * b.RBSIG[d][bar][cA - 1] + Ab * b.RBSIG[d][bar][cB - 1];
          const float F2 = Aa * at(cA, word) + Ab * at(cB, word);
          for (int n = 0; n < 4; ++n) {
            // RM1 and RM2 have no slots for the modes, so direction 2 starts at 4 here, not at 4 +
            // nic as in the stiffness.
            const double r = b.RBLEN[d][bar] * b.RBBM[d][bar][p][n];
            RM1[4 * d + n] -= r * F1;
            RM2[4 * d + n] -= r * F2;
          }
        }
        if (IPART == 0 || IPART == 2) {
          // cA is 1-based, so index cA of RBSIG is column cA + 1, the bending part. That stress
          // already contains one factor z and the lever arm supplies the second, which matches
          // RBEK[1].
          const float M1 = za * Aa * b.RBSIG[d][bar][cA] + zb * Ab * b.RBSIG[d][bar][cB];
          const float M2 = za * Aa * at(cA + 1, word) + zb * Ab * at(cB + 1, word);
          for (int k = 0; k < 12; ++k) {
            const double r = b.RBLEN[d][bar] * b.RBBB[d][bar][p][k];
            RB1[k] -= r * M1;
            RB2[k] -= r * M2;
          }
        }
      }
    }
}

}  // namespace solver::shell
