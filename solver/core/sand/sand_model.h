// Material class 21: the bounding-surface sand model for cyclic loading, with
// a fabric tensor that grows in dilation and controls later contraction.
//
// Two forms: the three-dimensional SAND_ routines on six components (xx, yy,
// zz, xy, yz, zx) and the plane-strain SA2D_ routines on three (xx, yy, xy).
// The point drivers MTPK21 and MTPK21_2D are what the material dispatch
// calls; the 2D solver calls the plane-strain routines directly.
//
// Conventions inside the model: compression positive, tensor shear in
// stress-like vectors, engineering shear in strain-like ones; 6 x 6 matrices by
// columns with leading dimension 6 whatever the component count NS is. Arrays
// are passed as pointers to their first word (word 1 of the record
// descriptions is index 0). Single precision throughout.
//
// The working area (material block, committed and trial state, DEL, DEP,
// RFLOW) is a SandWork that the driver makes for one call and hands to every
// routine that needs it; nothing survives a call except what the store
// routines write into SIGIP and what the initialisation writes into PROPS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace solver::sand {

// The run-level inputs the model reads and never changes: the non-linearity
// switch of the control records and the calibration pair of Calibration.dat
// (run control reads the file once at start-up; 0.2 and 25 when absent).
struct SandControl {
  int32_t NLNR = 1;       // 0: every sand point stays elastic
  float CAL_CD = 0.2f;    // contraction dilatancy constant (its magnitude is used)
  int32_t CAL_NITER = 25; // iteration limit of corrections 1 to 3; < 1 disables them
  // The 2D solver's plane model: PROPS word 61 chooses the plastic stepper of
  // the plane form (integer part 0 forward Euler, else SA2D_MODIFIEDEULER).
  // Off in the 3D solver, whose word 61 is carried and never read.
  bool SCHEME_WORD = false;
  // The plane form's state dump (SA2D_SAVEVARIABLE): the solver's cycle and
  // element of the call and the debug listing's sink; the dump is written
  // when both numbers are 0 and a sink is set.
  int32_t NCL = -1, NEL = -1;
  void (*dump)(const void* data, std::string_view record) = nullptr;
  const void* dump_data = nullptr;
};

// The material block: PROPS words 31 to 61 of a class-21 set after
// SAND_SAVEMATERIAL, in word order.
struct SandMaterial {
  float W31, DR0, G0, HPO, ISCOR, PA_SAND, H0, EMAX, EMIN, E0, NB, ND, ADO, CZ, CE, MC, NU, CGD, CDR, CKAF,
      QCS, RCS, MYLD, ZMAX, FSEDMIN, PSED0, W57, SEDSW, TOLSAND, W60, W61;
};
static_assert(sizeof(SandMaterial) == 31 * sizeof(float));

// SIGIP words 31 to 97 of a class-21 point, moved as one block.
struct SandBlock {
  float TangType, Pmin, Pmin2, Dumy1, pzpFlag, e2p, DGamma, DGamma_n, K, G, VoidRatio, Kp, zcum, zpeak, pzp,
      zxp, Mb, Md, Mcur;
  float BackRatio[6], Fabric[6], BackRatioIn[6], BackRatioInPrev[6], BackRatioAtRev[6], BackRatioMax[6],
      BackRatioMin[6], FabricAtRev[6];
};
static_assert(sizeof(SandBlock) == 67 * sizeof(float));

// Trial (end-of-step) copies of the state tensors.
struct SandTrial {
  float Stress[6], Strain[6], ElasticStrain[6], BackRatio[6], Fabric[6], BackRatioIn[6], BackRatioInPrev[6],
      BackRatioAtRev[6], BackRatioMax[6], BackRatioMin[6], FabricAtRev[6];
};

struct SandWork {
  SandControl ctl;
  SandMaterial mat;
  // committed state: SIGIP 1-6, 21-26, 31-97, 98-103, 104-109 (signs turned)
  float Stress[6], Strain[6], ElasticStrain[6], StressOffset[6];
  SandBlock s;
  SandTrial t;
  float DEL[36], DEP[36], RFLOW[6];
};

// Smallest SIGIP length of a class-21 point.
inline constexpr int32_t SAND_NSTRES = 109;

