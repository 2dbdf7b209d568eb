// Pure steps of the 2D coupled passes: the bulk-viscosity terms of the EP
// and TP passes and the pore-pressure update of one state record.
#pragma once

namespace solver::plane::continuum {

// Bulk-viscosity pressure of the EP pass: QVISC is added to every normal
// stress, QVISF is its pore-fluid share. dev is the centre's volumetric
// strain increment, rho the mixture density, Mp the Biot modulus on the
// updated stresses, K the skeleton bulk modulus (state word 8), sigma_m the
// mean normal stress of record 1, n0 PROPS(12) and V1 / V2 the current over
// the reference volume (read for KS not -1 without pore fluid only). Both
// are 0 when QBVIS and LBVIS are 0. The quadratic term acts in compression
// only; the linear term has the sign of dev and needs rho > 0; a share
// whose modulus sum is 0 is 0.
struct BulkViscosity {
  float QVISC = 0.0f;
  float QVISF = 0.0f;
};
BulkViscosity ep_bulk_viscosity(int KS, int KF, float dev, float rho, float Mp, float K, float sigma_m, float n0,
                                float volume_ratio, float ELLEN, float DT, float QBVIS, float LBVIS);

// Bulk-viscosity coefficient of the TP pass, the factor of QSS: the
// quadratic part rho (QBVIS ELLEN)^2 |dev| / DT^2 in compression, plus the
// linear part LBVIS ELLEN rho sqrt(K / rho) / DT when KS is not -1 and K
// and rho are above 0.
float tp_bulk_viscosity(int KS, float dev, float rho, float K, float ELLEN, float DT, float QBVIS, float LBVIS);

// Pore-pressure increment of one point: sum over the 2 NNODE = ndof
// freedoms of DIVB(i) (aM du(i) + M dw(i)), in single precision.
float pore_pressure_increment(const float* DIVB, const float* du, const float* dw, float M, float aM, int ndof);

// The new pore pressure of a record from p and the increment dp: |P20|
// when NLNR is not 0 and p + dp is 0 or above (the fluid does not take
// tension), else p + dp.
float updated_pore_pressure(float p, float dp, int NLNR, float P20);

}  // namespace solver::plane::continuum
