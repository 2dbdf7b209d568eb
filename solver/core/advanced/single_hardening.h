// Material class 5: the advanced single-hardening model, with a failure
// surface (U) and a work-hardening yield surface (P).
//
// Every call builds its own working block from the material set's PROPS
// column and the point's SIGIP slice; nothing survives a call but what is
// written back into SIGIP. PROPS and SIGIP are counted from 0 here (word k is
// index k - 1).
#pragma once

#include <cstdint>

namespace solver::advanced {

struct Model5Block {
  int IPB5 = 30;
  // Parameter copies of words 34-67.
  int NOSCAL = 0, NODRFT = 0;
  float APEX = 0, ATMO = 0, AKE = 0, ANE = 0, ANU = 0, NHSEG = 0;
  float ACH[5] = {}, APH[5] = {}, WLIM[5] = {};
  float AK = 0, AMY = 0, AETA1 = 0, APSI1 = 0, APSI2 = 0, AMUP = 0, AHYLD = 0, AALFA = 0;
  float ARLOW = 0, ARED0 = 0, ARED1 = 0;
  float TINY5 = 1e-15f, EKREF = 0;
  // Stress, increment and matrices.
  float SIG5[6] = {}, DEPS5[6] = {};
  float DE5[36] = {}, DEP5[36] = {};
  float SIGT5[6] = {}, DSIG5[6] = {}, DSIGE5[6] = {};
  float AU5[6] = {}, BU5[6] = {}, AP5[6] = {}, BP5[6] = {};
  float HM5[4] = {};  // 2 x 2 by columns
  float SBP5 = 0, WPT5 = 0;
  // State of the point.
  float WP5 = 0, DH5 = 0, PH5 = 0, PMAX5 = 0, EVT5 = 0, IYIELD = 0;
  int NPATH = 0;
  float PLIM5[5] = {};
};

// Invariants and surfaces.
void ARAINV(const Model5Block& B, const float* SIG, float* DEV, float* ADJ, float& J2, float& J3,
            float& I1S, float& I2M, float& I3M, float& SLODE, float& GL, float& QEXP);
void FORMFU(const Model5Block& B, const float* SIG, float& FU, float& FUS, float& FUL);
void FORMFP(const Model5Block& B, const float* SIG, float& FP, float& FPS, float& FPH);
void CALFUN(const Model5Block& B, int IFLAG, float J2, float J3, float I1S, float I2M, float I3M,
            float SLODE, float GL, float QEXP, float& DF1, float& DF2, float& DF3, float& DG1,
            float& DG2, float& DG3);
void ARAFUN(float J2, float D1, float D2, float D3, const float* DEV, const float* ADJ, float* GRAD);
void VDILAT(float& D1, float D2, float J2, float FAC);
void COMPHD(Model5Block& B);
// Stress term f' of the yield function (the FPS of FORMFP).
float yield_stress_term(const Model5Block& B, const float* SIG);

// Moduli and kernels.
void ELASTIC(Model5Block& B, bool& ITENS, float& EVT, float* DEPS);
void ACEMX(float E, float NU, float* D);
void CALE(Model5Block& B, int MODE, const float* DEPS);
void CALEU(Model5Block& B, int MODE, const float* DEPS, float& DLAM);
void CALEP(Model5Block& B, int MODE, const float* DEPS, float& DLAM);
// Throws NonuniqueMode when the corner system is not positive definite.
void CALEUP(Model5Block& B, int MODE, const float* DEPS, float& DLU, float& DLP, float& LU, float& LP);
void DFTEU(Model5Block& B);
void DFTEP(Model5Block& B);

// Searches and paths.
void ESHOOT(const Model5Block& B, int IFUN, int NITER, const float* SIGA, const float* SIGB, float& RATIO);
void PSHOOT(Model5Block& B, int IFUN, int NITER, const float* DDEPS, float& RATIO);
void EU(Model5Block& B, int NSUB, const float* DEPS);
void EU1(Model5Block& B, int NSUB, const float* DEPS);
void EU2(Model5Block& B, int NSUB, const float* DEPS);
void EP(Model5Block& B, int NSUB, const float* DEPS);
void EP1(Model5Block& B, int NSUB, const float* DEPS);
void EP2(Model5Block& B, int NSUB, const float* DEPS);
void E(Model5Block& B, int NSUB, const float* DEPS);
void EUP(Model5Block& B, int NSUB, const float* DEPS);
void MAIN5(Model5Block& B, int NSUB, float* DEPS5);

// Set-up and entry.
void EVESTRN(float AKE, float ANE, float ANU, float ATMO, float PEND, float& EVE, float PFLOOR);
void EVPSTRN(float ATMO, float ACH, float APH, float PSTART, float PEND, float& EVP, float PFLOOR);
void PRP5(Model5Block& B, const float* PROPS, float* SIGIP, int IUPD);
void SAV5(Model5Block& B, float* SIGIP, const float* DEPS);
void ARA3I(Model5Block& B, const float* PROPS, float* SIGIP, const float* DEPS, int IUPD);

// The material entry of class 5 (the dispatch's argument list; PCRAT and
// NSTRES are not read, DMATIP is always filled). Ends the run through the
// solver's fatal path on a non-unique corner or a non-finite result.
void MTPK5(float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD, const float* PROPS, int N,
           float PCFAC, float PCRAT, int NSTRES);
// The same work without the fatal path: throws NonuniqueMode, returns false
// when a written word is not finite.
bool mtpk5_update(Model5Block& B, float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD,
                  const float* PROPS, int N, float PCFAC);

}  // namespace solver::advanced