// ------------------------------------------------------------ material record
// Turns the input words 31-56 of a class-21 PROPS column into the material
// record of words 31-62 (defaults, bounds, the signed pressure in word 62).
void SAND_SAVEMATERIAL(float* PROPS);
// The record check the material reader applies after SAND_SAVEMATERIAL: the
// message lines naming the set and the word, or an empty string when the
// record is usable. `min_words` is the state length the solver's form needs
// (the 2D solver's plane model keeps its state in 107 words).
std::string sand_record_error(const float* PROPS, int32_t MATNO, int32_t NSTRES, int32_t min_words = SAND_NSTRES);
// The same check ending the run through the solver's fatal path.
void SAND_CHECKMATERIAL(const float* PROPS, int32_t MATNO, int32_t NSTRES, int32_t min_words = SAND_NSTRES);

void SAND_GETMATERIAL(SandWork& w, const float* PROPS);
void SA2D_GETMATERIAL(SandWork& w, const float* PROPS);
void SAND_GETVARIABLE(SandWork& w, const float* SIGIP, int32_t NSTRES);
void SA2D_GETVARIABLE(SandWork& w, const float* SIGIP, int32_t NSTRES);
void SAND_SAVEVARIABLE(const SandWork& w, float* SIGIP, int32_t NSTRES);
// The plane form also dumps the working state to ctl.dump when ctl.NCL and
// ctl.NEL are both 0: a line of 61 "=", the cycle and element, the working
// word rvNELC (never set: 0), the scalars in labelled pairs, one line of
// three values for each of the twelve vectors, a closing line of "=".
void SA2D_SAVEVARIABLE(const SandWork& w, float* SIGIP, int32_t NSTRES);

void SAND_ZERO(float* A, int32_t N);
void SA2D_ZERO(float* A, int32_t N);
void SAND_CSIGN(float* A, int32_t N);
void SA2D_CSIGN(float* A, int32_t N);
void SAND_COPY(const float* A, float* B, int32_t N);
void SA2D_COPY(const float* A, float* B, int32_t N);

// ------------------------------------------------------------ initial state
void SAND_INITIALIZE(SandWork& w, float* PROPS, float* DTAN, float* SIGIP, int32_t NSTRES, int32_t NS);
void SA2D_INITIALIZE(SandWork& w, float* PROPS, float* DTAN, float* SIGIP, int32_t NSTRES, int32_t NS);

// ------------------------------------------------------------ moduli
void SAND_GETKSI(const SandWork& w, float DR, float P, float PMIN, float& KSI);
void SA2D_GETKSI(const SandWork& w, float DR, float P, float PMIN, float& KSI);
void SAND_GETELASTICMODULI(SandWork& w, int32_t MODE, const float* SIG, float& K, float& G, int32_t NS);
void SA2D_GETELASTICMODULI(SandWork& w, int32_t MODE, const float* SIG, float& K, float& G, int32_t NS);
void SAND_GETSTIFFNESS(float K, float G, float* D);
void SA2D_GETSTIFFNESS(float K, float G, float* D);

// ------------------------------------------------------------ commit and tangent
void SAND_COMMITSTATE(SandWork& w, float* DTAN, const float* RFLOW, int32_t& ITANG, int32_t NS);
void SA2D_COMMITSTATE(SandWork& w, float* DTAN, const float* RFLOW, int32_t& ITANG, int32_t NS);
void SAND_GETELASTOPLASTICTANGENT(const float* SIG, const float* DEL, const float* R, const float* NRM, float KP,
                                  float* DEP, float PMIN, int32_t NS);
void SA2D_GETELASTOPLASTICTANGENT(const float* SIG, const float* DEL, const float* R, const float* NRM, float KP,
                                  float* DEP, float PMIN, int32_t NS);

// ------------------------------------------------------------ integration
void SAND_INTEGRATE(SandWork& w, const float* DEPS, float* RFLOW, int32_t NS);
void SA2D_INTEGRATE(SandWork& w, const float* DEPS, float* RFLOW, int32_t NS);

