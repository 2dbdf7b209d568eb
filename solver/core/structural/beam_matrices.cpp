#include <algorithm>
#include <cmath>
#include <string>

#include "solver/core/structural/beam.h"

namespace solver::structural {

namespace {

inline void cross(const float* a, const float* b, float* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}
inline float norm(const float* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
inline float& at(float* K, int i, int j) { return K[(j - 1) * 12 + i - 1]; }

// Orientation point of the beam: node K, or node |K| mirrored through I.
void orientation(const BEAMDT& b, const float* X, const float* Y, const float* Z, float* P) {
  const int k = b.K >= 1 ? b.K : -b.K;
  const float pk[3] = {X[k - 1], Y[k - 1], Z[k - 1]};
  const float pi[3] = {X[b.I - 1], Y[b.I - 1], Z[b.I - 1]};
  for (int d = 0; d < 3; ++d) P[d] = b.K >= 1 ? pk[d] : 2 * pi[d] - pk[d];
}

}  // namespace

void BMCTRANS(const BEAMDT& b, const float* X, const float* Y, const float* Z, float& L, float* T, float* TT) {
  const float pi[3] = {X[b.I - 1], Y[b.I - 1], Z[b.I - 1]};
  float d[3] = {X[b.J - 1] - pi[0], Y[b.J - 1] - pi[1], Z[b.J - 1] - pi[2]};
  L = norm(d);
  float ex[3] = {d[0] / L, d[1] / L, d[2] / L}, P[3], v[3], ez[3], ey[3];
  orientation(b, X, Y, Z, P);
  for (int i = 0; i < 3; ++i) v[i] = P[i] - pi[i];
  const float lv = norm(v);
  for (float& c : v) c /= lv;
  cross(ex, v, ez);
  const float lz = norm(ez);
  for (float& c : ez) c /= lz;
  cross(ez, ex, ey);
  const float ly = norm(ey);
  for (float& c : ey) c /= ly;
  for (int i = 0; i < 3; ++i) {
    T[i] = ex[i], T[3 + i] = ey[i], T[6 + i] = ez[i];
    TT[3 * i] = ex[i], TT[3 * i + 1] = ey[i], TT[3 * i + 2] = ez[i];
  }
}

void BMSTIF(const BEAMDT& b, float EFAC, float* K, float L) {
  std::fill(K, K + 144, 0.0f);
  const int kb = beam_code(b.KBEAM);
  const float E = b.EMOD * EFAC;
  if (kb == 3) {
    for (int i = 1; i <= 6; ++i) {
      at(K, i, i) = at(K, i + 6, i + 6) = b.SPRK[i - 1];
      at(K, i, i + 6) = at(K, i + 6, i) = -b.SPRK[i - 1];
    }
    return;
  }
  const int ak = kb < 0 ? -kb : kb;
  if (ak >= 11 && ak <= 16) {
    const float L3 = L * L * L;
    const float v[6] = {E * b.AREA / L, 12 * E * b.AIZ / L3, 12 * E * b.AIY / L3,
                        b.GMOD * b.TORJ / L, 4 * E * b.AIY / L, 4 * E * b.AIZ / L};
    const int p = ak - 10 + (kb < 0 ? 6 : 0);
    at(K, p, p) = v[ak - 11];
    return;
  }
  float Iy[3] = {b.AIY, b.AIY, b.AIY}, Iz[3] = {b.AIZ, b.AIZ, b.AIZ};
  if (beam_code(b.ISHEAR) == 1 && b.GMOD > 0) {
    const float ky = b.SHRY != 0 ? b.SHRY : 1.0f, kz = b.SHRZ != 0 ? b.SHRZ : 1.0f;
    const float phy = 12 * E * b.AIY / (b.GMOD * ky * b.AREA * L * L);
    const float phz = 12 * E * b.AIZ / (b.GMOD * kz * b.AREA * L * L);
    auto terms = [](float I, float ph, float* o) {
      o[0] = I / (1 + ph), o[1] = I * (1 + ph / 4) / (1 + ph), o[2] = I * (1 - ph / 2) / (1 + ph);
    };
    terms(b.AIY, phy, Iy);
    terms(b.AIZ, phz, Iz);
  }
  auto set = [&](int i, int j, float v) { at(K, i, j) = at(K, j, i) = v; };
  const float L2 = L * L, L3 = L2 * L;
  const float ea = E * b.AREA / L, gj = b.GMOD * b.TORJ / L;
  set(1, 1, ea), set(7, 7, ea), set(1, 7, -ea);
  set(4, 4, gj), set(10, 10, gj), set(4, 10, -gj);
  set(2, 2, 12 * E * Iz[0] / L3), set(8, 8, 12 * E * Iz[0] / L3), set(2, 8, -12 * E * Iz[0] / L3);
  set(2, 6, 6 * E * Iz[0] / L2), set(2, 12, 6 * E * Iz[0] / L2);
  set(6, 8, -6 * E * Iz[0] / L2), set(8, 12, -6 * E * Iz[0] / L2);
  set(6, 6, 4 * E * Iz[1] / L), set(12, 12, 4 * E * Iz[1] / L), set(6, 12, 2 * E * Iz[2] / L);
  set(3, 3, 12 * E * Iy[0] / L3), set(9, 9, 12 * E * Iy[0] / L3), set(3, 9, -12 * E * Iy[0] / L3);
  set(3, 5, -6 * E * Iy[0] / L2), set(3, 11, -6 * E * Iy[0] / L2);
  set(5, 9, 6 * E * Iy[0] / L2), set(9, 11, 6 * E * Iy[0] / L2);
  set(5, 5, 4 * E * Iy[1] / L), set(11, 11, 4 * E * Iy[1] / L), set(5, 11, 2 * E * Iy[2] / L);
}

void BMKTRANS(const float* K, float* KG, float* W, const float* T, const float* TT) {
  // W = That K (rows turned), KG = W That^T (columns turned); T(p, s) at
  // T[(s - 1) * 3 + p - 1], TT its transpose.
  (void)TT;
  for (int c = 0; c < 12; ++c)
    for (int r = 0; r < 4; ++r)
      for (int p = 0; p < 3; ++p) {
        float s = 0;
        for (int q = 0; q < 3; ++q) s += T[q * 3 + p] * K[c * 12 + 3 * r + q];
        W[c * 12 + 3 * r + p] = s;
      }
  for (int r = 0; r < 4; ++r)
    for (int p = 0; p < 3; ++p)
      for (int i = 0; i < 12; ++i) {
        float s = 0;
        for (int q = 0; q < 3; ++q) s += W[(3 * r + q) * 12 + i] * T[q * 3 + p];
        KG[(3 * r + p) * 12 + i] = s;
      }
}

void COBMDOF(int* IPOS, int* LORD, int KBEAM, int& NFIRST) {
  bool rel[12] = {};
  if (KBEAM == 1 || KBEAM == 2) rel[4] = rel[5] = true;
  if (KBEAM == -1 || KBEAM == 2) rel[10] = rel[11] = true;
  int n = 0;
  for (int k = 0; k < 12; ++k)
    if (!rel[k]) LORD[n++] = k + 1;
  NFIRST = n + 1;
  for (int k = 0; k < 12; ++k)
    if (rel[k]) LORD[n++] = k + 1;
  for (int p = 0; p < 12; ++p) IPOS[LORD[p] - 1] = p + 1;
}

void BMSTATCO(float* S, int N, int NC) {
  for (int r = 1; r <= NC; ++r) {
    const int p = N - r + 1;
    const float piv = S[(p - 1) * 12 + p - 1];
    if (piv == 0.0f || !std::isfinite(piv)) throw BeamError("ZERO PIVOT IN THE RELEASE CONDENSATION");
    const float d = 1.0f / piv;
    for (int i = 1; i < p; ++i) {
      const float f = d * S[(p - 1) * 12 + i - 1];
      if (f == 0.0f) continue;
      for (int j = 1; j < p; ++j) S[(j - 1) * 12 + i - 1] -= f * S[(j - 1) * 12 + p - 1];
    }
  }
}

void BMINVER(float* A, float* B, int N) {
  if (N <= 0) return;
  auto a = [&](int i, int j) -> float& { return A[(j - 1) * 8 + i - 1]; };
  for (int k = 1; k < N; ++k) {
    if (a(k, k) == 0.0f || !std::isfinite(a(k, k))) throw BeamError("ZERO PIVOT IN THE RELEASED-DISPLACEMENT SOLVE");
    for (int i = k + 1; i <= N; ++i) {
      const float f = a(i, k) / a(k, k);
      for (int j = k + 1; j <= N; ++j) a(i, j) -= f * a(k, j);
      B[i - 1] -= f * B[k - 1];
    }
  }
  if (a(N, N) == 0.0f || !std::isfinite(a(N, N))) throw BeamError("ZERO PIVOT IN THE RELEASED-DISPLACEMENT SOLVE");
  B[N - 1] /= a(N, N);
  for (int i = N - 1; i >= 1; --i) {
    float s = B[i - 1];
    for (int j = i + 1; j <= N; ++j) s -= a(i, j) * B[j - 1];
    B[i - 1] = s / a(i, i);
  }
}

void BMSCELSTF(float* KC, const float* K, float* BKW, float* BKC, int KBEAM, int NFIRST, int ICOND, const int* IPOS) {
  const int ak = KBEAM < 0 ? -KBEAM : KBEAM;
  if (ak == 0 || ak == 3 || ak > 10) {
    std::copy(K, K + 144, KC);
    return;
  }
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) BKW[(IPOS[j] - 1) * 12 + IPOS[i] - 1] = K[j * 12 + i];
  const int NC = 13 - NFIRST;
  if (ICOND == 0) {
    for (int r = 1; r <= NC; ++r)
      for (int c = 1; c <= 12; ++c) BKC[(c - 1) * 8 + r - 1] = BKW[(c - 1) * 12 + NFIRST - 2 + r];
    return;
  }
  BMSTATCO(BKW, 12, NC);
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i)
      if (i >= NFIRST - 1 || j >= NFIRST - 1) BKW[j * 12 + i] = 0.0f;
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) KC[j * 12 + i] = BKW[(IPOS[j] - 1) * 12 + IPOS[i] - 1];
}

