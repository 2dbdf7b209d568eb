/*
 * Evaluates closed formulas on their arguments alone, with no state kept between calls: strain
 * increments become viscous pressures, freedom increments become a pore-pressure change, and that
 * change becomes a record's new pressure.
 */
#include "solver/plane/continuum/coupled.h"

#include <cmath>

namespace solver::plane::continuum {

BulkViscosity ep_bulk_viscosity(int KS, int KF, float dev, float rho, float Mp, float K, float sigma_m, float n0,
                                float volume_ratio, float ELLEN, float DT, float QBVIS, float LBVIS) {
  BulkViscosity v;
  if (QBVIS == 0.0f && LBVIS == 0.0f) return v;
  float q2 = 0.0f;
  if (dev < 0.0f) {
    const float q = QBVIS * ELLEN * dev;
    // Squaring loses the sign of dev, so the minus makes the pressure compressive again: rho 2,
    // QBVIS 1, ELLEN 1, dev -0.1 and DT 0.1 give -2.
    q2 = -rho * q * q / (DT * DT);
  }
  const float linear = LBVIS * ELLEN * dev * rho;
  if (KS == -1) {
    v.QVISC = q2;
    if (KF != 1 && K + Mp != 0.0f) v.QVISF = Mp / (K + Mp) * q2;
  } else if (KF == 1) {
    v.QVISC = q2;
    if (rho > 0.0f) v.QVISC += linear * std::sqrt(std::fabs(sigma_m) * (1.0f - n0) * volume_ratio / rho) / DT;
  } else {
    const float C = K + Mp;
    v.QVISC = q2;
    if (C > 0.0f && rho > 0.0f) v.QVISC += linear * std::sqrt(C / rho) / DT;
    if (C != 0.0f) v.QVISF = Mp / C * v.QVISC;
  }
  return v;
}

float tp_bulk_viscosity(int KS, float dev, float rho, float K, float ELLEN, float DT, float QBVIS, float LBVIS) {
  float c2 = 0.0f, c1 = 0.0f;
  if (dev < 0.0f) {
    const float q = QBVIS * ELLEN;
    c2 = rho * q * q * std::fabs(dev) / (DT * DT);
  }
  if (KS != -1 && K > 0.0f && rho > 0.0f) c1 = LBVIS * ELLEN * rho * std::sqrt(K / rho) / DT;
  return c2 + c1;
}

float pore_pressure_increment(const float* DIVB, const float* du, const float* dw, float M, float aM, int ndof) {
  float dp = 0.0f;
  for (int i = 0; i < ndof; ++i) dp += DIVB[i] * (aM * du[i] + M * dw[i]);
  return dp;
}

float updated_pore_pressure(float p, float dp, int NLNR, float P20) {
  const float q = p + dp;
  // With NLNR set, p = -5 and dp = 7 sum to 2, which is tension, so |P20| is returned; a sum of
  // exactly 0 is replaced too.
  return NLNR != 0 && q >= 0.0f ? std::fabs(P20) : q;
}

}  // namespace solver::plane::continuum