// Arguments in order: committed stress, strain, elastic strain; trial strain;
// trial elastic strain, stress, back ratio (out); void ratio, G, K, elastic
// and tangent matrix (out); initial void ratio, mean-stress threshold, NS.
void SAND_ELASTIC_INTEGRATOR(SandWork& w, const float* S0, const float* E0T, const float* EE0, const float* E1,
                             float* EE1, float* S1, float* A1, float& VR, float& G, float& K, float* DEL,
                             float* DEP, float E0, float PTHR, int32_t NS);
void SA2D_ELASTIC_INTEGRATOR(SandWork& w, const float* S0, const float* E0T, const float* EE0, const float* E1,
                             float* EE1, float* S1, float* A1, float& VR, float& G, float& K, float* DEL,
                             float* DEP, float E0, float PTHR, int32_t NS);

// The 22-argument list shared by the explicit integrator and the forward-Euler
// step: start stress, strain, elastic strain, back ratio, fabric; trial
// BackRatioIn and BackRatioInPrev; end strain; end elastic strain, stress,
// back ratio, fabric; plastic multiplier, void ratio, G, K, DEL, DEP, RFLOW;
// trial FabricAtRev, BackRatioAtRev; NS.
#define SAND_STEP_ARGS                                                                                          \
  SandWork &w, float *S0, float *E0T, float *EE0, const float *A0, const float *Z0, const float *AIN,            \
      const float *AINP, const float *E1, float *EE1, float *S1, float *A1, float *Z1, float &DG, float &VR,     \
      float &G, float &K, float *DEL, float *DEP, float *RFLOW, const float *ZREV, const float *AREV, int32_t NS
void SAND_EXPLICIT_INTEGRATOR(SAND_STEP_ARGS);
void SA2D_EXPLICIT_INTEGRATOR(SAND_STEP_ARGS);
void SAND_FORWARDEULER(SAND_STEP_ARGS);
void SA2D_FORWARDEULER(SAND_STEP_ARGS);
// Adaptive two-stage (Heun) sub-steps of the plastic part with an error
// estimate and correction 1 after every accepted sub-step (plane form only).
// The last sub-step ends at the end of the increment; an increment whose
// pressure stays negative at the smallest sub-step (1e-4 of the increment)
// or whose estimate is not a number returns the start state, the whole
// increment booked as elastic strain.
void SA2D_MODIFIEDEULER(SAND_STEP_ARGS);
#undef SAND_STEP_ARGS

void SAND_INTERSECTIONFACTOR_A(const float* S0, const float* E0T, const float* E1, const float* ALPHA,
                               float& ALOW, float& AHIGH, float& A, float TOL, float PMIN, float M,
                               const float* DEL, int32_t NS);
void SA2D_INTERSECTIONFACTOR_A(const float* S0, const float* E0T, const float* E1, const float* ALPHA,
                               float& ALOW, float& AHIGH, float& A, float TOL, float PMIN, float M,
                               const float* DEL, int32_t NS);

// ------------------------------------------------------------ corrections
void SAND_STRESS_CORRECTION_1(SandWork& w, float* SIG, float* ALPHA, int32_t K, const float* AIN,
                              const float* AINP, const float* Z, float E, const float* ZREV, const float* AREV,
                              int32_t NS);
void SA2D_STRESS_CORRECTION_1(SandWork& w, float* SIG, float* ALPHA, int32_t K, const float* AIN,
                              const float* AINP, const float* Z, float E, const float* ZREV, const float* AREV,
                              int32_t NS);
void SAND_STRESS_CORRECTION_2(SandWork& w, float* SIG, float* ALPHA, int32_t K, const float* DALPHA, float G,
                              float DR, float M, float TOL, float PMIN, const float* AIN, const float* AINP,
                              const float* Z, const float* ZREV, const float* AREV, int32_t NS);
void SA2D_STRESS_CORRECTION_2(SandWork& w, float* SIG, float* ALPHA, int32_t K, const float* DALPHA, float G,
                              float DR, float M, float TOL, float PMIN, const float* AIN, const float* AINP,
                              const float* Z, const float* ZREV, const float* AREV, int32_t NS);
void SAND_STRESS_CORRECTION_3(const SandWork& w, float* SIG, const float* ALPHA, float M, float TOL, float PMIN,
                              int32_t NS);
void SA2D_STRESS_CORRECTION_3(const SandWork& w, float* SIG, const float* ALPHA, float M, float TOL, float PMIN,
                              int32_t NS);
