/*
 * Builds the strain rows, integration weights and stiffness sums of a four-node joint in its three
 * forms. The geometry routines renumber the nodes by KS, take the face direction, shape values and
 * weights from one shared helper, then fill their rows: a block per point for the line form, one
 * set per element for the strut forms. The strain and stiffness routines read those rows, so
 * geometry runs first and displacements must already be in local order. Stiffness is added onto S,
 * which the caller clears beforehand and reorders once all contributions are in.
 */
#include "solver/plane/continuum/joint_geometry.h"

#include <cmath>
#include <cstring>

#include "common/numerics/plane_vector.h"
#include "runtime/fio/fio.h"
#include "solver/core/continuum/geometry.h"
#include "solver/core/continuum/joint_passes.h"

namespace solver::plane::continuum {

namespace {

// Step between columns of S, not the size in use: loops stop at 8, but column i starts at 16 i.
constexpr int LD = 16;

// Entry (r, c) of a 2 x 8 strain row block, 0-based.
inline float& row(float* B, int r, int c) { return B[r + 2 * c]; }
inline float row(const float* B, int r, int c) { return B[r + 2 * c]; }

// Local node coordinates of the joint.
struct Local {
  float x[4], y[4];
};
Local local_nodes(const float* XL, const float* YL, int KS) {
  Local l;
  for (int i = 1; i <= 4; ++i) {
    const int n = joint_node(KS, i) - 1;
    l.x[i - 1] = XL[n];
    l.y[i - 1] = YL[n];
  }
  return l;
}

// The points along the reference face (local 2 -> 1): H, detJ, r and the
// weights without t; returns the face direction (c, s, L12).
void face_points(const Local& l, int NPT, std::int32_t NEL, const char* routine, float* H, float* DETJ, float* R,
                 float* W, int ISTYP, float* V) {
  // The direction runs the way s grows, from local node 2 to 1, so detJ comes out positive: a face
  // 2.0 long gives 0.5 x 2.0 = 1.0.
  JVECT2D(V, l.x[1], l.y[1], l.x[0], l.y[0]);
  const auto& rule = solver::continuum::GAUSS[NPT - 1];
  for (int k = 0; k < NPT; ++k) {
    float h[2], dh[2];
    JSHAPE(rule.x[k], h, dh);
    // dH1/ds xi1 + dH2/ds xi2 with the face abscissae xi1 = L12, xi2 = 0.
    const float det = dh[0] * V[2];
    // detJ is half the face length, so a face of about 2.0E-8 or less stops here; coincident nodes
    // give length 0 and stop here too.
    if (std::fabs(det) <= 1.0e-8f)
      throw ZeroJacobian(NEL, fio::iwrite(std::string("(' ERROR ZERO JACOBIAN IN ") + routine +
                                              " FOR ELEMENT = ',I5)",
                                          NEL));
    const float r = h[0] * l.x[0] + h[1] * l.x[1];
    float w = rule.w[k];
    // With r = 3, w = 1 and detJ = 1 the weight is 1 for ISTYP 1 and 2, 3 for ISTYP 3 and 0.5 x 9
    // = 4.5 for ISTYP 4.
    if (ISTYP <= 2) w = w * det;
    else if (ISTYP == 3) w = r * w * det;
    else if (ISTYP == 4) w = 0.5f * r * r * w * det;
    float* hk = H + 8 * k;
    for (int j = 0; j < 8; ++j) hk[j] = 0.0f;
    hk[0] = h[0];
    hk[1] = h[1];
    DETJ[k] = det;
    R[k] = r;
    W[k] = w;
  }
}

// The axial and transverse rows of the two struts: end 1 local 3 -> 2, end
// 2 local 4 -> 1.
void strut_rows(const Local& l, float t, float* axial, float* transverse) {
  float v23[3], v14[3];
  JVECT2D(v23, l.x[2], l.y[2], l.x[1], l.y[1]);
  JVECT2D(v14, l.x[3], l.y[3], l.x[0], l.y[0]);
  std::memset(axial, 0, sizeof(float) * 16);
  if (transverse != nullptr) std::memset(transverse, 0, sizeof(float) * 16);
  // Columns x1..x4 at 0..3, y1..y4 at 4..7.
  const float c23 = v23[0] / t, s23 = v23[1] / t, c14 = v14[0] / t, s14 = v14[1] / t;
  // The row is (u2 - u3) along the unit vector from node 3 to 2, so stretching is positive. The
  // divisor is the joint thickness, not the node distance: with t = 0.1 and the strut along +y,
  // node 2 rising by 0.01 gives 0.1. Coincident end nodes have a zero direction and leave a zero
  // row.
  row(axial, 0, 1) = c23, row(axial, 0, 2) = -c23, row(axial, 0, 5) = s23, row(axial, 0, 6) = -s23;
  row(axial, 1, 0) = c14, row(axial, 1, 3) = -c14, row(axial, 1, 4) = s14, row(axial, 1, 7) = -s14;
  if (transverse == nullptr) return;
  // The transverse direction is the axial one turned clockwise by 90 degrees, (s, -c); for a strut
  // along +y it is +x.
  row(transverse, 0, 1) = s23, row(transverse, 0, 2) = -s23, row(transverse, 0, 5) = -c23, row(transverse, 0, 6) = c23;
  row(transverse, 1, 0) = s14, row(transverse, 1, 3) = -s14, row(transverse, 1, 4) = -c14, row(transverse, 1, 7) = c14;
}

// Summed in REAL*8 because a joint strain is the small difference of face displacements that may
// be large and nearly equal.
double dot8(const float* B, int r, const float* U) {
  double s = 0;
  for (int c = 0; c < 8; ++c) s += static_cast<double>(row(B, r, c)) * U[c];
  return s;
}

}  // namespace

int joint_form(const float* PROPS) { return solver::continuum::joint_form(PROPS); }

// For KS 3 the local nodes 1, 2, 3, 4 are element nodes 3, 4, 1, 2; KS 1 changes nothing.
int joint_node(int KS, int i) { return (i + KS - 2) % 4 + 1; }

void JVECT2D(float* V, float x1, float y1, float x2, float y2) { numerics::direction2<float>(V, x1, y1, x2, y2); }

void JSHAPE(float s, float* H, float* DH) {
  H[0] = (1.0f + s) / 2.0f;
  H[1] = (1.0f - s) / 2.0f;
  DH[0] = 0.5f;
  DH[1] = -0.5f;
}

void JTWOD(const float* XL, const float* YL, int NPT, const PlaneElement& el, float t, float* B, float* H,
           float* DETJ, float* R, float* W, int ISTYP) {
  const Local l = local_nodes(XL, YL, el.KS);
  float V[3];
  face_points(l, NPT, el.NEL, "JTWOD", H, DETJ, R, W, ISTYP, V);
  const float c = V[0], s = V[1];
  for (int k = 0; k < NPT; ++k) {
    // B holds 1/t twice in B^T D B, so this factor t leaves the stiffness proportional to D / t.
    if (ISTYP <= 4) W[k] *= t;
    const float h1 = H[8 * k] / t, h2 = H[8 * k + 1] / t;
    float* b = B + 16 * k;
    const float f[4] = {h1, h2, -h2, -h1};  // local nodes 1-4: face 1-2 minus the face opposite
    for (int n = 0; n < 4; ++n) {
      // The four factors sum to zero, so a rigid translation gives no strain. With c = 1, s = 0
      // and t = 0.1, lifting nodes 1 and 2 by 0.01 gives a normal strain of 0.1 at each point,
      // since H1 + H2 = 1.
      row(b, 0, n) = c * f[n];
      row(b, 0, 4 + n) = s * f[n];
      row(b, 1, n) = -s * f[n];
      row(b, 1, 4 + n) = c * f[n];
    }
  }
}

void CJTWOD(const float* XL, const float* YL, int NPT, const PlaneElement& el, float t, float* B, float* H,
            float* DETJ, float* R, float* W, int ISTYP) {
  const Local l = local_nodes(XL, YL, el.KS);
  float V[3];
  face_points(l, NPT, el.NEL, "CJTWOD", H, DETJ, R, W, ISTYP, V);
  for (int k = 0; k < NPT; ++k)
    if (ISTYP <= 4) W[k] *= t;
  strut_rows(l, t, B, nullptr);
}

void PJTWOD(const float* XL, const float* YL, int NPT, const PlaneElement& el, float* H, float* DETJ, float* R,
            float* W, int ISTYP, JointBlock& jb) {
  const Local l = local_nodes(XL, YL, el.KS);
  float V[3];
  face_points(l, NPT, el.NEL, "PJTWOD", H, DETJ, R, W, ISTYP, V);
  // Both ends need a weight, so NPT must be at least 2 here. The factor t is left out because
  // PJELSTF applies jb.T itself.
  jb.W[0] = W[0];
  jb.W[1] = W[1];
  strut_rows(l, jb.T, jb.B + 16, jb.B);
}

void JELSTN(const float* B, const float* U, float* EPS, int ISTYP) {
  EPS[0] = 0.0f;
  EPS[1] = static_cast<float>(dot8(B, 1, U));
  EPS[2] = 0.0f;
  EPS[3] = ISTYP == 4 ? 0.0f : static_cast<float>(dot8(B, 0, U));
}

void CJELSTN(const float* B, const float* U, float* EPS) {
  EPS[0] = static_cast<float>(dot8(B, 0, U));
  EPS[1] = static_cast<float>(dot8(B, 1, U));
  EPS[2] = EPS[3] = 0.0f;
}

void PJELSTN(const float* B, const float* U, float* EPS) {
  EPS[0] = static_cast<float>(dot8(B, 0, U));
  EPS[1] = static_cast<float>(dot8(B + 16, 0, U));
  EPS[2] = static_cast<float>(dot8(B, 1, U));
  EPS[3] = static_cast<float>(dot8(B + 16, 1, U));
}

void JELSTF(const float* B, const float* D, float W, int LDD, int ND, double* S, int ISTYP, int NSYM) {
  if (ISTYP > 4) return;
  const double d11 = D[0], d21 = D[1], d12 = D[LDD], d22 = D[LDD + 1], w = W;
  const bool shear = ISTYP != 4;
  for (int i = 0; i < ND; ++i) {
    const double b1i = row(B, 0, i), b2i = row(B, 1, i);
    // (t1, t2) is D times column i of B, so S(j, i) = b_j . (D b_i) w. This order keeps an
    // unsymmetric D, with d12 and d21 different, in its proper place.
    const double t1 = d11 * b1i + d12 * b2i, t2 = d21 * b1i + d22 * b2i;
    const int jmax = NSYM == 0 ? i + 1 : ND;
    for (int j = 0; j < jmax; ++j) {
      const double b1j = row(B, 0, j), b2j = row(B, 1, j);
      const double k = shear ? (b1j * t1 + b2j * t2) * w : b2j * d22 * b2i * w;
      S[LD * i + j] += k;
      // The mirror skips the diagonal, which would otherwise be added twice.
      if (NSYM == 0 && j != i) S[LD * j + i] += k;
    }
  }
}

void CJELSTF(const float* B, const float* D, const float* W, int LDD, int ND, double* S) {
  // The off-diagonal terms of D are not read: the struts are independent. The two weights differ
  // only where the radius enters them, with ISTYP 3 and 4.
  const double d11 = D[0], d22 = D[LDD + 1], w1 = W[0], w2 = W[1];
  for (int i = 0; i < ND; ++i)
    for (int j = 0; j < ND; ++j)
      S[LD * i + j] += static_cast<double>(row(B, 0, j)) * row(B, 0, i) * d11 * w2 +
                       static_cast<double>(row(B, 1, j)) * row(B, 1, i) * d22 * w1;
}

void PJELSTF(double* S, const JointBlock& jb) {
  const float* B1 = jb.B;
  const float* B2 = jb.B + 16;
  for (int k = 0; k < 2; ++k) {
    const float* D = k == 0 ? jb.D1 : jb.D2;
    const double d11 = D[0], d21 = D[1], d12 = D[2], d22 = D[3];
    const double f = static_cast<double>(jb.W[k]) * jb.T;
    for (int i = 0; i < 8; ++i) {
      const double t1 = d11 * row(B1, k, i) + d12 * row(B2, k, i), t2 = d21 * row(B1, k, i) + d22 * row(B2, k, i);
      for (int j = 0; j < 8; ++j) S[LD * i + j] += (row(B1, k, j) * t1 + row(B2, k, j) * t2) * f;
    }
  }
}

void JREFORM_V(float* V, int KS, int FLAG) {
  if (FLAG != 0 && FLAG != 2) return;
  // A separate buffer is needed because the renumbering is a cycle; writing straight into V would
  // overwrite entries still to be read.
  float out[8];
  for (int i = 1; i <= 4; ++i) {
    const int n = joint_node(KS, i);
    // FLAG 2 gathers and FLAG 0 scatters, so one undoes the other. For KS 2, FLAG 2 puts V[1] into
    // place 0 and FLAG 0 puts V[0] into place 1.
    if (FLAG == 2) {
      out[i - 1] = V[n - 1];
      out[3 + i] = V[3 + n];
    } else {
      out[n - 1] = V[i - 1];
      out[3 + n] = V[3 + i];
    }
  }
  std::memcpy(V, out, sizeof out);
}

void JREFORM_M(double* S, int KS, int FLAG) {
  if (FLAG != 1) return;
  // p gives the element position of each local component; for KS 2 it is 1, 2, 3, 0, 5, 6, 7, 4.
  // Rows and columns use the same map, so symmetry is kept.
  int p[8];
  for (int i = 1; i <= 4; ++i) {
    p[i - 1] = joint_node(KS, i) - 1;
    p[3 + i] = 3 + joint_node(KS, i);
  }
  double out[64];
  for (int b = 0; b < 8; ++b)
    for (int a = 0; a < 8; ++a) out[8 * p[b] + p[a]] = S[LD * b + a];
  for (int b = 0; b < 8; ++b)
    for (int a = 0; a < 8; ++a) S[LD * b + a] = out[8 * b + a];
}

}  // namespace solver::plane::continuum
