// Support routines of the Hoek-Brown model: elastic matrix, bulk modulus
// tables, the cut-off bridge, bisection, dilatancy rules and the small kit.
#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/material/hoek_brown.h"
#include "solver/core/material/soil_kit.h"
#include "solver/core/material/tension_cutoff.h"

namespace solver::material {

// Supplies the elastic constants, matrices and vector operations that the stress update is built
// from. EANDV chooses between loading and unloading tables, reads a bulk modulus through BMDLUS
// and turns it into E and NU. TMODL3 and FROOT adapt the model's data to the general tension
// cut-off and bisection routines. Matrices are stored by columns, and results go to arrays the
// caller owns.
void XELASTIC(float* D, float D11, float D12, float G) {
  for (int i = 0; i < 36; ++i) D[i] = 0.0f;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) D[i + 6 * j] = i == j ? D11 : D12;
  for (int i = 3; i < 6; ++i) D[i + 6 * i] = G;
}

namespace {
[[noreturn]] void table_failure(std::int32_t k, std::int32_t nbp) {
  throw MaterialFailure(std::string(" K IS GREATER THAN NBP IN BMDLUS \n") +
                        fio::iwrite("(' K = ',I5,' NBP = ',I5)", k, nbp));
}
}  // namespace

void BMDLUS(const float* P, const float* V, std::int32_t NBP, float X, float& VAL) {
  // A NaN would fail every comparison below and the loop would never end.
  if (NBP < 2 || std::isnan(X)) table_failure(1, NBP);
  // Below the first abscissa the first modulus holds.
  if (X < P[0]) {
    VAL = V[0];
    return;
  }
  // The abscissas must ascend. With P = 0, 10, 20, X = 15 gives V(2), while X = 10 gives V(1)
  // because the lower interval is met first.
  int k = 1;  // 1-based interval index
  for (;;) {
    if (P[k - 1] <= X && X <= P[k]) {
      VAL = V[k - 1];
      return;
    }
    if (X > P[k]) ++k;
    if (P[k - 1] > X) --k;
    // Stops before P[k] would be read past the last abscissa.
    if (k >= NBP) table_failure(k, NBP);
  }
}

void EANDV(float* SIGIP, const float* DEPSIP, std::int32_t IUPD, std::int32_t ITAB, std::int32_t IPOIS,
           const float* TAB1, std::int32_t NBP1, const float* TAB2, std::int32_t NBP2, float KC, float G, float& E,
           float& NU) {
  float K = KC;
  if (ITAB != 0) {
    if (IUPD == 0) SIGIP[8] = 1.0e20f;
    // Word 9 is tension positive, so its negative is the highest pressure reached so far. A
    // predicted pressure at or above it means loading, read at the mid-step pressure; otherwise
    // the unloading table is read at that highest pressure.
    const float pmax = -SIGIP[8];
    const float pold = -(SIGIP[0] + SIGIP[1] + SIGIP[2]) / 3.0f;
    const float ppred = pold - KC * (DEPSIP[0] + DEPSIP[1] + DEPSIP[2]);
    if (ppred >= pmax)
      BMDLUS(TAB1, TAB1 + NBP1, NBP1, (pold + ppred) / 2.0f, K);
    else
      BMDLUS(TAB2, TAB2 + NBP2, NBP2, pmax, K);
  }
  // K = 20000 and G = 12000 give NU = 36000 / 144000 = 0.25 and E = 30000. With IPOIS 1, NU stays
  // constant and the shear stiffness follows K; with other values the caller's NU is kept.
  if (IPOIS == 0)
    NU = (3.0f * K - 2.0f * G) / (6.0f * K + 2.0f * G);
  else if (IPOIS == 1)
    NU = (3.0f * KC - 2.0f * G) / (6.0f * KC + 2.0f * G);
  E = 3.0f * K * (1.0f - 2.0f * NU);
}