void SAND_STRESS_CORRECTION_4(const SandWork& w, float* SIG, float* ALPHA, int32_t K, const float* R,
                              const float* N, float M, float TOL, float PMIN, int32_t NS);
void SA2D_STRESS_CORRECTION_4(const SandWork& w, float* SIG, float* ALPHA, int32_t K, const float* R,
                              const float* N, float M, float TOL, float PMIN, int32_t NS);

// ------------------------------------------------------------ yield function
void SAND_GETF(const float* SIG, const float* ALPHA, float& F, float PMIN, float M, int32_t NS);
void SA2D_GETF(const float* SIG, const float* ALPHA, float& F, float PMIN, float M, int32_t NS);
void SAND_GETNORMALTOYIELD(const float* SIG, const float* ALPHA, float* NRM, int32_t NS);
void SA2D_GETNORMALTOYIELD(const float* SIG, const float* ALPHA, float* NRM, int32_t NS);

// ------------------------------------------------------------ state-dependent quantities
// Arguments: mean stress (not read), stress, alpha, alpha_in, alpha_inp, z,
// z_rev, G, D_R, alpha_rev; out n, D, R, alpha^d, C_ka, h, b, b:n; NS.
// Writes rmMb, rmMd and rmKp of the working area.
void SAND_GETSTATEDEPENDENT(SandWork& w, float P, const float* SIG, const float* ALPHA, const float* AIN,
                            const float* AINP, const float* Z, const float* ZREV, float G, float DR,
                            const float* AREV, float* N, float& D, float* R, float* AD, float& CKA, float& H,
                            float* B, float& BN, int32_t NS);
void SA2D_GETSTATEDEPENDENT(SandWork& w, float P, const float* SIG, const float* ALPHA, const float* AIN,
                            const float* AINP, const float* Z, const float* ZREV, float G, float DR,
                            const float* AREV, float* N, float& D, float* R, float* AD, float& CKA, float& H,
                            float* B, float& BN, int32_t NS);

// ------------------------------------------------------------ point drivers
void PM4SAND(SandWork& w, int32_t& ITANG, const float* DEPS, float* DTAN, float* SIGIP, int32_t NSTRES,
             int32_t NS);
void PM4SAND_2D(SandWork& w, int32_t& ITANG, const float* DEPS, float* DTAN, float* SIGIP, int32_t NSTRES,
                int32_t NS);

// The drivers the material dispatch calls for class 21 (MTPK21_2D when PROPS
// word 62 >= 0, MTPK21 when it is negative): the dispatch argument list and
// the run-level inputs. IFORM and PCRAT are not used; DMATIP (N x N, leading
// dimension N) is formed at every call. A stress, state word or DMATIP entry
// that is not finite ends the run through the solver's fatal path.
void MTPK21(float* SIGIP, const float* DEPSIP, float* DMATIP, int32_t IUPD, int32_t IFORM, float* PROPS,
            int32_t N, float PCFAC, float PCRAT, int32_t NSTRES, const SandControl& ctl);
void MTPK21_2D(float* SIGIP, const float* DEPSIP, float* DMATIP, int32_t IUPD, int32_t IFORM, float* PROPS,
               int32_t N, float PCFAC, float PCRAT, int32_t NSTRES, const SandControl& ctl);

// DMATIP (N x N, N = 4 or 6, leading dimension N) of the plane form from the
// model's 3 x 3 tangent (xx, yy, xy) times PCFAC: the zz row and column take
// the in-plane terms, every other word is 0.
void plane_tangent_matrix(const float* DTAN, float PCFAC, float* DMATIP, int32_t N);
// The integer part of the tangent kind kept in SIGIP word 12.
int32_t stored_kind(float word12);
// True when SIGIP words 1-6, 12, 21-26 and 31 to last_word and the N x N
// DMATIP are all finite numbers.
bool sand_state_finite(const float* SIGIP, const float* DMATIP, int32_t N, int32_t last_word);

// The stop text of the non-finite check.
inline constexpr const char* SAND_NONFINITE_MESSAGE = " STOP CALCULATION - NON-FINITE STATE IN MTPK21 ";

}  // namespace solver::sand
