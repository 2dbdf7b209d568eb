// Stress invariants of the pressure-dependent criteria.
#pragma once

namespace solver::material {

// Mean stress PM, deviatoric stress Q, Lode angle THETA (radians, -30 to 30
// degrees) and the deviatoric shape factor RTHETA for eccentricity E of six
// stresses (three normal, then xy, yz, zx).
void INVRS(const float* SIG, float& PM, float& Q, float& RTHETA, float& THETA, float E);

}  // namespace solver::material
