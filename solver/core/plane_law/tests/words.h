// Material words as the PX pre-processor forms them from the material cards
// (REAL PXPROP words widened into CURMAT).
#pragma once

#include <cmath>

#include "solver/core/plane_law/curmat.h"

namespace pxmat {

inline solver::plane_law::CURMAT words(float e, float nu, float sw, float a, float b, float c, float ecc, float stn = 0,
                                float sts = 0, float t = 0) {
  const float row[11] = {e, nu, sw, a, b, c, ecc, stn, sts, t, 0};
  solver::plane_law::CURMAT m;
  solver::plane_law::fill_curmat(m, row, 1.0);
  return m;
}

// MODELNO 1 (elastic), 2 (von Mises, strength sy), 3 (cone: friction angle
// phi in degrees, cohesion c, eccentricity k), 4 (Hoek-Brown m, s, sc).
inline solver::plane_law::CURMAT elastic(float e, float nu) { return words(e, nu, -1, 0, 0, 0, 0); }
inline solver::plane_law::CURMAT mises(float e, float nu, float sy) { return words(e, nu, 0, 0, 0, sy - 1, 1); }
inline solver::plane_law::CURMAT cone(float e, float nu, double phi_deg, double c, float k, float stn = 0, float sts = 0,
                               float t = 1e-10f) {
  const double phi = phi_deg * 3.1416 / 180.0, s = std::sin(phi);
  return words(e, nu, 1, 1000, static_cast<float>(6 * s / (3 - s)),
               static_cast<float>(6 * c * std::cos(phi) / (3 - s) - 1000), k, stn, sts, t);
}
inline solver::plane_law::CURMAT hoek_brown(float e, float nu, double m, double s, double sc, float k) {
  return words(e, nu, 0.5f, static_cast<float>((m * m / 36 + s) * sc * sc), static_cast<float>(m * sc),
               static_cast<float>(-m * sc / 6), k);
}

// The cone's Q on the compressive meridian at mean stress p.
inline double cone_q(double phi_deg, double c, double p) {
  const double phi = phi_deg * 3.1416 / 180.0, s = std::sin(phi);
  return 6 * (c * std::cos(phi) + p * s) / (3 - s);
}

// Compression-positive stresses on the meridians: one principal stress q
// above (compressive meridian) or below (tensile) the two equal others.
inline void compressive_meridian(double p, double q, double* s) {
  s[0] = p + 2 * q / 3, s[1] = p - q / 3, s[2] = 0, s[3] = p - q / 3;
}
inline void tensile_meridian(double p, double q, double* s) {
  s[0] = p - 2 * q / 3, s[1] = p + q / 3, s[2] = 0, s[3] = p + q / 3;
}

}  // namespace pxmat
