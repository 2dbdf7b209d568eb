// The section point laws of the planar beams: the point drivers MODLB
// (layered beam) and MODLB_E (elastic beam), which update one fibre's
// stresses, strains and yield code in the state record and return its 2 x 2
// tangent D (by columns: D11, D21, D12, D22) coupling (sigma, tau) with
// (eps, gamma); and the laws behind them: MAT2D through the four-component
// plane vectors (xx, yy, xy, zz) = (sigma, sigma_zz or 0, tau, 0), the
// total-strain cracking and crushing law NDMATB / MATBSS, and the von Mises
// law in sigma and tau VMISE / VDPMX (bars, also of the axisymmetric strip).
#pragma once

#include <cstdint>

#include "solver/core/plane_law/bar_law.h"
#include "solver/px/beam/beam_context.h"

namespace solver::px {

// KIND 1 main-body fibre IPT (FSB, FEB; PMB row MATL): NDMATB when word 3 of
// the row is 1.0 with words 8 and 9 both 0, otherwise MAT2D (plane type 2
// for NBTYPE 2, else 3), in sub-steps of at most DSRNMAX; KIND 2 bar IPT
// (RSB, REB; PMR row MATR) by VMISE; KIND 3 the bar by MAT2D of plane
// type 2. ISTA is the station.
void MODLB(BeamContext& c, std::int32_t KIND, std::int32_t IPT, std::int32_t ISTA, double DEPS, double DGAM,
           float SHF, double* D, std::int32_t MATL, std::int32_t MATR);

// The elastic driver of the main-body fibres of the elastic beam.
void MODLB_E(BeamContext& c, std::int32_t IPT, std::int32_t ISTA, double DEPS, double DGAM, double* D,
             std::int32_t MATL, float SHF);

// The cracking-law driver: EPS, DEPS, SIG plane vectors (EPS and SIG
// updated), D 2 x 2 out, SVAL the tensile strength (updated), RATIO the
// tangent factor. Reads the material words in c.PROPD.
void NDMATB(std::int32_t& STATUS, double* EPS, const double* DEPS, double* SIG, std::int32_t NBTYPE, double* D,
            std::int32_t NMAGE, double& SVAL, double RATIO, double SHF, const CURMAT& PROPD);

// Stress from total strain: the polyline (eps_c, -f_c), (0, 0), (eps_t, FT)
// in sigma, cracked for good once eps reaches eps_t (FT becomes 0); the
// shear limited by the Mohr-Coulomb line of the updated FT and sigma.
// NMAGE 0 is linear. A modulus E of 0 (a material switched off) gives no
// stress and no tangent.
void MATBSS(std::int32_t NMAGE, double E, double G, double& FT, double C, double PHI, double EPS, double GAM,
            std::int32_t& STATUS, double& SIG, double& TAU, double& ET, double& GT);

// Von Mises in sigma and tau with shear factor SHF, the law of
// solver/core/plane_law/bar_law.h: elastic with NMAGE 0 or 2 or SW -1.
void VMISE(std::int32_t& STATUS, double DEPS, double DGAM, double& SIG, double& TAU, double E, double NU, double SY,
           double* D, std::int32_t NMAGE, double SW, double SHF);

// The perfectly plastic von Mises tangent at (SIG, TAU) with sigma_yy =
// sigma_zz = 0.
using solver::plane_law::VDPMX;

}  // namespace solver::px
