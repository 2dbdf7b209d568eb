// Class 6: parameters and state of a point, and the material entry.
#include <algorithm>
#include <cmath>

#include "solver/core/advanced/cap_model.h"
#include "solver/core/advanced/shared_terms.h"

namespace solver::advanced {

namespace {

// The range is tested before the cast because converting a NaN or an out-of-range float to int is
// undefined. The negated comparisons send a NaN to lo; with limits 1 and 4, 4.7 truncates to 4 and
// 5.0 is held at 4.
int bounded(float v, int lo, int hi) {
  if (!(v >= static_cast<float>(lo))) return lo;
  if (!(v < static_cast<float>(hi) + 1.0f)) return hi;
  return static_cast<int>(v);
}

}  // namespace

void ZPRPCOM(Model6Block& B, const float* PROPS, float* SIGIP, int IUPD) {
  auto w = [&](int k) { return PROPS[k - 1]; };
  B.ITMEM = static_cast<int>(w(96));
  B.NOSCAL = static_cast<int>(w(34));
  B.NODRFT = static_cast<int>(w(35));
  B.APEX = w(36);
  B.ATMO = w(37);
  B.AKE = w(38);
  B.ANE = w(39);
  B.ANU = w(40);
  B.ACAP = w(41);
  B.NHSEG = w(42);
  const int nh = bounded(B.NHSEG, 1, 4);
  for (int i = 1; i <= nh; ++i) {
    B.ACH[i - 1] = w(42 + i);
    B.APH[i - 1] = w(46 + i);
    B.WLIM[i - 1] = w(50 + i);
  }
  B.AEY = w(55);
  B.AMY = w(56);
  B.AETA1 = w(57);
  B.IOPT1 = static_cast<int>(w(58));
  if (B.IOPT1 == 2 || B.IOPT1 == -2) {
    B.ETA2A = w(59);
    B.ETA2B = w(60);
    B.ETA2C = w(61);
  } else if (B.IOPT1 == 1) {
    B.NTAB = static_cast<int>(w(69));
    // The block holds five table points, so a larger count is cut before copying and in NTAB
    // itself, which ZTANDS later uses as its bound.
    const int n = std::min(B.NTAB, 5);
    for (int i = 1; i <= n; ++i) {
      B.TABX[i - 1] = w(69 + i);
      B.TABY1[i - 1] = w(74 + i);
      B.TABY2[i - 1] = w(79 + i);
    }
    if (B.NTAB > 5) B.NTAB = 5;
  }
  B.IOPT2 = static_cast<int>(w(62));
  if (B.IOPT2 == 2) {
    B.AWPKC = w(63);
    B.AWPKE = w(64);
  } else if (B.IOPT2 == 1) {
    for (int i = 1; i <= 4; ++i) {
      B.WPKP[i - 1] = w(84 + i);
      B.WPKW[i - 1] = w(88 + i);
    }
  }
  B.Q0 = 1.0f / w(65);
  B.ARLOW = w(66);
  B.ARED0 = w(67);
  B.ARED1 = w(68);
  B.AFR1 = w(93);
  B.AFR2 = w(94);
  B.EKMIN = w(95);
  B.ZTINY = 1e-15f;
  // The model counts compression positive, hence the sign change. Shear stresses are multiplied by
  // the root of 2 and shear strains divided by it in ZARA3I, so a plain six-term product still
  // gives the work; ZSAVACC undoes the stress scaling.
  for (int k = 0; k < 3; ++k) B.ZSIG[k] = -SIGIP[k];
  for (int k = 3; k < 6; ++k) B.ZSIG[k] = -SQRT2 * SIGIP[k];
  if (IUPD != 0) {
    B.ZWC = SIGIP[11];
    B.ZPMAX = SIGIP[8];
    B.ZEVT = SIGIP[9];
    B.ZWP = SIGIP[12] > 0.0f ? SIGIP[12] : 1e-15f;
    return;
  }
  const float p = -(SIGIP[0] + SIGIP[1] + SIGIP[2]) / 3.0f;
  // The pressure at which the modulus law of ZELASTIC gives a bulk modulus of EKMIN. It keeps the
  // starting cap from shrinking to nothing at zero or tensile stress.
  const float pmin =
      B.ATMO * std::pow(3.0f * (1.0f - 2.0f * B.ANU) * B.EKMIN / (B.AKE * B.ATMO), 1.0f / B.ANE);
  const float x = 3.0f * (std::max(p, pmin) / B.ATMO) * (std::max(p, pmin) / B.ATMO);
  float Wc = 0.0f;
  // Each segment is tried with its own constants and kept if the work lies within its limit;
  // otherwise the last one stands. This is the inverse of collapse_hardening, so the cap starts at
  // the current mean stress, shear not counted.
  for (int i = 1; i <= nh; ++i) {
    Wc = B.ATMO * B.ACH[i - 1] * std::pow(x, B.APH[i - 1]);
    if (B.WLIM[i - 1] >= Wc / B.ATMO) break;
  }
  SIGIP[8] = p;
  SIGIP[11] = Wc;
  SIGIP[9] = 0.0f;
  SIGIP[12] = 1e-15f;
  B.ZWC = Wc;
  B.ZPMAX = p;
  B.ZEVT = 0.0f;
  B.ZWP = 1e-15f;
}

void ZSAVACC(Model6Block& B, float* SIGIP) {
  for (int k = 0; k < 3; ++k) SIGIP[k] = -B.ZSIG[k];
  for (int k = 3; k < 6; ++k) SIGIP[k] = -B.ZSIG[k] / SQRT2;
  SIGIP[11] = B.ZWC;
  if (B.ZWP <= 0.0f) B.ZWP = 1e-15f;
  SIGIP[8] = B.ZPMAX;
  SIGIP[9] = B.ZEVT;
  SIGIP[12] = B.ZWP;
}

void ZARA3I(Model6Block& B, const float* PROPS, float* SIGIP, const float* DEPS, int IUPD) {
  ZPRPCOM(B, PROPS, SIGIP, IUPD);
  for (int k = 0; k < 3; ++k) B.ZDEPS[k] = -DEPS[k];
  for (int k = 3; k < 6; ++k) B.ZDEPS[k] = -DEPS[k] / SQRT2;
  const int NSUB = substep_count(PROPS, DEPS);
  // ZMAIN gets the block's own increment by a writable pointer, so a change to DEPS there also
  // changes B.ZDEPS.
  ZMAIN(B, NSUB, B.ZDEPS);
  ZSAVACC(B, SIGIP);
}

bool mtpk6_update(Model6Block& B, float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD,
                  const float* PROPS, int N, float PCFAC) {
  float copy[6] = {};
  // With N below 6 the missing strain components stay zero, since the model works on six
  // throughout.
  for (int k = 0; k < N && k < 6; ++k) copy[k] = DEPSIP[k];
  ZARA3I(B, PROPS, SIGIP, copy, IUPD);
  hand_back_matrix(B.ZDEP, N, PCFAC, DMATIP);
  // Word numbers from 1: six stresses and the four state words ZSAVACC stores. The test comes
  // after the write, so a false return leaves the bad values in SIGIP and DMATIP.
  static constexpr int written[] = {1, 2, 3, 4, 5, 6, 9, 10, 12, 13};
  for (int k : written)
    if (!finite_all(SIGIP + k - 1, 1)) return false;
  return finite_all(DMATIP, N * N);
}

void MTPK6(float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD, int IFORM, const float* PROPS, int N,
           float PCFAC, float PCRAT, int NSTRES) {
  (void)IFORM;
  (void)PCRAT;
  (void)NSTRES;
  Model6Block B;
  end_unless_sound([&] { return mtpk6_update(B, SIGIP, DEPSIP, DMATIP, IUPD, PROPS, N, PCFAC); },
                   " STOP CALCULATION - NONUNIQUE MODE IN ZCALECP ", " STOP CALCULATION - NON-FINITE STATE IN MTPK6 ");
}

}  // namespace solver::advanced