void release_recovery(const float* K, float* DUL, int KBEAM, int NFIRST, const int* IPOS) {
  const int NC = 13 - NFIRST;
  if (NC <= 0) return;
  float UR[12], BKW[144], BKC[96], RHS[8], A[64];
  for (int i = 0; i < 12; ++i) UR[IPOS[i] - 1] = DUL[i];
  BMSCELSTF(nullptr, K, BKW, BKC, KBEAM, NFIRST, 0, IPOS);
  for (int r = 1; r <= NC; ++r) {
    float s = 0;
    for (int c = 1; c < NFIRST; ++c) s += BKC[(c - 1) * 8 + r - 1] * UR[c - 1];
    RHS[r - 1] = -s;
    for (int q = 1; q <= NC; ++q) A[(q - 1) * 8 + r - 1] = BKC[(NFIRST - 2 + q) * 8 + r - 1];
  }
  BMINVER(A, RHS, NC);
  for (int r = 1; r <= NC; ++r) UR[NFIRST - 2 + r] = RHS[r - 1];
  for (int i = 0; i < 12; ++i) DUL[i] = UR[IPOS[i] - 1];
}

void BMFORCE(const BEAMDT& b, const float* DUL, const float* K, float* FS, float* F, float L, float EFAC, bool temp,
             float THSTR2, float THGRD2) {
  const int kb = beam_code(b.KBEAM);
  const int ak = kb < 0 ? -kb : kb;
  std::fill(F, F + 12, 0.0f);
  bool plain = false;
  if (ak == 3) {
    for (int i = 0; i < 6; ++i) {
      const float d = DUL[i] - DUL[i + 6];
      F[i] = K[i * 12 + i] * d;
      F[i + 6] = -K[(i + 6) * 12 + i + 6] * d;
    }
  } else if (ak >= 11 && ak <= 16) {
    const int k = kb > 0 ? kb - 10 : -kb - 4;
    F[k - 1] = K[(k - 1) * 12 + k - 1] * DUL[k - 1];
  } else {
    plain = true;
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 12; ++i) F[i] += K[j * 12 + i] * DUL[j];
  }
  for (int i = 0; i < 12; ++i) FS[i] += F[i];
  if (plain && temp) {
    FS[11] += b.AIZ * THGRD2 * EFAC * b.EMOD;
    FS[6] -= b.AREA * THSTR2 * EFAC * b.EMOD;
    FS[0] = -FS[6];
    FS[5] = -FS[11] - FS[7] * L;
  }
}

