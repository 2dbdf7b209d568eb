// Wilson's theta on one degree of freedom (stiffness k, mass m) under a
// held load F, from its textbook form: linear acceleration over the
// extended step tau = theta dt with the load extrapolated to it, the real
// step's acceleration interpolated from the extended one. The solvers start
// from a load of 0 at t = 0 (R(0) = 0 in the first cycle, F from dt on).
// Returns u at the end of steps 0 to n (u[0] = 0), in double precision.
#pragma once

#include <vector>

namespace e2e {

inline std::vector<double> wilson_displacements(double k, double m, double F, double dt, double theta, double beta,
                                                double gamma, int n) {
  const double tau = theta * dt, b2 = beta * tau * tau;
  std::vector<double> u(static_cast<std::size_t>(n) + 1, 0.0);
  double v = 0, a = 0;
  for (int i = 0; i < n; ++i) {
    const double un = u[static_cast<std::size_t>(i)];
    const double Rn = i == 0 ? 0.0 : F, Rtau = Rn + theta * (F - Rn);
    const double du = (Rtau - k * un + m * (tau * v + (0.5 - beta) * tau * tau * a) / b2) / (k + m / b2);
    const double atau = (du - tau * v - (0.5 - beta) * tau * tau * a) / b2;
    const double an = a + (atau - a) / theta;
    u[static_cast<std::size_t>(i) + 1] = un + dt * v + dt * dt * ((0.5 - beta) * a + beta * an);
    v += dt * ((1 - gamma) * a + gamma * an);
    a = an;
  }
  return u;
}

}  // namespace e2e
