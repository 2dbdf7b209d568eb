// Joint element geometry, strains and stiffness (see joint_geometry.h).
#include "solver/core/continuum/joint_geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/continuum/element_utils.h"
#include "solver/core/continuum/face_tables.h"
#include "solver/core/continuum/geometry.h"
#include "solver/core/structural/shell/face_areas.h"

namespace solver::continuum {

// Turns the eight node slots of a joint into a local face frame, and builds from it the matrices
// that map nodal displacements to relative displacements over the thickness, then the strains and
// stiffness made with them. face_frame gathers coordinates through the forward table, so the
// matrices, strains and stiffness live in joint node order. Callers bring displacements into that
// order with JREFORM_V and take results back with JREFORM_V or JREFORM_M. The matrices carry 1/TJ
// and the weights TJ, so stiffness goes with area over thickness. The stiffness routines add into
// ESTIFF, which must be cleared beforehand.
constexpr int JOINT_FORWARD[6][8] = {{5, 6, 2, 1, 8, 7, 3, 4}, {6, 7, 3, 2, 5, 8, 4, 1}, {7, 8, 4, 3, 6, 5, 1, 2},
                                 {8, 5, 1, 4, 7, 6, 2, 3}, {1, 2, 3, 4, 5, 6, 7, 8}, {6, 5, 8, 7, 2, 1, 4, 3}};
// Entry s of a row is the joint node that sits in slot s: forward row 1 starts with slot 5, so
// entry 5 of row 1 here is 1. No assertion ties the two tables together, so they must be edited as
// a pair.
const int JOINT_INVERSE[6][8] = {{4, 3, 7, 8, 1, 2, 6, 5}, {8, 4, 3, 7, 5, 1, 2, 6}, {7, 8, 4, 3, 6, 5, 1, 2},
                                 {3, 7, 8, 4, 2, 6, 5, 1}, {1, 2, 3, 4, 5, 6, 7, 8}, {6, 5, 8, 7, 2, 1, 4, 3}};

namespace {

// Joint nodes 1 to 4 of orientation r are the corners of brick face r.
constexpr bool faces_agree() {
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 4; ++c)
      if (JOINT_FORWARD[r][c] != HEXA_FACES[r][c]) return false;
  return true;
}
// Covers entries 1 to 4 of the forward rows only; the facing nodes 5 to 8 are not compared.
static_assert(faces_agree());

// Entry j (0-based, 0..23) of a table row extended to three blocks of eight.
inline int perm(const int (*table)[8], int KS, int j) { return table[KS - 1][j % 8] + 8 * (j / 8) - 1; }

// Each axis keeps its unit vector in words 0 to 2 and its length before scaling in word 3; x and y
// are in-plane coordinates of joint nodes 1 to 4 measured from node 3.
struct FaceFrame {
  float a[4], t[4], n[4];
  float x[4], y[4];
};

void slot_point(const float* XEL, const float* YEL, const float* ZEL, int slot, float* P) {
  P[0] = XEL[slot - 1];
  P[1] = YEL[slot - 1];
  P[2] = ZEL[slot - 1];
}

// Face frame of joint nodes 1..4 of orientation KS; P holds the eight joint
// node coordinates in joint order.
FaceFrame face_frame(const float* XEL, const float* YEL, const float* ZEL, int KS, float (*P)[3]) {
  for (int i = 0; i < 8; ++i) slot_point(XEL, YEL, ZEL, JOINT_FORWARD[KS - 1][i], P[i]);
  FaceFrame f{};
  float b[4], c[4];
  // Axis a runs from node 3 to node 4 and b from node 3 to node 2, which are the +r and +s
  // directions of JSHAPE. Nodes 2, 3 and 4 must not lie on one line, or a x b has no length to
  // divide by.
  JVECTOR(f.a, P[2][0], P[2][1], P[2][2], P[3][0], P[3][1], P[3][2]);
  JVECTOR(b, P[2][0], P[2][1], P[2][2], P[1][0], P[1][1], P[1][2]);
  JVECTOR(c, P[2][0], P[2][1], P[2][2], P[0][0], P[0][1], P[0][2]);
  JCROSS(f.a, b, f.n);
  JCROSS(f.n, f.a, f.t);
  // The factor c[3] gives the unit vector its length back. Only in-plane parts are kept, so on a
  // warped face node 1 counts as its projection on the plane of nodes 2 to 4.
  f.x[0] = JDOT(c, f.a, c[3]);
  f.y[0] = JDOT(c, f.t, c[3]);
  f.x[1] = JDOT(b, f.a, b[3]);
  f.y[1] = JDOT(b, f.t, b[3]);
  f.x[2] = f.y[2] = 0.0f;
  f.x[3] = f.a[3];
  f.y[3] = 0.0f;
  return f;
}

void station_areas(const FaceFrame& f, float* AJ) { shell::AREA1234(f.x, f.y, AJ[0], AJ[1], AJ[2], AJ[3]); }

}  // namespace

