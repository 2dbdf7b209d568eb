// Steps of the point loops of the 2D element routines.
#pragma once

#include "solver/core/continuum/solid_element.h"

namespace solver::plane::continuum {

// The hoop term N / r of a function at a point of radius r (axisymmetric
// and spherical analyses); on the axis (r = 0) its limit dN/dx, so that u /
// x becomes du/dx there instead of 0 / 0. The divergence rows and the point
// strains use it.
inline float hoop_term(float N, float dNdx, float r) { return r != 0.0f ? N / r : dNdx; }

// Sub-step count of the four strain components d: 1 when DSRNMAX (PROPS
// word 3) is 0 or less, else the nearest integer (halves away from zero) to
// min(max|d_i| / DSRNMAX, 1.0E6), at most the integer part of NSCMAX (PROPS
// word 4), at least 1.
inline int substep_count(const float* d, float DSRNMAX, float NSCMAX) {
  return solver::continuum::substep_count(d, DSRNMAX, NSCMAX, 4);
}

}  // namespace solver::plane::continuum
