/*
 * Turns the loads on an element's sides into consistent nodal forces and takes them off its force
 * vector. ESTRS picks the element's rows, gathers the two or three nodes of the loaded side and
 * calls ESURTR, which sets up the edge frame, integrates the matrix M and applies it to the load
 * values. Forces formed in the (t, n) frame have to be rotated before they join FE, and the load
 * history scales FE last.
 */
#include "solver/px/continuum/edge_tractions.h"

#include <cmath>

#include "common/numerics/plane_vector.h"

namespace solver::px {

namespace {

// Per side: the two corners (local nodes) and the node position of its
// mid-side node.
constexpr std::int32_t QUAD_SIDE[4][3] = {{2, 1, 5}, {3, 2, 6}, {4, 3, 7}, {1, 4, 8}};
// The last entry is a node position, not a local node; position 4 is kept for a fourth corner, so
// the mid-sides start at 5. ESTRS converts it: MIDPOS(1) = 5 on a triangle becomes local node 4.
constexpr std::int32_t TRI_SIDE[3][3] = {{2, 1, 5}, {3, 2, 6}, {1, 3, 7}};

constexpr float GAUSS2 = 0.5773502588f;  // 1/sqrt(3) in single precision

}  // namespace

void SVECTOR(float* G, float x1, float y1, float x2, float y2) { numerics::direction2(G, x1, y1, x2, y2); }

void SCTRANS(const float* XE, const float* YE, float* G, float* H) {
  SVECTOR(G, XE[0], YE[0], XE[1], YE[1]);
  G[3] = -G[1];
  G[4] = G[0];
  H[0] = 0.0f;
  H[1] = G[2];
}

void LOCALCD(float* XE, float* YE, float* G, float* H) {
  SCTRANS(XE, YE, G, H);
  H[2] = G[2] / 2.0f;
  // Replaces the coordinates of a real mid-side node, so the edge is integrated as a straight line
  // and linear load fields are sampled at its midpoint.
  XE[2] = (XE[0] + XE[1]) / 2.0f;
  YE[2] = (YE[0] + YE[1]) / 2.0f;
}

void SHAPEFUN(float XI, float* N, float& JR, const float* H, const float* XE, float THIC, std::int32_t NNE,
              bool PLANE) {
  float dn[3];
  if (NNE == 3) {
    N[0] = -XI * (1.0f - XI) / 2.0f, N[1] = XI * (1.0f + XI) / 2.0f, N[2] = (1.0f + XI) * (1.0f - XI);
    dn[0] = XI - 0.5f, dn[1] = XI + 0.5f, dn[2] = -2.0f * XI;
  } else {
    N[0] = (1.0f - XI) / 2.0f, N[1] = (1.0f + XI) / 2.0f, N[2] = 0.0f;
    dn[0] = -0.5f, dn[1] = 0.5f, dn[2] = 0.0f;
  }
  float j = 0.0f, r = 0.0f;
  // With H = 0, L, L/2 this gives L/2 at any XI: L (XI + 1/2) - L XI for three nodes, L/2 for two.
  for (int i = 0; i < 3; ++i) j += H[i] * dn[i];
  if (PLANE) {
    r = THIC;
  } else {
    for (int i = 0; i < NNE; ++i) r += N[i] * XE[i];
  }
  JR = r * j;
}

void ENNMX(const float* H, float M[3][3], const float* XE, float THIC, std::int32_t NNE, bool PLANE) {
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j) M[k][j] = 0.0f;
  // Both Gauss weights are 1 and so do not appear. On a plane three-node edge the rows of M add up
  // to THIC times L/6, L/6 and 2L/3.
  for (const float xi : {-GAUSS2, GAUSS2}) {
    float n[3], jr;
    SHAPEFUN(xi, n, jr, H, XE, THIC, NNE, PLANE);
    for (int k = 0; k < NNE; ++k)
      for (int j = 0; j < NNE; ++j) M[k][j] += jr * n[k] * n[j];
  }
}

void NODALQ(const float* XE, const float* YE, float A, float B, float C, float* Q, std::int32_t NNE) {
  for (int i = 0; i < 3; ++i) Q[i] = 0.0f;
  for (int i = 0; i < NNE; ++i) Q[i] = A + B * XE[i] + C * YE[i];
}

void FORCEMX(const float M[3][3], const float* Q, float* F, float FAC, std::int32_t NNE) {
  for (int i = 0; i < 3; ++i) F[i] = 0.0f;
  for (int i = 0; i < NNE; ++i) {
    float s = 0.0f;
    for (int j = 0; j < NNE; ++j) s += M[i][j] * Q[j];
    F[i] = FAC * s;
  }
}

void FLGTRANS(float* V, const float* G) {
  const float c = G[0], s = G[1];
  for (int i = 0; i < 3; ++i) {
    const float t = V[2 * i], n = V[2 * i + 1];
    // On an edge running straight up, c = 0 and s = 1, the pair (0, -5) becomes (5, 0). Both
    // components are read first because the result overwrites them.
    V[2 * i] = c * t - s * n;
    V[2 * i + 1] = s * t + c * n;
  }
}

void ESTASMBL(const float* FE, const std::int32_t* LIST, double* F, std::int32_t N) {
  for (std::int32_t i = 0; i < N; ++i)
    if (LIST[i] != 0) F[LIST[i] - 1] += FE[i];
}