void JREFORM_V(float* V, int KS, int option) {
  if (option != 0 && option != 2) return;
  const int (*table)[8] = option == 0 ? JOINT_FORWARD : JOINT_INVERSE;
  // The copy is needed because targets overlap sources.
  float W[24];
  for (int j = 0; j < 24; ++j) W[j] = V[j];
  // With KS 1 and option 0, j = 10 (y of joint node 3) goes to 2 + 8 - 1 = 9, the y of slot 2.
  for (int j = 0; j < 24; ++j) V[perm(table, KS, j)] = W[j];
}

void JREFORM_M(double* A, int KS, int option) {
  if (option != 1) return;
  // One buffer per thread, so elements can be handled in parallel without sharing it. It is packed
  // at stride 24 while A keeps stride 60.
  static thread_local double W[24 * 24];
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) W[j * 24 + i] = A[j * 60 + i];
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) A[perm(JOINT_FORWARD, KS, j) * 60 + perm(JOINT_FORWARD, KS, i)] = W[j * 24 + i];
}

void JSHAPE(float r, float s, float* H, float* DH) {
  // Node 1 sits at (1, 1), node 2 at (-1, 1), node 3 at (-1, -1) and node 4 at (1, -1), the same
  // circuit as in face_frame. The four values sum to 1.
  H[0] = (1.0f + r) * (1.0f + s) / 4.0f;
  H[1] = (1.0f - r) * (1.0f + s) / 4.0f;
  H[2] = (1.0f - r) * (1.0f - s) / 4.0f;
  H[3] = (1.0f + r) * (1.0f - s) / 4.0f;
  const float dr[4] = {(1.0f + s), -(1.0f + s), -(1.0f - s), (1.0f - s)};
  const float ds[4] = {(1.0f + r), (1.0f - r), -(1.0f - r), -(1.0f + r)};
  for (int i = 0; i < 4; ++i) {
    DH[2 * i] = dr[i] / 4.0f;
    DH[2 * i + 1] = ds[i] / 4.0f;
  }
}

bool JOINT_FACES_COINCIDE(const float* X, const float* Y, const float* Z, int KS) {
  const int* row = JOINT_FORWARD[KS - 1];
  auto d2 = [&](int a, int b) {
    const double dx = X[a - 1] - X[b - 1], dy = Y[a - 1] - Y[b - 1], dz = Z[a - 1] - Z[b - 1];
    return dx * dx + dy * dy + dz * dz;
  };
  double edge = 0.0, gap = 0.0;
  for (int i = 0; i < 4; ++i) {
    edge = std::max(edge, d2(row[i], row[(i + 1) % 4]));
    gap = std::max(gap, d2(row[i], row[4 + i]));
  }
  // Both sides are squared lengths, hence 1e-12 for a ratio of 1e-6: a longest edge of 2 allows a
  // gap of 2e-6. With all nodes in one point the test reads 0 <= 0 and is true.
  return gap <= 1.0e-12 * edge;
}

void JVECTOR(float* V, float x1, float y1, float z1, float x2, float y2, float z2) {
  const float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
  const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
  // The two points must differ, since the length is a divisor.
  V[0] = dx / len;
  V[1] = dy / len;
  V[2] = dz / len;
  V[3] = len;
}

void JCROSS(const float* A, const float* B, float* C) {
  const float c1 = A[1] * B[2] - A[2] * B[1];
  const float c2 = A[2] * B[0] - A[0] * B[2];
  const float c3 = A[0] * B[1] - A[1] * B[0];
  const float len = std::sqrt(c1 * c1 + c2 * c2 + c3 * c3);
  // Stored only after all components are formed, so C may be the same array as A or B.
  C[0] = c1 / len;
  C[1] = c2 / len;
  C[2] = c3 / len;
  C[3] = len;
}