void TMODL3(float* D, float* SIG, float E, float NU, float RCUTN, float RCUTS, float TSTR, std::int32_t IPSDIR) {
  const std::int32_t flag = (RCUTN != 1.0f || RCUTS != 1.0f) ? 1 : 0;
  double s[6], dd[36], pval[3], outv[9], dir[9];
  for (int i = 0; i < 6; ++i) s[i] = SIG[i];
  std::int32_t icut = 0;
  TNSCUT(s, E, NU, TSTR, flag, RCUTN, RCUTS, 0, dd, pval, outv, dir, icut, IPSDIR);
  for (int i = 0; i < 6; ++i) SIG[i] = static_cast<float>(s[i]);
  if (icut != 0 && flag == 1)
    for (int i = 0; i < 36; ++i) D[i] = static_cast<float>(dd[i]);
}

void FROOT(float A0, float A1, const float* S0, const float* S1, float* S, float& ALPHA, std::int32_t NIT,
           const HBPAR& hb) {
  bisect_crossing(A0, A1, S0, S1, S, ALPHA, NIT, [&hb](const float* s) {
    float F;
    FORMF(s, F, hb);
    return F;
  });
}

void DILAT2(float NC, float PCAP, float RD, float& U, float W) {
  if (RD == 1.0f || NC == 0.0f) return;
  // Scales the slope's angle, not the slope: U = -1, W = 1 and RD = 0.5 turn -45 into -22.5
  // degrees, so U = -0.414. A cap pressure of 0 or less leaves U alone; the last branch catches
  // NaN.
  if (PCAP > 0.0f)
    U = W * std::tan(RD * std::atan(U / W));
  else if (!(PCAP <= 0.0f))
    U = 0.0f;
}

// Scales V by a factor that grows from 0 at X = XL towards R: X = 4, XL = 1 and R = 0.8 give 0.6.
void DILAT1(float NC, float X, float R, float XL, float& V) {
  if (NC == 0.0f) return;
  float c;
  if (X == 0.0f)
    c = R;
  else if (X > 0.0f && X > XL)
    c = (1.0f - XL / X) * R;
  else
    c = 0.0f;
  V = c * V;
}

void CSIGN(float* V) {
  for (int i = 0; i < 6; ++i) V[i] = -V[i];
}

// Y must not overlap X, which is read again for every row.
void MLPLY(const float* A, const float* X, float* Y, std::int32_t N) {
  for (int i = 0; i < N; ++i) {
    float s = 0.0f;
    for (int j = 0; j < N; ++j) s += A[i + N * j] * X[j];
    Y[i] = s;
  }
}

// Works element by element, so C may be A or B, as in DRFTA.
void XMADD(const float* A, std::int32_t L, std::int32_t M, const float* B, float CA, float CB, float* C) {
  if (L <= 0 || M <= 0) return;
  for (int i = 0; i < L * M; ++i) C[i] = CA * A[i] + CB * B[i];
}

void XMSCALR(const float* A, std::int32_t L, std::int32_t M, float S, float* B) {
  if (L <= 0 || M <= 0) return;
  for (int i = 0; i < L * M; ++i) B[i] = S * A[i];
}

// C must not overlap A or B. A 1 x 6 by 6 x 1 product gives the scalar A·A in DRFTA.
void XMMULT(const float* A, std::int32_t L, std::int32_t M, const float* B, std::int32_t LDB, std::int32_t N, float S,
            float* C) {
  if (L <= 0 || N <= 0) return;
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < L; ++i) {
      float s = 0.0f;
      for (int k = 0; k < M; ++k) s += A[i + L * k] * B[k + LDB * j];
      C[i + L * j] = S * s;
    }
}

void ADDST(float* C, const float* A, float S, const float* B) {
  for (int i = 0; i < 6; ++i) C[i] = A[i] + S * B[i];
}

void FCOPY(float* B, const float* A, float S) {
  for (int i = 0; i < 6; ++i) B[i] = S * A[i];
}

void TDOT(const float* A, const float* B, float& S, std::int32_t N) {
  S = 0.0f;
  for (int i = 0; i < N; ++i) S += A[i] * B[i];
}

void TSZERO(float* A, std::int32_t N) {
  for (int i = 0; i < N; ++i) A[i] = 0.0f;
}

}  // namespace solver::material
