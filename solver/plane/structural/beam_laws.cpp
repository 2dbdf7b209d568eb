/*
 * Adapts the core bar law to the beams' arguments and evaluates a fibre law on total strains.
 * NDMATB turns the constants of a material set into a cohesion and a friction angle, adds up the
 * strains and hands the sums to MATBSS for stresses and tangents. Stress follows from the total
 * strain, so the law's memory between calls is eps and the remaining tensile strength ft.
 */
#include "solver/plane/structural/beam_laws.h"

#include <algorithm>
#include <cmath>

#include "solver/core/plane_law/bar_law.h"
#include "solver/core/plane_law/props.h"

namespace solver::plane::structural {

namespace setw = solver::plane_law::props;  // the words of a BLMAT or BRMAT set

void VMISE(std::int32_t& state, double deps, double dgam, double& sig, double& tau, double E, double nu, double sy,
           double* D, int uc, double T, double fs) {
  solver::plane_law::VMISE(state, deps, dgam, sig, tau, E, nu, sy, D, T != -1.0 && (uc & 1) != 0, fs);
}

void MATBSS(int sw, double E, double G, double& ft, double c, double phi, double eps_n, double gamma,
            std::int32_t& state, double& sig_n, double& tau, double& Et, double& Gt) {
  if (sw == 0) {
    Et = E, Gt = G;
    sig_n = E * eps_n, tau = G * gamma;
    return;
  }
  if (E == 0.0) {
    // No modulus (a time factor of 0): no stress and no stiffness.
    sig_n = tau = Et = Gt = 0.0;
    state = 1;
    return;
  }
  const double s = std::sin(phi), k = std::cos(phi);
  const double fc = -2 * c * k / (1 - s), ecr = 2 * c * k / ((1 + s) * E);
  if (eps_n < fc / E) {
    sig_n = fc, Et = 0.0;
  } else if (eps_n < 0) {
    sig_n = E * eps_n, Et = E;
  } else if (eps_n < ecr) {
    // A line through the origin that reaches ft at ecr. Here ecr is above zero because eps_n is
    // not negative. With ft already 0 the branch gives no stress, so a crack stays open while the
    // caller keeps ft.
    Et = ft / ecr;
    sig_n = ft + (eps_n - ecr) * Et;
  } else {
    ft = 0.0, sig_n = 0.0, Et = 0.0;
  }
  // The first term gives back c while ft is 2 c k / (1 + s). After cracking it is 0, leaving only
  // friction under compression.
  const double tmax = std::max(0.0, (1 + s) * ft / (2 * k) - std::tan(phi) * sig_n);
  if (tmax / G > std::fabs(gamma)) {
    state = 1, Gt = G, tau = G * std::fabs(gamma);
  } else {
    state = 2, Gt = 0.0, tau = tmax;
  }
  if (gamma < 0) tau = -tau;
  if (std::fabs(gamma) < 1e-20) tau = 0.0;
}

void NDMATB(std::int32_t& state, double* eps, const double* deps, double* sig, int mode, double* D, int uc,
            double& ft, double fs, const BMCUR& c) {
  const double nu = c(setw::NU);
  const double E = mode == 2 ? c(setw::E) / (1 - nu * nu) : c(setw::E);
  const double G = std::fabs(fs) * E / (2 * (1 + nu));
  const double B = c(setw::B);
  // B = 1.2 gives sin(phi) = 3.6 / 7.2 = 0.5, so 30 degrees.
  const double phi = std::asin(3 * B / (B + 6));
  const double coh = (c(setw::A) + c(setw::C)) * (3 - std::sin(phi)) / (6 * std::cos(phi));
  eps[0] += deps[0];
  eps[2] += deps[2];
  eps[1] = eps[3] = 0.0;
  double sn = 0, tau = 0, Et = 0, Gt = 0;
  MATBSS(uc, E, G, ft, coh, phi, eps[0], eps[2], state, sn, tau, Et, Gt);
  sig[0] = sn, sig[1] = 0.0, sig[2] = tau, sig[3] = 0.0;
  D[0] = Et, D[3] = Gt, D[1] = D[2] = 0.0;
}

}  // namespace solver::plane::structural
