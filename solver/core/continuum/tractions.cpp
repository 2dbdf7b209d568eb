/*
 * Turns the traction records of one element into nodal forces and adds them to that element's load
 * vector. ESTRS picks out the records, gathers the coordinates of the loaded face and hands each
 * record to ESURTR; ESTASMBL then scatters the result by node position. In between, LOCALCD
 * flattens the face into a local system, ENNMX integrates products of shape functions over it, and
 * the matrix is multiplied by nodal load values. The steps share the face slot order, corner 3 as
 * local origin and the layout of T, so a change to one of these touches nearly every routine here.
 */
#include "solver/core/continuum/tractions.h"

#include <cmath>
#include <cstring>

#include "solver/core/continuum/face_tables.h"
#include "solver/core/continuum/geometry.h"
#include "solver/core/runctl/element_record.h"
#include "runtime/fio/fio.h"

namespace solver::continuum {

namespace er = solver::runctl::elrec::cont;

namespace {

// The length goes into a fourth word, so out needs room for four floats. LOCALCD reads that word
// back as a local coordinate.
void unit(const float* v, float* out) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  out[3] = len;
  out[0] = v[0] / len;
  out[1] = v[1] / len;
  out[2] = v[2] / len;
}
// c must not overlap a or b, because its first words are written before the inputs are fully read.
void cross(const float* a, const float* b, float* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}
float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Quadrilateral corners 1 to 4 sit at (1,1), (-1,1), (-1,-1) and (1,-1); a triangle uses xi, eta
// and 1 - xi - eta as the weights of corners 1, 2 and 3. Slots without a node keep N = 0, so a
// triangle can be handled with the same ns as a quadrilateral. XL and YL must come from LOCALCD in
// the same slot order.
void SHAPEFUN(float xi, float eta, float* N, float& detJ, const float* XL, const float* YL, int flag4, int IQUAD) {
  float dxi[8] = {}, deta[8] = {};
  for (int i = 0; i < 8; ++i) N[i] = 0.0f;
  int ns = IQUAD == 1 ? 8 : 4;
  if (flag4 == 1) {
    const float cx[4] = {1, -1, -1, 1}, cy[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
      N[i] = (1 + xi * cx[i]) * (1 + eta * cy[i]) / 4;
      dxi[i] = cx[i] * (1 + eta * cy[i]) / 4;
      deta[i] = cy[i] * (1 + xi * cx[i]) / 4;
    }
    if (IQUAD == 1) {
      N[4] = (1 - xi * xi) * (1 + eta) / 2;
      dxi[4] = -xi * (1 + eta);
      deta[4] = (1 - xi * xi) / 2;
      N[5] = (1 - xi) * (1 - eta * eta) / 2;
      dxi[5] = -(1 - eta * eta) / 2;
      deta[5] = -(1 - xi) * eta;
      N[6] = (1 - xi * xi) * (1 - eta) / 2;
      dxi[6] = -xi * (1 - eta);
      deta[6] = -(1 - xi * xi) / 2;
      N[7] = (1 + xi) * (1 - eta * eta) / 2;
      dxi[7] = (1 - eta * eta) / 2;
      deta[7] = -(1 + xi) * eta;
      // Each corner gives up half of its two neighbouring mid-side functions, so that it vanishes
      // at those nodes and the sum stays one. At (0,1), the middle of edge 1-2, the bilinear N[0]
      // is 0.5, N[4] is 1 and N[7] is 0, which leaves N[0] = 0.
      constexpr int adj[4][2] = {{4, 7}, {4, 5}, {5, 6}, {6, 7}};
      for (int i = 0; i < 4; ++i) {
        N[i] -= (N[adj[i][0]] + N[adj[i][1]]) / 2;
        dxi[i] -= (dxi[adj[i][0]] + dxi[adj[i][1]]) / 2;
        deta[i] -= (deta[adj[i][0]] + deta[adj[i][1]]) / 2;
      }
    }
  } else {
    const float L = 1 - xi - eta;
    if (IQUAD == 1) {
      N[0] = xi * (2 * xi - 1);
      dxi[0] = 4 * xi - 1;
      N[1] = eta * (2 * eta - 1);
      deta[1] = 4 * eta - 1;
      N[2] = L * (2 * L - 1);
      dxi[2] = deta[2] = -(4 * L - 1);
      N[4] = 4 * xi * eta;
      dxi[4] = 4 * eta;
      deta[4] = 4 * xi;
      N[5] = 4 * eta * L;
      dxi[5] = -4 * eta;
      deta[5] = 4 * (L - eta);
      N[6] = 4 * xi * L;
      dxi[6] = 4 * (L - xi);
      deta[6] = -4 * xi;
    } else {
      N[0] = xi;
      dxi[0] = 1;
      N[1] = eta;
      deta[1] = 1;
      N[2] = L;
      dxi[2] = deta[2] = -1;
    }
  }
  float xx = 0, xe = 0, yx = 0, ye = 0;
  for (int i = 0; i < ns; ++i) {
    if (flag4 == 0 && (i == 3 || i == 7)) continue;  // the triangle's empty slots
    xx += dxi[i] * XL[i];
    xe += deta[i] * XL[i];
    yx += dxi[i] * YL[i];
    ye += deta[i] * YL[i];
  }
  detJ = xx * ye - xe * yx;
}

// The stride stays 8 even when ns is 4. In a triangle the row and column of slot 4 come out zero
// because its shape function is zero.
void ENNMX(const float* XL, const float* YL, float* M, int flag4, int ns, int IQUAD) {
  std::memset(M, 0, sizeof(float) * 64);
  static constexpr float G = 0.57735026f;
  const float qx[4] = {-G, G, G, -G}, qy[4] = {-G, -G, G, G}, qw[4] = {1, 1, 1, 1};
  const float tx[4] = {1.0f / 3, 0.6f, 0.2f, 0.2f}, ty[4] = {1.0f / 3, 0.2f, 0.6f, 0.2f};
  // The weights sum to 0.5, the area of the reference triangle, just as the four unit weights of
  // the square sum to 4.
  const float tw[4] = {-0.28125f, 0.26041666f, 0.26041666f, 0.26041666f};
  for (int p = 0; p < 4; ++p) {
    float N[8], det;
    const float xi = flag4 == 1 ? qx[p] : tx[p], eta = flag4 == 1 ? qy[p] : ty[p];
    const float w = flag4 == 1 ? qw[p] : tw[p];
    SHAPEFUN(xi, eta, N, det, XL, YL, flag4, IQUAD);
    for (int j = 0; j < ns; ++j)
      for (int i = 0; i < ns; ++i) M[8 * j + i] += w * det * N[i] * N[j];
  }
}

// T holds four-word groups, a unit vector followed by its length: e1 at 0, e2 at 4, n at 8, the
// edge from corner 3 to 2 at 12 and, for a quadrilateral only, the direction from corner 3 to 1 at
// 16. FLGTRANS and ESURTR index into this layout directly.
void LOCALCD(float* X, float* Y, float* Z, float* T, float* XL, float* YL, int flag4, int IQUAD) {
  std::memset(T, 0, sizeof(float) * 20);
  for (int i = 0; i < 8; ++i) XL[i] = YL[i] = EMPTY_SLOT;
  float P[4][3];
  for (int i = 0; i < 4; ++i) {
    P[i][0] = X[i];
    P[i][1] = Y[i];
    P[i][2] = Z[i];
  }
  auto diff = [&](int a, int b, float* d) {  // P(a) - P(b), 1-based
    for (int k = 0; k < 3; ++k) d[k] = P[a - 1][k] - P[b - 1][k];
  };
  float d[3], a[4], c[3];
  diff(2, 3, d);
  unit(d, T + 12);  // corner 3 to corner 2
  for (int k = 0; k < 4; ++k) a[k] = T[12 + k];
  if (flag4 == 1) {
    diff(4, 3, d);
    unit(d, T);  // e1
    cross(a, T, c);
    unit(c, T + 8);  // n
    diff(1, 3, d);
    unit(d, T + 16);
  } else {
    diff(1, 3, d);
    unit(d, T);
    cross(T, a, c);
    unit(c, T + 8);
  }
  cross(T + 8, T, c);
  unit(c, T + 4);  // e2
  XL[2] = 0;
  YL[2] = 0;
  // Projects a corner onto e1 and e2, dropping any offset along n. A warped quadrilateral is
  // therefore measured in the plane of corners 2, 3 and 4.
  auto local = [&](int i) {
    float r[3];
    diff(i, 3, r);
    XL[i - 1] = dot(T, r);
    YL[i - 1] = dot(T + 4, r);
  };
  if (flag4 == 1) {
    // This corner lies on the e1 axis by construction, so its x is the edge length kept in T[3]
    // and its y is zero. In a triangle corner 1 takes that role.
    XL[3] = T[3];
    YL[3] = 0;
    local(1);
    local(2);
  } else {
    XL[0] = T[3];
    YL[0] = 0;
    local(2);
  }
  if (IQUAD == 1) {
    const int nc = flag4 == 1 ? 4 : 3;
    for (int m = 0; m < nc; ++m) {
      // The modulo closes the ring of edges: the last mid-side of a triangle joins corners 3 and
      // 1, and slot 8 keeps its marker.
      const int i = m, j = (m + 1) % nc;
      XL[4 + m] = (XL[i] + XL[j]) / 2;
      YL[4 + m] = (YL[i] + YL[j]) / 2;
      X[4 + m] = (X[i] + X[j]) / 2;
      Y[4 + m] = (Y[i] + Y[j]) / 2;
    }
  }
}

void NODALQ(const float* X, const float* Y, const float* Z, const float* A, float* Q, int flag4, int IQUAD) {
  for (int i = 0; i < 8; ++i) Q[i] = 0.0f;
  auto q = [&](int i) { Q[i] = A[0] + A[1] * X[i] + A[2] * Y[i] + A[3] * Z[i]; };
  for (int i = 0; i < 3; ++i) q(i);
  if (flag4 == 1) q(3);
  if (IQUAD == 1) {
    for (int i = 4; i < 7; ++i) q(i);
    if (flag4 == 1) q(7);
  }
}

void FORCEMX(const float* M, const float* V, float* F, float scale, int ns) {
  for (int i = 0; i < 8; ++i) F[i] = 0.0f;
  for (int i = 0; i < ns; ++i) {
    float s = 0;
    for (int j = 0; j < ns; ++j) s += M[8 * j + i] * V[j];
    F[i] = scale * s;
  }
}

// Triangle corner values 4, 2, 6 give mid-side values 3, 4, 5. V[3] is cleared for a triangle
// because ESURTR has put a0 there, whatever the face.
void Q5678(float* V, int flag4, int IQUAD) {
  for (int i = 4; i < 8; ++i) V[i] = 0.0f;
  if (flag4 == 0) V[3] = 0.0f;
  if (IQUAD != 1) return;
  V[4] = (V[0] + V[1]) / 2;
  V[5] = (V[1] + V[2]) / 2;
  if (flag4 == 1) {
    V[6] = (V[2] + V[3]) / 2;
    V[7] = (V[3] + V[0]) / 2;
  } else {
    V[6] = (V[0] + V[2]) / 2;
    V[7] = 0.0f;
  }
}

void FLGTRANS(float* F, const float* T, int ns) {
  for (int i = 0; i < ns; ++i) {
    float* f = F + 3 * i;
    // The triple is copied first because the rotation overwrites it in place.
    const float f1 = f[0], f2 = f[1], f3 = f[2];
    for (int k = 0; k < 3; ++k) f[k] = f1 * T[k] + f2 * T[4 + k] + f3 * T[8 + k];
  }
}

void DBFLGTRANS(double* F, const double* T, int m) {
  for (int i = 0; i < m; ++i) {
    double* f = F + 3 * i;
    const double f1 = f[0], f2 = f[1], f3 = f[2];
    for (int k = 0; k < 3; ++k) f[k] = f1 * T[k] + f2 * T[4 + k] + f3 * T[8 + k];
  }
}

void ESTASMBL(const float* V, const std::int32_t* IDX, float* G, int m) {
  for (int i = 0; i < m; ++i)
    if (IDX[i] != 0) G[IDX[i] - 1] += V[i];
}

void ESURTR(float* X, float* Y, float* Z, int KH, int KD, float a0, float a1, float a2, float a3, float* F,
            int flag4, int IQUAD, float TNEW, const HistoryFactor& history) {
  float T[20], XL[8], YL[8], M[64];
  LOCALCD(X, Y, Z, T, XL, YL, flag4, IQUAD);
  // F is cleared before the early returns, so a record with zero coefficients or a KD of 10 or
  // more still leaves F fit for assembly.
  for (int i = 0; i < 24; ++i) F[i] = 0.0f;
  if (a0 == 0 && a1 == 0 && a2 == 0 && a3 == 0) return;
  const int ns = IQUAD == 1 ? 8 : 4;
  ENNMX(XL, YL, M, flag4, ns, IQUAD);
  const float anx = std::fabs(T[8]), any = std::fabs(T[9]), anz = std::fabs(T[10]);
  float w[8], V[8], MV[8], FL[24];
  auto add_local = [&]() {
    FLGTRANS(FL, T, ns);
    for (int i = 0; i < 3 * ns; ++i) F[i] += FL[i];
  };
  if (KD >= 10) return;
  if (KD <= 1) {
    const float ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Since the shape functions sum to one, M times a vector of ones gives the integral of each
    // Ni, which is all a uniform load needs.
    FORCEMX(M, ones, w, 1.0f, ns);
    const bool tr = a1 != 0 || a2 != 0 || a3 != 0;
    if (KD == 1) {
      if (tr)
        for (int i = 0; i < ns; ++i) {
          // Global components act on the projected area: with normal (0.6, 0, 0.8) and a1 = 10 the
          // x force is 6 w[i]. The absolute values keep the sense of the normal out of it.
          F[3 * i] = a1 * anx * w[i];
          F[3 * i + 1] = a2 * any * w[i];
          F[3 * i + 2] = a3 * anz * w[i];
        }
      std::memset(FL, 0, sizeof FL);
    } else {
      std::memset(FL, 0, sizeof FL);
      if (tr)
        for (int i = 0; i < ns; ++i) {
          FL[3 * i] = a1 * w[i];
          FL[3 * i + 1] = a2 * w[i];
          FL[3 * i + 2] = a3 * w[i];
        }
    }
    if (a0 != 0)
      for (int i = 0; i < ns; ++i) FL[3 * i + 2] += -a0 * w[i];
    // With KD = 1 the global forces are already in F, and FL carries only the a0 part, which is
    // rotated and added on top.
    if (KD <= 0 || a0 != 0) add_local();
  } else {
    if (KD <= 5) {
      // The coefficients are values at corners 1, 2, 3 and 4 here, with a0 belonging to corner 4.
      // For KD 6 to 9 they are instead the constant and the x, y, z slopes of a field in space.
      V[0] = a1;
      V[1] = a2;
      V[2] = a3;
      V[3] = a0;
      Q5678(V, flag4, IQUAD);
    } else {
      const float A[4] = {a0, a1, a2, a3};
      NODALQ(X, Y, Z, A, V, flag4, IQUAD);
    }
    FORCEMX(M, V, MV, 1.0f, ns);
    // KD 6 to 9 fold onto 2 to 5, so KD = 7 gives kind 3 and loads the x component like KD = 3.
    const int kind = KD <= 5 ? KD : KD - 4;  // 2 pressure, 3-5 x/y/z
    if (kind == 2) {
      std::memset(FL, 0, sizeof FL);
      for (int i = 0; i < ns; ++i) FL[3 * i + 2] = -MV[i];
      add_local();
    } else {
      const int c = kind - 3;
      const float an = c == 0 ? anx : c == 1 ? any : anz;
      for (int i = 0; i < ns; ++i) F[3 * i + c] = an * MV[i];
    }
  }
  if (KH >= 1) {
    const float f = history(KH, TNEW);
    for (int i = 0; i < 24; ++i) F[i] *= f;
  }
}

void ESTRS(float* RE, const TractionInput& in) {
  const std::int32_t* rec = in.ELREC;
  if (in.NUMEST <= 0 || rec[er::KS - 1] == -1) return;
  const float w152 = solver::runctl::elrec::real_word(rec, er::TBJWL);
  // The negated comparison also rejects a NaN, and the range is checked before the cast so that
  // the conversion to int is defined.
  if (!(w152 >= 1.0f) || w152 > static_cast<float>(in.NUMEST)) return;
  const int k = static_cast<int>(w152);
  const std::int32_t nel = rec[er::NEL - 1];
  const std::int32_t* node = rec + (er::NODE - 1);
  const bool solid = node[4] != 0 || node[5] != 0 || node[6] != 0 || node[7] != 0;
  const int(*table)[8] = face_table(in.IELSHP);
  const int single[8] = {1, 2, 3, node[3] != 0 ? 4 : 0, 0, 0, 0, 0};
  const int ns = in.IQUAD == 1 ? 8 : 4;
  // Every record of the element from its first on, however many and
  // wherever another element's record stands between them; a face the
  // shape lacks cannot take its load and ends the run.
  for (int i = k; i <= in.NUMEST; ++i) {
    const float* r = in.records + 8 * static_cast<std::size_t>(i - 1);
    if (static_cast<std::int32_t>(r[0]) != nel) continue;
    const int* face;
    if (solid) {
      const int e = static_cast<int>(r[1]);
      // The range test must come first, as it guards the table lookup. Records handled before the
      // failing one have already been added to RE when this throws.
      if (e < 1 || e > 6 || table[e - 1][0] == 0)
        throw ElementError(nel, fio::iwrite("(' NO FACE ',I2,' FOR THE TRACTION OF ELEMENT = ',I5)", e, nel));
      face = table[e - 1];
    } else {
      face = single;
    }
    float X[8], Y[8], Z[8], F[24];
    std::int32_t idx[24];
    for (int s = 0; s < 8; ++s) {
      // The slot limit hides the mid-side columns of the face table when the element has no
      // mid-side nodes.
      const int p = s < ns ? face[s] : 0;
      if (p > 0) {
        X[s] = in.XEL[p - 1];
        Y[s] = in.YEL[p - 1];
        Z[s] = in.ZEL[p - 1];
      } else {
        X[s] = Y[s] = Z[s] = EMPTY_SLOT;
      }
      // With NNE = 8, node position 3 maps to 3, 11 and 19 for x, y and z. An index of 0 makes
      // ESTASMBL skip the slot.
      for (int c = 0; c < 3; ++c) idx[3 * s + c] = p > 0 ? p + c * in.NNE : 0;
    }
    const int flag4 = face[3] != 0 ? 1 : 0;
    ESURTR(X, Y, Z, static_cast<int>(r[2]), static_cast<int>(r[3]), r[4], r[5], r[6], r[7], F, flag4, in.IQUAD,
           in.TNEW, in.history);
    ESTASMBL(F, idx, RE, 3 * ns);
  }
}

}  // namespace solver::continuum
