// The laws of the PX joint element: the material-point driver JMATPC with its
// sub-steps, the face-joint law MTPK11, the end laws of the PJ joint (PJMTPK,
// PJNTS) and of the CJ joint (CJMTPK, CJNSS), and the averages of the end
// stresses (PJAVSTRS, CJAVSTRS).
//
// The laws work on total joint strains (relative displacement over the joint
// thickness, opening positive) and recompute the stresses from them on every
// call (tension positive): the normal stress follows the set's four-point
// curve, the shear stress is elastic up to cohesion plus friction under
// compression (cohesion alone under tension) and held there beyond it.
//
// Vectors of four components by kind (strain EPS, accumulated strain X,
// stress SIG):
//   kind 0, face joint: 0, normal, shear, 0
//   kind 1, PJ joint:   shear A, normal A, shear B, normal B
//   kind 2, CJ joint:   normal A, normal B, 0, 0
// The tangent D is 4 x 4 by columns; only its leading 2 x 2 block is set:
//   kind 0: D(1,1) shear, D(2,2) normal; kind 1: D(1,1) shear A, D(2,1)
//   shear B, D(1,2) normal A, D(2,2) normal B; kind 2: D(1,1) normal A,
//   D(2,2) normal B.
//
// Material: the set's PXPROP row (1 JTYPE, 2 KN, 3 KS, 4 TJ, 6 C, 7 PHI in
// radians, 10 the initial fifth point word; props::joint of
// solver/px/runctl/props.h) in CURMAT, and its JCURVE row H:
// strains e1 < e2 < e3 < e4 (compression negative), then the stresses at
// them. KTYPE = JTYPE truncated; KTYPE 0 or IOPT 0 keeps a law elastic (KN,
// KS).
#pragma once

#include <cstdint>

#include "solver/core/plane_law/curmat.h"

namespace solver::px {

using plane_law::CURMAT;

// What the joint element and its laws read of the run.
struct JointRun {
  std::int32_t KSTRS = 1;  // NCTYPE: 0 axisymmetric, 1 plane strain, 2 plane stress
  std::int32_t IREF = 0;   // 0: the stiffness is formed in this pass
  std::int32_t IOPT = 0;   // NMAGE
  float DSRNMAX = 0;       // largest strain increment of a sub-step
  std::int32_t NSCMAX = 1;  // largest number of sub-steps (MAXCYCL)
  float fE = 1.0f, fA = 1.0f, fEprev = 1.0f;  // CHFAC(1), CHFAC(2), CHFACO(1) of the element
  const float* XG = nullptr;  // XG(4,4), WG(4,4) by columns: point i of the n-point rule at (n-1)*4 + i-1
  const float* WG = nullptr;
};

// The material of one joint element: its PXPROP row (11 words) and its
// JCURVE row (8 words).
struct JointMaterial {
  const float* PXPROP = nullptr;
  const float* JCURVE = nullptr;
};

// One material point (IP, JP) of a joint element: the point's state in the
// 234-word state record `state` (block of (IP, JP) from word 27(IP-1) +
// 9(JP-1) + 2: code, four stresses, the fifth word; accumulated strains
// from word 83 + 4(JP-1) + 12(IP-1)), advanced by the strain increment EPS;
// D gets the tangent, scaled by fE / fEprev (0 when fEprev is 0). KIND 0, 1,
// 2 selects MTPK11, PJMTPK, CJMTPK. The increment is split into
// NINT(max |EPS| / DSRNMAX) sub-steps (1 to NSCMAX) for a non-linear law
// (KTYPE not 0, IOPT 1 or 3, KN not 0, code not 3, DSRNMAX above 0).
void JMATPC(std::int32_t IP, std::int32_t JP, const double* EPS, double* D, std::int32_t IUPD, std::int32_t KIND,
            float* state, const JointMaterial& m, const JointRun& run);

// The laws of one sub-step: X += DE, then SIG (5 words, SIG(5) untouched),
// D (leading 2 x 2 block) from X. MTPK11 and CJMTPK may set ISTATE.
void MTPK11(std::int32_t IOPT, std::int32_t KTYPE, std::int32_t& ISTATE, double* X, const double* DE, double* SIG,
            double* D, const double* H, const CURMAT& c);
void PJMTPK(std::int32_t IOPT, std::int32_t KTYPE, std::int32_t& ISTATE, double* X, const double* DE, double* SIG,
            double* D, const double* H, const CURMAT& c);
void CJMTPK(std::int32_t IOPT, std::int32_t KTYPE, std::int32_t& ISTATE, double* X, const double* DE, double* SIG,
            double* D, const double* H, const CURMAT& c);

// One end of a PJ joint: normal strain EN and shear strain GM to SN, TAU and
// their tangents DN, DS.
void PJNTS(std::int32_t KTYPE, double KN, double KS, double C, double PHI, std::int32_t IOPT, double EN, double GM,
           const double* H, double& SN, double& TAU, double& DN, double& DS);
// One end of a CJ joint; ISTATE 1 when EN lies on the curve's third segment
// (open), else 0, in the non-linear case.
void CJNSS(std::int32_t IOPT, std::int32_t KTYPE, std::int32_t& ISTATE, double EN, double& SN, double& DN,
           const double* H, const CURMAT& c);

// The averaged normal (SNAV) and shear (TAUAV) stress of a PJ joint from its
// end stresses S (tau A, sigma A, tau B, sigma B), the end frames EA, EB
// (s, -c, c, s of each end's unit vector), the face frame FF (c, s, -s, c)
// and the end weights W(2); both 0 when the weights sum to 0. CJAVSTRS: S =
// (sigma A, sigma B), no shear.
void PJAVSTRS(const double* S, const double* EA, const double* EB, const double* FF, const double* W, double& SNAV,
              double& TAUAV);
void CJAVSTRS(const double* S, const double* EA, const double* EB, const double* FF, const double* W, double& SNAV,
              double& TAUAV);

}  // namespace solver::px
