// Class 5: parameters and initial state, and the material entry.
#include <algorithm>
#include <cmath>

#include "solver/core/advanced/shared_terms.h"
#include "solver/core/advanced/single_hardening.h"

namespace solver::advanced {

namespace {

// The segment of a mean stress on the isotropic path: the first i with
// PLIM5(i) >= p, never beyond NHSEG.
int pressure_segment(const Model5Block& B, int nh, float p) {
  for (int i = 1; i < nh; ++i)
    if (B.PLIM5[i - 1] >= p) return i;
  return nh;
}

// Turns the PROPS count into a loop bound from 1 to 5. The negated comparison also sends NaN to 1,
// and taking the minimum before the cast keeps a huge value from overflowing the int. So 2.9 gives
// 2, 7 gives 5 and 0 gives 1.
int segment_count(float nhseg) {
  if (!(nhseg >= 1.0f)) return 1;
  return std::min(5, static_cast<int>(std::min(nhseg, 5.0f)));
}

}  // namespace

// Integrates the elastic volumetric strain from zero to PEND with ten midpoint strips, each adding
// dp over the bulk modulus at its midpoint. For PEND = 100 the midpoints are 5, 15, ..., 95.
// PFLOOR bounds the modulus from below, since with a positive ANE the power would grow without
// limit near zero stress.
void EVESTRN(float AKE, float ANE, float ANU, float ATMO, float PEND, float& EVE, float PFLOOR) {
  const float dp = PEND / 10.0f;
  float m = 0.5f * dp;
  EVE = 0.0f;
  for (int k = 1; k <= 10; ++k) {
    EVE += 3.0f * (1.0f - 2.0f * ANU) / (AKE * ATMO) * std::pow(std::max(PFLOOR, m) / ATMO, -ANE) * dp;
    m += dp;
  }
}

// The plastic counterpart, over one hardening segment. The integrand is the derivative of the
// isotropic work law ATMO * ACH * (3p/ATMO)^APH divided by p.
void EVPSTRN(float ATMO, float ACH, float APH, float PSTART, float PEND, float& EVP, float PFLOOR) {
  const float dp = (PEND - PSTART) / 10.0f;
  float m = PSTART + 0.5f * dp;
  EVP = 0.0f;
  for (int k = 1; k <= 10; ++k) {
    // A strip counts whole or not at all, by its midpoint. From 100 to 200 with PFLOOR = 150, only
    // the five midpoints 155 to 195 contribute.
    if (m >= PFLOOR) EVP += 9.0f * ACH * APH / ATMO * std::pow(3.0f * m / ATMO, APH - 2.0f) * dp;
    m += dp;
  }
}

void PRP5(Model5Block& B, const float* PROPS, float* SIGIP, int IUPD) {
  auto w = [&](int k) { return PROPS[k - 1]; };
  B.TINY5 = 1e-15f;
  B.NOSCAL = static_cast<int>(w(34));
  B.NODRFT = static_cast<int>(w(35));
  B.APEX = w(36);
  B.ATMO = w(37);
  B.AKE = w(38);
  B.ANE = w(39);
  B.ANU = w(40);
  B.NHSEG = w(41);
  const int nh = segment_count(B.NHSEG);
  for (int i = 1; i <= nh; ++i) {
    B.ACH[i - 1] = w(41 + i);
    B.APH[i - 1] = w(46 + i);
    B.WLIM[i - 1] = w(51 + i);
  }
  B.AK = w(57);
  B.AMY = w(58);
  B.AETA1 = w(59);
  B.APSI1 = w(60);
  B.APSI2 = w(61);
  B.AMUP = w(62);
  B.AHYLD = w(63);
  B.AALFA = w(64);
  B.ARLOW = w(65);
  B.ARED0 = w(66);
  B.ARED1 = w(67);
  const float APC0 = w(68);
  const float E0 = B.AKE * B.ATMO * std::pow(APC0 / B.ATMO, B.ANE);
  B.EKREF = E0 / (3.0f * (1.0f - 2.0f * B.ANU));
  // The block takes compression as positive, hence the sign change. The factor SQRT2 on the shears
  // lets a plain six-term dot product act as the full tensor product; SAV5 undoes both.
  for (int k = 0; k < 3; ++k) B.SIG5[k] = -SIGIP[k];
  for (int k = 3; k < 6; ++k) B.SIG5[k] = -SQRT2 * SIGIP[k];

  if (IUPD == 0) {
    if (nh == 1) {
      B.PLIM5[0] = 1e35f;
    } else {
      // Inverts the work law at each segment's upper work limit. With ACH = 0.001, APH = 2 and
      // WLIM = 0.1 the ratio is 100, the exponent 2/2 = 1, and the limit is 10 * ATMO / 3. The
      // last segment has no upper limit.
      for (int i = 1; i < nh; ++i)
        B.PLIM5[i - 1] = (B.ATMO / 3.0f) *
                         std::pow(10.0f, (std::log10(B.WLIM[i - 1]) - std::log10(B.ACH[i - 1])) / B.APH[i - 1]);
    }
    const float FPS = yield_stress_term(B, B.SIG5);
    auto Dj = [&](int j) { return B.ACH[j - 1] / std::pow(3.0f + 27.0f * B.APSI1, B.APH[j - 1] / B.AHYLD); };
    // The mean stress on the isotropic axis that has the same yield value as the current stress,
    // using segment j's constants.
    auto peq = [&](int j) {
      return (B.ATMO / 3.0f) *
             std::pow(std::pow(FPS, B.APH[j - 1] / B.AHYLD) * Dj(j) / B.ACH[j - 1], 1.0f / B.APH[j - 1]);
    };
    const float p = (B.SIG5[0] + B.SIG5[1] + B.SIG5[2]) / 3.0f;
    float pc, K, EV, E;
    // If APC0 exceeds that equivalent pressure, the point starts inside the yield surface with the
    // work belonging to APC0. Otherwise it starts on the surface, and the work comes from its own
    // stress.
    if (APC0 > peq(1)) {
      B.WP5 = B.ATMO * B.ACH[0] * std::pow(3.0f * APC0 / B.ATMO, B.APH[0]);
      B.IYIELD = 0.0f;
      pc = APC0;
      K = B.EKREF;
      EV = p / B.EKREF;
      E = E0;
    } else {
      const int k = pressure_segment(B, nh, p);
      float EVE;
      EVESTRN(B.AKE, B.ANE, B.ANU, B.ATMO, p, EVE, APC0);
      EV = EVE;
      // Adds the plastic strain segment by segment, because ACH and APH change at each limit. For
      // k = 3 the ranges are 0 to PLIM5[0], PLIM5[0] to PLIM5[1], and PLIM5[1] to p.
      for (int j = 1; j <= k; ++j) {
        const float a = j == 1 ? 0.0f : B.PLIM5[j - 2];
        const float b = j < k ? B.PLIM5[j - 1] : p;
        float EVP;
        EVPSTRN(B.ATMO, B.ACH[j - 1], B.APH[j - 1], a, b, EVP, APC0);
        EV += EVP;
      }
      // The tangent compliance is the sum of the elastic and plastic ones, taken at p itself and
      // not averaged over the path.
      K = 1.0f / (3.0f * (1.0f - 2.0f * B.ANU) / (B.AKE * B.ATMO) * std::pow(std::max(APC0, p) / B.ATMO, -B.ANE) +
                  9.0f * B.ACH[k - 1] * B.APH[k - 1] / B.ATMO * std::pow(3.0f * p / B.ATMO, B.APH[k - 1] - 2.0f));
      E = 3.0f * (1.0f - 2.0f * B.ANU) * K;
      pc = peq(k);
      const int m = pressure_segment(B, nh, pc);
      B.WP5 = B.ATMO * std::pow(FPS, B.APH[m - 1] / B.AHYLD) * Dj(m);
      B.IYIELD = 1.0f;
    }
    SIGIP[8] = pc;
    SIGIP[11] = B.WP5;
    SIGIP[9] = 0.0f;
    SIGIP[7] = K;
    SIGIP[13] = EV;
    SIGIP[14] = EV;
    SIGIP[17] = B.IYIELD;
    // An initial call never reaches MAIN5, so the matrix handed back has to be filled here.
    ACEMX(E, B.ANU, B.DEP5);
  }
  // From here on an initial call reads back the words it has just stored. The work must stay
  // positive because CALEP divides by it, and COMPHD needs it to pick the segment.
  B.WP5 = SIGIP[11] > 0.0f ? SIGIP[11] : B.TINY5;
  COMPHD(B);
  B.PMAX5 = SIGIP[8];
  B.EVT5 = SIGIP[9];
  B.IYIELD = SIGIP[17];
}

void SAV5(Model5Block& B, float* SIGIP, const float* DEPS) {
  for (int k = 0; k < 3; ++k) SIGIP[k] = -B.SIG5[k];
  for (int k = 3; k < 6; ++k) SIGIP[k] = -B.SIG5[k] / SQRT2;
  SIGIP[11] = B.WP5;
  if (B.WP5 <= 0.0f) B.WP5 = B.TINY5;
  SIGIP[8] = B.PMAX5;
  SIGIP[9] = B.EVT5;
  // DEPS counts extension as positive, so subtracting it accumulates compression on top of the
  // start value from PRP5.
  SIGIP[13] = SIGIP[13] - DEPS[0] - DEPS[1] - DEPS[2];
  SIGIP[17] = B.IYIELD;
}

void ARA3I(Model5Block& B, const float* PROPS, float* SIGIP, const float* DEPS, int IUPD) {
  PRP5(B, PROPS, SIGIP, IUPD);
  if (IUPD == 0) return;
  for (int k = 0; k < 3; ++k) B.DEPS5[k] = -DEPS[k];
  // Shears are divided by SQRT2 here although the stresses were multiplied by it: the incoming
  // shear strains are engineering ones, twice the tensor component, and this keeps stress times
  // strain increment equal to the work.
  for (int k = 3; k < 6; ++k) B.DEPS5[k] = -DEPS[k] / SQRT2;
  const int NSUB = substep_count(PROPS, DEPS);
  MAIN5(B, NSUB, B.DEPS5);
  // SAV5 gets the caller's DEPS and not B.DEPS5, which ELASTIC may have shortened while closing an
  // open point.
  SAV5(B, SIGIP, DEPS);
}

bool mtpk5_update(Model5Block& B, float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD,
                  const float* PROPS, int N, float PCFAC) {
  B.IPB5 = 30;
  // Components beyond N stay zero, so the six-component kernels also serve smaller problems.
  float copy[6] = {};
  for (int k = 0; k < N && k < 6; ++k) copy[k] = DEPSIP[k];
  ARA3I(B, PROPS, SIGIP, copy, IUPD);
  hand_back_matrix(B.DEP5, N, PCFAC, DMATIP);
  float bulk = 0.0f;
  for (int j = 0; j < 3 && j < N; ++j)
    for (int i = 0; i < 3 && i < N; ++i) bulk += DMATIP[j * N + i];
  // The mean of the nine normal terms is the bulk modulus for an isotropic matrix: (9 lambda + 6
  // G) / 9 = lambda + 2G/3. It replaces the value PRP5 stored on an initial call.
  SIGIP[7] = bulk / 9.0f;
  // Every word this call may have written, and the matrix.
  static constexpr int written[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 14, 15, 18};
  for (int k : written)
    if (!finite_all(SIGIP + k - 1, 1)) return false;
  return finite_all(DMATIP, N * N);
}

void MTPK5(float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD, const float* PROPS, int N,
           float PCFAC, float PCRAT, int NSTRES) {
  (void)PCRAT;
  (void)NSTRES;
  Model5Block B;
  end_unless_sound([&] { return mtpk5_update(B, SIGIP, DEPSIP, DMATIP, IUPD, PROPS, N, PCFAC); },
                   " STOP CALCULATION - NONUNIQUE MODE IN CALEUP ", " STOP CALCULATION - NON-FINITE STATE IN MTPK5 ");
}

}  // namespace solver::advanced
