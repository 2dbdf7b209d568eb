// Joint law of material class 11: Coulomb slip with a tension cut-off and a
// linear or four-point normal-stress curve, for regular joints (types 0, 1),
// P joints (type 2, four stations), C joints (type 3, normal stations only)
// and the thin layer (type 4).
//
// Conventions. The solver's stresses and strains are tension positive. The
// kernels DJOINT and DSJOINT and their leaves work compression positive: the
// callers negate what they hand in and negate the results. Vectors of the
// coupled kernel are ordered (shear 1, shear 2, normal). Matrices are stored
// by columns. Everything is single precision; nothing allocates or stops.
//
// Sub-stepping: the kernels take DSRNMAX and NSCMAX (PROPS words 3 and 4)
// as arguments and integrate a crossing increment in at least 10 sub-steps.
//
// Mends of the tangent at degenerate stresses: DJDMTRX with a vanishing
// denominator (slipping at the apex) and DSDMTRX at zero shear stress return
// the elastic block; DJDRFTB leaves a zero shear pair at zero.
#pragma once

#include <cstdint>

namespace solver::material {

// Kernel result codes.
inline constexpr int JOINT_OPEN = 0;
inline constexpr int JOINT_STUCK = 1;
inline constexpr int JOINT_SLIP = 2;

// Parameters of the coupled kernel.
struct JointKernel {
  float KS = 0.0f;        // shear stiffness
  float KN = 0.0f;        // normal stiffness
  float PHI = 0.0f;       // friction angle, radians
  float C = 0.0f;         // cohesion
  float FLOW = 0.0f;      // flow ratio (factor on the normal flow component)
  float TLIM = 0.0f;      // tension limit (compression positive: -TENSTR)
  float DSRNMAX = 0.0f;   // sub-step strain size, <= 0: 10 sub-steps
  std::int32_t NSCMAX = 0;  // sub-step cap
};

// ------------------------------------------------------------ leaves
void DJSZERO(float* a, int n);
float DJDOT(const float* a, const float* b, int n);
void DJCSIGN(float* v);                                   // v = -v, 3 words
void DJMLPLY(const float* A, const float* x, float* y, int n);  // y = A x, n x n
void DJMSCALR(const float* A, float* B, float s, int m, int n);  // B = s A
void DJMADD(const float* A, const float* B, float* C, float a, float b, int m, int n);  // C = aA + bB
// C (l x m result, leading dim l) = s A (l x m) B (m x n, leading dim ldb).
void DJMMULT(const float* A, const float* B, float* C, float s, int l, int m, int n, int ldb);
void DJELASTIC(float* D, float KS, float KN);             // diag(KS, KS, KN)
float DJSTRENGTH(float sn, float PHI, float C);           // g(sn)
float DJFORMF(const float* s, float PHI, float C);        // slip function F
// Gradient a of F at s (option 0) or the flow direction b (option 1).
void DJVECTA(const float* s, float* a, float PHI, float C, float FLOW, int option);
void DJDMTRX(const float* s, float* D, const JointKernel& k);
// Bisection of F along s0 + (mid - lo) / (hi - lo) (s1 - s0), n halvings.
float DJFROOT(const float* s0, const float* s1, float lo, float hi, int n, float PHI, float C);
float DJSHOOT(const float* s0, const float* s1, float PHI, float C);
void DJDRFTA(float* s, float PHI, float C);
void DJDRFTB(float* s, float PHI, float C);
void DSELASTIC(float* D, float KS);                       // diag(KS, KS)
float DSFORMF(const float* t, float g);
void DSDMTRX(const float* t, float* D, float KS);
float DSSHOOT(const float* t, const float* dt, float g);
void DSDRFTA(float* t, float g);
void DSSJOINT(int& code, const float* dg, float* t, float* D, float KS, float g);

// Sub-step count of an increment d of n components (at least 10).
int joint_substeps(const float* d, int n, float DSRNMAX, std::int32_t NSCMAX);

// ----------------------------------------------------------- kernels
// The gap word of a point that has opened and closed again: it has no
// tensile strength left (0: a point that never opened; above 0: open, the
// gap).
inline constexpr float JOINT_NO_TENSION = -1.0f;

// Coupled slip law. de, s: (shear 1, shear 2, normal), compression positive.
// With `gap` (the point's state word, 0 for a point that never opened) an
// opening keeps there the faces' normal distance from where they started
// (the stress-free contact, TENSTR / KN behind the opening point): while
// the gap lasts the point carries nothing (code open, s and D zero), and an
// increment that closes it carries compression (KN) from the closure on.
// Once opened the point has no tensile strength (the limit is 0; the word
// keeps JOINT_NO_TENSION while closed). Without it an open point starts the
// next increment from zero stress.
void DJOINT(int& code, const float* de, float* s, float* D, const JointKernel& k, float* gap = nullptr);
// Shear slip at strength g; code on entry 0 means already open.
void DSJOINT(int& code, const float* dg, float* t, float* D, float KS, float g, float FLOW, float DSRNMAX,
             std::int32_t NSCMAX);

// Normal-stress curve of PROPS words 41-48 at x: returns -y (compression
// positive), also in `value`; slope the curve's slope, limit -TENSTR.
float NJOINT(const float* PROPS, float x, float& slope, float& value, float& limit);
// One C-joint station: normal stress y and slope at x (linear law below type 1).
void CJNSS(float x, float& value, float& slope, const float* PROPS);
// One P-joint station; s (shear 1, shear 2, normal) tension positive; gap
// the station's gap word of DJOINT (null: none).
void PJNTS(float x, const float* PROPS, float* s, float* D, const float* de, float* gap = nullptr);

// ------------------------------------------------------------ drivers
// The gap words of the coupled law (DJOINT), 1-based: word 9 of a point of
// types 0, 1 and 4, words 27 to 30 of the four P-joint stations (kept only
// when the point has them, NSTRES 30 or more).
inline constexpr int JOINT_GAP_WORD = 9;
inline constexpr int PJOINT_GAP_WORD = 27;

// The class-11 driver called by SKMODL. IFORM and NSTRES are not used.
void MTPK11(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
            const float* PROPS, std::int32_t N, float PCFAC, float PCRAT, std::int32_t NSTRES);
// P joint: four stations; D holds four 3 x 3 blocks, de the 12 increments
// (shear 1, shear 2, normal per station), work 12 words; NSTRES the point's
// words (the stations' gap words when it has them).
void PJMTPK(float* SIGIP, float* D, const float* PROPS, const float* de, float* work, std::int32_t NSTRES = 0);
// C joint: four normal stations; the slopes on the diagonal of D's 4 x 4 block.
void CJMTPK(float* SIGIP, float* D, const float* PROPS, std::int32_t N);

}  // namespace solver::material
