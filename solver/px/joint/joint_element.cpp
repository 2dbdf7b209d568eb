/*
 * Forms the forces and stiffness of a four-corner joint element and checks its record beforehand.
 * JELEM turns the displacements into a local order whose nodes 1 and 2 lie on the bottom face,
 * makes strains from relative displacements over the joint thickness, and calls JMATPC. It then
 * reads the stresses from the state record, integrates, and turns the results back to element
 * order. The joint type picks Gauss points along the face or one of two forms with strains at the
 * face ends A and B. check_joint_record refuses records that would break the divisions, casts and
 * indices used here.
 */
#include "solver/px/joint/joint_element.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/fio/fio.h"
#include "solver/core/input/input_context.h"
#include "solver/px/runctl/props.h"

namespace solver::px {

namespace jw = props::joint;  // the words of a joint set's row

namespace {

// JREFORM's tables by IFACE: element position i goes to local position
// TO_LOCAL(i) (mode 2); local position i goes to element position
// TO_ELEMENT(i) (modes 0 and 1).
constexpr std::int32_t TO_LOCAL[4][8] = {
    {1, 5, 2, 6, 3, 7, 4, 8}, {4, 8, 1, 5, 2, 6, 3, 7}, {3, 7, 4, 8, 1, 5, 2, 6}, {2, 6, 3, 7, 4, 8, 1, 5}};
// The inverse of TO_LOCAL. Element order is x, y node by node; local order is four x, then four y.
// For face 2, element position 1 goes to local position 4, and local position 4 comes back to 1.
constexpr std::int32_t TO_ELEMENT[4][8] = {
    {1, 3, 5, 7, 2, 4, 6, 8}, {3, 5, 7, 1, 4, 6, 8, 2}, {5, 7, 1, 3, 6, 8, 2, 4}, {7, 1, 3, 5, 8, 2, 4, 6}};

// B(2, 8) and BP(2, 8, 2) by columns.
double& b2(double* B, int i, int j) { return B[(j - 1) * 2 + (i - 1)]; }
// m is the end, k the displacement and J the direction. J = 2 starts 16 words in, which is why
// JELEM passes BP + 16 for the normal strains.
double& bp(double* B, int m, int k, int J) { return B[(J - 1) * 16 + (k - 1) * 2 + (m - 1)]; }
// Columns lie 16 words apart although the joint uses 8 of them, so K must be laid out with that
// stride.
double& k16(double* K, int i, int j) { return K[(j - 1) * 16 + (i - 1)]; }

// K += w a^T a for a row vector a of 8 (stride `stride`): the lower
// triangle formed, the mirror copied.
void rank_one(double* K, const double* a, int stride, double w) {
  // The upper triangle is overwritten by the mirror, so K must already be symmetric on entry.
  for (int i = 1; i <= 8; ++i) {
    const double ai = a[(i - 1) * stride] * w;
    for (int j = i; j <= 8; ++j) {
      k16(K, j, i) += ai * a[(j - 1) * stride];
      k16(K, i, j) = k16(K, j, i);
    }
  }
}

// The four stress words of point (IP, JP) of the state record (point (1, 1)
// for MODE 1).
void point_stresses(std::int32_t MODE, double* S, const float* state, int IP, int JP) {
  // Counted from 1: point (2, 1) gives 27 + 3 = 30, so its stresses are words 30 to 33 of the
  // record.
  const int first = MODE == 1 ? 3 : 27 * (IP - 1) + 9 * (JP - 1) + 3;
  for (int k = 0; k < 4; ++k) S[k] = state[first - 1 + k];
}

}  // namespace

std::string joint_zero_jacobian_message(const JointZeroJacobian& e) {
  return fio::liwrite(" ZERO JACOBIAN DETERMINANT FOR ELEMENT ", e.nel) + "\n" + fio::liwrite(" DETERMINANT = ", e.detj);
}

void JVECT2D(double* V, double XA, double YA, double XB, double YB) {
  // The two points must differ, or the division below has a zero length. JELEM calls this for
  // sides of the joint, whose lengths check_joint_record tests.
  V[2] = std::sqrt((XB - XA) * (XB - XA) + (YB - YA) * (YB - YA));
  V[0] = (XB - XA) / V[2];
  V[1] = (YB - YA) / V[2];
}

void JSHAPE(double XI, double* N, double& DETJ, const double* XL, std::int32_t NEL) {
  N[0] = 0.5 * (1.0 + XI);
  N[1] = 0.5 * (1.0 - XI);
  // XI = 1 is local node 1. JELEM passes the face length and 0, so a face of length 4 gives DETJ =
  // 2.
  DETJ = 0.5 * XL[0] - 0.5 * XL[1];
  // The negated test also stops a NaN length. The exception carries the element and the
  // determinant to the caller, for joint_zero_jacobian_message.
  if (!(DETJ > 1.0e-30)) throw JointZeroJacobian(NEL, DETJ);
}

void JBMTXC(std::int32_t NEL, const double* X, const double* XL, const double* V, double* B, double& DETJ, double XI,
            double& R, double* N, double T) {
  JSHAPE(XI, N, DETJ, XL, NEL);
  R = N[0] * X[0] + N[1] * X[1];
  std::fill(B, B + 16, 0.0);
  // V needs five words here: JVECT2D fills the first three, and the caller must add the face
  // normal in V[3] and V[4].
  const double c = V[0], s = V[1], ms = V[3], cc = V[4];
  // Dividing by the thickness turns a relative displacement into a strain. On a horizontal face
  // with T = 0.1, nodes 1 and 2 both lifted by 0.002 against 4 and 3 give a normal strain of 0.02.
  const double n1 = N[0] / T, n2 = N[1] / T;
  // Row 1 shear along the face, row 2 normal (opening positive).
  const double shear[8] = {c * n1, c * n2, -c * n2, -c * n1, s * n1, s * n2, -s * n2, -s * n1};
  const double normal[8] = {ms * n1, ms * n2, -ms * n2, -ms * n1, cc * n1, cc * n2, -cc * n2, -cc * n1};
  for (int k = 1; k <= 8; ++k) b2(B, 1, k) = shear[k - 1], b2(B, 2, k) = normal[k - 1];
}

void EMMULT(const double* A, std::int32_t LDA, std::int32_t M, std::int32_t NC, const double* B, std::int32_t LDB,
            std::int32_t /*NB*/, std::int32_t P, double FAC, double* C) {
  // The product also has its columns LDA apart, and C must not overlap A or B, which are still
  // being read.
  for (std::int32_t k = 0; k < P; ++k)
    for (std::int32_t i = 0; i < M; ++i) {
      double sum = 0.0;
      for (std::int32_t j = 0; j < NC; ++j) sum += A[j * LDA + i] * B[k * LDB + j];
      C[k * LDA + i] = FAC * sum;
    }
}

void EMASEM(double* G, std::int32_t LDG, std::int32_t /*NG*/, const double* E, std::int32_t LDE, std::int32_t /*NE*/,
            const std::int32_t* IR, std::int32_t NR, const std::int32_t* IC, std::int32_t NC, double FAC) {
  for (std::int32_t j = 0; j < NC; ++j) {
    // An index of 0 or less marks a freedom without an equation; its row or column is left out of
    // the sum.
    if (IC[j] <= 0) continue;
    for (std::int32_t i = 0; i < NR; ++i)
      if (IR[i] > 0) G[(IC[j] - 1) * LDG + (IR[i] - 1)] += FAC * E[j * LDE + i];
  }
}

void JELSTN(const double* B, const double* U, double* EPS) {
  double e[2];
  EMMULT(B, 2, 2, 8, U, 8, 1, 1, 1.0, e);
  // The rows change places: normal strain goes to the second word and shear to the third, the
  // order in which JELEM later takes sigma and tau.
  EPS[0] = 0.0, EPS[1] = e[1], EPS[2] = e[0], EPS[3] = 0.0;
}

void JELSTF(const double* B, const double* D, double W, double* K) {
  for (int i = 1; i <= 8; ++i) {
    // t = D2 B(:, i).
    const double t1 = D[0] * B[(i - 1) * 2] + D[4] * B[(i - 1) * 2 + 1];
    // The entries 0, 1, 4 and 5 are the leading 2 by 2 block of the 4 by 4 matrix D. Half of the
    // product is formed and mirrored, which takes D as symmetric.
    const double t2 = D[1] * B[(i - 1) * 2] + D[5] * B[(i - 1) * 2 + 1];
    for (int j = 1; j <= i; ++j) {
      k16(K, j, i) += W * (B[(j - 1) * 2] * t1 + B[(j - 1) * 2 + 1] * t2);
      k16(K, i, j) = k16(K, j, i);
    }
  }
}

void PJELSTF(const double* BP, const double* D, const double* W, double T, double* K) {
  for (int J = 1; J <= 2; ++J)
    for (int m = 1; m <= 2; ++m) {
      // One modulus for each end and direction; terms that couple the two ends or the two
      // directions are not taken. W holds areas divided by T, so W times T is the area again.
      const double dp = D[(J - 1) * 4 + (m - 1)];
      rank_one(K, BP + (J - 1) * 16 + (m - 1), 2, W[m - 1] * T * dp);
    }
}

void CJELSTF(const double* B, const double* D, const double* A, double* K) {
  rank_one(K, B, 2, A[0] * D[0]);
  // B + 1 with stride 2 is the second row, end B, which goes with the second diagonal entry of D.
  rank_one(K, B + 1, 2, A[1] * D[5]);
}

void JREFORM(double* A, std::int32_t IFACE, double* W, std::int32_t MODE) {
  // A face number outside 1 to 4 leaves A in the order it came.
  if (IFACE < 1 || IFACE > 4) return;
  const std::int32_t* t2 = TO_LOCAL[IFACE - 1];
  const std::int32_t* t0 = TO_ELEMENT[IFACE - 1];
  if (MODE == 0 || MODE == 2) {
    const std::int32_t* t = MODE == 2 ? t2 : t0;
    // The reordering goes through W because writing in place would overwrite entries not yet
    // moved. Mode 1 uses W with the stride of 16 as well, up to index 119.
    for (int i = 0; i < 8; ++i) W[t[i] - 1] = A[i];
    std::copy(W, W + 8, A);
  } else if (MODE == 1) {
    for (int j = 1; j <= 8; ++j)
      for (int i = 1; i <= 8; ++i) W[(t0[j - 1] - 1) * 16 + (t0[i - 1] - 1)] = k16(A, i, j);
    for (int j = 1; j <= 8; ++j)
      for (int i = 1; i <= 8; ++i) k16(A, i, j) = W[(j - 1) * 16 + (i - 1)];
  }
}

void JELEM(ELBUF& rec, float* state, const JointMaterial& m, const JointRun& run, const float* U, double* K,
           double* F, std::int32_t IUPD, ForceTerm tractions) {
  const std::int32_t IFACE = -static_cast<std::int32_t>(rec.DEN);
  double Ul[8], W[256];
  // A local copy, so the caller's displacements keep their element order.
  for (int i = 0; i < 8; ++i) Ul[i] = U[i];
  JREFORM(Ul, IFACE, W, 2);
  const double t = props::word(m.PXPROP, jw::TJ);
  const auto jtype = static_cast<std::int32_t>(props::word(m.PXPROP, jw::JTYPE));
  const int kind = jtype == 2 ? 1 : jtype == 3 ? 2 : 0;
  if (run.KSTRS == 1) rec.THIC = 1.0f;
  // With IREF other than 0 just the forces are formed and K is left alone.
  const bool form = run.IREF == 0;
  // x and y of local nodes 1 to 4.
  double x[4], y[4];
  for (int k = 0; k < 4; ++k) {
    // The bottom face leads and the rest follow cyclically: face 3 gives element nodes 3, 4, 1, 2.
    // This must agree with TO_LOCAL, or coordinates and displacements would belong to different
    // nodes.
    const int node = (IFACE - 1 + k) % 4;
    x[k] = rec.XY[2 * node];
    y[k] = rec.XY[2 * node + 1];
  }
  double V1[5];
  // The face runs from local node 2 to node 1, the same sense as XI in JSHAPE; turning it by 90
  // degrees gives the normal in V1[3] and V1[4].
  JVECT2D(V1, x[1], y[1], x[0], y[0]);
  V1[3] = -V1[1], V1[4] = V1[0];
  const double XL[2] = {V1[2], 0.0};
  double D[16] = {};

  if (kind == 0) {
    const std::int32_t nint = rec.NINT, intr = rec.NSTPT;
    const double X2[2] = {x[0], x[1]};
    // B1 gives the strain and B2 the forces and stiffness. They differ when NSTPT is 1: the strain
    // is then taken at the face centre, while the integration still runs over the points.
    double B1[16], B2[16], N[2], EPS[4], S[4];
    for (int ip = 1; ip <= nint; ++ip) {
      // The tables hold one column of 4 for each rule: point 2 of the 3-point rule is index 9.
      const double xi = run.XG[(nint - 1) * 4 + (ip - 1)], w = run.WG[(nint - 1) * 4 + (ip - 1)];
      double detj = 0, R = 0;
      JBMTXC(rec.NEL, X2, XL, V1, B1, detj, intr == 1 ? 0.0 : xi, R, N, t);
      std::fill(EPS, EPS + 4, 0.0);
      JELSTN(B1, Ul, EPS);
      JBMTXC(rec.NEL, X2, XL, V1, B2, detj, xi, R, N, t);
      // With NSTPT = 1 the material is called at the first point alone. The later points reuse its
      // D and the same stress words, so the state is not updated again for one strain.
      if (intr != 1)
        JMATPC(ip, 1, EPS, D, IUPD, 0, state, m, run);
      else if (ip == 1)
        JMATPC(1, 1, EPS, D, IUPD, 0, state, m, run);
      if (run.KSTRS != 0) R = rec.THIC;
      // R is the interpolated x for KSTRS = 0 and the thickness THIC otherwise. The factor t makes
      // up for one of the divisions by t inside B2.
      const double wt = run.fA * t * R * detj * w;
      point_stresses(intr, S, state, ip, 1);
      const double tau = S[2], sigma = S[1];
      for (int k = 1; k <= 8; ++k) F[k - 1] += (b2(B2, 1, k) * tau + b2(B2, 2, k) * sigma) * wt;
      if (form) JELSTF(B2, D, wt, K);
    }
  } else {
    // End A is the side from node 3 to node 2, end B the side from node 4 to node 1. Their
    // directions serve as the normals at the two ends, so the sides need not be parallel.
    double VA[3], VB[3];
    JVECT2D(VA, x[2], y[2], x[1], y[1]);
    JVECT2D(VB, x[3], y[3], x[0], y[0]);
    const double L1 = V1[2];
    double A[2];
    if (run.KSTRS == 0) {
      // Each end takes half the face, with x at the quarter points: x of 3 at node 2 and 7 at node
      // 1 gives 4 for end A and 6 for end B.
      A[0] = (x[1] + 0.25 * (x[0] - x[1])) * run.fA * L1 * t * 0.5;
      A[1] = (x[1] + 0.75 * (x[0] - x[1])) * run.fA * L1 * t * 0.5;
    } else {
      A[0] = A[1] = run.fA * rec.THIC * L1 * t * 0.5;
    }
    const double Wm[2] = {A[0] / t, A[1] / t};
    const double cA = VA[0], sA = VA[1], cB = VB[0], sB = VB[1];
    const double EA[4] = {sA, -cA, cA, sA}, EB[4] = {sB, -cB, cB, sB}, FF[4] = {V1[0], V1[1], -V1[1], V1[0]};
    double S[4], snav = 0, tauav = 0;
    if (kind == 1) {
      double BP[32] = {};
      // Tangential (J = 1) and normal (J = 2) rows of ends A (m = 1), B (2).
      bp(BP, 1, 2, 1) = sA / t, bp(BP, 1, 3, 1) = -sA / t, bp(BP, 1, 6, 1) = -cA / t, bp(BP, 1, 7, 1) = cA / t;
      bp(BP, 2, 1, 1) = sB / t, bp(BP, 2, 4, 1) = -sB / t, bp(BP, 2, 5, 1) = -cB / t, bp(BP, 2, 8, 1) = cB / t;
      bp(BP, 1, 2, 2) = cA / t, bp(BP, 1, 3, 2) = -cA / t, bp(BP, 1, 6, 2) = sA / t, bp(BP, 1, 7, 2) = -sA / t;
      bp(BP, 2, 1, 2) = cB / t, bp(BP, 2, 4, 2) = -cB / t, bp(BP, 2, 5, 2) = sB / t, bp(BP, 2, 8, 2) = -sB / t;
      double e1[2], e2[2];
      EMMULT(BP, 2, 2, 8, Ul, 8, 1, 1, 1.0, e1);
      EMMULT(BP + 16, 2, 2, 8, Ul, 8, 1, 1, 1.0, e2);
      // Tangential and normal strain of A, then of B. The force loop relies on the same order when
      // it picks S[2 (mm - 1) + (J - 1)].
      const double EPS[4] = {e1[0], e2[0], e1[1], e2[1]};
      JMATPC(1, 1, EPS, D, IUPD, 1, state, m, run);
      point_stresses(1, S, state, 1, 1);
      PJAVSTRS(S, EA, EB, FF, Wm, snav, tauav);
      // The face averages go into words 8 and 9 after the material call, next to the point
      // stresses, which end at word 6.
      state[7] = static_cast<float>(snav);
      state[8] = static_cast<float>(tauav);
      for (int k = 1; k <= 8; ++k)
        for (int J = 1; J <= 2; ++J)
          for (int mm = 1; mm <= 2; ++mm) F[k - 1] += bp(BP, mm, k, J) * S[2 * (mm - 1) + (J - 1)] * Wm[mm - 1] * t;
      if (form) PJELSTF(BP, D, Wm, t, K);
    } else {
      double B[16] = {};
      // This form has a normal strain at each end and no tangential row, so it adds no stiffness
      // against sliding.
      b2(B, 1, 2) = cA / t, b2(B, 1, 3) = -cA / t, b2(B, 1, 6) = sA / t, b2(B, 1, 7) = -sA / t;
      b2(B, 2, 1) = cB / t, b2(B, 2, 4) = -cB / t, b2(B, 2, 5) = sB / t, b2(B, 2, 8) = -sB / t;
      double EPS[4] = {};
      EMMULT(B, 2, 2, 8, Ul, 8, 1, 1, 1.0, EPS);
      JMATPC(1, 1, EPS, D, IUPD, 2, state, m, run);
      point_stresses(1, S, state, 1, 1);
      CJAVSTRS(S, EA, EB, FF, Wm, snav, tauav);
      state[7] = static_cast<float>(snav);
      for (int k = 1; k <= 8; ++k) F[k - 1] += b2(B, 1, k) * S[0] * A[0] + b2(B, 2, k) * S[1] * A[1];
      if (form) CJELSTF(B, D, A, K);
    }
  }
  // The caller must clear F and K first, because whatever they hold is turned along with the new
  // terms. F goes back to element order before tractions receives it; K follows when it has been
  // formed.
  JREFORM(F, IFACE, W, 0);
  tractions(F);
  if (form) JREFORM(K, IFACE, W, 1);
}

// Returns the message of the first failed test, or an empty text. The order matters: the number
// tests come before the casts and indices that rely on them.
std::string check_joint_record(const ELBUF& rec, const JointMaterial& m, std::int32_t NMAGE) {
  const std::int32_t nel = rec.NEL;
  // DEN of a joint holds minus its bottom face: checked as a REAL before the
  // joint routines take it as a whole number.
  const long long den = solver::input::whole_number(rec.DEN);
  const auto set = rec.MATC;
  if (den < -4 || den > -1)
    return fio::iwrite("(' JOINT ELEMENT ',I6,': DEN = ',ES12.5,/,' NAMES NO BOTTOM FACE 1 TO 4')", nel, rec.DEN);
  if (rec.NODES[3] == 0) return fio::iwrite("(' JOINT ELEMENT ',I6,' HAS NO FOURTH CORNER')", nel);
  for (int k = 0; k < 4; ++k) {
    const int l = (k + 1) % 4;
    if (rec.XY[2 * k] == rec.XY[2 * l] && rec.XY[2 * k + 1] == rec.XY[2 * l + 1])
      return fio::iwrite("(' JOINT ELEMENT ',I6,': SIDE ',I1,' HAS ZERO LENGTH')", nel, k + 1);
  }
  if (!(props::word(m.PXPROP, jw::TJ) > 0.0f))
    return fio::iwrite("(' JOINT ELEMENT ',I6,': SET ',I3,' HAS NO JOINT THICKNESS')", nel, set);
  // The joint type (value 1 of the set), which the joint routines take as a
  // whole number.
  const long long ktype = solver::input::whole_number(props::word(m.PXPROP, jw::JTYPE));
  // JELEM casts this word to a 32-bit integer, which C++ leaves undefined for a value outside that
  // range, so it is tested here in the wider type.
  if (ktype < std::numeric_limits<std::int32_t>::min() || ktype > std::numeric_limits<std::int32_t>::max())
    return fio::iwrite("(' JOINT ELEMENT ',I6,': SET ',I3,' HAS THE JOINT TYPE ',ES12.5,/,' (VALUE 1), NO WHOLE NUMBER')",
                       nel, set, props::word(m.PXPROP, jw::JTYPE));
  const int kind = ktype == 2 ? 1 : ktype == 3 ? 2 : 0;
  // With NSTPT other than 1 the stresses lie 27 words apart for each point, so a fourth point
  // would start at word 84 of the state record.
  if (kind == 0 && rec.NSTPT != 1 && rec.NINT > 3)
    return fio::iwrite("(' JOINT ELEMENT ',I6,': ',I1,' POINTS ALONG THE FACE NEED INTR = 1')", nel, rec.NINT);
  if (NMAGE != 0 && ktype != 0) {
    // The form with normal strains alone has no shear row and needs no KS.
    if (kind != 2 && !(props::word(m.PXPROP, jw::KS) > 0.0f))
      return fio::iwrite("(' JOINT ELEMENT ',I6,': SET ',I3,' HAS NO SHEAR STIFFNESS KS')", nel, set);
    const float* h = m.JCURVE;
    // Strictly rising strains are required; equal neighbours and NaN fail the negated test too.
    if (!(h[0] < h[1] && h[1] < h[2] && h[2] < h[3]))
      return fio::iwrite("(' JOINT ELEMENT ',I6,': SET ',I3,' HAS CURVE STRAINS THAT DO NOT RISE')", nel, set);
  }
  return {};
}

}  // namespace solver::px
