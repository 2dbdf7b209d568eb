// Duncan-Chang hyperbolic model (class 12) in its bulk and shear modulus
// form: a piecewise-linear virgin compression curve with its unloading and
// reloading lines and a zero-stress tension state, and a hyperbolic shear
// modulus that falls as q approaches the failure strength q_f. Single
// precision; stresses tension positive, pressures compression positive.
#pragma once

#include <cstdint>

#include "solver/core/material/material.h"

namespace solver::material {

// Property tables of one call (PROPS words 31 to 122, moduli times PCFAC).
struct DCTables {
  float T = 0.0f, A = 0.0f, B = 0.0f, C0 = 0.0f, ECC = 1.0f, RF = 0.0f;
  std::int32_t NV = 1, NU_COUNT = 1;       // points of the virgin and the unloading table
  float EPS[10] = {}, K[10] = {}, P[10] = {};
  float NU1 = 0.0f;                        // first Poisson ratio of the virgin curve
  float KU[11] = {}, C[11] = {}, NUU[11] = {}, X[11] = {};  // one extra point for the extension
};

// N stress components are read and written (those beyond N count as 0);
// DMATIP is the leading N x N block times PCRAT, formed in every call.
void MTPK12(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, const float* PROPS, std::int32_t N,
            float PCFAC, float PCRAT, std::int32_t NSTRES, const MaterialStep& st);
void PRP12(const float* PROPS, float PCFAC, const MaterialStep& st, DCTables& t);
// Tables, then the initial state (IUPD 0) or GDHM; Kt and Gt of the matrix.
void MAIN12(float* SIGIP, const float* DEPS, std::int32_t IUPD, std::int32_t N, const float* PROPS, float PCFAC,
            const MaterialStep& st, float& Kt, float& Gt);
void GDHM(float* SIGIP, const float* DEPS, std::int32_t N, DCTables& t, float& Kt, float& Gt);
// Pressure and tangent modulus on the virgin curve at volumetric strain EV.
void ISOCOM(float EV, const DCTables& t, float& P, float& K);
// Unloading-reloading path from the largest strain EVMAX: false when the
// point enters the tension state, with its tension strain in TSTRN.
bool UISOCOM(float EV, float EVMAX, DCTables& t, float& PN, float& KT, float& TSTRN);
void COMPMN(const DCTables& t, float& PMIN);
// sqrt(3/2 s:s) of six deviatoric stresses.
void COMQV(const float* S, float& Q);
// Failure strength at pressure P with the Lode angle of the six stresses SIG
// (tension positive).
void COMQULT(const float* SIG, float P, const DCTables& t, float& QF);
void UNMOD(float P, const DCTables& t, float& G0);
void GLMOD(float G0, float Q, float QF, float RF, float& GT);
void ELM12(float KT, float GT, float* D);
void SAV12(const float* SIG, float* SIGIP, std::int32_t N);
void BBZERO(float* A, std::int32_t N);

// The words of a class 12 set that the model cannot use: the reason, or null.
const char* duncan_chang_set_refusal(const float* PROPS);

}  // namespace solver::material
