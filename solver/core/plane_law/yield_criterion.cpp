/*
 * Evaluates the yield function and its gradient for a stress state of three normals and one shear.
 * INVRS reduces the stresses to P, Q, G and THETA; FORMF and VECTA both start from it and add the
 * meridian k(P) that word 3 selects. VECTA repeats the G terms of INVRS to differentiate them, so
 * a change to the shape formula has to be made in both.
 */
#include "solver/core/plane_law/yield_criterion.h"

#include <cmath>

#include "solver/core/plane_law/props.h"

namespace solver::plane_law {

namespace {

enum class Meridian { constant, parabolic, linear, none };

// Word 3; the PX material reader admits -1, 0, 0.5 and 1 only, and the law
// never evaluates -1. Any other value (the 2D beam layers admit them) has
// k = 0: the surface is q = C G(theta).
Meridian meridian(const CURMAT& c) {
  if (c(props::LAW) == 0.0) return Meridian::constant;
  if (c(props::LAW) == 0.5) return Meridian::parabolic;
  if (c(props::LAW) == 1.0) return Meridian::linear;
  return Meridian::none;
}

const double SQRT3 = std::sqrt(3.0);

}  // namespace

double meridian_k(const CURMAT& c, double p) {
  switch (meridian(c)) {
    case Meridian::constant: return 1.0;
    // At zero or tensile P the root stays at sqrt(A): with A = 4 and B = 3, P = 4 gives 4 and P =
    // -4 gives 2.
    case Meridian::parabolic: return p > 0.0 ? std::sqrt(c(props::A) + c(props::B) * p) : std::sqrt(c(props::A));
    case Meridian::linear: return c(props::A) + c(props::B) * p;
    default: return 0.0;
  }
}

void INVRS(const double* STRS, double& P, double& Q, double& G, double& THETA, const CURMAT& c) {
  const double s1 = STRS[0], s2 = STRS[1], s3 = STRS[2], s4 = STRS[3];
  P = (s1 + s2 + s4) / 3.0;
  Q = std::sqrt(((s4 - s1) * (s4 - s1) + (s2 - s4) * (s2 - s4) + (s1 - s2) * (s1 - s2)) / 2.0 + 3.0 * s3 * s3);
  // The negated test also sends a NaN Q out here, before the division by Q cubed.
  if (!(Q > 1.0e-15)) {
    THETA = 0.0;
    G = 1.0;
    return;
  }
  const double d1 = s1 - P, d2 = s2 - P, d4 = s4 - P;
  const double j3 = d1 * d2 * d4 - d4 * s3 * s3;
  // Normals 60, 100, 60 without shear give Q = 40 and J3 = 4740.7, so x = -1 and THETA = -pi/6.
  double x = -13.5 * j3 / (Q * Q * Q);
  if (x > 1.0) x = 1.0;
  if (!(x >= -1.0)) x = -1.0;
  THETA = std::asin(x) / 3.0;
  const double e = c(props::ECC);
  const double a = 1.0 - e * e, b = 2.0 * e - 1.0, cc = 5.0 * e * e - 4.0 * e;
  const double u = SQRT3 * std::cos(THETA) + std::sin(THETA);
  const double t = SQRT3 * std::sin(2.0 * THETA) + std::cos(2.0 * THETA) + 2.0;
  const double w = std::sqrt(a * t + cc);
  // For e from 0.5 to 1: at THETA = -pi/6, t = u = 1 and G = 1; at pi/6, t = 4, u = 2 and G = e.
  G = (b * w + a * u) / (a * t + b * b);
}

void FORMF(const double* STRS, double& F, const CURMAT& c) {
  double p, q, g, theta;
  INVRS(STRS, p, q, g, theta, c);
  F = q - (c(props::C) + meridian_k(c, p)) * g;
}

void VECTA(const double* STRS, double* A, const CURMAT& c) {
  double p, q, g, theta;
  INVRS(STRS, p, q, g, theta, c);
  double fp = 0.0;
  switch (meridian(c)) {
    case Meridian::parabolic: {
      const double kk = p > 0.0 ? c(props::A) + c(props::B) * p : c(props::A);
      fp = -c(props::B) * g / (2.0 * std::sqrt(kk));
      break;
    }
    case Meridian::linear: fp = -c(props::B) * g; break;
    default: break;
  }
  if (q < 1.0e-15) {
    A[0] = A[1] = A[3] = fp / 3.0;
    A[2] = 0.0;
    return;
  }
  const double s1 = STRS[0], s2 = STRS[1], s3 = STRS[2], s4 = STRS[3];
  const double d1 = s1 - p, d2 = s2 - p, d4 = s4 - p;
  const double j3 = d1 * d2 * d4 - d4 * s3 * s3;
  // This is J2 / 3; added to the cofactors below it removes their mean, since a change of P alone
  // leaves J3 as it is.
  const double q2 = q * q / 9.0;
  double fq = 1.0, alpha2 = 0.0;
  const double cos3 = std::cos(3.0 * theta);
  if (std::abs(cos3) >= 1.0e-12) {
    const double e = c(props::ECC);
    const double a = 1.0 - e * e, b = 2.0 * e - 1.0, cc = 5.0 * e * e - 4.0 * e;
    const double t = SQRT3 * std::sin(2.0 * theta) + std::cos(2.0 * theta) + 2.0;
    const double w = std::sqrt(a * t + cc);
    const double den = a * t + b * b;
    const double v = SQRT3 * std::cos(2.0 * theta) - std::sin(2.0 * theta);
    const double dn = a * (std::cos(theta) - SQRT3 * std::sin(theta)) + a * b * v / w;
    const double dg = (dn - g * 2.0 * a * v) / den;
    const double ftheta = -(c(props::C) + meridian_k(c, p)) * dg;
    // THETA depends on Q as well as on J3, so dF/dQ gains a term here and alpha2 carries dF/dJ3;
    // both divide by cos3, hence the guard.
    fq = 1.0 + 13.5 * j3 * ftheta / (q * q * q * q * cos3);
    alpha2 = -4.5 * ftheta / (q * q * q * cos3);
  }
  const double alpha1 = 1.5 * fq / q;
  const double c1 = d2 * d4 + q2, c2 = d1 * d4 + q2, c4 = d1 * d2 - s3 * s3 + q2, c3 = -2.0 * s3 * d4;
  A[0] = alpha1 * d1 + alpha2 * c1 + fp / 3.0;
  A[1] = alpha1 * d2 + alpha2 * c2 + fp / 3.0;
  A[2] = 2.0 * s3 * alpha1 + alpha2 * c3;
  A[3] = alpha1 * d4 + alpha2 * c4 + fp / 3.0;
}

}  // namespace solver::plane_law
