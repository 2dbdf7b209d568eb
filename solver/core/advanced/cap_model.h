// Material class 6: the advanced elasto-plastic model, with a collapse cap
// (C) and an expansive stress-ratio surface (P), each with its own work
// hardening.
//
// As for class 5, every call builds its own working block; PROPS and SIGIP
// are counted from 0 here (word k is index k - 1).
#pragma once

namespace solver::advanced {

struct Model6Block {
  // Parameter copies.
  int ITMEM = 0, NOSCAL = 0, NODRFT = 0, IOPT1 = 0, IOPT2 = 0, NTAB = 0;
  float APEX = 0, ATMO = 0, AKE = 0, ANE = 0, ANU = 0, ACAP = 0, NHSEG = 0;
  float ACH[4] = {}, APH[4] = {}, WLIM[4] = {};
  float AEY = 0, AMY = 0, AETA1 = 0;
  float ETA2A = 0, ETA2B = 0, ETA2C = 0, AWPKC = 0, AWPKE = 0;
  float TABX[5] = {}, TABY1[5] = {}, TABY2[5] = {};
  float WPKP[4] = {}, WPKW[4] = {};
  float Q0 = 0, ARLOW = 0, ARED0 = 0, ARED1 = 0, AFR1 = 0, AFR2 = 0, EKMIN = 0;
  float ZTINY = 1e-15f;
  // Stress, increment and matrices.
  float ZSIG[6] = {}, ZDEPS[6] = {};
  float ZDE[36] = {}, ZDEP[36] = {};
  float ZSIGT[6] = {}, ZDSIG[6] = {}, ZDSIGE[6] = {};
  float ZAP[6] = {}, ZBP[6] = {}, ZHP = 0, ZWRP = 0;
  float ZAC[6] = {}, ZBC[6] = {}, ZHC = 0, ZWRC = 0;
  // State of the point.
  float ZWP = 0, ZWPT = 0, ZWC = 0, ZWCT = 0, ZPMAX = 0, ZEVT = 0;
  int ZNPATH = 0;
};

// Hardening and potential functions of the mean stress.
void ZHPQIBAR(const Model6Block& B, float P, float Q0, float ATMO, float APEX, float AMY, float& Q);
void ZHPAWPPK(const Model6Block& B, float P, float& WPPK);
void ZLPBAR(const float* WPKP, const float* WPKW, float X, float& W);
void ZHPETA2(const Model6Block& B, float P, float ETA, float& ETA2, float ATMO, float AMY, int IOPT1,
             float ETA2A, float ETA2B, float ETA2C, int NTAB, const float* TABX, const float* TABY1,
             const float* TABY2, float APEX);
void ZTANDS(int N, const float* X, const float* YA, const float* YB, float XV, float& OA, float& OB);
void ZVDPOTM(float& P, float Q, float J2, float FAC);

// Invariants, expansive surface, elastic moduli.
void ZARAINV(const Model6Block& B, const float* SIG, float* DEV, float* ADJ, float& J2, float& J3,
             float& PM, float& TAU, float& SLODE);
void ZARAFUN(float J2, float D1, float D2, float D3, const float* DEV, const float* ADJ, float* GRAD);
void ZFORMFP(Model6Block& B, const float* SIG, float& FP, float& FPS, float& FPH);
void ZCALFUN(Model6Block& B, float J2, float J3, float PM, float& DF1, float& DF2, float& DF3, float& DG1,
             float& DG2, float& DG3);
void ZCALEP(Model6Block& B, int MODE, const float* DEPS, float& DLAM);
void ZDFTEP(Model6Block& B);
void ZCALE(Model6Block& B, int MODE, const float* DEPS);
void ZELASTIC(Model6Block& B, bool& ITENS, float& EVT, float* DEPS);
void ZCOMPHD(const Model6Block& B, float& CHSEG, float& PHSEG);
// The hardening term eta(E) at mean stress p.
float expansive_hardening(const Model6Block& B, float E, float p);

// Collapse surface.
void ZFORMFC(const Model6Block& B, const float* SIG, float& FC, float& FCS, float& FCH);
void ZCALEC(Model6Block& B, int MODE, const float* DEPS, float& DLAM);
void ZDFTEC(Model6Block& B);
void ZOCTSIG(Model6Block& B, float P, float TAU);

// Corner. ZCALECP throws NonuniqueMode when the two-surface system is not
// positive definite.
void ZCALECP(Model6Block& B, int MODE, const float* DEPS, float& DLC, float& DLP, float& DLC1, float& DLP1);
void ZDFTECP(Model6Block& B);

// Paths and driver.
void ZESHOOT(Model6Block& B, int ISURF, int NITER, const float* SIGA, const float* SIGB, float& FRAC);
void ZPSHOOT(Model6Block& B, int ISURF, int NITER, const float* DEPS, float& FRAC);
void ZE(Model6Block& B, int NSUB, const float* DEPS);
void ZEC1(Model6Block& B, int NSUB, const float* DEPS);
void ZEP1(Model6Block& B, int NSUB, const float* DEPS);
void ZEC2(Model6Block& B, int NSUB, const float* DEPS);
void ZEP2(Model6Block& B, int NSUB, const float* DEPS);
void ZEC(Model6Block& B, int NSUB, const float* DEPS);
void ZEP(Model6Block& B, int NSUB, const float* DEPS);
void ZECP(Model6Block& B, int NSUB, const float* DEPS);
void ZMAIN(Model6Block& B, int NSUB, float* DEPS);

// Set-up and entry.
void ZPRPCOM(Model6Block& B, const float* PROPS, float* SIGIP, int IUPD);
void ZSAVACC(Model6Block& B, float* SIGIP);
void ZARA3I(Model6Block& B, const float* PROPS, float* SIGIP, const float* DEPS, int IUPD);

// The material entry of class 6 (the dispatch's argument list; IFORM, PCRAT
// and NSTRES are not read, DMATIP is always filled, word 8 is left alone).
// Ends the run through the solver's fatal path on a non-unique corner or a
// non-finite result.
void MTPK6(float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD, int IFORM, const float* PROPS, int N,
           float PCFAC, float PCRAT, int NSTRES);
// The same work without the fatal path: throws NonuniqueMode, returns false
// when a written word is not finite.
bool mtpk6_update(Model6Block& B, float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD,
                  const float* PROPS, int N, float PCFAC);

}  // namespace solver::advanced
