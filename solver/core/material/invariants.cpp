// Mean stress, deviatoric stress, Lode angle and deviatoric shape factor.
#include "solver/core/material/invariants.h"

#include <algorithm>
#include <cmath>

namespace solver::material {

// Reduces six stresses to mean and deviatoric stress, takes the Lode angle from the third
// deviatoric invariant, and uses that angle for the shape factor.
void INVRS(const float* SIG, float& PM, float& Q, float& RTHETA, float& THETA, float E) {
  PM = (SIG[0] + SIG[1] + SIG[2]) / 3.0f;
  const float d12 = SIG[0] - SIG[1], d23 = SIG[1] - SIG[2], d31 = SIG[2] - SIG[0];
  Q = std::sqrt((d12 * d12 + d23 * d23 + d31 * d31) / 2.0f +
                3.0f * (SIG[3] * SIG[3] + SIG[4] * SIG[4] + SIG[5] * SIG[5]));
  // A hydrostatic state has no Lode angle, and Q cubed divides below.
  if (Q <= 1.0e-15f) {
    RTHETA = 1.0f;
    THETA = 0.0f;
    return;
  }
  const float s1 = SIG[0] - PM, s2 = SIG[1] - PM, s3 = SIG[2] - PM;
  const float J3 = s1 * s2 * s3 + 2.0f * SIG[3] * SIG[4] * SIG[5] - s1 * SIG[4] * SIG[4] - s2 * SIG[5] * SIG[5] -
                   s3 * SIG[3] * SIG[3];
  // Rounding could carry the ratio past 1, where asin gives NaN. A single normal stress s > 0 has
  // J3 = 2 s^3 / 27, so THETA is -30 degrees.
  const float x = std::clamp(13.5f * J3 / (-(Q * Q * Q)), -1.0f, 1.0f);
  THETA = std::asin(x) / 3.0f;
  const float S = (1.0f - E * E) * (2.0f + std::cos(2.0f * THETA) + std::sqrt(3.0f) * std::sin(2.0f * THETA));
  const float num = (1.0f - E * E) * (std::sin(THETA) + std::sqrt(3.0f) * std::cos(THETA)) +
                    (2.0f * E - 1.0f) * std::sqrt((5.0f * E - 4.0f) * E + S);
  const float den = (2.0f * E - 1.0f) * (2.0f * E - 1.0f) + S;
  RTHETA = num / den;
}

}  // namespace solver::material
