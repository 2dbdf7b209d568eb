// Engineering model: hydrostat tables, strength with softening, tension gap
// or principal-stress cut-off.
#include "solver/core/material/engineering_model.h"

#include <algorithm>
#include <cmath>

#include "solver/core/material/elastic.h"
#include "solver/core/material/hoek_brown.h"
#include "solver/core/material/props.h"
#include "solver/core/material/soil_kit.h"
#include "solver/core/material/tension_cutoff.h"

namespace solver::material {

void AZERO(float* A, std::int32_t N) { TSZERO(A, N); }

void DBLZERO(double* A, std::int32_t N) {
  for (int i = 0; i < N; ++i) A[i] = 0.0;
}

void ELMOD(float K, float G, float* D) { ELAST(K, G, D, 6); }

// SJ2 is the square root of J2. The products of normal components equal half the sum of squares
// only when S has zero trace, so S must be deviatoric: (2, -1, -1) gives J2 = 3. The absolute
// value guards the root against round-off.
void SINV2(const float* S, float& SJ2) {
  SJ2 = std::sqrt(std::fabs(S[3] * S[3] + S[4] * S[4] + S[5] * S[5] - S[0] * S[1] - S[0] * S[2] - S[1] * S[2]));
}

void FSURF(std::int32_t ISOFT, float GAMP, float EPSOFT, const float* STR, float* CUR) {
  if (ISOFT == 2) {
    // Strengths fall linearly from the first four words of STR to the last four, reached at GAMP =
    // EPSOFT. With GAMP = 0.01 and EPSOFT = 0.04, a strength of 8 with residual 4 becomes 7.
    const float f = std::min(std::fabs(GAMP) / EPSOFT, 1.0f);
    for (int i = 0; i < 4; ++i) CUR[i] = STR[i] - f * (STR[i] - STR[i + 4]);
  } else {
    for (int i = 0; i < 4; ++i) CUR[i] = STR[i];
  }
}

// I1 is compression positive. In compression the strength rises as Y + S I1 up to VM, and S = 0
// means VM throughout. In tension it falls from Y at zero to nothing at the negative tcut: Y = 2,
// tcut = -4 and I1 = -2 give 1.
void FS(float I1, const float* CUR, float& F) {
  const float tcut = CUR[0], Y = CUR[1], S = CUR[2], VM = CUR[3];
  if (I1 > 0.0f) {
    if (S == 0.0f)
      F = VM;
    else
      F = I1 <= (VM - Y) / S ? Y + S * I1 : VM;
  } else {
    if (tcut == 0.0f || I1 <= tcut)
      F = 0.0f;
    else
      F = Y - (Y / tcut) * I1;
  }
}

void HYSTAT(float EVOL, const EngTables& t, float& P, float& K, float& G) {
  int i = 0;
  while (i < t.NLOAD - 1 && EVOL > t.EVL[i]) ++i;  // the last segment continues
  K = t.BKL[i];
  G = shear_modulus(K, t.PRL[i]);
  P = i == 0 ? EVOL * K : t.PML[i - 1] + K * (EVOL - t.EVL[i - 1]);
}

// An open gap takes the strain increment first, and pressure returns only with what is left once
// it closes. Otherwise the path is rebuilt from the peak on the loading curve in every call,
// filling EVU in t. With ITENS 0 it ends in a new gap at the tension limit; with ITENS 1 the
// pressure is merely held there.
void URHSTAT(float DEV, float TCUT, EngTables& t, EngState& s, float& P, float& K, float& G) {
  const int n = t.NUNLD;
  if (t.ITENS == 0 && s.EVGAP < 0.0f) {
    s.EVGAP += DEV;
    if (s.EVGAP < 0.0f) {
      P = K = G = 0.0f;
    } else {
      K = t.BKU[n - 1];
      P = s.EVGAP * K;
      G = shear_modulus(K, t.PRU[n - 1]);
      s.EVGAP = 0.0f;
    }
    return;
  }
  float pmax, kk, gg;
  HYSTAT(s.EVMAX, t, pmax, kk, gg);
  int j = 0;
  while (j < n - 1 && !(pmax >= t.PMU[j])) ++j;
  // EVU is the strain at which the unloading path reaches each tabulated pressure, counted down
  // from the peak. The search for the row needs PMU to fall from row to row.
  t.EVU[j] = s.EVMAX - (pmax - t.PMU[j]) / t.BKU[j];
  for (int k = j + 1; k < n; ++k) t.EVU[k] = t.EVU[k - 1] - (t.PMU[k - 1] - t.PMU[k]) / t.BKU[k];
  const bool ext = j == n - 1;
  if (ext) {
    t.EVU[n] = -100.0f;
    t.PMU[n] = t.PMU[n - 1] - (t.EVU[n - 1] + 100.0f) * t.BKU[n - 1];
    t.BKU[n] = t.BKU[n - 1];
    t.PRU[n] = t.PRU[n - 1];
  }
  int k = j;
  while (k < n && !(s.EVOL >= t.EVU[k])) ++k;
  if (k < n) {
    K = t.BKU[k];
    G = shear_modulus(K, t.PRU[k]);
    P = k == j ? pmax - t.BKU[j] * (s.EVMAX - s.EVOL) : t.PMU[k - 1] - t.BKU[k] * (t.EVU[k - 1] - s.EVOL);
    // No gap forms in this variant. The mean stress is limited here, and the principal stresses
    // are cut later by TMODL2.
    if (t.ITENS == 1) {
      P = std::max(P, TCUT / 3.0f);
      return;
    }
    if (P > TCUT / 3.0f) return;
  }
  // The gap opens where the path passes zero mean stress.
  float x[12], pv[12];
  int m = 0;
  x[m] = s.EVMAX;
  pv[m++] = pmax;
  for (int i = j; i < n; ++i) {
    x[m] = t.EVU[i];
    pv[m++] = t.PMU[i];
  }
  if (ext) {
    x[m] = t.EVU[n];
    pv[m++] = t.PMU[n];
  }
  const float e0 = path_zero_crossing(x, pv, m);
  // The gap is measured from the zero-pressure strain, not from the strain at the tension limit,
  // so closing it restarts the pressure from zero.
  s.EVGAP = s.EVOL - e0;
  P = K = G = 0.0f;
}

void TMODL2(float* SIG, float K, float NU, float TCUT, std::int32_t MATFLG, float* D, std::int32_t IPSDIR) {
  double s[6], dd[36], pval[3], outv[9], dir[9];
  for (int i = 0; i < 6; ++i) s[i] = SIG[i];
  DBLZERO(dd, 36);
  const double E = 3.0 * static_cast<double>(K) * (1.0 - 2.0 * static_cast<double>(NU));
  // TCUT is a limit on I1 and negative in tension, whereas TNSCUT gets a positive tensile stress:
  // -6 becomes 2.
  const double tstr = -static_cast<double>(TCUT) / 3.0;
  std::int32_t icut = 0;
  TNSCUT(s, E, NU, tstr, MATFLG, 1000.0, 100.0, 0, dd, pval, outv, dir, icut, IPSDIR);
  for (int i = 0; i < 6; ++i) SIG[i] = static_cast<float>(s[i]);
  if (MATFLG == 1 && icut != 0)
    for (int i = 0; i < 36; ++i) D[i] = static_cast<float>(dd[i]);
}

// The pressure is updated first because the strength depends on it, then the elastic trial
// deviator is scaled back to that strength. Softening uses GAMP from the start of the step, so
// strain gained here weakens only the following step.
void AFWL(const float* DEPS, float* D, EngTables& t, EngState& s, const MaterialStep& st) {
  const float dev = -(DEPS[0] + DEPS[1] + DEPS[2]);
  float de[6];
  for (int i = 0; i < 3; ++i) de[i] = DEPS[i] + dev / 3.0f;
  for (int i = 3; i < 6; ++i) de[i] = DEPS[i];
  const float pold = -(s.sig[0] + s.sig[1] + s.sig[2]) / 3.0f;
  float sd[6];
  for (int i = 0; i < 3; ++i) sd[i] = s.sig[i] + pold;
  for (int i = 3; i < 6; ++i) sd[i] = s.sig[i];
  float cur[4];
  FSURF(t.ISOFT, s.GAMP, t.EPSOFT, t.STR, cur);
  const float tcut = cur[0];
  s.EVOL += dev;
  float p, K, G;
  // Only a new largest strain follows the loading curve; reloading below it stays on the unloading
  // path.
  if (dev >= 0.0f && s.EVOL > s.EVMAX) {
    s.EVMAX = s.EVOL;
    HYSTAT(s.EVOL, t, p, K, G);
    s.PMMAX = p;
  } else {
    URHSTAT(dev, tcut, t, s, p, K, G);
  }
  float strength;
  FS(3.0f * p, cur, strength);
  for (int i = 0; i < 3; ++i) sd[i] += 2.0f * G * de[i];
  for (int i = 3; i < 6; ++i) sd[i] += G * de[i];
  float sj2;
  SINV2(sd, sj2);
  float Gm = G;
  if (sj2 - strength > 0.0f && sj2 > 0.0f) {
    const float r = strength / sj2;
    // The part of the deviator scaled away, divided by 2G, is added to GAMP as plastic strain from
    // the normal components. While a gap is open G is 0, and this test avoids the division.
    if (2.0f * G > 1.0e-15f) {
      const float px = (1.0f - r) * sd[0] / (2.0f * G), py = (1.0f - r) * sd[1] / (2.0f * G),
                  pz = (1.0f - r) * sd[2] / (2.0f * G);
      s.GAMP += std::sqrt(px * px + py * py + pz * pz);
      if (t.ITENS != 1) Gm = G / 100.0f;
    }
    for (float& v : sd) v *= r;
  }
  for (int i = 0; i < 3; ++i) s.sig[i] = sd[i] - p;
  for (int i = 3; i < 6; ++i) s.sig[i] = sd[i];
  ELMOD(K, Gm, D);
  // MATFLG 0 means the cut changes the stresses only; D stays as ELMOD formed it.
  if (t.ITENS == 1) TMODL2(s.sig, t.BKU[t.NUNLD - 1], t.PRU[t.NUNLD - 1], tcut, 0, D, st.IPSDIR);
}

void PRP2(std::int32_t offset, const float* PROPS, float* SIGIP, std::int32_t N, float* D, std::int32_t IUPD,
          float PCFAC, const MaterialStep& st, EngTables& t, EngState& s) {
  // The shift lets the code index by word number: with offset 30, w[31] is PROPS[30].
  const float* w = PROPS + offset - 31;  // w[31] is word 31
  t.ISOFT = static_cast<std::int32_t>(w[31]);
  t.EPSOFT = w[32];
  for (int i = 0; i < 8; ++i) t.STR[i] = w[33 + i];
  t.NLOAD = table_count(w[41]);
  t.NUNLD = table_count(w[82]);
  const bool k0 = st.RKO > 0.0f && st.IKOFLG == 1;
  const float nu0 = st.RKO / (1.0f + st.RKO);
  for (int i = 0; i < t.NLOAD; ++i) {
    t.EVL[i] = w[42 + i];
    t.BKL[i] = w[52 + i] * PCFAC;
    t.PRL[i] = k0 ? nu0 : w[72 + i];
    t.PML[i] = i == 0 ? t.BKL[0] * t.EVL[0] : t.PML[i - 1] + t.BKL[i] * (t.EVL[i] - t.EVL[i - 1]);
  }
  for (int i = 0; i < t.NUNLD; ++i) {
    t.BKU[i] = w[93 + i] * PCFAC;
    t.PMU[i] = w[103 + i];
    t.PRU[i] = k0 ? nu0 : w[113 + i];
  }
  // The gap variant applies only when the last unloading pressure equals a third of the tension
  // limit exactly. Otherwise the last point is pushed to -1e20, so the unloading path runs on far
  // into tension and TMODL2 does the cutting.
  t.ITENS = t.PMU[t.NUNLD - 1] != t.STR[0] / 3.0f ? 1 : 0;
  if (t.ITENS == 1) t.PMU[t.NUNLD - 1] = -1.0e20f;

  for (int i = 0; i < 6; ++i) s.sig[i] = i < N ? SIGIP[i] : 0.0f;
  s.PMMAX = SIGIP[8];
  s.EVGAP = SIGIP[9];
  s.GAMP = SIGIP[11];
  s.EVMAX = SIGIP[12];
  s.EVOL = SIGIP[13];
  if (IUPD != 0) return;

  // Initial state on the loading curve at the current mean stress.
  const float p0 = -(s.sig[0] + s.sig[1] + s.sig[2]) / 3.0f;
  int k = 0;  // segment index, the last one continued
  while (k < t.NLOAD - 1 && p0 > t.PML[k]) ++k;
  // This inverts HYSTAT. With moduli 100 and 300 and a first point at strain 0.01, p0 = 2.5 gives
  // 0.01 + 1.5/300 = 0.015.
  const float ev0 = k == 0 ? p0 / t.BKL[0] : t.EVL[k - 1] + (p0 - t.PML[k - 1]) / t.BKL[k];
  const float K = t.BKL[k];
  const float G = shear_modulus(K, t.PRL[k]);
  SIGIP[8] = p0;
  SIGIP[9] = 0.0f;
  SIGIP[11] = 0.0f;
  // Equal current and largest strains put the next compression step on the loading curve.
  // SIGIP[14] is written only here and keeps the initial strain, as SAV2 leaves it alone.
  SIGIP[12] = SIGIP[13] = SIGIP[14] = ev0;
  ELMOD(K, G, D);
}

void SAV2(const EngState& s, float* SIGIP, std::int32_t N) {
  for (int i = 0; i < N && i < 6; ++i) SIGIP[i] = s.sig[i];
  SIGIP[8] = s.PMMAX;
  SIGIP[9] = s.EVGAP;
  SIGIP[11] = s.GAMP;
  SIGIP[12] = s.EVMAX;
  SIGIP[13] = s.EVOL;
}

void MAIN2(std::int32_t offset, const float* PROPS, float* SIGIP, std::int32_t N, const float* DEPS, float* D,
           std::int32_t IUPD, float PCFAC, const MaterialStep& st) {
  EngTables t;
  EngState s;
  PRP2(offset, PROPS, SIGIP, N, D, IUPD, PCFAC, st, t, s);
  // PRP2 has already written the initial state and D. Running SAV2 now would overwrite them with
  // the history words read before that.
  if (IUPD == 0) return;
  AFWL(DEPS, D, t, s, st);
  SAV2(s, SIGIP, N);
}

void MTPK2(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, const float* PROPS, std::int32_t N,
           float PCFAC, float PCRAT, std::int32_t /*NSTRES*/, const MaterialStep& st) {
  float deps[6], D[36];
  AZERO(deps, 6);
  for (int i = 0; i < N && i < 6; ++i) deps[i] = DEPSIP[i];
  MAIN2(30, PROPS, SIGIP, N, deps, D, IUPD, PCFAC, st);
  SIGIP[7] = return_matrix(D, PCRAT, N, DMATIP);
}

const char* engineering_set_refusal(const float* PROPS) {
  using props::word;
  namespace eng = props::engineering;
  auto count_ok = [](float w) { return w >= 1.0f && w < 11.0f; };
  if (!count_ok(word(PROPS, eng::NLOAD))) return "ENGINEERING MODEL: NUMBER OF LOADING POINTS MUST BE 1 TO 10";
  if (!count_ok(word(PROPS, eng::NUNLD))) return "ENGINEERING MODEL: NUMBER OF UNLOADING POINTS MUST BE 1 TO 10";
  const std::int32_t isoft = static_cast<std::int32_t>(word(PROPS, eng::ISOFT));
  if (isoft != 1 && isoft != 2) return "ENGINEERING MODEL: ISOFT MUST BE 1 OR 2";
  // FSURF divides by EPSOFT only with ISOFT 2, so it is checked only then; the negated comparison
  // also refuses NaN.
  if (isoft == 2 && !(word(PROPS, eng::EPSOFT) > 0.0f))
    return "ENGINEERING MODEL: EPSOFT MUST BE POSITIVE WITH ISOFT = 2";
  return nullptr;
}

}  // namespace solver::material
