// Cam-clay kernels: invariants, elastic matrix, yield function and gradient,
// ellipse through a stress, equivalent time, yield crossing, drift
// correction, equivalent pressure and the model's small kit.
#include <algorithm>
#include <cmath>

#include "solver/core/material/cam_clay.h"
#include "solver/core/material/elastic.h"
#include "solver/core/material/hoek_brown.h"
#include "solver/core/material/soil_kit.h"

namespace solver::material {

void GINVRC(const float* SIG, float& P, float& Q) {
  P = (SIG[0] + SIG[1] + SIG[2]) / 3.0f;
  const float d12 = SIG[0] - SIG[1], d23 = SIG[1] - SIG[2], d31 = SIG[2] - SIG[0];
  Q = std::sqrt((d12 * d12 + d23 * d23 + d31 * d31) / 2.0f +
                3.0f * (SIG[3] * SIG[3] + SIG[4] * SIG[4] + SIG[5] * SIG[5]));
}

// The bulk modulus grows with pressure as (1 + E0) P / KAP, and G follows from NU or, when NU is
// 0, from GR times PC. Below the floor both give way to KMIN with a fixed ratio of 0.3, so G is
// about 0.46 KMIN and neither NU nor GR matters.
void GELMTX(float* D, float P, float PC, const CCPAR& cc) {
  const float Kp = (1.0f + cc.E0) * P / cc.KAP;
  float K, G;
  if (Kp >= cc.KMIN) {
    K = Kp;
    G = cc.NU != 0.0f ? 1.5f * K * (1.0f - 2.0f * cc.NU) / (1.0f + cc.NU) : cc.GR * PC;
  } else {
    K = cc.KMIN;
    G = 1.5f * cc.KMIN * (1.0f - 2.0f * 0.3f) / (1.0f + 0.3f);
  }
  ELAST(K, G, D, 6);
}

// F is negative inside the ellipse, zero on it and positive outside, in units of stress squared.
// With M = 1 and PC = 100, the stress p = q = 50 gives 2500 - 2500 = 0, the top of the ellipse.
void GFORMCR(const float* SIG, float PC, float& F, const CCPAR& cc) {
  float p, q;
  GINVRC(SIG, p, q);
  const float pb = std::max(p, 1.0e-10f);
  const float qm = q / cc.M;
  F = qm * qm + pb * (pb - PC);
}

// This is the gradient of GFORMCR's F without its lower bound on p. The normal components sum to
// 2p - PC, which changes sign at the top of the ellipse.
void GVECTC(const float* SIG, float PC, float* A, const CCPAR& cc) {
  const float p = (SIG[0] + SIG[1] + SIG[2]) / 3.0f;
  const float m2 = cc.M * cc.M;
  for (int i = 0; i < 3; ++i) A[i] = (SIG[i] - p) * 3.0f / m2 + (2.0f * p - PC) / 3.0f;
  for (int i = 3; i < 6; ++i) A[i] = 6.0f * SIG[i] / m2;
}

void GCPSO(const float* SIG, float& P, float PC, float& P0, const CCPAR& cc) {
  float q;
  GINVRC(SIG, P, q);
  // This solves F = 0 for the size of the ellipse through the stress: p = q = 50 with M = 1 gives
  // 100. Near zero or tensile p the quotient would blow up, so PC stands in.
  P0 = P > 1.0e-10f ? P + q * q / (cc.M * cc.M * P) : PC;
}

void GCTV(float PC, float P0, float& TE, const CCPAR& cc) {
  const double pc = PC;
  // Holding p0 at or below pc keeps TE from falling under T0. With pc = 10 p0 and (LAM - KAP) /
  // PSI = 5, the exponent is 5 and TE is 100000 T0; the cap of 20 bounds the power before the cast
  // to float.
  const double p0 = std::min(pc, std::max(1.0e-10, static_cast<double>(P0)));
  const double x = std::min(20.0, static_cast<double>(cc.LAM - cc.KAP) / cc.PSI * std::log10(pc / p0));
  TE = static_cast<float>(cc.T0 * std::pow(10.0, x));
}

void GFROOT(float A0, float A1, const float* S0, const float* S1, float* S, float& ALPHA, std::int32_t NIT, float PC,
            const CCPAR& cc) {
  bisect_crossing(A0, A1, S0, S1, S, ALPHA, NIT, [PC, &cc](const float* s) {
    float F;
    GFORMCR(s, PC, F, cc);
    return F;
  });
}

void GSHOOT(const float* S0, const float* S1, float& ALPHA, float PC, const CCPAR& cc) {
  float work[6];
  GFROOT(0.0f, 1.0f, S0, S1, work, ALPHA, 10, PC, cc);
}

void GDRFTA(float* SIG, float PC, const CCPAR& cc) {
  float F;
  GFORMCR(SIG, PC, F, cc);
  if (std::fabs(F) <= 1.0e-4f) return;
  float A[6], AA, dA[6];
  GVECTC(SIG, PC, A, cc);
  GXMMULT(A, 1, 6, A, 6, 1, 1.0f, &AA);
  if (AA == 0.0f) return;
  // One first-order step along the gradient cancels F while PC stays fixed. It is not repeated, so
  // a small residual from the curvature of the ellipse can remain.
  GXMSCALR(A, 6, 1, F / AA, dA);
  GXMADD(SIG, 6, 1, dA, 1.0f, -1.0f, SIG);
}

void UPOMAX(const float* SIG, float& PE, const CCPAR& cc) {
  float s[6];
  for (int i = 0; i < 6; ++i) s[i] = SIG[i];
  GCSIGN(s);
  float p, q;
  GINVRC(s, p, q);
  if (p > 1.0e-15f) {
    // At q = M p, r is 1, and with KAP/LAM = 0.2 PE is p times 2^0.8, about 1.74 p. The sign
    // change above works on a copy, so SIG stays tension positive.
    const float r = q / (cc.M * p);
    PE = p * std::pow(1.0f + r * r, 1.0f - cc.KAP / cc.LAM);
  } else {
    PE = 1.0e-15f;
  }
}

// The model's own names for the kit of the Hoek-Brown support routines.
void GCSIGN(float* V) { CSIGN(V); }
void GSZERO(float* A, std::int32_t N) { TSZERO(A, N); }
void GADDST(float* C, const float* A, float S, const float* B) { ADDST(C, A, S, B); }
void GMLPLY(const float* A, const float* X, float* Y, std::int32_t N) { MLPLY(A, X, Y, N); }
void GDOT(const float* A, const float* B, float& S, std::int32_t N) { TDOT(A, B, S, N); }
void GXMSCALR(const float* A, std::int32_t L, std::int32_t M, float S, float* B) { XMSCALR(A, L, M, S, B); }
void GXMADD(const float* A, std::int32_t L, std::int32_t M, const float* B, float CA, float CB, float* C) {
  XMADD(A, L, M, B, CA, CB, C);
}
void GXMMULT(const float* A, std::int32_t L, std::int32_t M, const float* B, std::int32_t LDB, std::int32_t N, float S,
             float* C) {
  XMMULT(A, L, M, B, LDB, N, S, C);
}

}  // namespace solver::material