void ESURTR(float* XE, float* YE, std::int32_t KH, std::int32_t KD, float PN, float P1, float P2, float* FE,
            float THIC, std::int32_t NNE, std::int32_t NCTYPE, const TractionRows& run) {
  float G[5], H[3], LF[6] = {};
  LOCALCD(XE, YE, G, H);
  for (int i = 0; i < 6; ++i) FE[i] = 0.0f;
  // FE is already zero here. A row without load values leaves before PLOAD, so its history need
  // not cover the step.
  if (PN == 0.0f && P1 == 0.0f && P2 == 0.0f) return;
  if (KD > 7) return;
  float M[3][3], W[3], Q[3], V[3];
  ENNMX(H, M, XE, THIC, NNE, NCTYPE != 0);
  const float c = std::fabs(G[0]), s = std::fabs(G[1]);
  // The (t, n) pairs of LF turned into (x, y) and added into FE.
  const auto add_local = [&] {
    // The rotation works in LF itself, so a second call for the same row would turn the pairs
    // twice.
    FLGTRANS(LF, G);
    for (int i = 0; i < 6; ++i) FE[i] += LF[i];
  };
  if (KD <= 1) {
    const float one[3] = {1.0f, 1.0f, 1.0f};
    // The edge functions sum to 1, so M times a vector of ones gives W(i), the nodal share of a
    // unit load.
    FORCEMX(M, one, W, 1.0f, NNE);
    if (KD <= 0) {
      if (P1 != 0.0f || P2 != 0.0f)
        for (int i = 0; i < NNE; ++i) LF[2 * i] = W[i] * P1, LF[2 * i + 1] = W[i] * P2;
      if (PN != 0.0f)
        for (int i = 0; i < NNE; ++i) LF[2 * i + 1] -= W[i] * PN;
      add_local();
    } else {
      // P1 and P2 act per projected length: with c = 0.6 and s = 0.8 the x load sees 0.8 L and the
      // y load 0.6 L. They are global already and bypass the rotation.
      if (P1 != 0.0f || P2 != 0.0f)
        for (int i = 0; i < NNE; ++i) FE[2 * i] = s * W[i] * P1, FE[2 * i + 1] = c * W[i] * P2;
      if (PN != 0.0f) {
        for (int i = 0; i < NNE; ++i) LF[2 * i + 1] = -W[i] * PN;
        add_local();
      }
    }
  } else {
    if (KD <= 4) {
      // P1 belongs to the first node in edge order, which is corner 2 on side 1. The mean at the
      // middle keeps the load linear.
      Q[0] = P1, Q[1] = P2, Q[2] = NNE == 3 ? (P1 + P2) / 2.0f : 0.0f;
    } else {
      NODALQ(XE, YE, PN, P1, P2, Q, NNE);
    }
    const int kind = (KD - 2) % 3;  // 0 normal pressure, 1 x load, 2 y load
    if (kind == 0) {
      FORCEMX(M, Q, V, -1.0f, NNE);
      for (int i = 0; i < NNE; ++i) LF[2 * i + 1] = V[i];
      add_local();
    } else {
      FORCEMX(M, Q, V, kind == 1 ? s : c, NNE);
      for (int i = 0; i < NNE; ++i) FE[2 * i + (kind == 1 ? 0 : 1)] = V[i];
    }
  }
  if (KH > 0) {
    const LoadHistories& h = run.histories;
    float f = 0.0f;
    PLOAD(f, run.KSTEP, h.P, h.T, h.NUMLH, KH, h.NUMSP, run.closing);
    for (int i = 0; i < 2 * NNE; ++i) FE[i] *= f;
  }
}

void ESTRS(const TractionRows& run, std::int32_t NCTYPE, const ELBUF& e, std::int32_t KSHAPE, double* R) {
  const auto first = static_cast<std::int32_t>(e.ITRC);
  if (run.NUMEST == 0 || first <= 0) return;
  double F[16] = {};
  const std::int32_t corners = KSHAPE == 1 ? 4 : 3;
  for (std::int32_t p = first; p < first + 4 && p <= run.NUMEST; ++p) {
    const std::array<float, 8>& row = run.TRACT[p - 1];
    // A row of another element inside the window is skipped and does not end the scan.
    if (static_cast<std::int32_t>(row[0]) != e.NEL) continue;
    const auto kp = static_cast<std::int32_t>(row[1]);
    if (kp < 1 || kp > corners) continue;
    const std::int32_t* side = KSHAPE == 1 ? QUAD_SIDE[kp - 1] : TRI_SIDE[kp - 1];
    std::int32_t node[3] = {side[0], side[1], 0};
    for (std::int32_t m = 0; m < 4; ++m)
      if (e.MIDPOS[m] == side[2]) node[2] = corners + m + 1;
    const std::int32_t nne = node[2] != 0 ? 3 : 2;
    float xe[3] = {}, ye[3] = {}, fe[6];
    std::int32_t list[6] = {};
    for (std::int32_t i = 0; i < nne; ++i) {
      xe[i] = e.XY[2 * (node[i] - 1)];
      ye[i] = e.XY[2 * (node[i] - 1) + 1];
      list[2 * i] = 2 * node[i] - 1;
      list[2 * i + 1] = 2 * node[i];
    }
    // KH and KD of 0 or less (any negative value the reader passed) are 0.
    const auto code = [](float v) { return v > 0.0f ? static_cast<std::int32_t>(v) : 0; };
    ESURTR(xe, ye, code(row[2]), code(row[3]), row[4], row[5], row[6], fe, e.THIC, nne, NCTYPE, run);
    ESTASMBL(fe, list, F, 2 * nne);
  }
  // R is changed only here, after all rows are done, so an exception from PLOAD leaves it as it
  // was.
  for (int i = 0; i < 16; ++i) R[i] -= F[i];
}

}  // namespace solver::px
