// Duncan-Chang hyperbolic model: tables, virgin and unloading paths, the
// tension state, the hyperbolic shear modulus and the failure scaling.
#include "solver/core/material/duncan_chang.h"

#include <algorithm>
#include <cmath>

#include "solver/core/material/elastic.h"
#include "solver/core/material/hoek_brown.h"
#include "solver/core/material/invariants.h"
#include "solver/core/material/props.h"
#include "solver/core/material/soil_kit.h"

namespace solver::material {

void BBZERO(float* A, std::int32_t N) { TSZERO(A, N); }

void PRP12(const float* PROPS, float PCFAC, const MaterialStep& st, DCTables& t) {
  const float* w = PROPS - 1;  // w[k] is word k
  t.T = w[31];
  t.A = w[32];
  t.B = w[33];
  t.C0 = w[34];
  t.ECC = w[35];
  t.RF = w[36];
  t.NV = table_count(w[41]);
  t.NU_COUNT = table_count(w[82]);
  const bool k0 = st.RKO > 0.0f && st.IKOFLG == 1;
  // An at-rest ratio replaces the Poisson ratios of the tables: RKO = 0.5 gives 0.5 / 1.5 = 0.333.
  const float nu0 = st.RKO / (1.0f + st.RKO);
  for (int k = 0; k < t.NV; ++k) {
    t.EPS[k] = w[42 + k];
    t.K[k] = w[52 + k] * PCFAC;
    // P holds the pressure at the end of each segment. With K = 100, 300 and EPS = 0.01, 0.02 it
    // becomes 1 and then 1 + 300 x 0.01 = 4; ISOCOM and the initial state in MAIN12 both
    // interpolate from these sums.
    t.P[k] = k == 0 ? t.K[0] * t.EPS[0] : t.P[k - 1] + t.K[k] * (t.EPS[k] - t.EPS[k - 1]);
  }
  t.NU1 = k0 ? nu0 : w[72];
  for (int j = 0; j < t.NU_COUNT; ++j) {
    t.KU[j] = w[93 + j] * PCFAC;
    t.C[j] = w[103 + j];
    t.NUU[j] = k0 ? nu0 : w[113 + j];
  }
}

// With the segments K = 100, 300 ending at EPS = 0.01, 0.02, EV = 0.015 falls in the second and
// gives P = 1 + 300 x 0.005 = 2.5.
void ISOCOM(float EV, const DCTables& t, float& P, float& K) {
  int k = 0;
  while (k < t.NV - 1 && EV > t.EPS[k]) ++k;  // the last segment continues
  K = t.K[k];
  P = k == 0 ? t.K[0] * EV : t.P[k - 1] + t.K[k] * (EV - t.EPS[k - 1]);
}

// PMIN is the pressure at which the strength of COMQULT reaches zero: for T = 1, A + C0 + B P = 0
// gives -(A + C0) / B. With T = 0 the strength does not depend on pressure, so there is
// practically no limit. T is compared exactly.
void COMPMN(const DCTables& t, float& PMIN) {
  if (t.T == 0.0f)
    PMIN = -1.0e20f;
  else if (t.T == 0.5f)
    PMIN = -(t.A - t.C0 * t.C0) / t.B;
  else if (t.T == 1.0f)
    PMIN = -(t.A + t.C0) / t.B;
  else
    PMIN = 0.0f;
}

void COMQV(const float* S, float& Q) {
  Q = 2.1213205f * std::sqrt((S[0] * S[0] + S[1] * S[1] + S[2] * S[2] +
                              2.0f * (S[3] * S[3] + S[4] * S[4] + S[5] * S[5])) / 3.0f);
}

// The three cases are r (C0 + (A + B P)^T) for T = 0, 0.5 and 1; other exponents give no strength.
// INVRS works on compression-positive stresses, hence the sign change, and its r carries the Lode
// angle dependence.
void COMQULT(const float* SIG, float P, const DCTables& t, float& QF) {
  float cp[6];
  for (int i = 0; i < 6; ++i) cp[i] = -SIG[i];
  float pm, q, r, th;
  INVRS(cp, pm, q, r, th, t.ECC);
  if (t.T == 0.0f)
    QF = r * (t.C0 + 1.0f);
  else if (t.T == 0.5f)
    QF = r * (t.C0 + std::sqrt(std::fmax(0.0f, t.A + t.B * P)));
  else if (t.T == 1.0f)
    QF = r * (t.A + t.C0 + t.B * P);
  else
    QF = 0.0f;
}

// The first row with P >= C applies, so C must fall from row to row. With C = 10, 5, 0 a pressure
// of 7 uses the second row, and pressures below the table use the last.
void UNMOD(float P, const DCTables& t, float& G0) {
  int j = 0;
  while (j < t.NU_COUNT - 1 && !(P >= t.C[j])) ++j;
  G0 = shear_modulus(t.KU[j], t.NUU[j]);
}

void GLMOD(float G0, float Q, float QF, float RF, float& GT) {
  if (QF < 1.0e-20f) {
    GT = 0.001f * G0;
    return;
  }
  // With RF = 0.8 and Q half of QF, x is 0.6 and the tangent modulus is 0.36 G0.
  const float x = 1.0f - RF * Q / QF;
  GT = G0 * x * x;
}

void ELM12(float KT, float GT, float* D) { ELAST(KT, GT, D, 6); }

void SAV12(const float* SIG, float* SIGIP, std::int32_t N) {
  for (int i = 0; i < N && i < 6; ++i) SIGIP[i] = SIG[i];
}

bool UISOCOM(float EV, float EVMAX, DCTables& t, float& PN, float& KT, float& TSTRN) {
  float pm, kv;
  ISOCOM(EVMAX, t, pm, kv);
  const int m = t.NU_COUNT;
  int j = 0;
  while (j < m - 1 && !(pm >= t.C[j])) ++j;
  // X receives the strain at which the unloading path from (EVMAX, pm) meets each tabulated
  // pressure. For EVMAX = 0.02, pm = 4, C = 2, 0 and KU = 400 the strains are 0.015 and 0.01; EV =
  // 0.012 then lies in the second segment, with PN = 2 - 0.003 x 400 = 0.8.
  t.X[j] = EVMAX - (pm - t.C[j]) / t.KU[j];
  for (int k = j + 1; k < m; ++k) t.X[k] = t.X[k - 1] - (t.C[k - 1] - t.C[k]) / t.KU[k];
  int last = m;
  // When the peak pressure already lies in the last row, that row is continued to strain -100 so
  // that the path has a further point. This takes index m, the reason these arrays hold eleven
  // entries.
  if (j == m - 1) {
    t.X[m] = -100.0f;
    t.C[m] = t.C[m - 1] - (t.X[m - 1] + 100.0f) * t.KU[m - 1];
    t.KU[m] = t.KU[m - 1];
    t.NUU[m] = t.NUU[m - 1];
    last = m + 1;
  }
  int k = j;
  while (k < last && !(EV >= t.X[k])) ++k;
  if (k < last) {
    KT = t.KU[k];
    PN = k == j ? pm - (EVMAX - EV) * t.KU[j] : t.C[k - 1] - (t.X[k - 1] - EV) * t.KU[k];
    float pmin;
    COMPMN(t, pmin);
    if (PN > pmin) return true;
  }
  float x[12], p[12];
  int n = 0;
  x[n] = EVMAX;
  p[n++] = pm;
  for (int i = j; i < last; ++i) {
    x[n] = t.X[i];
    p[n++] = t.C[i];
  }
  TSTRN = EV - path_zero_crossing(x, p, n);
  return false;
}

// History lives in SIGIP: [13] is the volumetric strain, [12] its largest value, [9] the tension
// strain, negative while the point carries no stress, and [11] the largest q. The pressure is
// found first, then the deviator is moved from the old stresses, and the failure scaling comes
// last because it needs the new pressure.
void GDHM(float* SIGIP, const float* DEPS, std::int32_t N, DCTables& t, float& Kt, float& Gt) {
  const float dsum = DEPS[0] + DEPS[1] + DEPS[2];
  const float dev = -dsum;
  const float ev = SIGIP[13] + dev;
  SIGIP[13] = ev;
  float pn = 0.0f;
  bool zero = false;
  if (dev >= 0.0f && ev > SIGIP[12]) {
    SIGIP[12] = ev;
    ISOCOM(ev, t, pn, Kt);
    SIGIP[8] = pn;
  } else if (SIGIP[9] < 0.0f) {
    // Compression must first use up the tension strain, and only the rest builds pressure: -0.003
    // plus an increment of 0.005 leaves 0.002 times Kt.
    const float tt = SIGIP[9] + dev;
    if (tt >= 0.0f) {
      SIGIP[9] = 0.0f;
      Kt = t.KU[t.NU_COUNT - 1];
      pn = tt * Kt;
    } else {
      SIGIP[9] = tt;
      zero = true;
    }
  } else {
    float tstrn = 0.0f;
    if (!UISOCOM(ev, SIGIP[12], t, pn, Kt, tstrn)) {
      SIGIP[9] = tstrn;
      zero = true;
    }
  }
  // In the tension state all stresses and the largest q are cleared, so later shearing starts
  // afresh, while the matrix keeps the first virgin moduli instead of becoming zero.
  if (zero) {
    for (int i = 0; i < N && i < 6; ++i) SIGIP[i] = 0.0f;
    SIGIP[11] = 0.0f;
    Kt = t.K[0];
    Gt = shear_modulus(t.K[0], t.NU1);
    return;
  }

  // Deviatoric part from the stresses at the start.
  float sig0[6];
  for (int i = 0; i < 6; ++i) sig0[i] = i < N ? SIGIP[i] : 0.0f;
  const float pold = -(sig0[0] + sig0[1] + sig0[2]) / 3.0f;
  float s[6], e[6];
  for (int i = 0; i < 3; ++i) {
    s[i] = sig0[i] + pold;
    e[i] = DEPS[i] - dsum / 3.0f;
  }
  for (int i = 3; i < 6; ++i) {
    s[i] = sig0[i];
    // Shear increments are engineering strains; halving them lets 2G e serve all six components.
    e[i] = 0.5f * DEPS[i];
  }
  float qold, G0;
  COMQV(s, qold);
  UNMOD(pold, t, G0);
  float sn[6];
  for (int i = 0; i < 6; ++i) sn[i] = s[i] + 2.0f * G0 * e[i];
  float qT;
  COMQV(sn, qT);
  float M = 0.001f * G0;
  Gt = G0;
  if (qold < 0.99999f * SIGIP[11]) {
    if (qT >= SIGIP[11]) {
      // f is the share of the trial step beyond the old largest q: from 6 to 14 with a limit of 10
      // it is 0.5. The first part moves with G0, the rest with the small modulus M.
      const float f = (qT - SIGIP[11]) / (qT - qold);
      const float mod = 2.0f * G0 * (1.0f - f) + 2.0f * M * f;
      for (int i = 0; i < 6; ++i) sn[i] = s[i] + mod * e[i];
      COMQV(sn, SIGIP[11]);
      Gt = M;
    }
  } else {
    float qf;
    COMQULT(sig0, pold, t, qf);
    if (qf >= 1.0e-20f) M = G0 * (1.0f - t.RF * qold / qf) * (1.0f - t.RF * qold / qf);
    float sM[6], qM;
    for (int i = 0; i < 6; ++i) sM[i] = s[i] + 2.0f * M * e[i];
    COMQV(sM, qM);
    // At the largest q the hyperbolic modulus is used only if q does not drop. Otherwise the step
    // is unloading, and the elastic trial in sn with Gt = G0 stands.
    if (qold <= qM) {
      for (int i = 0; i < 6; ++i) sn[i] = sM[i];
      SIGIP[11] = qM;
      Gt = M;
    }
  }
  float sig[6];
  for (int i = 0; i < 3; ++i) sig[i] = sn[i] - pn;
  for (int i = 3; i < 6; ++i) sig[i] = sn[i];
  // Failure check at the new pressure and Lode angle.
  float qf, q;
  COMQULT(sig, pn, t, qf);
  COMQV(sn, q);
  if (q > qf) {
    // Only the deviator is scaled, so the pressure pn is unchanged. The largest q is reset to the
    // scaled value, and Gt becomes the hyperbola at q = q_f: RF = 0.8 leaves 0.04 of G0n.
    const float r = qf / q;
    for (float& v : sn) v *= r;
    for (int i = 0; i < 3; ++i) sig[i] = sn[i] - pn;
    for (int i = 3; i < 6; ++i) sig[i] = sn[i];
    COMQV(sn, SIGIP[11]);
    float G0n;
    UNMOD(pn, t, G0n);
    Gt = qf < 1.0e-20f ? 0.001f * G0n : G0n * (1.0f - t.RF) * (1.0f - t.RF);
  }
  SAV12(sig, SIGIP, N);
}

void MAIN12(float* SIGIP, const float* DEPS, std::int32_t IUPD, std::int32_t N, const float* PROPS, float PCFAC,
            const MaterialStep& st, float& Kt, float& Gt) {
  DCTables t;
  PRP12(PROPS, PCFAC, st, t);
  if (IUPD != 0) {
    GDHM(SIGIP, DEPS, N, t, Kt, Gt);
    return;
  }
  float sig[6];
  for (int i = 0; i < 6; ++i) sig[i] = i < N ? SIGIP[i] : 0.0f;
  const float p = -(sig[0] + sig[1] + sig[2]) / 3.0f;
  int k = 0;  // segment holding p, the last one continued
  while (k < t.NV - 1 && p > t.P[k]) ++k;
  // This inverts ISOCOM. Storing the strain as both current and largest value puts the next
  // compression step on the virgin curve.
  const float ev = k == 0 ? p / t.K[0] : t.EPS[k - 1] + (p - t.P[k - 1]) / t.K[k];
  Kt = t.K[k];
  float s[6];
  for (int i = 0; i < 6; ++i) s[i] = i < 3 ? sig[i] + p : sig[i];
  float q, G0, qf;
  COMQV(s, q);
  UNMOD(p, t, G0);
  COMQULT(sig, p, t, qf);
  GLMOD(G0, q, qf, t.RF, Gt);
  SIGIP[8] = p;
  SIGIP[9] = 0.0f;
  SIGIP[11] = q;
  SIGIP[12] = SIGIP[13] = SIGIP[14] = ev;
}

void MTPK12(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, const float* PROPS, std::int32_t N,
            float PCFAC, float PCRAT, std::int32_t /*NSTRES*/, const MaterialStep& st) {
  float deps[6];
  BBZERO(deps, 6);
  for (int i = 0; i < N && i < 6; ++i) deps[i] = DEPSIP[i];
  float Kt = 0.0f, Gt = 0.0f, D[36];
  MAIN12(SIGIP, deps, IUPD, N, PROPS, PCFAC, st, Kt, Gt);
  ELM12(Kt, Gt, D);
  SIGIP[7] = return_matrix(D, PCRAT, N, DMATIP);
}

const char* duncan_chang_set_refusal(const float* PROPS) {
  // The tables hold ten points. A NaN fails both comparisons and is refused too.
  auto count_ok = [](float w) { return w >= 1.0f && w < 11.0f; };
  using props::word;
  namespace dc = props::duncan_chang;
  if (!count_ok(word(PROPS, dc::NLOAD))) return "DUNCAN-CHANG MODEL: NUMBER OF LOADING POINTS MUST BE 1 TO 10";
  if (!count_ok(word(PROPS, dc::NUNLD))) return "DUNCAN-CHANG MODEL: NUMBER OF UNLOADING POINTS MUST BE 1 TO 10";
  return nullptr;
}

}  // namespace solver::material
