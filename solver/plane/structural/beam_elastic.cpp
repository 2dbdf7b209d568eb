// The elastic beam (BELEM_E): elastic layers, or the closed form of an
// elastic beam (BMSTIF, BMFORCE) with its end forces kept in the history;
// links and single springs.
#include <algorithm>
#include <cmath>

#include "solver/core/plane_law/props.h"
#include "solver/plane/structural/beam_steps.h"

namespace solver::plane::structural {

namespace setw = solver::plane_law::props;  // the words of a BLMAT or BRMAT set
using setw::word;

namespace {

// Row i and column j are 1-based as in the header's formulas. Storage is by columns, so at(K, 1,
// 4) is K[27].
inline double& at(double* K, int i, int j) { return K[9 * (j - 1) + (i - 1)]; }

// Either sign counts, because the sign only picks the end: 11 and -13 pass, 10 and 14 do not.
bool single_spring_code(int code) {
  const int a = code < 0 ? -code : code;
  return a >= 11 && a <= 13;
}

}  // namespace

// Each call adds its increments to the stored strain and stress, so repeating a call counts them
// twice. A changed pcfac acts on the new increment only and leaves the stress already stored as it
// was.
void MODLB_E(BeamContext& cx, int slot, int station, double de, double dg, double* D, int lset, float pcfac,
             double fs) {
  const float* set = material_set(cx.tab.BLMAT, lset);
  const double nu = word(set, setw::NU);
  double E = static_cast<double>(word(set, setw::E)) * pcfac;
  if (cx.tab.IBSMOD == 2) E = E / (1 - nu * nu);
  // G comes from the E already raised above, so with IBSMOD 2 the shear stiffens as well, by 1 /
  // 0.91 for nu = 0.3.
  const double G = std::fabs(fs) * E / (2 * (1 + nu));
  D[0] = E, D[3] = G, D[1] = D[2] = 0.0;
  float* st = cx.b.h.BLSTAT[station - 1][slot - 1];
  float* sn = cx.b.h.BLSTRN[station - 1][slot - 1];
  sn[0] = static_cast<float>(sn[0] + de);
  sn[1] = static_cast<float>(sn[1] + dg);
  st[1] = static_cast<float>(st[1] + E * de);
  st[2] = static_cast<float>(st[2] + G * dg);
  st[3] = 0.0f;
}

// Entries are set on and above the diagonal and mirrored at the end. The early returns leave a
// diagonal or a zero matrix, which needs no mirroring.
void BMSTIF(const BMELEM& b, double* K, float f) {
  std::fill(K, K + 81, 0.0);
  const int code = b.IREL, ac = code < 0 ? -code : code;
  const double E = static_cast<double>(b.EMOD) * f, A = b.AREA, I = b.AI, L = b.BLEN;
  if (code == 3) {
    at(K, 1, 1) = at(K, 4, 4) = b.SPRK[0];
    at(K, 2, 2) = at(K, 5, 5) = b.SPRK[1];
    at(K, 3, 3) = at(K, 6, 6) = b.SPRK[2];
    at(K, 1, 4) = -b.SPRK[0], at(K, 2, 5) = -b.SPRK[1], at(K, 3, 6) = -b.SPRK[2];
  } else if (single_spring_code(code)) {
    const double v[3] = {E * A / L, 12 * E * I / (L * L * L), 4 * E * I / L};
    // Code 12 gives p = 2 (v_I) and code -12 gives p = 5 (v_J). Both take v[1], the transverse
    // stiffness.
    const int p = ac - 10 + (code < 0 ? 3 : 0);
    at(K, p, p) = v[ac - 11];
    return;
  } else if (ac >= 14) {
    return;
  } else {
    const double ea = E * A / L;
    if (b.NDOF == 9) {
      const double G = E / (2 * (1 + b.PNU)), S = G * std::fabs(b.FS) * A * L, ei = E * I / L;
      // The axial factors are 7/3, 16/3, 1/3 and -8/3, those of a bar with a mid-point. Each row
      // sums to zero, so a rigid shift causes no force.
      at(K, 1, 1) = at(K, 4, 4) = 2.3333333f * ea;
      at(K, 7, 7) = 5.3333335f * ea;
      at(K, 1, 4) = 0.33333334f * ea;
      at(K, 1, 7) = at(K, 4, 7) = -2.6666667f * ea;
      // S / 3 and S / 6 integrate a shear strain varying linearly from d8 to d9. With d8 = d9 the
      // ei parts cancel and no bending remains from them.
      at(K, 8, 8) = at(K, 9, 9) = S / 3 + ei;
      at(K, 8, 9) = S / 6 - ei;
      at(K, 3, 8) = -ei, at(K, 3, 9) = ei, at(K, 6, 8) = ei, at(K, 6, 9) = -ei;
    } else {
      at(K, 1, 1) = at(K, 4, 4) = ea;
      at(K, 1, 4) = -ea;
    }
    const double k1 = 12 * E * I / (L * L * L), k2 = 6 * E * I / (L * L), k3 = 4 * E * I / L, k4 = 2 * E * I / L;
    at(K, 2, 2) = at(K, 5, 5) = k1;
    at(K, 2, 5) = -k1;
    at(K, 2, 3) = at(K, 2, 6) = k2;
    at(K, 3, 5) = at(K, 5, 6) = -k2;
    at(K, 3, 3) = at(K, 6, 6) = k3;
    at(K, 3, 6) = k4;
  }
  for (int j = 1; j <= 9; ++j)
    for (int i = j + 1; i <= 9; ++i) at(K, i, j) = at(K, j, i);
}

// Multiplies du by the matrix as BMSTIF left it, so it has to run before TRNSF or the condensation
// reshapes K.
void BMFORCE(BeamContext& cx, const double* du, const double* K, float f) {
  BMELEM& b = cx.b;
  float* acc = b.h.BEFORC;
  const int code = b.IREL, ac = code < 0 ? -code : code;
  auto k = [&](int i, int j) { return K[9 * (j - 1) + (i - 1)]; };
  if (code == 3) {
    // Only the relative movement of the ends counts: u_I = 0.03 and u_J = 0.01 with stiffness 100
    // add 2 to acc[0] and -2 to acc[3].
    const double d[3] = {du[0] - du[3], du[1] - du[4], du[2] - du[5]};
    for (int i = 0; i < 3; ++i) {
      acc[i] = static_cast<float>(acc[i] + k(i + 1, i + 1) * d[i]);
      acc[i + 3] = static_cast<float>(acc[i + 3] - k(i + 4, i + 4) * d[i]);
    }
    return;
  }
  if (single_spring_code(code)) {
    const int p = ac - 11 + (code < 0 ? 3 : 0);
    acc[p] = static_cast<float>(acc[p] + k(p + 1, p + 1) * du[p]);
    return;
  }
  // The end forces of all the element's freedoms: with nine, d7 to d9 are
  // coupled to the ends.
  for (int i = 1; i <= 6; ++i) {
    double s = 0;
    for (int j = 1; j <= b.NDOF; ++j) s += k(i, j) * du[j - 1];
    acc[i - 1] = static_cast<float>(acc[i - 1] + s);
  }
  const BeamThermal th = beam_thermal(cx, b.T[0] + b.T[1] + b.T[2]);
  if (!th.on) return;
  const double E = b.EMOD;
  acc[3] = static_cast<float>(acc[3] - th.b0 * b.AREA * E * f);
  acc[0] = -acc[3];
  acc[5] = static_cast<float>(acc[5] + th.b1 * b.AI * E * f);
  acc[2] = -acc[5] - acc[4] * b.BLEN;
}

void BELEM_E(BeamContext& cx, const double* du, double* F, double* K, int o, int kflag) {
  BMELEM& b = cx.b;
  const BeamTables& tab = cx.tab;
  const int ndof = b.NDOF, code = b.IREL, ac = code < 0 ? -code : code;
  if (code == 3) {
    const float* set = material_set(tab.BLMAT, b.LSET[0]);
    // The spring stiffnesses are the first three words of the first layer's set. They must be in
    // SPRK before BMSTIF reads them.
    std::copy(set, set + 3, b.SPRK);
  }
  const float depth = b.T[0] + b.T[1] + b.T[2];
  const BeamThermal th = beam_thermal(cx, depth);
  clear_element(b, F, K, ndof, kflag);
  const bool layered = b.FS > 0;
  LayerFactors last;
  // This runs for the closed form too, because `last` brings back the time factors that BMSTIF and
  // BMFORCE need.
  integrate_layers(cx, du, F, K, kflag, th, depth, false, layered, last,
                   [&](int slot, int t, double de, double dg, double* D, int set, float pcfac) {
                     MODLB_E(cx, slot, t, de, dg, D, set, pcfac, b.FS);
                   });
  if (!layered) {
    // Built even when kflag is 0, since BMFORCE needs the matrix for the end forces.
    BMSTIF(b, K, last.pcrat);
    BMFORCE(cx, du, K, last.pcfac);
    for (int k = 0; k < 6; ++k) F[k] = -static_cast<double>(b.h.BEFORC[k]);
    if (th.on) {
      const double E = b.EMOD;
      // The a0 and a1 terms enter F only and are not stored in BEFORC. F[0] and F[2] again follow
      // from the J end.
      F[3] = -b.h.BEFORC[3] - E * b.AREA * th.a0 * last.pcfac;
      F[0] = -F[3];
      F[5] = -b.h.BEFORC[5] + E * b.AI * th.a1 * last.pcfac;
      F[2] = -F[5] - b.BLEN * F[4];
    }
  }
  // The slope transform: the layered vector with the matrix, as in the
  // standard formulation; the closed form's end forces are already those of
  // the ends with d7 to d9 in equilibrium, so only its matrix is turned.
  if (ndof == 9 && b.INODE == 1) {
    if (layered)
      TRNSF(K, F, ndof, kflag == 1 ? 1 : 3);
    else if (kflag == 1)
      TRNSF(K, F, ndof, 2);
  }
  if (ndof == 6 && code == 0) return;
  const int kl = kflag == 1 && layered ? 1 : 0;  // the layered matrix is reshaped
  if (code == 3) {
    F[6] = F[7] = F[8] = 0.0;
    if (kl == 1) {
      double d[6];
      for (int i = 0; i < 6; ++i) d[i] = K[10 * i];
      std::fill(K, K + 81, 0.0);
      for (int i = 0; i < 6; ++i) K[10 * i] = d[i];
      for (int i = 1; i <= 3; ++i) at(K, i, i + 3) = at(K, i + 3, i) = -d[i - 1];
    }
    return;
  }
  // Codes of 11 and above skip the condensation and go to single_spring.
  if (ac < 11) {
    condense_element(b, F, K, o, kflag, code, true);
    return;
  }
  single_spring(F, K, code, kl);
}

}  // namespace solver::plane::structural
