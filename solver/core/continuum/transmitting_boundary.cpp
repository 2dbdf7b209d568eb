// Dashpots of transmitting faces (see transmitting_boundary.h).
#include "solver/core/continuum/transmitting_boundary.h"

#include <cmath>
#include <cstring>

#include "solver/core/continuum/face_tables.h"
#include "solver/core/continuum/frame_transforms.h"
#include "solver/core/continuum/pass_helpers.h"
#include "solver/core/material/props.h"

namespace solver::continuum {

using namespace detail;
using props::word;

namespace {

// Fills coordinate slots that have no node. It must not reach a sum, so TBSHAPE leaves such slots
// with zero derivatives and skips them.
constexpr float ABSENT = 9.99e30f;
constexpr int QUAD = 1, TRI = 2;

// The length of v must not be zero: corners may not coincide, and the two sides given to
// cross_unit may not be parallel.
void unit_of(const float* v, float* u, float& len) {
  len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; ++i) u[i] = v[i] / len;
}
void cross_unit(const float* a, const float* b, float* c) {
  const float v[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  float len;
  unit_of(v, c, len);
}
float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Wave speed sqrt(modulus / rho); 0 for a negative modulus or no density.
float wave_speed(float modulus, float rho) { return modulus >= 0.0f && rho > 0.0f ? std::sqrt(modulus / rho) : 0.0f; }

}  // namespace

// The origin is the third corner. e1 runs from it to the fourth corner of a quadrilateral or to
// the first of a triangle; the side towards the second corner fixes the plane, and the corners are
// projected on e1 and e2.
void TBCTRANS(int shape, const float* X, const float* Y, const float* Z, FaceFrame3& f, float* xp, float* yp,
              int IQUAD) {
  auto edge = [&](int to, float* u, float& len) {
    const float v[3] = {X[to] - X[2], Y[to] - Y[2], Z[to] - Z[2]};
    unit_of(v, u, len);
  };
  float e1[3], u2[3], e2[3], e3[3], l1, l2;
  if (shape == QUAD) {
    float u1[3], l4;
    edge(3, e1, l4);
    edge(1, u2, l2);
    edge(0, u1, l1);
    cross_unit(e1, u2, e3);
    // The two sides need not be perpendicular, so e2 is rebuilt from e3 and e1. SDTRANS rotates
    // with the transpose, which needs orthonormal rows.
    cross_unit(e3, e1, e2);
    xp[0] = l1 * dot3(u1, e1);
    yp[0] = l1 * dot3(u1, e2);
    xp[3] = l4;
    yp[3] = 0.0f;
  } else {
    edge(0, e1, l1);
    edge(1, u2, l2);
    cross_unit(e1, u2, e3);
    cross_unit(e3, e1, e2);
    xp[0] = l1;
    yp[0] = 0.0f;
    xp[3] = yp[3] = ABSENT;
  }
  xp[1] = l2 * dot3(u2, e1);
  yp[1] = l2 * dot3(u2, e2);
  xp[2] = yp[2] = 0.0f;
  for (int c = 0; c < 3; ++c) {
    f.T[0][c] = e1[c];
    f.T[1][c] = e2[c];
    f.T[2][c] = e3[c];
  }
  for (int i = 4; i < 8; ++i) xp[i] = yp[i] = ABSENT;
  if (IQUAD == 1) {
    const int n = shape == QUAD ? 4 : 3;
    for (int i = 0; i < n; ++i) {
      // The last side closes the ring: for a triangle, i = 2 gives j = 0, so slot 6 lies between
      // the third and first corners and slot 7 stays ABSENT.
      const int j = (i + 1) % n;
      xp[4 + i] = 0.5f * (xp[i] + xp[j]);
      yp[4 + i] = 0.5f * (yp[i] + yp[j]);
    }
  }
}

void TBSHAPE(float xi, float eta, float* N, float& detJ, const float* xp, const float* yp, int shape, int m) {
  double dx[8] = {}, de[8] = {};
  for (int i = 0; i < 8; ++i) N[i] = 0.0f;
  if (shape == QUAD) {
    const double r = xi, s = eta;
    const double c[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
      N[i] = float((1 + c[i][0] * r) * (1 + c[i][1] * s) / 4);
      dx[i] = c[i][0] * (1 + c[i][1] * s) / 4;
      de[i] = c[i][1] * (1 + c[i][0] * r) / 4;
    }
    if (m == 8) {
      N[4] = float((1 - r * r) * (1 + s) / 2), dx[4] = -r * (1 + s), de[4] = (1 - r * r) / 2;
      N[5] = float((1 - r) * (1 - s * s) / 2), dx[5] = -(1 - s * s) / 2, de[5] = -(1 - r) * s;
      N[6] = float((1 - r * r) * (1 - s) / 2), dx[6] = -r * (1 - s), de[6] = -(1 - r * r) / 2;
      N[7] = float((1 + r) * (1 - s * s) / 2), dx[7] = (1 - s * s) / 2, de[7] = -(1 + r) * s;
      const int adj[4][2] = {{4, 7}, {4, 5}, {5, 6}, {6, 7}};  // mid-sides beside each corner
      for (int i = 0; i < 4; ++i) {
        const int a = adj[i][0], b = adj[i][1];
        // Makes each corner function vanish at the mid-sides: at (0, 1) the bilinear N[0] is 0.5
        // and N[4] is 1, so 0.5 - 0.5 * 1 = 0.
        N[i] -= 0.5f * (N[a] + N[b]);
        dx[i] -= 0.5 * (dx[a] + dx[b]);
        de[i] -= 0.5 * (de[a] + de[b]);
      }
    }
  } else {
    const double a = xi, b = eta, L3 = 1.0 - a - b;
    if (m == 8) {
      N[0] = float(a * (2 * a - 1)), dx[0] = 4 * a - 1, de[0] = 0;
      N[1] = float(b * (2 * b - 1)), dx[1] = 0, de[1] = 4 * b - 1;
      N[2] = float(L3 * (2 * L3 - 1)), dx[2] = -(4 * L3 - 1), de[2] = -(4 * L3 - 1);
      N[4] = float(4 * a * b), dx[4] = 4 * b, de[4] = 4 * a;
      N[5] = float(4 * b * L3), dx[5] = -4 * b, de[5] = 4 * (L3 - b);
      N[6] = float(4 * a * L3), dx[6] = 4 * (L3 - a), de[6] = -4 * a;
    } else {
      N[0] = float(a), dx[0] = 1, de[0] = 0;
      N[1] = float(b), dx[1] = 0, de[1] = 1;
      N[2] = float(L3), dx[2] = -1, de[2] = -1;
    }
  }
  double J11 = 0, J12 = 0, J21 = 0, J22 = 0;
  for (int i = 0; i < m; ++i) {
    if (dx[i] == 0.0 && de[i] == 0.0) continue;  // absent slots carry the marker
    J11 += dx[i] * xp[i];
    J12 += dx[i] * yp[i];
    J21 += de[i] * xp[i];
    J22 += de[i] * yp[i];
  }
  // With the axes of TBCTRANS this is positive for a convex face: a quarter of the area for a
  // parallelogram, twice the area for a straight-sided triangle.
  detJ = float(J11 * J22 - J12 * J21);
}

// Integrates N[i] * N[j] over the face and lumps by row sums. The shape functions sum to 1, so row
// i gives the integral of N[i], and the node shares add up to the face area.
void TBMATX(int shape, const float* xp, const float* yp, float rho, float Vs, float Vp, float* C, float* A1,
            float* A2, int m) {
  std::memset(C, 0, sizeof(float) * 576);
  std::memset(A1, 0, sizeof(float) * 576);
  std::memset(A2, 0, sizeof(float) * 576);
  double L[8][8] = {};
  auto add_point = [&](float xi, float eta, float w) {
    float N[8], det;
    TBSHAPE(xi, eta, N, det, xp, yp, shape, m);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) L[i][j] += double(w) * det * N[i] * N[j];
  };
  if (shape == QUAD) {
    const float g[2] = {-0.57735026f, 0.57735026f};
    for (float xi : g)
      for (float eta : g) add_point(xi, eta, 1.0f);
  } else {
    // The weights add up to 0.5, the area of the reference triangle. With legs of 2, det is 4 and
    // the shares total 4 * 0.5 = 2; for m = 4 each corner gets 2/3.
    add_point(1.0f / 3.0f, 1.0f / 3.0f, -0.28125f);
    add_point(0.6f, 0.2f, 0.26041667f);
    add_point(0.2f, 0.6f, 0.26041667f);
    add_point(0.2f, 0.2f, 0.26041667f);
  }
  // The last slot of a triangle is absent for both values of m. With m = 8 the fourth slot is
  // still visited, but its N is 0, so its row adds nothing.
  const int mm = shape == TRI ? m - 1 : m;
  for (int i = 0; i < mm; ++i) {
    double sum = 0.0;
    for (int j = 0; j < m; ++j) sum += L[i][j];
    const float l = float(sum);
    const int k = 3 * i;
    C[k * 24 + k] = rho * Vs * l;
    C[(k + 1) * 24 + k + 1] = rho * Vs * l;
    C[(k + 2) * 24 + k + 2] = rho * Vp * l;
    A1[(k + 2) * 24 + k + 2] = l;
    A2[(k + 2) * 24 + k + 2] = l;
  }
}

