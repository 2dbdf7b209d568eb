// Modified Cam-clay model (class 4) with its kernels and creep laws.
//
// An elliptic yield surface (q/M)^2 + p (p - pc) = 0 with volumetric
// hardening, a pressure-dependent bulk modulus with a floor, optional
// coupled or decoupled creep and an optional tension limit on the mean
// stress. Single precision on compression-positive six-component copies;
// the parameter block CCPAR is filled from the PROPS column at every call and
// handed down.
#pragma once

#include <cstdint>

#include "solver/core/material/material.h"

namespace solver::material {

struct CCPAR {
  float W31 = 0.0f;
  float KMIN = 0.0f, GR = 0.0f;         // bulk-modulus floor, shear ratio G/pc (words 32, 33)
  float ITEN = 0.0f, DIV35 = 0.0f, W36 = 0.0f, T = 0.0f;
  float PC0 = 0.0f, NU = 0.0f, W40 = 0.0f;
  float E0 = 0.0f, LAM = 0.0f, KAP = 0.0f, M = 1.0f;
  float T0 = 0.0f, PSI = 0.0f, T1 = 0.0f, A = 0.0f, ABAR = 0.0f, MEXP = 0.0f;
  std::int32_t KIND = 0;  // creep kind: 0 none, 1 volumetric, 2 deviatoric, 3 both
  std::int32_t SEL = 0;   // flow selector: > 0 coupled law, < 0 decoupled law
};
// Fills CCPAR from PROPS words 31 to 50 with the creep kind: kinds above 3,
// and any kind without a flow selector, give no creep.
void fill_ccpar(const float* PROPS, CCPAR& cc);

// Driver. With IUPD 0 it writes the floor Kmin into PROPS(32) and, with a
// Poisson ratio, Gr into PROPS(33). The point time is st.TIME, the time
// increment DTSUB (word 1 of st.WRKEL, 0 when unset). WRKIP(1..N) receives
// the creep stress relaxation DSC as the stress update forms it (compression
// positive: the stress creep took off the elastic prediction, sign not
// reversed with the stresses). DMATIP = PCFAC x D.
void MTPK4(float* SIGIP, const float* DEPSIP, float* DMATIP, float* WRKIP, std::int32_t IUPD, std::int32_t IFORM,
           float* PROPS, std::int32_t N, float PCFAC, float PCRAT, std::int32_t NSTRES, const MaterialStep& st);

// Stress update of one call on tension-positive copies. EV is SIGIP(11).
void CAMCLAY(std::int32_t& IYIELD, float* DEPS, float* SIG, float& PC, float* DSC, float* D, float& EV, float TNEG,
             float ITEN, float RDIV, float PEMAX, float TIME, float DTSUB, const CCPAR& cc);
void GESTATE(const float* DEPS, float T, float DT, float* SIG, float& PC, float* D, float* DSC, float PEMAX,
             const CCPAR& cc);
void GPSTATE(const float* DEPS, float& T, float DT, float* SIG, float& PC, float* D, float* DSC, float PEMAX,
             const CCPAR& cc);

// Kernels.
void GINVRC(const float* SIG, float& P, float& Q);
void GELMTX(float* D, float P, float PC, const CCPAR& cc);
void GFORMCR(const float* SIG, float PC, float& F, const CCPAR& cc);
void GVECTC(const float* SIG, float PC, float* A, const CCPAR& cc);
void GCPSO(const float* SIG, float& P, float PC, float& P0, const CCPAR& cc);
void GCTV(float PC, float P0, float& TE, const CCPAR& cc);
void GFROOT(float A0, float A1, const float* S0, const float* S1, float* S, float& ALPHA, std::int32_t NIT, float PC,
            const CCPAR& cc);
void GSHOOT(const float* S0, const float* S1, float& ALPHA, float PC, const CCPAR& cc);
void GDRFTA(float* SIG, float PC, const CCPAR& cc);
void UPOMAX(const float* SIG, float& PE, const CCPAR& cc);
void GCSIGN(float* V);
void GSZERO(float* A, std::int32_t N);
void GADDST(float* C, const float* A, float S, const float* B);
void GMLPLY(const float* A, const float* X, float* Y, std::int32_t N);
void GDOT(const float* A, const float* B, float& S, std::int32_t N);
void GXMSCALR(const float* A, std::int32_t L, std::int32_t M, float S, float* B);
void GXMADD(const float* A, std::int32_t L, std::int32_t M, const float* B, float CA, float CB, float* C);
void GXMMULT(const float* A, std::int32_t L, std::int32_t M, const float* B, std::int32_t LDB, std::int32_t N, float S,
             float* C);

// Creep laws: creep strain increment DEC of the time increment DT at the
// stress SIG (compression positive), point time T; nothing with kind 0.
void GCRSTRN(const float* SIG, float PC, float T, float DT, float* DEC, const CCPAR& cc, float PEMAX);
void GDECRSN(const float* SIG, float PC, float T, float DT, float* DEC, const CCPAR& cc, float PEMAX);
// The law of the flow selector (coupled for > 0, decoupled for < 0).
void creep_strain(const float* SIG, float PC, float T, float DT, float* DEC, const CCPAR& cc, float PEMAX);

// The words of a class 4 set that the model cannot use: the reason, or null.
const char* cam_clay_set_refusal(const float* PROPS);

}  // namespace solver::material
