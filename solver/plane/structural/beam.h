// The 2D beam element: the toolkit (layer placement, fibre strain rows, the
// point stiffness, the slope transform, the end-release permutation and the
// condensation) and the four formulations: standard layered (BELEM), elastic
// (BELEM_E with the closed form BMSTIF, BMFORCE), shell of revolution
// (BELEM_A) and its elastic variant (BELEM_AE).
//
// Element freedoms in local axes (x' from I to J, y' turned +90 degrees):
// u_I, v_I, theta_I, u_J, v_J, theta_J, and with nine freedoms d7 (axial
// mid-point displacement), d8, d9 (shear strains at I and J). Matrices are
// 9 x 9 doubles by columns (K[9 j + i] is K(i + 1, j + 1)); fibre rows B are
// 2 x 9 (3 x 9 in the A formulation) by columns.
#pragma once

#include <cstdint>

#include "solver/core/structural/element_pass.h"
#include "solver/plane/structural/beam_laws.h"
#include "solver/plane/structural/records.h"

namespace solver::plane::structural {

using solver::structural::StepValues;

inline constexpr double SQRT3_LAYER = 1.7320508;  // the two points of a layer at -+ h / (2 sqrt 3)

// What a formulation reads besides its arguments: the current element
// (record and history), the run's beam tables and the step values (ITER,
// the time-function factors YMODH, the temperatures). hz are BMPOINT's
// equal-layer thicknesses of the element, set at layer 1.
struct BeamContext {
  BMELEM& b;
  const BeamTables& tab;
  const StepValues& sv;
  float hz[3] = {};
};

// Layer placement: centre height y (in: the previous layer's centre),
// thickness h, BLMAT set and width of layer e (1-based). At e = 1 a zone
// without layers gets thickness 0 in the record.
void BMPOINT(BeamContext& cx, int e, float& y, float& h, int& set, float& width);
// Fibre rows at xi (0 at I, 1 at J) and height y; entries not listed keep
// their values (the callers clear B once).
void BMTXB(double* B, double xi, double y, int ndof, double L);
// K += B^T D B (w f), the lower triangle formed and mirrored.
void BELSTF(int ndof, const double* B, const double* D, double* K, double w, double f);
// Slope transform of nine freedoms (mode 1 both, 2 matrix only, 3 vector
// only): freedoms 3 and 6 become section rotations.
void TRNSF(double* K, double* F, int ndof, int mode);
// End-release permutation: mode 1 K', F' := K, F permuted (codes 1 and 2;
// a copy for any other), mode 2 back, then the released rotations' rows and
// columns (within 1-6) and loads cleared.
void TRNHG(int mode, int ndof, int code, double* K, double* Kp, double* F, double* Fp);
// Static condensation of positions o..ndof (1-based), the vector always and
// the matrix when kflag is set; the reciprocal pivots in single precision.
// A zero pivot throws std::domain_error.
void STATC(double* K, double* F, int o, int ndof, int kflag);

// First condensed position for a release code: 6 for 1 and -1, 5 for 2,
// else 7.
inline int first_condensed(int code) { return code == 1 || code == -1 ? 6 : (code == 2 ? 5 : 7); }

// The time-function factors of a material history m at this iteration:
// PCFAC multiplies E, PCRAT the stiffness (1, 1 without a history).
void history_factors(const StepValues& sv, int m, float& pcfac, float& pcrat);

// Standard formulation: F (out) minus the internal forces, K (out with
// kflag 1), o the first condensed position, uc the update code of the laws.
void BELEM(BeamContext& cx, const double* du, double* F, double* K, int o, int kflag, int uc);
// Material call of one point: path 1 layer or face point (slot 1-50),
// 2 bar with the von Mises law, 3 bar with the layer law; D the 2 x 2
// tangent (normal, shear).
void MODLB(BeamContext& cx, int path, int slot, int station, double de, double dg, double fs, double* D, int lset,
           int rset, int uc, float pcfac);

// Elastic formulation.
void BELEM_E(BeamContext& cx, const double* du, double* F, double* K, int o, int kflag);
void MODLB_E(BeamContext& cx, int slot, int station, double de, double dg, double* D, int lset, float pcfac, double fs);
// Closed-form matrix with modulus E f (9 x 9, cleared first).
void BMSTIF(const BMELEM& b, double* K, float f);
// End-force increments K du accumulated into BEFORC (temperature terms scaled
// by f when the element has a temperature).
void BMFORCE(BeamContext& cx, const double* du, const double* K, float f);

// A formulation (shell of revolution, per radian).
void BELEM_A(BeamContext& cx, const double* du, double* F, double* K, int r, int kflag, int uc);
// Rows at s and depth coordinate z: mode 1 meridional, hoop, shear; mode 2
// meridional, shear; mode 3 hoop. B is 3 x 9, zeroed first.
void BMTXB_A(double* B, double s, double z, int ndof, double L, double c, double sn, double xi, double xj, int mode);
void BELSTF_A(int ndof, const double* B, const double* D, double* K, double w, double f, int mode);
// Material call: model 1 layer (BMAT2D in mode 2), 2 longitudinal bar, 3 hoop
// bar (VMISE); D the 3 x 3 tangent.
void MODLB_A(BeamContext& cx, int model, int point, int station, double d1, double d2, double d3, double fs, double* D,
             int lset, int rset, int uc, float factor);
// Hoop-bar stations: n clamped to 6, the mid-points of n equal segments, the
// hoop areas A3, A4 (words 6 and 8 of the pattern copy) divided by n.
void RXI_A(int& n, double* xi, float* pattern);

// AE formulation.
void BELEM_AE(BeamContext& cx, const double* du, double* F, double* K, int r, int kflag);
void MODLB_AE(BeamContext& cx, int model, int point, int station, double d1, double d2, double d3, double fs,
              double* D, int lset, int rset, float factor);
// Generalised strain rows (membrane, hoop membrane, curvature, hoop
// curvature, shear), 5 x 9, zeroed first; only mode 1 fills them.
void BMTXB_AE(double* B5, double s, int ndof, double L, double c, double sn, double xi, double xj, int mode);
// K += the resultant stiffness of the section over the stations.
void BELSTF_AE(BeamContext& cx, double* K, float factor, float mult);

}  // namespace solver::plane::structural
