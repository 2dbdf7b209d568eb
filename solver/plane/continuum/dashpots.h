// Dashpots of the transmitting sides of a 2D continuum element: on each
// side of the element's side list (record words 46-48) a normal dashpot
// rho Vp and a tangential one rho Vs per unit length (area with the radius
// factor of ISTYP), lumped to the side's nodes in global axes; on a base
// side the properties of the base medium, with the base input matrix when
// |TBMODE| is 2; for a pore-fluid element the normal fluid terms.
#pragma once

#include "solver/plane/continuum/element.h"

namespace solver::plane::continuum {

// CTB_B base input, CTB_UU skeleton, CTB_UW skeleton rows and fluid
// columns, CTB_WU their transpose, CTB_WW fluid (16 x 16 REAL by columns,
// all zeroed first); D the 4 x 4 centre material matrix of the stiffness
// pass, rho the element's density; nbase counts the base sides found. Joint
// kinds (KS 1 to 6), KS -1 and an element whose first side word is 0 or less
// get none. A side has 3 nodes when the element has its mid-side node. Wave
// speeds are 0 where their modulus or rho is 0 or less, which gives the
// element's own sides no dashpot of that kind; the fluid terms need the
// element's own Vp above 0. Throws ElementError when a listed side has no
// length.
void ELTBS(float* CTB_B, float* CTB_UU, float* CTB_UW, float* CTB_WU, float* CTB_WW, const float* PROPS,
           const float* D, float rho, int& nbase, const PlaneElement& el, const PlaneStep& st);

}  // namespace solver::plane::continuum
