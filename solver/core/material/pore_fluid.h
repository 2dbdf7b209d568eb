// Pore-fluid and grain moduli of the coupled formulations.
//
// The water law works in MPa and m/s; a pressure P in solver units is
// P x 1e-6 x U in MPa, with U the pascals per solver pressure unit. These
// routines never change the run's PATM: a partly saturated set converts with
// its own PROPS(19), or with the run's PATM when that word is 0.
#pragma once

#include <cstdint>

namespace solver::material {

// Constant sets of the water law (PROPS(11) 1 fresh, 2 sea water).
struct WaterConstants {
  float A, X0, C0, C1, C2, C3;  // density, limit particle velocity, Hugoniot coefficients, slope beyond X0
};
inline constexpr WaterConstants FRESH_WATER{0.0010028f, 4000.0f, 1500.0f, 2.0f, -0.000107f, 1.144f};
inline constexpr WaterConstants SEA_WATER{0.001026f, 3919.0f, 1522.0f, 1.95f, -0.0000672f, 1.022f};

// Water law at pressure P (MPa, compression positive): bulk modulus K (MPa)
// and, when IFLAG is 1, volumetric strain EPS. Single precision as the solver
// uses it; the double instance serves checks of the formulas.
template <class T>
void KWEW(T P, T& K, T& EPS, std::int32_t IFLAG, T A, T C0, T C1, T C2, T X0, T C3);
template <class T>
void KWEW(T P, T& K, T& EPS, std::int32_t IFLAG, const WaterConstants& w) {
  KWEW<T>(P, K, EPS, IFLAG, T(w.A), T(w.C0), T(w.C1), T(w.C2), T(w.X0), T(w.C3));
}

// Water at pressure P (solver units, U pascals per unit): ITYPE 0 constant
// modulus K0 (KW = K0, EV = P/K0), 1 and 2 the water law; EV only when ISW is
// 1. ITYPE outside 0 to 2 leaves KW and EV unchanged.
void BULKW(float P, float K0, float& KW, std::int32_t ITYPE, std::int32_t ISW, float& EV, float U);

// Grain equation of state at grain pressure PM/(1 - N) + U: strain EV and,
// unless ISW is 1, bulk modulus KS.
void BULKG(float U, float PM, float N, float& KS, float RHO, float C, float NU, float S, float PLIM,
           std::int32_t ISW, float& EV);

// Grain bulk modulus KS and strain EV at the current grain pressure. IUPD 0
// sets SIGIP(17) = PROPS(12). KF is the element formulation word (1 drops the
// pore pressure from the grain pressure).
void SGMODL(float* SIGIP, const float* PROPS, std::int32_t IUPD, float& KS, std::int32_t ISW, float& EV,
            std::int32_t KF);

// Pore-fluid bulk modulus KW and strain EV at the current pore pressure.
// PATM is the run's unit; MATNO names the set in a failure. Throws
// MaterialFailure for a fluid type other than 0 to 2, and for a partly
// saturated set with gamma or p0 of 0 or less.
void PWMODL(const float* SIGIP, const float* PROPS, std::int32_t IUPD, float& KW, std::int32_t ISW, float& EV,
            float PATM, std::int32_t MATNO);

// Mixture modulus and, with ICOMPG not 0, Biot's modulus M, alpha^2 M and
// alpha M; with ICOMPG 0 all three are the mixture modulus.
void BULKM(float N, float KS, float KW, float KB, float& M, float& AAM, float& AM, std::int32_t ICOMPG);

}  // namespace solver::material
