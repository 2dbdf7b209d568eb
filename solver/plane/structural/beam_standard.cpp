// The standard layered beam (BELEM, MODLB) and the steps the formulations
// share.
#include <algorithm>
#include <cmath>

#include "solver/core/plane_law/props.h"
#include "solver/plane/structural/beam_steps.h"

namespace solver::plane::structural {

namespace setw = solver::plane_law::props;  // the words of a BLMAT or BRMAT set
using setw::word;

BeamThermal beam_thermal(const BeamContext& cx, float depth) {
  BeamThermal t;
  solver::structural::TemperatureTerms th;
  if (cx.sv.temperature && cx.sv.temperature(cx.b.NEL, depth, th)) {
    t.on = true;
    t.a0 = th.THSTR1, t.a1 = th.THGRD1, t.b0 = th.THSTR2, t.b1 = th.THGRD2;
  }
  return t;
}

// F is cleared over ndof entries, but K over all 81, since its columns are nine apart even with
// six freedoms. The section forces must start at zero because the layers and bars add to them.
void clear_element(BMELEM& b, double* F, double* K, int ndof, int kflag) {
  std::fill(&b.h.BSFORC[0][0], &b.h.BSFORC[0][0] + 25, 0.0f);
  std::fill(F, F + ndof, 0.0);
  if (kflag == 1) std::fill(K, K + 81, 0.0);
}

// An n of 0, below 0 or past the table yields the shared zero set, so callers can read any word
// without a null check.
const float* material_set(const std::vector<std::array<float, 11>>& table, int n) {
  static const std::array<float, 11> none{};
  return n >= 1 && static_cast<std::size_t>(n) <= table.size() ? table[static_cast<std::size_t>(n - 1)].data()
                                                                : none.data();
}

// STATC takes its pivots and factors from rows o to ndof alone, so storing those rows lets a later
// call with another kflag reduce new loads without reassembling K. With ndof 9 and o 7, rows 7, 8
// and 9 go to columns 0 to 2 of KCOND. Its five columns require o to be at least ndof - 4.
void condense_element(BMELEM& b, double* F, double* K, int o, int kflag, int code, bool zero_loads) {
  const int ndof = b.NDOF;
  double Kp[81], Fp[9];
  TRNHG(1, ndof, code, K, Kp, F, Fp);
  for (int j = 0; j < ndof - o + 1; ++j) {
    const int row = o + j;  // 1-based
    for (int i = 0; i < ndof; ++i) {
      double& k = Kp[9 * i + row - 1];
      // The rows are saved before STATC alters them, and a reload puts them back in that same
      // uncondensed form.
      if (kflag == 1)
        b.h.KCOND[i][j] = static_cast<float>(k);
      else
        k = b.h.KCOND[i][j];
    }
    b.h.FCOND[j] = zero_loads ? 0.0f : static_cast<float>(Fp[row - 1]);
  }
  STATC(Kp, Fp, o, ndof, kflag);
  TRNHG(2, ndof, code, K, Kp, F, Fp);
}

void single_spring(double* F, double* K, int code, int kflag) {
  const int a = code < 0 ? -code : code;
  int keep = -1;  // 0-based freedom of the spring
  // Code 12 keeps index 1; code -12 keeps 12 - 11 + 3 = 4, the same component at node J. Other
  // codes leave keep at -1, which matches no index, so everything is cleared.
  if (a >= 11 && a <= 13) keep = a - 11 + (code < 0 ? 3 : 0);
  // Runs over nine entries whatever the element's ndof, so F must have room for nine.
  for (int k = 0; k < 9; ++k)
    if (k != keep) F[k] = 0.0;
  if (kflag != 1) return;
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 9; ++i)
      if (!(i == keep && j == keep)) K[9 * j + i] = 0.0;
}