float JDOT(const float* A, const float* B, float f) { return (A[0] * B[0] + A[1] * B[1] + A[2] * B[2]) * f; }

void JEXTRT(float* UE, const std::int32_t* LM, const float* U, const double* DU, int IOPT, int N) {
  EXTRT(UE, LM, U, DU, IOPT, N);
}

int JTHREED(const float* XEL, const float* YEL, const float* ZEL, int nr, int ns, const std::int32_t* ELREC,
            float TJ, int KS, JointPoints& p) {
  float P[8][3];
  const FaceFrame f = face_frame(XEL, YEL, ZEL, KS, P);
  const GaussRule& gr = GAUSS[nr - 1];
  const GaussRule& gs = GAUSS[ns - 1];
  int j = 0;
  for (int i = 0; i < nr; ++i)
    for (int k = 0; k < ns; ++k, ++j) {
      float* H = p.H[j];
      float DH[8];
      JSHAPE(gr.x[i], gs.x[k], H, DH);
      float J11 = 0, J12 = 0, J21 = 0, J22 = 0;
      for (int l = 0; l < 4; ++l) {
        J11 += DH[2 * l] * f.x[l];
        J12 += DH[2 * l] * f.y[l];
        J21 += DH[2 * l + 1] * f.x[l];
        J22 += DH[2 * l + 1] * f.y[l];
      }
      // A square face of side 2 has J11 = J22 = 1 and J12 = J21 = 0, so det is 1, a quarter of its
      // area.
      const float det = J11 * J22 - J12 * J21;
      p.DET[j] = det;
      if (std::fabs(det) <= 1.0e-25f) {
        const std::int32_t nel = ELREC[0];
        throw ZeroJacobian(nel, fio::iwrite("(' ERROR ZERO JACOBIAN IN JTHREED FOR ELEMENT = ',I5)", nel));
      }
      float* BJ = p.BJ[j];
      for (int m = 0; m < 72; ++m) BJ[m] = 0.0f;
      for (int l = 0; l < 4; ++l)
        for (int c = 0; c < 3; ++c) {
          // Component c of node l is column l + 8c: l = 1, c = 2 gives 17, and its facing node 21.
          // Opposite signs make a rigid translation of the joint strain-free. The facing nodes'
          // coordinates are not used, so they may coincide with the face.
          const int col = l + 8 * c, opp = l + 4 + 8 * c;
          const float v[3] = {f.a[c] * H[l] / TJ, f.t[c] * H[l] / TJ, f.n[c] * H[l] / TJ};
          for (int r = 0; r < 3; ++r) {
            BJ[col * 3 + r] = v[r];
            BJ[opp * 3 + r] = -v[r];
          }
        }
      p.WJ[j] = gr.w[i] * gs.w[k] * det * TJ;
    }
  p.npt = j;
  return j;
}

void PJTHREED(const float* XEL, const float* YEL, const float* ZEL, int KS, JointWork& w) {
  float P[8][3];
  const FaceFrame f = face_frame(XEL, YEL, ZEL, KS, P);
  station_areas(f, w.AJ);
  for (int i = 0; i < 4; ++i) {
    float d[4], s[4], r[4];
    // Axis d points from the facing node to the face node; s is normal to d and a, and r is the
    // part of a normal to d. So d must have a length and must not be parallel to a.
    JVECTOR(d, P[4 + i][0], P[4 + i][1], P[4 + i][2], P[i][0], P[i][1], P[i][2]);
    JCROSS(d, f.a, s);
    JCROSS(s, d, r);
    const float* ax[3] = {r, s, d};
    float* BP = w.BP[i];
    for (int m = 0; m < 72; ++m) BP[m] = 0.0f;
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) {
        w.axes[i][k][c] = ax[k][c];
        // A station sees only its own node pair; the other columns of its matrix stay zero. w.TJ
        // must be set before the call.
        BP[(i + 8 * c) * 3 + k] = ax[k][c] / w.TJ;
        BP[(4 + i + 8 * c) * 3 + k] = -ax[k][c] / w.TJ;
      }
  }
}

