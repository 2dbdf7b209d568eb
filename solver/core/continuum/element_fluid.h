// Element volume, densities and permeability of the coupled formulations.
// state is the element's state block (slot 1 first, word n at index n-1),
// PROPS its material column. The routines read the step and the current
// element and evaluate the geometry in the work area.
#pragma once

#include <cstdint>

#include "solver/core/continuum/pass_context.h"

namespace solver::continuum {

// Current volume V (sum of WDETJ, 5 points for a tetrahedron) and reference
// solid volume Vs. Kinds above 6 return at once. IUPD 0 stores, for KS below
// 0, V in words 11-13 and PROPS(22) V in word 14; for KS 0-6 the porosity
// PROPS(12) in word 17 and Vs = V (1 - PROPS(12)) / (1 - eps_s) in word 19.
void ELVOL(float* state, const float* PROPS, int IUPD, float& V, float& Vs, const StepWords& st,
           const CurrentElement& ce, ElementWork& w);

// Fluid density rhof, mixture density rho and porosity n (kept in word 17).
// KS below 0: rho = word 14 / word 12, rhof = n = 0. Kinds above 6: all 0.
// Throws ElementError when the water law meets a pressure at or below -1 atm.
void ELDEN(float* state, const float* PROPS, int IUPD, int KS, int KF, float& rhof, float& rho, float& n,
           const StepWords& st, const CurrentElement& ce, ElementWork& w);

// Ends the element (ElementError) when the water law of the set (PROPS 11
// 1 or 2) meets a pore pressure at or below -1 atmosphere in slot 1.
void check_water_pressure(const float* state, const float* PROPS, float PATM, std::int32_t nel);
[[noreturn]] void water_law_limit(std::int32_t nel);

// Pore-fluid moduli of slot 1 in both families: grain modulus Ks (SGMODL;
// with IUPD 0 it first sets the porosity word 17), fluid modulus Kf
// (PWMODL in the run's unit PATM) and the Biot terms of BULKM with porosity
// n (n < 0: word 17) and the skeleton modulus word 8, IGRAIN the
// compressible-grain switch. Throws ElementError (nel named) when the water
// law meets a pressure at or below -1 atmosphere.
struct PoreModuli {
  float Ks = 0, Kf = 0, M = 0, AAM = 0, AM = 0;
};
PoreModuli pore_moduli(float* state, const float* PROPS, int IUPD, float n, float PATM, int IGRAIN, int KF,
                       std::int32_t MATNO, std::int32_t nel);

// Unit weight of the pore fluid that carries gravity.
void ELDENF(const float* state, const float* PROPS, int IUPD, int KF, float& gammaf);

// Current permeability k (stored in word 20): law PROPS(6), nonlinear-flow
// reduction with the fluid vector gathered through LMF, unit weight, time
// function and desaturation. Throws ElementError when k is not positive.
void PERMB(float* state, const float* PROPS, int IUPD, const float* VF, const double* DVF, float& k,
           const StepWords& st, const CurrentElement& ce);

// value *= factor of load history IH at the current time.
void FPERMBH(int IH, float& value, const StepWords& st);

// The steps of ELVOL, ELDEN and PERMB after the element geometry, shared by
// the solid and the plane elements.

// Reference solid volume: IUPD not 0 reads Vs from word 19; IUPD 0 stores,
// for KS below 0, V in words 11-13 and PROPS(22) V in word 14, otherwise the
// porosity PROPS(12) in word 17 and Vs = V (1 - PROPS(12)) / (1 - eps_s) in
// word 19 (eps_s the grain strain at the mean solid stress).
void solid_volume(float* state, const float* PROPS, int IUPD, int KS, int KF, float V, float& Vs);

// Pore-fluid density at the pore pressure of slot 1 (divided by 1 - eps_f
// when IDENUP is 1). Throws ElementError (nel named) when the water law
// meets a pressure at or below -1 atmosphere.
float fluid_density(const float* state, const float* PROPS, int IDENUP, float PATM, std::int32_t nel);

// Mixture density rho and porosity n (kept in word 17) of an element of
// volume V and reference solid volume Vs with fluid density rhof.
void mixture_density(float* state, const float* PROPS, int IUPD, int KF, int IDENUP, float V, float Vs, float rhof,
                     float& rho, float& n);

// ELDEN of a family whose kinds above max_kind have no densities (all 0):
// volume(V, Vs) is the family's ELVOL with IUPD.
template <class Volume>
void element_densities(float* state, const float* PROPS, int IUPD, int KS, int KF, int max_kind, int IDENUP,
                       float PATM, std::int32_t nel, float& rhof, float& rho, float& n, Volume&& volume) {
  rhof = rho = n = 0.0f;
  if (KS < 0) {
    rho = state[13] / state[11];
    state[16] = 0.0f;
    return;
  }
  if (KS > max_kind) return;
  if (KF == 0) rhof = fluid_density(state, PROPS, IDENUP, PATM, nel);
  float V = 0.0f, Vs = 0.0f;
  volume(V, Vs);
  mixture_density(state, PROPS, IUPD, KF, IDENUP, V, Vs, rhof, rho, n);
}

// Permeability of the set at the element's state, stored in word 20: law
// PROPS(6), nonlinear-flow reduction by the mean of the fluid values q
// (ndir blocks of nnode words, read for laws 2 and 3 only), unit weight,
// time function PROPS(5) at TNEW and desaturation. Throws ElementError (nel
// named) when k is not positive.
float permeability(float* state, const float* PROPS, const float* q, int ndir, int nnode, int NRAMP, int NCL,
                   float TNEW, const HistoryFactor& history, std::int32_t nel);

}  // namespace solver::continuum