// Advances one point by the strain increments de and dg, reading its state from the history and
// writing it back in place. Path 1 uses the layer tables and lset; the others use the bar tables
// and rset, path 2 through VMISE and path 3 through BMAT2D. D returns as a 2 x 2 matrix stored by
// columns.
void MODLB(BeamContext& cx, int path, int slot, int station, double de, double dg, double fs, double* D, int lset,
           int rset, int uc, float pcfac) {
  const BeamTables& tab = cx.tab;
  BHIST& h = cx.b.h;
  BMCUR c;
  double eps[4], deps[4] = {de, 0.0, dg, 0.0}, sig[4], D4[16];
  if (path == 1) {
    const float* set = material_set(tab.BLMAT, lset);
    load_bmcur(c, set, pcfac);
    float* st = h.BLSTAT[station - 1][slot - 1];
    float* sn = h.BLSTRN[station - 1][slot - 1];
    // The history holds the state code less one, so a zeroed record reads as state 1.
    auto state = static_cast<std::int32_t>(st[0]) + 1;
    double ft = st[4];
    eps[0] = sn[0], eps[1] = 0.0, eps[2] = sn[1], eps[3] = 0.0;
    // On this branch sig is not loaded from the history, so NDMATB has to set the three components
    // stored below.
    if (word(set, setw::LAW) == 1.0f && word(set, setw::STN) == 0.0f && word(set, setw::STS) == 0.0f) {
      NDMATB(state, eps, deps, sig, tab.IBSMOD, D, uc, ft, fs, c);
    } else {
      sig[0] = st[1], sig[1] = tab.IBSMOD == 2 ? st[3] : 0.0f, sig[2] = st[2], sig[3] = 0.0;
      BMAT2D(state, eps, deps, sig, tab.IBSMOD, D4, uc, ft, fs, c);
      // The (normal, shear) block: rows and columns 1 and 3, or the
      // condensed 2 x 2 corner that mode 3 leaves.
      const int q = tab.IBSMOD == 3 ? 1 : 2;
      // With q = 2 this picks entries 0, 2, 8 and 10 of the 4 x 4 column-stored matrix; with q =
      // 1, entries 0, 1, 4 and 5.
      D[0] = D4[0], D[1] = D4[q], D[2] = D4[4 * q], D[3] = D4[5 * q];
    }
    st[0] = static_cast<float>(state - 1);
    st[1] = static_cast<float>(sig[0]);
    st[2] = static_cast<float>(sig[2]);
    st[3] = static_cast<float>(sig[1]);
    st[4] = static_cast<float>(ft);
    sn[0] = static_cast<float>(eps[0]);
    sn[1] = static_cast<float>(eps[2]);
    return;
  }
  const float* set = material_set(tab.BRMAT, rset);
  load_bmcur(c, set, pcfac);
  float* st = h.BRSTAT[station - 1][slot - 1];
  float* sn = h.BRSTRN[station - 1][slot - 1];
  auto state = static_cast<std::int32_t>(st[0]) + 1;
  if (path == 2) {
    double s = st[1], t = st[2];
    VMISE(state, de, dg, s, t, c(setw::E), c(setw::NU), c(setw::SY), D, uc, c(setw::LAW), fs);
    st[0] = static_cast<float>(state - 1);
    st[1] = static_cast<float>(s);
    st[2] = static_cast<float>(t);
    // VMISE is given no strains, so the totals are advanced here; the BMAT2D paths store the eps
    // left by the law instead.
    sn[0] += static_cast<float>(de);
    sn[1] += static_cast<float>(dg);
    return;
  }
  // Bars keep neither ft nor the second normal stress: both start afresh at each call and are
  // dropped afterwards.
  double ft = 1e20;
  eps[0] = sn[0], eps[1] = 0.0, eps[2] = sn[1], eps[3] = 0.0;
  sig[0] = st[1], sig[1] = 0.0, sig[2] = st[2], sig[3] = 0.0;
  BMAT2D(state, eps, deps, sig, 2, D4, uc, ft, fs, c);
  D[0] = D4[0], D[1] = D4[2], D[2] = D4[8], D[3] = D4[10];
  st[0] = static_cast<float>(state - 1);
  st[1] = static_cast<float>(sig[0]);
  st[2] = static_cast<float>(sig[2]);
  sn[0] = static_cast<float>(eps[0]);
  sn[1] = static_cast<float>(eps[2]);
}

