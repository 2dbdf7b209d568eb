// MAT2D, the plane elasto-plastic law of one material point for one strain
// sub-increment (the PX solver's material law, the 2D beams' layer law):
// linear elasticity, associated plasticity on the criterion of
// yield_criterion.h (ten forward sub-steps with a drift correction), and a
// principal-stress tension cut-off that remembers a crack by setting the
// point's tensile strength to 0.
//
// Vectors of four doubles in the order xx, yy, xy (engineering shear
// strain), zz, tension positive; DMAT 4 x 4 by columns in the same order.
// Plane type KSTRS: 0 axisymmetric, 1 plane strain (the whole 4 x 4 matrix),
// 2 plane stress (Szz = 0, the leading 3 x 3 block), 3 uniaxial stress
// (Syy = Szz = 0, (Sxx, Sxy) against (exx, gxy) in the leading 2 x 2 block).
#pragma once

#include <cstdint>

#include "solver/core/plane_law/curmat.h"

namespace solver::plane_law {

// IYLD (in/out) 1 elastic, 2 yielding, 3 cracked. STRN gets DSTRN added in
// every call; in a plastic step of plane type 2 or 3 the derived components
// of DSTRN are replaced by the sum of the plastic sub-steps'. IOPT 0 and 2,
// or word 3 = -1, keep the point elastic. TSTR (in/out) the tensile
// strength; SHRF scales the shear modulus by its magnitude. E = 0 gives a
// zero DMAT and leaves STRS, IYLD and TSTR as they were. The caller keeps
// STn and STs (words 8, 9) non-zero where a cut-off can act and nu in
// (-1, 0.5) (the material reader refuses other sets).
void MAT2D(std::int32_t& IYLD, double* STRN, double* DSTRN, double* STRS, std::int32_t KSTRS, double* DMAT,
           std::int32_t IOPT, double& TSTR, double SHRF, CURMAT& c);

// The routines of the law, on compression-positive stresses (CUTEN compares
// tension-positive principal stresses).
void DELAST(double* D, double D11, double D12, double D33);
void DMTRX(const double* SIG, double* DEPS, double* D, std::int32_t KSTRS, const CURMAT& c);
void SHOOT(const double* SIG0, const double* SIGT, double& ALPHA, const CURMAT& c);
void FROOT(double X0, double X1, const double* SIG0, const double* SIGT, double* SIGX, double& X, std::int32_t N,
           const CURMAT& c);
void DRFTA(double* SIG, const CURMAT& c);
void CUTEN(std::int32_t& IYLD, std::int32_t& ICUT, double* D, double* SIG, double STN, double STS, double& TSTR);
void CORSR(std::int32_t KSTRS, double* SIG);
void CSIGN(double* V);
// Principal values of a plane strain (exx, eyy, engineering gxy).
void PSTRN(const double* V, double& VMAX, double& VMIN);

}  // namespace solver::plane_law
