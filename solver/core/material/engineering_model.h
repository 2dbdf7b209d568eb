// Engineering model (class 2): a nonlinear hydrostat with loading and
// unloading tables, a shear strength on sqrt(J2) against I1 with linear
// softening, and either a hydrostatic tension gap or the principal-stress
// tension cut-off. Single precision; the cut-off runs in double precision.
#pragma once

#include <cstdint>

#include "solver/core/material/material.h"

namespace solver::material {

// Curve tables and strength words of one call (PROPS words 31 to 122).
struct EngTables {
  std::int32_t ISOFT = 1;
  float EPSOFT = 1.0f;
  float STR[8] = {};  // ST, Y, S, VM, STR, YR, SR, VMR
  std::int32_t NLOAD = 0, NUNLD = 0;
  float EVL[10] = {}, BKL[10] = {}, PRL[10] = {}, PML[10] = {};
  float PMU[11] = {}, BKU[11] = {}, PRU[11] = {}, EVU[11] = {};
  std::int32_t ITENS = 0;
};

// State words of one point (SIGIP 9, 10, 12, 13, 14) with its stresses.
struct EngState {
  float sig[6] = {};
  float PMMAX = 0.0f, EVGAP = 0.0f, GAMP = 0.0f, EVMAX = 0.0f, EVOL = 0.0f;
};

// N stress components are read and written (those beyond N count as 0); the
// leading N x N block of the matrix is returned. PCRAT scales DMATIP.
void MTPK2(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, const float* PROPS, std::int32_t N,
           float PCFAC, float PCRAT, std::int32_t NSTRES, const MaterialStep& st);
void MAIN2(std::int32_t offset, const float* PROPS, float* SIGIP, std::int32_t N, const float* DEPS, float* D,
           std::int32_t IUPD, float PCFAC, const MaterialStep& st);
// Tables and state copy; with IUPD 0 the initial state (SIGIP words and D).
void PRP2(std::int32_t offset, const float* PROPS, float* SIGIP, std::int32_t N, float* D, std::int32_t IUPD,
          float PCFAC, const MaterialStep& st, EngTables& t, EngState& s);
void AFWL(const float* DEPS, float* D, EngTables& t, EngState& s, const MaterialStep& st);
void HYSTAT(float EVOL, const EngTables& t, float& P, float& K, float& G);
void URHSTAT(float DEV, float TCUT, EngTables& t, EngState& s, float& P, float& K, float& G);
void FSURF(std::int32_t ISOFT, float GAMP, float EPSOFT, const float* STR, float* CUR);
void FS(float I1, const float* CUR, float& F);
void SINV2(const float* S, float& SJ2);
void ELMOD(float K, float G, float* D);
void SAV2(const EngState& s, float* SIGIP, std::int32_t N);
void TMODL2(float* SIG, float K, float NU, float TCUT, std::int32_t MATFLG, float* D, std::int32_t IPSDIR);
void AZERO(float* A, std::int32_t N);
void DBLZERO(double* A, std::int32_t N);

// The words of a class 2 set that the model cannot use: the reason, or null.
const char* engineering_set_refusal(const float* PROPS);

}  // namespace solver::material
