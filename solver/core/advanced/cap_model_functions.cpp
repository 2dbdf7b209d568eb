// Class 6: functions of the mean stress that carry the expansive hardening
// and the plastic potential.
#include <algorithm>
#include <cmath>

#include "solver/core/advanced/cap_model.h"
#include "solver/core/advanced/shared_terms.h"

namespace solver::advanced {

namespace {

// The pressures P1 < P2 that bound the low-pressure laws.
void bounding_pressures(const Model6Block& B, float& P1, float& P2) {
  // At this pressure u / (1 + u) equals AFR1, where u = AMY (P - APEX) / ATMO; AFR1 = 0.8 gives u
  // = 4. Both ratios must stay below 1, with AFR1 the smaller, for P1 < P2 to hold.
  P1 = B.ATMO * B.AFR1 / ((1.0f - B.AFR1) * B.AMY) + B.APEX;
  P2 = B.ATMO * B.AFR2 / ((1.0f - B.AFR2) * B.AMY) + B.APEX;
}

float peak_work_law(const Model6Block& B, float x) {
  float W = 0.0f;
  if (B.IOPT2 == 1)
    ZLPBAR(B.WPKP, B.WPKW, x, W);
  else if (B.IOPT2 == 2)
    W = B.AWPKC * B.ATMO * std::pow(x / B.ATMO, B.AWPKE);
  return W;
}

}  // namespace

// Q0 applies up to P1 and 0.1 beyond P2, with a linear blend that meets both. For P1 = 100, P2 =
// 300 and Q0 = 0.5, P = 200 gives 0.25 + 0.05 = 0.3.
void ZHPQIBAR(const Model6Block& B, float P, float Q0, float ATMO, float APEX, float AMY, float& Q) {
  const float P1 = ATMO * B.AFR1 / ((1.0f - B.AFR1) * AMY) + APEX;
  const float P2 = ATMO * B.AFR2 / ((1.0f - B.AFR2) * AMY) + APEX;
  if (P < P1)
    Q = Q0;
  else if (P > P2)
    Q = 0.1f;
  else
    Q = ((P2 - P) / (P2 - P1)) * Q0 + ((P - P1) / (P2 - P1)) * 0.1f;
}

void ZHPAWPPK(const Model6Block& B, float P, float& WPPK) {
  float P1, P2;
  bounding_pressures(B, P1, P2);
  // A negative pressure under a fractional power would give NaN, so the power law gets a tiny
  // positive one instead.
  const float PC = P < 0.0f ? 1e-15f * B.ATMO : P;
  if (PC < P1) {
    WPPK = peak_work_law(B, B.IOPT2 == 1 ? std::max(0.0f, P) : PC);
    return;
  }
  const float W1 = peak_work_law(B, B.IOPT2 == 1 ? std::max(0.0f, P1) : P1);
  const float TAU1 = B.ATMO * B.AFR1 * B.AETA1 / (B.AMY * (1.0f - B.AEY));
  const float TAUP = (B.ATMO * B.AETA1 / (1.0f - B.AEY)) * (P / B.ATMO) / (1.0f + B.AMY * P / B.ATMO);
  // Above P1 the work at P1 is scaled by the ratio of stress magnitudes and the ratio of peak
  // shears. With APEX 0 both ratios are 1 at P1 and the two branches join.
  WPPK = std::sqrt(3.0f * (P * P + TAUP * TAUP)) * (W1 / std::sqrt(3.0f * (P1 * P1 + TAU1 * TAU1))) *
         (TAUP / TAU1);
}

void ZLPBAR(const float* WPKP, const float* WPKW, float X, float& W) {
  const float x = std::max(0.0f, X);
  // Outside the table the end interval is extended.
  int i = 3;
  if (x < WPKP[0]) {
    i = 1;
  } else {
    for (int k = 1; k <= 3; ++k)
      if (WPKP[k - 1] <= x && x < WPKP[k]) {
        i = k;
        break;
      }
  }
  // With pressures 0, 100, 200, 400 and works 0, 1, 2, 5, X = 500 uses the last interval: 2 + 300
  // x 3 / 200 = 6.5.
  W = WPKW[i - 1] + (x - WPKP[i - 1]) * (WPKW[i] - WPKW[i - 1]) / (WPKP[i] - WPKP[i - 1]);
}

void ZHPETA2(const Model6Block& B, float P, float ETA, float& ETA2, float ATMO, float AMY, int IOPT1,
             float ETA2A, float ETA2B, float ETA2C, int NTAB, const float* TABX, const float* TABY1,
             const float* TABY2, float APEX) {
  float G = 0.0f, H = 0.0f, L = 0.0f;
  // Here ETA2 is simply ETA; ZCALFUN then adjusts the flow direction through ZVDPOTM.
  if (IOPT1 == -2) {
    L = 1.0f;
  } else {
    const float P1 = ATMO * B.AFR1 / ((1.0f - B.AFR1) * AMY) + APEX;
    const float P2 = ATMO * B.AFR2 / ((1.0f - B.AFR2) * AMY) + APEX;
    auto coefficients = [&](float at) {
      if (IOPT1 == 1) {
        ZTANDS(NTAB, TABX, TABY1, TABY2, at, G, L);
        H = 0.0f;
      } else if (IOPT1 == 2) {
        G = ETA2A;
        H = ETA2B;
        L = ETA2C;
      }
    };
    if (P < P1) {
      coefficients(P);
    } else if (P <= P2) {
      // Between P1 and P2 the coefficients are frozen at P1 and faded linearly to zero; above P2
      // they stay zero and so does ETA2.
      coefficients(P1);
      const float f = (P2 - P) / (P2 - P1);
      G *= f;
      H *= f;
      L *= f;
    }
  }
  ETA2 = G + L * ETA + H * std::sqrt(std::max(0.0f, P) / ATMO);
}

void ZTANDS(int N, const float* X, const float* YA, const float* YB, float XV, float& OA, float& OB) {
  // A table of fewer than two points has no interval: one point is a
  // constant, an empty table gives 0.
  if (N < 2) {
    OA = N == 1 ? YA[0] : 0.0f;
    OB = N == 1 ? YB[0] : 0.0f;
    return;
  }
  int i;
  if (XV <= X[0]) {
    i = 1;
  } else if (XV >= X[N - 1]) {
    i = N - 1;
  } else {
    // Preset so that a value matching no interval, such as a NaN, still indexes inside the table.
    i = N - 1;
    for (int k = 1; k < N; ++k)
      if (X[k - 1] <= XV && XV < X[k]) {
        i = k;
        break;
      }
  }
  const float t = (XV - X[i - 1]) / (X[i] - X[i - 1]);
  OA = YA[i - 1] + t * (YA[i] - YA[i - 1]);
  OB = YB[i - 1] + t * (YB[i] - YB[i - 1]);
}

// Treats 3P against Y as the tangent of an angle and multiplies that angle by FAC: 1 returns the
// size of P, 0 returns 0, and 0.5 turns 45 degrees into 22.5. The sign of P is lost.
void ZVDPOTM(float& P, float Q, float J2, float FAC) {
  const float Y = std::sqrt(6.0f * J2) * Q;
  const float BETA = std::fabs(Y) >= 1e-20f ? std::atan(std::fabs(3.0f * P) / Y) : HALF_PI;
  P = Y * std::tan(BETA * FAC) / 3.0f;
}

float expansive_hardening(const Model6Block& B, float E, float p) {
  float q;
  ZHPQIBAR(B, p, B.Q0, B.ATMO, B.APEX, B.AMY, q);
  // The curve rises to AETA1 at E = 1 and would fall beyond it, which is why the kernels cap the
  // work ratio at 1. For E = 0.5 and q = 0.5 it gives about 0.91 AETA1; the minimum only trims
  // rounding.
  return std::min(B.AETA1, B.AETA1 * std::pow(E, q) * std::exp(q * (1.0f - E)));
}

}  // namespace solver::advanced