void SDTRANS(float* C, const FaceFrame3& f, int m) { blocks_to_global(C, C, 24, FrameView{&f.T[0][0], 3, 3}, m); }

// Here m counts freedoms, three per face slot. Terms are added, so faces that share a node
// accumulate and E must be zeroed beforehand.
void TBSASMBL(const float* F, const int* IX, float* E, int m) {
  for (int j = 0; j < m; ++j) {
    if (IX[j] <= 0) continue;
    for (int i = 0; i < m; ++i)
      if (IX[i] > 0) E[(IX[j] - 1) * LDE + IX[i] - 1] += F[j * 24 + i];
  }
}

void ELTBS(float* BIN, float* C, float* Csf, float* Cfs, float* Cff, const float* PROPS, const float* DCEN, float rho,
           int& nbase, const StepWords& st, const CurrentElement& ce) {
  // Cleared before the early return, so an element without transmitting faces hands back zero
  // matrices.
  for (float* a : {BIN, C, Csf, Cfs, Cff}) zero(a, LDE * LDE);
  const int KS = word(ce, er::KS), KF = word(ce, er::KF), NNODE = word(ce, er::NNODE);
  if (word(ce, er::TBFACE) == 0 || (KS >= 1 && KS <= 6) || KS == -1) return;
  const int (*table)[8] = face_table(ce.IELSHP);
  const int m = st.IQUAD == 1 ? 8 : 4;

  // Element moduli and wave speeds.
  const float G = DCEN[21];
  float Mc = DCEN[0], M = 0.0f, aM = 0.0f;
  if (KF == 0) {
    const float n = word(PROPS, props::POROSITY), Kf = word(PROPS, props::KW), Ks = word(PROPS, props::KGRAIN);
    float K = 0.0f;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) K += DCEN[j * 6 + i];
    K /= 9.0f;
    // Series mix of grain and fluid, 1/Q = n/Kf + (1 - n)/Ks. With Ks = 40, Kf = 2 and n = 0.5, Q
    // = 80 / 21, about 3.81.
    const float Q = Ks * Kf / (Kf + (Ks - Kf) * n);
    M = 1.0f / (1.0f / Q - K / (Ks * Ks));
    aM = (1.0f - K / Ks) * M;
    // Equals DCEN[0] + (1 - K/Ks)^2 * M, the constrained modulus stiffened by the pore fluid, so
    // Vp below includes the fluid.
    Mc = DCEN[0] + Q - Q * K / Ks + (K - Ks + Q - Q * K / Ks) * Q * K / (Ks * Ks - Q * K);
  }
  const float Vs = wave_speed(G, rho), Vp = wave_speed(Mc, rho);

  // Scratch kept per thread; TBMATX clears all three for every face, so nothing carries over.
  static thread_local float F[576], A1[576], A2[576];
  for (int k = 0; k < 3; ++k) {
    const int face = ce.ELREC[er::TBFACE - 1 + k];
    if (face < 1 || face > 6) continue;
    const int* row = table[face - 1];
    float X[4], Y[4], Z[4], ysum = 0.0f;
    int count = 0;
    // Only the four corner entries set the geometry and the shape. A triangle's empty entry must
    // be the fourth, since TBCTRANS reads the first three.
    for (int c = 0; c < 4; ++c) {
      const int s = row[c];
      if (s != 0) {
        X[c] = ce.XEL[s - 1];
        Y[c] = ce.YEL[s - 1];
        Z[c] = ce.ZEL[s - 1];
        ysum += Y[c];
        ++count;
      } else {
        X[c] = Y[c] = ABSENT;
        Z[c] = 0.0f;
      }
    }
    if (count < 3) continue;  // a face the shape does not have
    // Tests the mean Y of the corners against YBASE with an absolute tolerance in model length
    // units. nbase is only incremented here, so the caller sets its start value.
    const bool base = st.IBASE != 0 && std::fabs(ysum / float(count) - st.YBASE) <= 1.0e-4f;
    if (base) ++nbase;
    const int shape = count == 3 ? TRI : QUAD;
    FaceFrame3 f;
    float xp[8], yp[8];
    TBCTRANS(shape, X, Y, Z, f, xp, yp, st.IQUAD);
    const float r = base ? st.RHOBAS : rho, vs = base ? st.VSBAS : Vs, vp = base ? st.VPBAS : Vp;
    TBMATX(shape, xp, yp, r, vs, vp, F, A1, A2, m);
    SDTRANS(F, f, m);
    int IX[24];
    for (int i = 0; i < m; ++i) {
      const int a = row[i];
      // Freedoms are grouped by direction: with NNODE = 20, node 5 has entries 5, 25 and 45.
      // Absent nodes get 0, which TBSASMBL skips.
      for (int d = 0; d < 3; ++d) IX[3 * i + d] = a > 0 ? d * NNODE + a : 0;
    }
    TBSASMBL(F, IX, C, 3 * m);
    if (std::abs(st.IBASE) == 2 && base) TBSASMBL(F, IX, BIN, 3 * m);
    // The fluid terms use the element's own Vp, even on a base face. F is reused below, so C and
    // BIN must be assembled first.
    if (KF == 0 && Vp != 0.0f) {
      SDTRANS(A1, f, m);
      SDTRANS(A2, f, m);
      for (int i = 0; i < 576; ++i) {
        // Reads A2 before the next line overwrites it with the fluid block.
        F[i] = aM / Vp * A2[i];
        A2[i] = M / Vp * A1[i];
      }
      TBSASMBL(F, IX, Csf, 3 * m);
      TBSASMBL(F, IX, Cfs, 3 * m);
      TBSASMBL(A2, IX, Cff, 3 * m);
    }
  }
}

}  // namespace solver::continuum
