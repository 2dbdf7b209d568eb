// Water law, grain and pore-fluid moduli, mixture and Biot moduli.
#include "solver/core/material/pore_fluid.h"

#include <algorithm>
#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/material/material.h"
#include "solver/core/material/props.h"

namespace solver::material {

using props::word;

// Finds the particle velocity u from P, then the shock speed us and its slope s = dUs/du; strain
// and modulus follow from these three. Density times velocity squared must come out in MPa, hence
// the scaled A: fresh water gives K0 = 0.0010028 x 1500^2, about 2256 MPa.
template <class T>
void KWEW(T P, T& K, T& EPS, std::int32_t IFLAG, T A, T C0, T C1, T C2, T X0, T C3) {
  if (P <= T(0)) {
    const T K0 = A * C0 * C0;
    if (P >= T(-0.08106f)) {
      K = K0;
      if (IFLAG == 1) EPS = P / K0;
    } else {
      // Cavitation range: the modulus falls to 0 at zero absolute pressure.
      const T e = P + T(0.101325f);
      // The divisor is 0.020265^2, the square of e at P = -0.08106, so K joins K0 there without a
      // jump.
      K = K0 * e * e / T(0.00041067015f);
      // Integral of dP/K from the -0.08106 limit, added to the strain reached at that limit.
      if (IFLAG == 1) EPS = T(-0.08106f) / K0 - (T(0.020265f) / K0) * (-(P + T(0.08106f))) / e;
    }
    return;
  }
  // Hugoniot P = A Us u with Us(u) = C0 + C1 u + C2 u^2 up to X0, slope C3 beyond.
  T u, us, s;
  const T g = C0 + C1 * X0 + C2 * X0 * X0;
  if (P > A * X0 * g) {
    const T l = (g - X0 * C3) / (T(2) * C3);
    // Positive root of C3 u^2 + (g - X0 C3) u = P/A.
    u = std::sqrt(P / (A * C3) + l * l) - l;
    us = g + C3 * (u - X0);
    s = C3;
  } else {
    // u2 is the velocity at which u/us reaches 0.02 with C2 left out: 31.25 m/s for fresh water,
    // about 49 MPa. Below it the quadratic is enough, and the cubic would get a small u as the
    // difference of values in the thousands.
    const T u2 = T(0.02f) * C0 / (T(1) - T(0.02f) * C1);
    if (P <= (C1 * u2 + C0) * A * u2) {
      const T m = C0 / (T(2) * C1);
      u = std::sqrt(P / (A * C1) + m * m) - m;
      us = C0 + C1 * u;
      s = C1;
    } else {
      // Cubic C2 u^3 + C1 u^2 + C0 u - P/A = 0 in trigonometric form.
      const T a = C1 / C2;
      const T q0 = C0 / C2 - a * a / T(3);
      // Real because C2 is negative in both constant sets, which makes q0 negative.
      const T t = std::sqrt(-q0 / T(3));
      const T arg = T(3) * (-P / (A * C2) - a * C0 / (T(3) * C2) + T(0.074074075f) * a * a * a) / (T(2) * t * q0);
      // Rounding can push arg just past 1 in magnitude, where acos gives NaN.
      const T theta = std::acos(std::clamp(arg, T(-1), T(1)));
      // The 4 pi/3 shift picks the middle of the three real roots, the one that goes to u = 0 as P
      // goes to 0.
      u = T(2) * t * std::cos(theta / T(3) + T(4.1888f)) - a / T(3);
      us = C0 + C1 * u + C2 * u * u;
      s = C1 + T(2) * C2 * u;
    }
  }
  // Tangent modulus dP/dEPS of P = A us u and EPS = u/us; at u = 0 it reduces to A C0^2, the K0 of
  // the tension side.
  K = A * us * us * (us + s * u) / (us - s * u);
  if (IFLAG == 1) EPS = u / us;
}

// The template body is visible only here, so a further scalar type needs its own instance or
// callers fail to link.
template void KWEW<float>(float, float&, float&, std::int32_t, float, float, float, float, float, float);
template void KWEW<double>(double, double&, double&, std::int32_t, double, double, double, double, double, double);

void BULKW(float P, float K0, float& KW, std::int32_t ITYPE, std::int32_t ISW, float& EV, float U) {
  if (ITYPE == 0) {
    KW = K0;
    if (ISW == 1) EV = P / K0;
    return;
  }
  if (ITYPE != 1 && ITYPE != 2) return;
  const WaterConstants& w = ITYPE == 1 ? FRESH_WATER : SEA_WATER;
  const float scale = 1.0e-6f * U;
  float K = 0.0f, eps = 0.0f;
  KWEW<float>(P * scale, K, eps, ISW, w);
  // Only the modulus is converted back to solver units; the strain has no dimension.
  KW = K / scale;
  if (ISW == 1) EV = eps;
}

void BULKG(float U, float PM, float N, float& KS, float RHO, float C, float NU, float S, float PLIM,
           std::int32_t ISW, float& EV) {
  const float pg = PM / (1.0f - N) + U;
  const float rc = RHO * C;
  const float T = std::sqrt(rc * rc + 4.0f * S * RHO * pg);
  const float D = T - rc;
  // Z is RHO Us^2 with Us = C + D/(2 RHO), so pg/Z equals particle velocity over shock speed. S is
  // never a divisor, and S = 0 is allowed.
  const float Z = (rc + D) * C + D * D / (4.0f * RHO);
  EV = pg / Z;
  if (ISW == 1) return;
  // F rises linearly to 1 at PLIM: with NU = 0.25 it is 0.556 at pg = 0 and 0.556 + 0.444 = 1 at
  // PLIM. It scales the modulus only, not EV.
  const float F = pg <= PLIM ? (1.0f + NU) / (3.0f * (1.0f - NU)) +
                                   (2.0f / 3.0f) * (1.0f - 2.0f * NU) / (1.0f - NU) * pg / PLIM
                             : 1.0f;
  // Z^2/(Z - pg dZ/dpg) is the inverse of the derivative of pg/Z.
  KS = F * Z * Z / (Z - pg * (2.0f * S * RHO / T) * (C + D / (2.0f * RHO)));
}

void SGMODL(float* SIGIP, const float* PROPS, std::int32_t IUPD, float& KS, std::int32_t ISW, float& EV,
            std::int32_t KF) {
  float n;
  if (IUPD == 0) {
    n = word(PROPS, props::POROSITY);
    SIGIP[16] = n;
  } else {
    // Reads the porosity stored in the point, so an IUPD 0 call must come first.
    n = SIGIP[16];
  }
  // Stresses are tension positive in SIGIP; pm and u are compression positive.
  const float pm = -(SIGIP[0] + SIGIP[1] + SIGIP[2]) / 3.0f;
  const float u = KF == 1 ? 0.0f : -SIGIP[6];
  if (static_cast<std::int32_t>(word(PROPS, props::GRAIN_LAW)) == 0) {
    KS = word(PROPS, props::KGRAIN);
    EV = (pm / (1.0f - n) + u) / KS;
    return;
  }
  BULKG(u, pm, n, KS, word(PROPS, props::RHO_S), word(PROPS, props::GRAIN_C), word(PROPS, props::GRAIN_NU),
        word(PROPS, props::GRAIN_S), word(PROPS, props::GRAIN_PLIM), ISW, EV);
}

namespace {

[[noreturn]] void fluid_failure(std::int32_t matno, const std::string& what) {
  throw MaterialFailure(fio::iwrite("(' Material set ',I5)", matno) + "\n" + what);
}

}  // namespace

void PWMODL(const float* SIGIP, const float* PROPS, std::int32_t /*IUPD*/, float& KW, std::int32_t ISW,
            float& EV, float PATM, std::int32_t MATNO) {
  const float u = -SIGIP[6];
  const float S = word(PROPS, props::SATURATION);
  const float w11 = word(PROPS, props::WATER_LAW);
  // The range test comes before the cast because converting an oversized float or NaN to an
  // integer is undefined; such words become type -1 and are refused below.
  const std::int32_t type = std::fabs(w11) < 1.0e9f ? static_cast<std::int32_t>(w11) : -1;
  if (type < 0 || type > 2)
    fluid_failure(MATNO, fio::iwrite("(' Pore-fluid type ',I5,' is not available (0, 1 or 2)')", type));
  if (S == 1.0f) {
    if (type == 0) {
      KW = word(PROPS, props::KW);
      EV = u / KW;
    } else {
      BULKW(u, word(PROPS, props::KW), KW, type, ISW, EV, PATM);
    }
    return;
  }
  // Partly saturated: water and a polytropic gas in series. The set converts
  // with its own unit, or with the run's when it gives none.
  const float p0 = word(PROPS, props::AIR_P0);
  const float gamma = word(PROPS, props::AIR_EXP);
  // The negated comparisons also reject NaN.
  if (!(gamma > 0.0f) || !(p0 > 0.0f))
    fluid_failure(MATNO, " Partly saturated pore fluid needs a gas exponent and an initial gas pressure above 0");
  const float U = word(PROPS, props::PATM) != 0.0f ? word(PROPS, props::PATM) : PATM;
  // One atmosphere in the set's unit plus the pore pressure; with U = 6894.8 the first term is
  // about 14.7.
  const float pabs = 101325.0f / U + u;
  float Kw, ew = 0.0f;
  if (type == 0) {
    Kw = word(PROPS, props::KW);
    if (ISW == 1) ew = u / Kw;
  } else {
    BULKW(u, word(PROPS, props::KW), Kw, type, ISW, ew, U);
    // Below the cavitation limit the water carries nothing here: S/Kw becomes infinite and KW
    // comes out 0 for S above 0.
    if (u * 1.0e-6f * U < -0.08106f) Kw = 0.0f;
    if (ISW != 1) ew = 0.0f;
  }
  const float eg = 1.0f - std::pow(p0 / pabs, 1.0f / gamma);
  // Tangent of the gas strain above: with gamma = 1 and pabs = 2 p0, eg = 0.5 and Kg = 4 p0.
  const float Kg = gamma * p0 * std::pow(pabs / p0, 1.0f + 1.0f / gamma);
  // Unless ISW is 1, ew is 0 and EV holds the gas share alone.
  EV = (1.0f - S) * eg + S * ew;
  // A dry set (S = 0) has no water share, even where the water modulus is 0.
  const float water = S == 0.0f ? 0.0f : S / Kw;
  KW = 1.0f / (water + (1.0f - S) / Kg);
}

void BULKM(float N, float KS, float KW, float KB, float& M, float& AAM, float& AM, std::int32_t ICOMPG) {
  // Same as 1/(N/KW + (1 - N)/KS), but without dividing by KW, so KW = 0 gives 0 when N is above
  // 0.
  const float kmix = KS * KW / (KW + (KS - KW) * N);
  if (ICOMPG == 0) {
    M = AAM = AM = kmix;
    return;
  }
  // KS = 10, KW = 2, N = 0.5, KB = 5 give kmix = 3.33, 1/M = 0.3 - 0.05 and M = 4; alpha = 0.5
  // then gives AAM = 1 and AM = 2.
  M = 1.0f / (1.0f / kmix - KB / (KS * KS));
  const float alpha = 1.0f - KB / KS;
  AAM = alpha * alpha * M;
  AM = alpha * M;
}

}  // namespace solver::material