void BMLGTRANS(const float* SRC, float* DST, const float* M) {
  for (int b = 0; b < 4; ++b)
    for (int i = 0; i < 3; ++i)
      DST[3 * b + i] = M[i] * SRC[3 * b] + M[3 + i] * SRC[3 * b + 1] + M[6 + i] * SRC[3 * b + 2];
}
void BMGLTRANS(const float* SRC, float* DST, const float* M) { BMLGTRANS(SRC, DST, M); }

void BLMASS(const BEAMDT& b, float* MV, float L, const float* TT) {
  const float m = 0.5f * b.DENS * b.AREA * L;
  const float mt = m * b.TORJ / b.AREA, mb = m * L * L / 12;
  MV[0] = MV[1] = MV[2] = MV[6] = MV[7] = MV[8] = m;
  for (int d = 0; d < 3; ++d) {
    // TT(i, d) at TT[d * 3 + i - 1].
    const float x = TT[3 * d], y = TT[3 * d + 1], z = TT[3 * d + 2];
    MV[3 + d] = MV[9 + d] = std::fabs(x * x * mt + (y * y + z * z) * mb);
  }
}

void BMCROSS(const float* P, const float* Q, float* OUT) {
  float c[3];
  cross(P, Q, c);
  OUT[3] = norm(c);
  for (int i = 0; i < 3; ++i) OUT[i] = c[i] / OUT[3];
}

