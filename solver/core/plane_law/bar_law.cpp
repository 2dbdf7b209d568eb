#include "solver/core/plane_law/bar_law.h"

#include <algorithm>
#include <cmath>

namespace solver::plane_law {

void VMISE(std::int32_t& STATUS, double DEPS, double DGAM, double& SIG, double& TAU, double E, double NU, double SY,
           double* D, bool YIELDS, double SHF) {
  const double kg = std::fabs(SHF) * E * 0.5 / (1.0 + NU);
  const double dst = E * DEPS, dtt = kg * DGAM;
  const double st = SIG + dst, tt = TAU + dtt;
  if (!YIELDS || st * st + 3.0 * tt * tt - SY * SY < 0.0) {
    STATUS = 1;
    SIG = st, TAU = tt;
    D[0] = E;
    D[1] = D[2] = 0.0;
    D[3] = kg;
    return;
  }
  // The elastic fraction: from inside the surface to it; from the surface
  // (or past it) none when the increment loads, but the whole way across
  // to the far side when it unloads (B < 0), which is elastic, provided the
  // far side lies within the increment (an unloading increment smaller than
  // the drift outside the surface has its crossing far beyond it).
  const double f0 = SIG * SIG + 3.0 * TAU * TAU - SY * SY;
  const double A = dst * dst + 3.0 * dtt * dtt;
  const double B = (SIG * dst + 3.0 * TAU * dtt) / A;
  double alpha = 0.0;
  if (f0 < 0.0) {
    alpha = std::sqrt(std::max(B * B - f0 / A, 0.0)) - B;
  } else if (B < 0.0) {
    const double far = std::sqrt(std::max(B * B - f0 / A, 0.0)) - B;
    if (far <= 1.0) alpha = far;
  }
  SIG += alpha * dst;
  TAU += alpha * dtt;
  STATUS = 2;
  const double de = (1.0 - alpha) * DEPS / 100.0, dg = (1.0 - alpha) * DGAM / 100.0;
  for (int n = 0; n < 100; ++n) {
    VDPMX(SIG, TAU, E, NU, SY, D, SHF);
    const double ds = D[0] * de + D[2] * dg, dt = D[1] * de + D[3] * dg;
    SIG += ds;
    TAU += dt;
  }
}

void VDPMX(double SIG, double TAU, double E, double NU, double SY, double* D, double SHF) {
  const double dxx = SIG - SIG / 3.0, dyy = -SIG / 3.0, dzz = -SIG / 3.0;
  const double a1 = (1.0 - NU) / (1.0 - 2.0 * NU), a2 = NU / (1.0 - 2.0 * NU), c = 1.5 / (SY * SY);
  const double g2 = E / (1.0 + NU);
  // Order xx, xy, yy, zz.
  double M[4][4];
  M[0][0] = a1 - c * dxx * dxx;
  M[0][1] = -c * dxx * TAU;
  M[0][2] = a2 - c * dxx * dyy;
  M[0][3] = a2 - c * dxx * dzz;
  M[1][1] = 0.5 - c * TAU * TAU;
  M[1][2] = -c * dyy * TAU;
  M[1][3] = -c * dzz * TAU;
  M[2][2] = a1 - c * dyy * dyy;
  M[2][3] = a2 - c * dyy * dzz;
  M[3][3] = a1 - c * dzz * dzz;
  for (int i = 0; i < 4; ++i)
    for (int j = i; j < 4; ++j) {
      M[i][j] *= g2;
      M[j][i] = M[i][j];
    }
  for (int n = 3; n >= 2; --n)
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) M[a][b] -= M[n][b] * M[n][a] / M[n][n];
  D[0] = M[0][0];
  D[2] = M[0][1] * std::fabs(SHF);
  D[1] = D[2];
  D[3] = M[1][1];
}

}  // namespace solver::plane_law
