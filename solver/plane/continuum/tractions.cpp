/*
 * Turns the surface-traction records of one element into nodal forces and adds them to its force
 * vector. ESTRS picks the element's records and gathers the nodes of the loaded side. ESURTR then
 * takes the edge frame from LOCALCD and the matrix from ENNMX, weights the nodal tractions with
 * FORCEMX and turns edge-local pairs to global axes through FLGTRANS. LOCALCD has to run first,
 * because it supplies the rotation, the local positions and the third node the other steps use.
 * Nothing is kept between calls, and the time factor comes from the caller's history function.
 */
#include "solver/plane/continuum/tractions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/fio/fio.h"
#include "solver/plane/transforms/boundary.h"
#include "solver/plane/transforms/layer.h"

namespace solver::plane::continuum {

bool LOCALCD(float* X, float* Y, float* R, float* S) {
  X[2] = (X[0] + X[1]) / 2.0f;
  Y[2] = (Y[0] + Y[1]) / 2.0f;
  return solver::plane::SCTRANS(X, Y, R, S);
}

void NODALQ(const float* X, const float* Y, const float* A, float* Q, int NEDGE) {
  Q[0] = Q[1] = Q[2] = 0.0f;
  for (int i = 0; i < NEDGE; ++i) Q[i] = A[0] + A[1] * X[i] + A[2] * Y[i];
}

void ENNMX(const float* S, float* M, const float* X, int NEDGE, int ISTYP) {
  solver::plane::edge_matrix(S, X, M, NEDGE, ISTYP);
}

void FORCEMX(const float* M, const float* Q, float* F, float FAC, int NEDGE) {
  F[0] = F[1] = F[2] = 0.0f;
  // The column stride stays 3 for a 2-node edge too, so M(i, j) is word 3 j + i (0-based) whatever
  // NEDGE is.
  for (int j = 0; j < NEDGE; ++j) {
    float s = 0.0f;
    for (int i = 0; i < NEDGE; ++i) s += M[3 * j + i] * Q[i];
    F[j] = FAC * s;
  }
}

void FLGTRANS(float* V, const float* R, int NEDGE) { solver::plane::TLGTRANS(V, V, R, NEDGE); }

bool ESURTR(float* X, float* Y, int KH, int KD, float A0, float A1, float A2, float* F, int NEDGE, int ISTYP,
            float TNEW, const HistoryFactor& history) {
  std::memset(F, 0, sizeof(float) * 6);
  float R[5], S[3];
  // The length is tested before the values, so an edge without length is refused even when its
  // record carries no load.
  if (!LOCALCD(X, Y, R, S)) return false;
  if (A0 == 0.0f && A1 == 0.0f && A2 == 0.0f) return true;
  const int n = NEDGE == 3 ? 3 : 2;
  // The global x and y tractions act on the projected edge. From (0, 0) to (3, 4), c = 0.6 and s =
  // 0.8 with L = 5, so an x traction acts on 5 * 0.8 = 4 and a y traction on 3.
  const float as = std::fabs(R[1]), ac = std::fabs(R[0]);
  float M[9], Q[3], g[3], P[6];
  ENNMX(S, M, X, n, ISTYP);
  // Adds the edge-local pairs (e_j, n_j) turned to global axes.
  auto add_local = [&](const float* e, const float* nrm) {
    for (int j = 0; j < n; ++j) P[2 * j] = e[j], P[2 * j + 1] = nrm[j];
    FLGTRANS(P, R, n);
    for (int k = 0; k < 2 * n; ++k) F[k] += P[k];
  };
  const float zero[3] = {0, 0, 0};
  if (KD <= 1) {
    const float ones[3] = {1, 1, 1};
    // The shape functions add up to 1, so a unit traction gives the integral of N_j in g, which
    // the constant loads below scale.
    FORCEMX(M, ones, g, 1.0f, n);
    if (A1 != 0.0f || A2 != 0.0f) {
      if (KD <= 0) {
        float e[3], nn[3];
        for (int j = 0; j < n; ++j) e[j] = A1 * g[j], nn[j] = A2 * g[j];
        add_local(e, nn);
      } else {
        for (int j = 0; j < n; ++j) F[2 * j] = A1 * as * g[j], F[2 * j + 1] = A2 * ac * g[j];
      }
    }
    if (A0 != 0.0f) {
      float p[3];
      // A positive A0 pushes against the left normal of the direction from first to second node.
      for (int j = 0; j < n; ++j) p[j] = -A0 * g[j];
      add_local(zero, p);
    }
  } else if (KD <= 7) {
    if (KD <= 4) {
      // Here A1 and A2 are the values at the two end nodes, and A0 takes no part.
      Q[0] = A1, Q[1] = A2, Q[2] = (A1 + A2) / 2.0f;
    } else {
      const float A[3] = {A0, A1, A2};
      NODALQ(X, Y, A, Q, n);
    }
    // KD 5, 6 and 7 fold onto 2, 3 and 4: KD 6 gives 3, an x traction.
    const int kind = KD <= 4 ? KD : KD - 3;  // 2 normal, 3 x, 4 y
    if (kind == 2) {
      float fn[3];
      FORCEMX(M, Q, fn, -1.0f, n);
      add_local(zero, fn);
    } else {
      float f[3];
      FORCEMX(M, Q, f, kind == 3 ? as : ac, n);
      for (int j = 0; j < n; ++j) F[2 * j + (kind == 3 ? 0 : 1)] = f[j];
    }
  } else {
    return true;
  }
  if (KH > 0) {
    const float t = history(KH, TNEW);
    for (int k = 0; k < 2 * n; ++k) F[k] *= t;
  }
  return true;
}

void ESTRS(float* EV, const float* TRAC, int NUMEST, int ITRAC1, const PlaneElement& el, const PlaneStep& st) {
  if (NUMEST <= 0 || el.KS == -1 || ITRAC1 <= 0 || TRAC == nullptr) return;
  // Every record of the element from ITRAC1 on, however many and wherever
  // another element's record stands between them; a side the element lacks
  // cannot take its load and ends the run.
  for (int r = ITRAC1; r <= NUMEST; ++r) {
    const float* t = TRAC + 8 * static_cast<std::size_t>(r - 1);
    if (static_cast<std::int32_t>(t[0]) != el.NEL) continue;
    const int side = static_cast<int>(t[1]);
    if (side < 1 || side > 4 || (side == 4 && is_triangle(el.MIDF)))
      throw ElementError(el.NEL, fio::iwrite("(' NO SIDE ',I2,' FOR THE TRACTION OF ELEMENT = ',I5)", side, el.NEL));
    int pos[3];
    const int nedge = side_nodes(side, el.MIDF, pos);
    float X[3] = {}, Y[3] = {}, F[6];
    for (int i = 0; i < nedge; ++i) X[i] = el.XL[pos[i] - 1], Y[i] = el.YL[pos[i] - 1];
    if (!ESURTR(X, Y, static_cast<int>(t[2]), static_cast<int>(t[3]), t[4], t[5], t[6], F, nedge, st.ISTYP, st.TNEW,
                st.history))
      throw ElementError(el.NEL, fio::iwrite("(' LOADED SIDE OF ZERO LENGTH IN ELEMENT = ',I5)", el.NEL));
    for (int i = 0; i < nedge; ++i) {
      // With NNODE 4 and edge node 3, x goes to EV[2] and y to EV[6].
      EV[pos[i] - 1] += F[2 * i];
      EV[el.NNODE + pos[i] - 1] += F[2 * i + 1];
    }
  }
}

}  // namespace solver::plane::continuum
