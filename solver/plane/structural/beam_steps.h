// Steps that the beam formulations share: the temperature fields, the
// clearing at the start, the stations of the integration row, the
// condensation of released and internal freedoms with its history rows,
// and the single-spring codes.
#pragma once

#include "solver/core/plane_law/props.h"
#include "solver/plane/structural/beam.h"

namespace solver::plane::structural {

// The two thermal-strain fields over the height: ea(y) = a0 + a1 y (the
// current face temperatures) and eb(y) = b0 + b1 y (those saved at the
// first iteration of the cycle); all 0 without a temperature.
struct BeamThermal {
  bool on = false;
  double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  double ea(double y) const { return a0 + a1 * y; }
  double eb(double y) const { return b0 + b1 * y; }
};
BeamThermal beam_thermal(const BeamContext& cx, float depth);

// Clears the section forces, F (ndof) and, with kflag, K.
void clear_element(BMELEM& b, double* F, double* K, int ndof, int kflag);

// Station t (1-based) of the n-point row: position xi in [0, 1] and weight.
inline double station_xi(const BeamTables& tab, int n, int t) { return (tab.BXI[n - 2][t - 1] + 1.0f) / 2.0f; }
inline double station_wt(const BeamTables& tab, int n, int t) { return tab.BWT[n - 2][t - 1]; }

// Material set n (1-based) of a table; a zeroed set when n is not in it.
const float* material_set(const std::vector<std::array<float, 11>>& table, int n);

// The condensation of positions o..ndof after the release permutation: the
// rows of K' stored in the history with kflag 1 (else loaded from it), the
// condensed loads stored (zeros when zero_loads), STATC, and the
// permutation back.
void condense_element(BMELEM& b, double* F, double* K, int o, int kflag, int code, bool zero_loads);

// Codes +-11 to +-13 keep one component of F (and with kflag K its diagonal
// entry); codes of magnitude 14 or more clear both (K with kflag).
void single_spring(double* F, double* K, int code, int kflag);

// Pulls the residual stresses out of F: F(k) -= (B1k s1 + B2k s2) w over
// the ndof freedoms of 2-row B.
inline void add_point_force(double* F, const double* B, int ndof, double s1, double s2, double w) {
  for (int k = 0; k < ndof; ++k) F[k] -= (B[2 * k] * s1 + B[2 * k + 1] * s2) * w;
}

// Row r (0 or 1) of a 2-row B times du.
inline double row_dot(const double* B, int r, const double* du, int ndof) {
  double s = 0;
  for (int k = 0; k < ndof; ++k) s += B[2 * k + r] * du[k];
  return s;
}

// The time-function factors of the layer handled last (1 without layers).
struct LayerFactors {
  float pcfac = 1.0f, pcrat = 1.0f;
};

// The layers of the standard and elastic formulations: for every layer its
// face points (stresses for the output only) and its two integration points
// at every station, each through law(slot, station, de, dg, D, set, PCFAC);
// the section forces of the stations; and, when `assemble`, the points'
// shares of F and (kflag 1) K. The material history of a layer is word 46
// of the record when `element_history`, else word 11 of its set.
template <class Law>
void integrate_layers(BeamContext& cx, const double* du, double* F, double* K, int kflag, const BeamThermal& th,
                      float depth, bool element_history, bool assemble, LayerFactors& last, Law&& law) {
  BMELEM& b = cx.b;
  const BeamTables& tab = cx.tab;
  const int ndof = b.NDOF, ns = b.NST;
  const double L = b.BLEN;
  const bool mid = tab.IBMID == 1;
  double B[18] = {}, Bm[18] = {};
  const int nl = b.NLAY[0] + b.NLAY[1] + b.NLAY[2];
  float y = 0.0f;
  for (int e = 1; e <= nl; ++e) {
    float he = 0, be = 0;
    int set = 0;
    BMPOINT(cx, e, y, he, set, be);
    const float* mat = material_set(tab.BLMAT, set);
    history_factors(cx.sv,
                    element_history ? static_cast<int>(b.NEFUN)
                                    : static_cast<int>(plane_law::props::word(mat, plane_law::props::HISTORY)),
                    last.pcfac, last.pcrat);
    const float pcfac = last.pcfac, pcrat = last.pcrat;
    for (int face = 0; face < 2; ++face) {
      if ((face == 0 && e != 1) || (face == 1 && e != nl)) continue;
      const double yf = face == 0 ? b.YTOP - depth : b.YTOP;
      const int slot = 2 * nl + 1 + face;
      for (int t = 1; t <= (mid ? 1 : ns); ++t) {
        BMTXB(B, mid ? 0.5 : station_xi(tab, ns, t), yf, ndof, L);
        double D[4];
        law(slot, t, row_dot(B, 0, du, ndof) - th.eb(yf), row_dot(B, 1, du, ndof), D, set, pcfac);
        b.h.BLSTRN[t - 1][slot - 1][0] += static_cast<float>(th.eb(yf));
      }
    }
    for (int p = 0; p < 2; ++p) {
      const double yp = p == 0 ? y - (he / 2) / SQRT3_LAYER : y + (he / 2) / SQRT3_LAYER;
      const int slot = 2 * e - 1 + p;
      double D[4] = {}, s1 = 0, s2 = 0;
      if (mid) BMTXB(Bm, 0.5, yp, ndof, L);
      for (int t = 1; t <= ns; ++t) {
        BMTXB(B, station_xi(tab, ns, t), yp, ndof, L);
        if (!mid || t == 1) {
          const double* Bx = mid ? Bm : B;
          law(slot, t, row_dot(Bx, 0, du, ndof) - th.eb(yp), row_dot(Bx, 1, du, ndof), D, set, pcfac);
          b.h.BLSTRN[t - 1][slot - 1][0] += static_cast<float>(th.eb(yp));
          const double sg = b.h.BLSTAT[t - 1][slot - 1][1], tu = b.h.BLSTAT[t - 1][slot - 1][2];
          float* fsec = b.h.BSFORC[t - 1];
          fsec[0] += static_cast<float>(sg * yp * (he / 2) * be);
          fsec[1] += static_cast<float>(sg * (he / 2) * be);
          fsec[2] += static_cast<float>(tu * (he / 2) * be);
          s1 = sg - D[0] * th.ea(yp);
          s2 = tu - D[1] * th.ea(yp);
        }
        if (!assemble) continue;
        const double w = L * 0.5 * be * (he / 2) * station_wt(tab, ns, t);
        add_point_force(F, B, ndof, s1, s2, w);
        if (kflag == 1) BELSTF(ndof, B, D, K, w, pcrat);
      }
    }
  }
}

}  // namespace solver::plane::structural