void CJTHREED(const float* XEL, const float* YEL, const float* ZEL, float TJ, float* AJ, int KS, float* BC) {
  float P[8][3];
  const FaceFrame f = face_frame(XEL, YEL, ZEL, KS, P);
  station_areas(f, AJ);
  for (int m = 0; m < 96; ++m) BC[m] = 0.0f;
  for (int i = 0; i < 4; ++i) {
    float d[4];
    JVECTOR(d, P[4 + i][0], P[4 + i][1], P[4 + i][2], P[i][0], P[i][1], P[i][2]);
    for (int c = 0; c < 3; ++c) {
      BC[(i + 8 * c) * 4 + i] = d[c] / TJ;
      BC[(4 + i + 8 * c) * 4 + i] = -d[c] / TJ;
    }
  }
}

void JELSTN(const float* BJ, const float* UJ, float* e) {
  float r[3] = {0.0f, 0.0f, 0.0f};
  for (int m = 0; m < 24; ++m)
    for (int k = 0; k < 3; ++k) r[k] += BJ[m * 3 + k] * UJ[m];
  e[0] = 0.0f;
  e[1] = 0.0f;
  // The normal part goes to word 3, t to word 5 and a to word 6, so the joint can use six-word
  // strain vectors.
  e[2] = r[2];
  e[3] = 0.0f;
  e[4] = r[1];
  e[5] = r[0];
}

void PJELSTN(const JointWork& w, const float* UJ, float* d12) {
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) {
      float s = 0.0f;
      for (int m = 0; m < 24; ++m) s += w.BP[i][m * 3 + k] * UJ[m];
      d12[3 * i + k] = s;
    }
}

void CJELSTN(const float* BC, const float* UJ, float* e) {
  for (int i = 0; i < 4; ++i) {
    float s = 0.0f;
    for (int m = 0; m < 24; ++m) s += BC[m * 4 + i] * UJ[m];
    e[i] = s;
  }
  e[4] = e[5] = 0.0f;
}

void JELSTF(const float* BJ, const float* D, float w, double* ESTIFF, int NSYM) {
  for (int i = 0; i < 24; ++i) {
    double g[3];
    for (int r = 0; r < 3; ++r) {
      g[r] = 0.0;
      // The leading 3 x 3 block of D is read in the row order of BJ (a, t, n), not in the order of
      // the strain words.
      for (int k = 0; k < 3; ++k) g[r] += double(D[k * 6 + r]) * BJ[i * 3 + k];
    }
    const int last = NSYM == 0 ? i : 23;
    for (int j = 0; j <= last; ++j) {
      const double v = (BJ[j * 3] * g[0] + BJ[j * 3 + 1] * g[1] + BJ[j * 3 + 2] * g[2]) * double(w);
      ESTIFF[i * 60 + j] += v;
      // Assigned, not added: the upper entry already holds the running sum, and adding would
      // double the diagonal.
      if (NSYM == 0) ESTIFF[j * 60 + i] = ESTIFF[i * 60 + j];
    }
  }
}

void PJELSTF(double* ESTIFF, const JointWork& w) {
  for (int i = 0; i < 4; ++i) {
    const float* Di = w.DP + 9 * i;
    const float* BP = w.BP[i];
    // Two factors 1/TJ in BP against one TJ here leave area over thickness.
    const double f = double(w.AJ[i]) * w.TJ;
    for (int j = 0; j < 24; ++j) {
      double g[3];
      for (int r = 0; r < 3; ++r) {
        g[r] = 0.0;
        for (int k = 0; k < 3; ++k) g[r] += double(Di[k * 3 + r]) * BP[j * 3 + k];
        g[r] *= f;
      }
      for (int m = 0; m < 24; ++m) ESTIFF[j * 60 + m] += BP[m * 3] * g[0] + BP[m * 3 + 1] * g[1] + BP[m * 3 + 2] * g[2];
    }
  }
}

void CJELSTF(const float* BC, const float* D, const float* AJ, float TJ, double* ESTIFF) {
  for (int i = 0; i < 24; ++i)
    for (int j = 0; j <= i; ++j) {
      double s = 0.0;
      // Only the diagonal terms D[0], D[7], D[14] and D[21] enter, one per station, so the result
      // is symmetric and half of it is computed.
      for (int p = 0; p < 4; ++p) s += double(D[p * 6 + p]) * AJ[p] * BC[i * 4 + p] * BC[j * 4 + p];
      ESTIFF[i * 60 + j] += double(TJ) * s;
      ESTIFF[j * 60 + i] = ESTIFF[i * 60 + j];
    }
}

}  // namespace solver::continuum
