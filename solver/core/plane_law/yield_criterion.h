// The yield criterion of MAT2D, F = Q - (C + k(P)) G(theta, e) on
// compression-positive stresses (Sxx, Syy, Sxy, Szz), with the material
// words 3 to 7 of CURMAT: the meridian switch (0 constant k = 1, 0.5
// parabolic k = sqrt(A + B P), 1 linear k = A + B P, any other value k = 0),
// A, B, C and e.
#pragma once

#include "solver/core/plane_law/curmat.h"

namespace solver::plane_law {

// Mean stress P, equivalent stress Q, the deviatoric shape factor G and the
// Lode angle THETA (radians, -pi/6 to pi/6); Q at most 1e-15 gives THETA 0
// and G 1. Also used by the safety factor of the stress print.
void INVRS(const double* STRS, double& P, double& Q, double& G, double& THETA, const CURMAT& c);
// The meridian k(P) of word 3 at the mean stress P (0 for a switch other
// than 0, 0.5 and 1); the safety factor of the stress print takes it too.
double meridian_k(const CURMAT& c, double P);
// The yield function value.
void FORMF(const double* STRS, double& F, const CURMAT& c);
// The gradient dF/dSTRS, its shear entry for the engineering shear strain.
// On the meridians (|cos 3 theta| < 1e-12, every state with two equal
// principal stresses) the theta terms are 0, as dG/dtheta is there.
void VECTA(const double* STRS, double* A, const CURMAT& c);

}  // namespace solver::plane_law
