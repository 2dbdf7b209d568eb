// The joint law of the 2D joint elements, material class 11: a normal
// component that opens in tension and a Coulomb shear with cohesion C,
// friction angle PHI and tensile strength TENSTR (PROPS word 48, the last
// ordinate of the normal curve), in the forms the joint routines use:
// MTPK11 (through SKMODL: the line interface and the thin layer), PJMTPK
// with PJNTS (end struts with shear), CJMTPK (axial end struts).
//
// Pairs and 2 x 2 matrices (by columns) have index 1 the shear (or
// transverse) and 2 the normal (or axial) component. The solver's stresses
// and strains are tension positive; DJOINT works compression positive and
// its callers negate what they hand in and what they get back (one sign
// change each way), so a joint opens when its normal stress reaches
// TENSTR and compression raises its strength, as in the curve options and
// the layer law. DJOINT is the 3D solver's kernel at zero second shear; the
// toolkit leaves are the 3D leaves on the pair (shear, 0, normal).
//
// Shear strength S(p) = C + p tan(PHI) for p > 0, C otherwise (p the
// compression). The four-point normal curve of PROPS words 41-48 continues
// its first and third segments beyond x1 and x4.
#pragma once

#include <cstdint>

#include "solver/plane/continuum/joint_block.h"
#include "solver/plane/material/plane_material.h"

namespace solver::plane::continuum {

// Result flags of DJOINT and DSJOINT.
inline constexpr int JOINT_OPEN = 0, JOINT_ELASTIC = 1, JOINT_PLASTIC = 2;

// ------------------------------------------------------------ toolkit
void DJELASTIC(float* D, float ks, float kn);               // diag(ks, kn)
float DJFORMF(const float* s, float PHI, float C);          // tau^2 - S(p)^2
// Gradient a = (2 tau, -2 tan(PHI) (C + p tan(PHI))) of F (any p), or with
// FLAG 1 the flow direction b = (a1, psi a2).
void DJVECTA(const float* s, float* a, float PHI, float C, float psi, int FLAG);
// Bisection on [lo, hi] with n midpoints along s0 + m (s1 - s0): the last
// midpoint (0 for n 0) and the stress there in s_at.
float DJFROOT(const float* s0, const float* s1, float lo, float hi, int n, float PHI, float C, float* s_at);
// alpha of the first crossing of F = 0 from s0 towards s1 (ten midpoints).
float DJSHOOT(const float* s0, const float* s1, float PHI, float C, float* s_at);
void DJDRFTB(float* s, float PHI, float C);  // tau = S(p) tau / |tau|; zero shear stays 0
void DJDRFTA(float* s, float PHI, float C);  // one correction along the gradient
void DJCSIGN(float* v);                      // v = -v, both components
// The elasto-plastic tangent at s; the elastic block when its denominator
// vanishes (slip at the apex). The strain pair is not read.
void DJDMTRX(const float* s, const float* e, float* D, float ks, float kn, float PHI, float C, float psi);
// The two-component law on the compression-positive strain increment e and
// stress pair s (in/out), tension limit T (= -TENSTR), sub-steps by
// DSRNMAX and NSCMAX (at least 10). With `gap` (the point's gap word) an
// open point keeps the normal strain past its opening point and carries
// nothing until the gap closes (the 3D kernel's DJOINT).
void DJOINT(int& flag, const float* e, float* s, float* D, float ks, float kn, float PHI, float C, float psi, float T,
            float DSRNMAX, std::int32_t NSCMAX, float* gap = nullptr);

float DSELASTIC(float ks);  // D = ks
float DSDMTRX();            // D = 0 (slip at the strength)
float DSFORMF(float tau, float strength);
float DSSHOOT(float tau, float dtau, float strength);
void DSDRFTA(float& tau, float strength);  // strength tau / |tau|; zero shear stays 0
// Shear alone, perfectly plastic at the strength: flag on entry 0 means
// open (tau and D 0); the shear stress tau (in/out), the tangent D.
void DSJOINT(int& flag, float dgamma, float& tau, float& D, float ks, float strength);

// The four-point curve f and its slope g at x; a value comparing with no
// point (not a number) gives 0, 0.
void joint_curve(const float* PROPS, float x, float& f, float& g);

// ------------------------------------------------------------ drivers
// The gap words of DJOINT (1-based): word 9 of a point of the line
// interface and the layer law, words 9 and 10 of the two ends of form PJ
// (point record 1). An open point keeps there the normal strain past its
// opening point, so that it stays open with zero stresses and tangent while
// its gap grows and carries compression once the gap has closed.
inline constexpr int JOINT_GAP_WORD = 9, PJ_GAP_WORD = 9;

// Class 11 of the material entry (SKMODL): the linear joint (word 31
// truncated 0), the joint law (1; the curve option with word 35 below 0,
// DJOINT otherwise) on (shear word 4, normal word 2) with the tangent in
// DMATIP (1,1), (2,1), (1,2), (2,2); any other value the layer law on the
// four components, shear and normal at (4, 2). The sub-step limits come
// from the step's JNTBLK (a JointBlock, set by the joint and layer
// routines); without one the call throws MaterialFailure. IFORM and NSTRES
// are not read.
void MTPK11(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
            std::int32_t ISTYP, const float* PROPS, std::int32_t N, float PCFAC, float PCRAT, std::int32_t NSTRES,
            const solver::plane::material::PlaneMaterialStep& st);

// One strut end of form PJ: x the end's accumulated axial strain, Q the
// end stress pair (in/out), D its 2 x 2 matrix, de the increment pair.
void PJNTS(float x, const float* PROPS, float* Q, float* D, const float* de, float DSRNMAX, std::int32_t NSCMAX,
           float* gap = nullptr);
// Form PJ at point record 1 with the strains EPS of PJELSTN: the
// accumulated axial (12, 13) and transverse (14, 15) strains, both ends,
// the end stress pairs in words 21-24, the ends' gap words 9 and 10; D1,
// D2 and Q into jb.
void PJMTPK(float* SIGIP, JointBlock& jb, const float* PROPS, const float* EPS);
// Form CJ at point record 1: the strut stresses of the accumulated strains
// (words 21, 22) into words 1, 2, the tangents on the diagonal of DMATIP.
void CJMTPK(float* SIGIP, float* DMATIP, const float* PROPS, std::int32_t N);

}  // namespace solver::plane::continuum
