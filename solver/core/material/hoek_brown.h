// Generalised Hoek-Brown model (class 3) with its support routines: the
// elastic matrices, the bulk modulus tables, the bridge to the tension
// cut-off, the yield-crossing bisection, the dilatancy rules and the small
// vector and matrix kit.
//
// The stress update works on compression-positive copies of six components
// (xx, yy, zz, xy, yz, zx; engineering shear strains) in single precision;
// only the tension cut-off runs in double precision. The parameter block
// HBPAR is the caller's: MTPK3 fills one on its stack at every call and hands
// it down, the stress print fills its own.
#pragma once

#include <cstdint>

#include "solver/core/material/material.h"

namespace solver::material {

// Parameters of one Hoek-Brown call.
struct HBPAR {
  float E = 0.0f, NU = 0.0f;  // Young's modulus (PCFAC applied) and Poisson's ratio
  float CN = 0.0f;            // criterion code n: 0, 0.5, 1, 2, 3, 4
  float ALPA = 0.0f, BETA = 0.0f, KAPA = 0.0f;
  float ECC = 1.0f;           // eccentricity K of the deviatoric section
  float QPV = 0.0f;           // upper limit of the strength function
  float W47 = 0.0f;           // PROPS(47), carried along
  float RD = 1.0f;            // dilatancy ratio of the plastic potential
  float D11 = 0.0f, D12 = 0.0f, G = 0.0f;  // elastic constants set by GHB3D
};

// The block of a call: E and NU, the words 41 to 48 of the set's column.
HBPAR hoek_brown_parameters(const float* PROPS, float E, float NU);

// ------------------------------------------------------------ driver
// PROPS words 32 to 52+: see the model's description. DMATIP is 6 x 6.
// Throws MaterialFailure (" K IS GREATER THAN NBP IN BMDLUS ") when a table
// lookup lies above the table's last mean stress.
void MTPK3(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
           const float* PROPS, float PCFAC, float PCRAT, std::int32_t NSTRES, const MaterialStep& st);

// Stress update of one increment (tension positive SIG, DEPS); IYIELD 1
// elastic, 2 plastic; D the 6 x 6 matrix. Sets D11, D12, G of hb.
void GHB3D(std::int32_t& IYIELD, const float* DEPS, float* SIG, float* D, HBPAR& hb);
// Yield function of a compression-positive stress.
void FORMF(const float* SIG, float& F, const HBPAR& hb);
// Gradient of the yield function (IPOT 0) or of the plastic potential
// (IPOT 1); shear entries for engineering strains.
void VECTA(const float* SIG, float* A, std::int32_t IPOT, const HBPAR& hb);
// Fraction of the way from SIG0 (inside) to SIG1 (outside) at the surface.
void SHOOT(const float* SIG0, const float* SIG1, float& ALPHA, const HBPAR& hb);
// Drift correction of a compression-positive stress, with the apex test.
void DRFTA(float* SIG, const HBPAR& hb);
// Elasto-plastic matrix at a compression-positive stress; the elastic one
// when a·De·b is 0.
void DMTRX(const float* SIG, float* D, const HBPAR& hb);

// ------------------------------------------------------------ support
void XELASTIC(float* D, float D11, float D12, float G);
// Piecewise-constant lookup: V(k) for P(k) <= X <= P(k+1); V(1) below P(1).
// Throws MaterialFailure with the two message lines above the last point.
void BMDLUS(const float* P, const float* V, std::int32_t NBP, float X, float& VAL);
void EANDV(float* SIGIP, const float* DEPSIP, std::int32_t IUPD, std::int32_t ITAB, std::int32_t IPOIS,
           const float* TAB1, std::int32_t NBP1, const float* TAB2, std::int32_t NBP2, float KC, float G, float& E,
           float& NU);
// Tension cut-off bridge: the matrix flag is 1 unless RCUTN and RCUTS are
// both 1.0; with something cut and the flag, D is the cut-off's matrix.
void TMODL3(float* D, float* SIG, float E, float NU, float RCUTN, float RCUTS, float TSTR, std::int32_t IPSDIR);
void FROOT(float A0, float A1, const float* S0, const float* S1, float* S, float& ALPHA, std::int32_t NIT,
           const HBPAR& hb);
void DILAT2(float NC, float PCAP, float RD, float& U, float W);
void DILAT1(float NC, float X, float R, float XL, float& V);
void CSIGN(float* V);
void MLPLY(const float* A, const float* X, float* Y, std::int32_t N);
void XMADD(const float* A, std::int32_t L, std::int32_t M, const float* B, float CA, float CB, float* C);
void XMSCALR(const float* A, std::int32_t L, std::int32_t M, float S, float* B);
void XMMULT(const float* A, std::int32_t L, std::int32_t M, const float* B, std::int32_t LDB, std::int32_t N, float S,
            float* C);
void ADDST(float* C, const float* A, float S, const float* B);
void FCOPY(float* B, const float* A, float S);
void TDOT(const float* A, const float* B, float& S, std::int32_t N);
void TSZERO(float* A, std::int32_t N);

// The words of a class 3 set that the model cannot use: the reason, or null.
const char* hoek_brown_set_refusal(const float* PROPS);

}  // namespace solver::material