// Layers are integrated first, then bars, then the slope transform, and last the condensation or
// the single spring. F collects minus the integral of B^T times stress.
void BELEM(BeamContext& cx, const double* du, double* F, double* K, int o, int kflag, int uc) {
  BMELEM& b = cx.b;
  const BeamTables& tab = cx.tab;
  const int ndof = b.NDOF, ns = b.NST;
  const double L = b.BLEN;
  const bool mid = tab.IBMID == 1;
  const float depth = b.T[0] + b.T[1] + b.T[2];
  const BeamThermal th = beam_thermal(cx, depth);
  clear_element(b, F, K, ndof, kflag);
  LayerFactors last;
  integrate_layers(cx, du, F, K, kflag, th, depth, tab.IBFORM == 0, true, last,
                   [&](int slot, int t, double de, double dg, double* D, int set, float pcfac) {
                     MODLB(cx, 1, slot, t, de, dg, b.FS, D, set, 0, uc, pcfac);
                   });
  if (b.NBAR > 0) {
    const float* rmat = material_set(tab.BRMAT, b.RSET);
    float pcfac = 1.0f, pcrat = 1.0f;
    if (tab.IBFORM != 0) history_factors(cx.sv, static_cast<int>(word(rmat, setw::HISTORY)), pcfac, pcrat);
    const int path = b.BARLAW == -1.0f && tab.IBSMOD == 2 ? 3 : 2;
    // IPAT counts from 1; a number outside the table skips all bars without an error.
    const bool pat = b.IPAT >= 1 && static_cast<std::size_t>(b.IPAT) <= tab.BRPAT.size();
    double B[18] = {}, Bm[18] = {};
    for (int i = 1; i <= std::min(b.NBAR, 5) && pat; ++i) {
      const auto& bp = tab.BRPAT[static_cast<std::size_t>(b.IPAT - 1)];
      // Bar heights are measured from mid-depth. With YTOP 5 and depth 20, mid-depth lies at -5,
      // so a pattern value of -8 gives yb = -13.
      const double yb = b.YTOP - depth / 2 + bp[static_cast<std::size_t>(2 * i - 2)];
      const double Ab = bp[static_cast<std::size_t>(2 * i - 1)];
      double D[4] = {}, s1 = 0, s2 = 0;
      if (mid) BMTXB(Bm, 0.5, yb, ndof, L);
      for (int t = 1; t <= ns; ++t) {
        BMTXB(B, station_xi(tab, ns, t), yb, ndof, L);
        const double w = Ab * 0.5 * L * station_wt(tab, ns, t);
        // With IBMID 1 the law runs once, on the strains at xi = 0.5, and its history goes under
        // station 1. D, s1 and s2 are declared outside the loop so the other stations reuse them,
        // each with its own B.
        if (!mid || t == 1) {
          const double* Bx = mid ? Bm : B;
          MODLB(cx, path, i, t, row_dot(Bx, 0, du, ndof) - th.eb(yb), row_dot(Bx, 1, du, ndof), b.FS, D, 0, b.RSET,
                uc, pcfac);
          // Restores the thermal part removed from de in the call, so on path 2 the stored strain
          // grows by the full B du.
          b.h.BRSTRN[t - 1][i - 1][0] += static_cast<float>(th.eb(yb));
          const double sg = b.h.BRSTAT[t - 1][i - 1][1], tu = b.h.BRSTAT[t - 1][i - 1][2];
          float* fsec = b.h.BSFORC[t - 1];
          fsec[0] += static_cast<float>(yb * Ab * sg);
          fsec[1] += static_cast<float>(Ab * sg);
          fsec[2] += static_cast<float>(Ab * tu);
          // D is fresh from MODLB here. The forces use the current thermal strain ea, whereas the
          // law was driven with eb.
          s1 = sg - D[0] * th.ea(yb);
          s2 = tu - D[1] * th.ea(yb);
        }
        add_point_force(F, B, ndof, s1, s2, w);
        if (kflag == 1) BELSTF(ndof, B, D, K, w, pcrat);
      }
    }
  }
  // Has to precede condensation, because it adds rows and columns 3 and 6 into 8 and 9, which
  // condensation then eliminates.
  if (ndof == 9 && b.INODE == 1) TRNSF(K, F, ndof, kflag == 1 ? 1 : 3);
  const int code = b.IREL, ac = code < 0 ? -code : code;
  // Six freedoms without a release leave nothing to eliminate; nine still need their internal ones
  // condensed.
  if (ndof == 6 && code == 0) return;
  if (ac < 11) {
    condense_element(b, F, K, o, kflag, code, false);
    return;
  }
  single_spring(F, K, code, kflag);
}

}  // namespace solver::plane::structural
