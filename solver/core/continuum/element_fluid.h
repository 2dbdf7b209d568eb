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

// Unit weight of the pore fluid that carries gravity.
void ELDENF(const float* state, const float* PROPS, int IUPD, int KF, float& gammaf);

// Current permeability k (stored in word 20): law PROPS(6), nonlinear-flow
// reduction with the fluid vector gathered through LMF, unit weight, time
// function and desaturation. Throws ElementError when k is not positive.
void PERMB(float* state, const float* PROPS, int IUPD, const float* VF, const double* DVF, float& k,
           const StepWords& st, const CurrentElement& ce);

// value *= factor of load history IH at the current time.
void FPERMBH(int IH, float& value, const StepWords& st);

}  // namespace solver::continuum