void BMVECTOR(float* OUT, float X1, float Y1, float Z1, float X2, float Y2, float Z2) {
  const float d[3] = {X2 - X1, Y2 - Y1, Z2 - Z1};
  OUT[3] = norm(d);
  for (int i = 0; i < 3; ++i) OUT[i] = d[i] / OUT[3];
}

void BCORD(float C, float S, float X, float Y, float X0, float Y0, float& XO, float& YO, float& XF, float& YF) {
  XO = C * X - S * Y + X0;
  YO = S * X + C * Y + Y0;
  if (XF >= 1.0e30f || YF >= 1.0e30f) {
    XF = C * X + Y + X0;
    YF = C * Y - X + Y0;
  }
}

std::string beam_refusal(const BEAMDT& b, int nnode, const float* X, const float* Y, const float* Z, float damp) {
  const std::string who = " GV3DIP.DAT: BEAM " + std::to_string(b.NEL);
  auto node_ok = [&](int n) { return n >= 1 && n <= nnode; };
  if (!node_ok(b.I) || !node_ok(b.J)) return who + " NAMES A NODE THAT DOES NOT EXIST";
  if (b.K == 0) return who + " HAS NO ORIENTATION NODE (K = 0)";
  if (!node_ok(b.K < 0 ? -b.K : b.K)) return who + ": ORIENTATION NODE " + std::to_string(b.K) + " DOES NOT EXIST";
  const float d[3] = {X[b.J - 1] - X[b.I - 1], Y[b.J - 1] - Y[b.I - 1], Z[b.J - 1] - Z[b.I - 1]};
  const float L = norm(d);
  if (!(L > 0)) return who + " HAS ZERO LENGTH";
  float P[3], v[3], c[3];
  orientation(b, X, Y, Z, P);
  v[0] = P[0] - X[b.I - 1], v[1] = P[1] - Y[b.I - 1], v[2] = P[2] - Z[b.I - 1];
  cross(d, v, c);
  if (!(norm(c) > 1e-6f * L * norm(v))) return who + ": THE ORIENTATION POINT LIES ON THE BEAM AXIS";
  const int kb = beam_code(b.KBEAM);
  if (kb == -3) return who + ": ELEMENT CODE -3 IS NOT DEFINED";
  if (!(b.AREA > 0)) return who + ": AREA MUST BE POSITIVE";
  if ((kb == 1 || kb == -1 || kb == 2) && !(b.AIY > 0 && b.AIZ > 0))
    return who + ": A RELEASED END NEEDS POSITIVE AIY AND AIZ";
  if (damp < 0) return who + ": DAMPING RATIO BELOW 0";
  return {};
}

}  // namespace solver::structural
