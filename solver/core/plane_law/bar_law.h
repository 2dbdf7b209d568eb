// The von Mises bar law in a normal stress sigma and a shear stress tau of
// both plane solvers' beams (the 2D beams' bars and the PX bars, also of the
// axisymmetric strip), with its tangent.
#pragma once

#include <cstdint>

namespace solver::plane_law {

// One step: the elastic trial (STATUS 1) unless YIELDS and the trial lies on
// or outside the surface; then the elastic fraction to the surface (from
// inside: to it; from the surface or past it: none when the increment
// loads, across to the far side when it unloads and that crossing lies
// within the increment) and the rest in 100 sub-steps on the tangent VDPMX
// (STATUS 2, no return to the surface). SIG, TAU in and out; D the 2 x 2
// tangent (normal, shear) by columns; the shear modulus |SHF| E / (2 (1 +
// NU)).
void VMISE(std::int32_t& STATUS, double DEPS, double DGAM, double& SIG, double& TAU, double E, double NU, double SY,
           double* D, bool YIELDS, double SHF);

// The perfectly plastic von Mises tangent at (SIG, TAU) with sigma_yy =
// sigma_zz = 0; the shear factor scales only the coupling terms.
void VDPMX(double SIG, double TAU, double E, double NU, double SY, double* D, double SHF);

}  // namespace solver::plane_law
