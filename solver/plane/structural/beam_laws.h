// The section laws of the 2D beams: the layer law BMAT2D, the bar law VMISE
// with its tangent VDPMX, and the fibre law NDMATB with its secant MATBSS.
//
// BMAT2D is the plane elasto-plastic law MAT2D that the PX solver uses too
// (solver/core/plane_law: the Willam-Warnke surface with its meridians, the
// principal-stress tension cut-off, ten plastic sub-steps with the drift
// step), on the same four components (axial normal, second normal, shear
// with the engineering strain, out-of-plane normal; tension positive at the
// interface) and the same working constants: BMCUR is its CURMAT (words 1-10
// of a material set, E times the caller's time factor, and the derived
// moduli), the section modes 1, 2, 3 are its plane types 1, 2, 3 (all free,
// out-of-plane stress 0, second normal stress 0 as well). Its toolkit
// (BINVRS, BFORMF, BVECTA, BDMTRX, BCUTEN, BSHOOT, BFROOT, BDRFTA, BDELAST,
// BCORSR, BCSIGN, BPSTRN and the vector helpers) is the law's INVRS, FORMF,
// VECTA, DMTRX, CUTEN, SHOOT, FROOT, DRFTA, DELAST, CORSR, CSIGN, PSTRN and
// matrix_utils.h.
#pragma once

#include <cstdint>

#include "solver/core/plane_law/bar_law.h"
#include "solver/core/plane_law/curmat.h"
#include "solver/core/plane_law/mat2d.h"
#include "solver/core/plane_law/yield_criterion.h"

namespace solver::plane::structural {

using BMCUR = solver::plane_law::CURMAT;

// Words 1-10 of a BLMAT or BRMAT set, E times `factor`.
inline void load_bmcur(BMCUR& c, const float* set, double factor) { solver::plane_law::fill_curmat(c, set, factor); }

// One step of the layer law: state 1 elastic, 2 plastic, 3 cracked (in and
// out); eps is incremented by deps (the constrained components of a plastic
// step in modes 2 and 3 replaced by the sums of the sub-steps); D the 4 x 4
// tangent by columns, condensed in modes 2 and 3 (mode 3 leaves the 2 x 2
// axial-shear block in the top-left corner). The nonlinear branch runs when
// the lowest bit of the update code uc is set.
inline void BMAT2D(std::int32_t& state, double* eps, double* deps, double* sig, int mode, double* D, int uc,
                   double& ft, double fs, BMCUR& c) {
  solver::plane_law::MAT2D(state, eps, deps, sig, mode, D, uc, ft, fs, c);
}

// Von Mises bar law, the law of solver/core/plane_law/bar_law.h (normal
// stress sig and shear tau in and out, D the 2 x 2 tangent by columns): T =
// -1 or a clear lowest bit of uc keeps the bar elastic.
void VMISE(std::int32_t& state, double deps, double dgam, double& sig, double& tau, double E, double nu, double sy,
           double* D, int uc, double T, double fs);
// The elasto-plastic tangent at (sig, tau); the shear factor scales only the
// coupling terms.
using solver::plane_law::VDPMX;

// Fibre law on the total strains: eps(1) and eps(3) accumulate deps(1) and
// deps(3), eps(2) and eps(4) are set to 0; sig = (sig_n, 0, tau, 0);
// D = diag(E_t, G_t). Linear for uc 0, the secant law for any other code.
// c holds E (times the time factor), nu, A, B, C0 (words 1, 2, 4, 5, 6).
void NDMATB(std::int32_t& state, double* eps, const double* deps, double* sig, int mode, double* D, int uc,
            double& ft, double fs, const BMCUR& c);
// The secant law of NDMATB on the total strains (eps_n, gamma), with the
// cohesion c and friction angle phi of the cone; ft is set to 0 when the
// fibre cracks.
void MATBSS(int sw, double E, double G, double& ft, double c, double phi, double eps_n, double gamma,
            std::int32_t& state, double& sig_n, double& tau, double& Et, double& Gt);

}  // namespace solver::plane::structural
