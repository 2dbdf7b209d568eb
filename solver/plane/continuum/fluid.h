// Volume, densities and permeability of a 2D element. state is the
// element's first state record (word n at index n-1), PROPS its material
// column; the geometry lands in g.
#pragma once

#include <cstdint>

#include "solver/plane/continuum/element.h"

namespace solver::plane::continuum {

// Volume V (sum of the weights at the element's INTR x INTS points, with
// the radius factors of ISTYP; for a joint that is not a thin layer the
// band of thickness PROPS word 34 along its reference face, the sum of the
// JTWOD weights of its points) and reference solid volume Vs. Kinds above 4
// are left alone. FLAG 0 initialises: for KS below 0 V goes to words 11-13
// and PROPS(22) V to word 14; otherwise the porosity PROPS(12) goes to word
// 17 and Vs = V (1 - PROPS(12)) / (1 - eps_s) to word 19. Otherwise Vs =
// word 19.
void ELVOL(float* state, const float* PROPS, int FLAG, int ISTYP, float& V, float& Vs, const PlaneElement& el,
           PlaneGeometry& g);

// Pore-fluid density RHOF, mixture density RHO and porosity POR (kept in
// word 17) with the first-cycle switch IUPD. KS below 0: RHO = word 14 /
// word 12, the others 0. Kinds above 4: all 0. Throws ElementError when the
// water law meets a pore pressure at or below -1 atmosphere.
void ELDEN(float* state, const float* PROPS, int IUPD, int ISTYP, const PlaneElement& el, int KF, float& RHOF,
           float& RHO, float& POR, const PlaneStep& st, PlaneGeometry& g);

// Permeability k of the element (also state word 20): law PROPS(6), the
// ramp multiplier PROPS(10) in the ramp cycles, the nonlinear-flow
// reduction of laws 2 and 3 by the mean fluid velocity gathered through LMF
// (record words 18 to 17 + 2 NNODE) from V or DV by IOPTDB, the unit weight
// PROPS(14), time function PROPS(5) and desaturation by PROPS(20). Throws
// ElementError (" PERMEABILITY NOT POSITIVE IN ELEMENT = ") when k is not
// positive.
float PERMB(float* state, const float* PROPS, int IUPD, int ISTYP, const float* V, const double* DV,
            const std::int32_t* LMF, const PlaneElement& el, const PlaneStep& st);

// value *= factor of load history IH at TNEW.
void FPERMBH(int IH, float& value, const PlaneStep& st);

}  // namespace solver::plane::continuum
