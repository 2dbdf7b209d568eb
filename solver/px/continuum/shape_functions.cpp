/*
 * Computes shape functions, their derivatives and the strain-displacement matrix B at one point.
 * The functions are built by node position, corrected for the mid-side nodes and packed into
 * element order; SHAPE forms the Jacobian from them and accepts or rejects its determinant, by
 * which fill_b then divides. BMTXC works with all nodes of the element, BMTXCN with the corners
 * alone.
 */
#include "solver/px/continuum/shape_functions.h"

#include "runtime/fio/fio.h"

namespace solver::px {

namespace {

// The functions by node position 1..8 (index 0..7), then compacted into
// element order.
struct ByPosition {
  double n[8] = {}, dxi[8] = {}, deta[8] = {};
  void set(int pos, double v, double dx, double de) {
    n[pos - 1] = v, dxi[pos - 1] = dx, deta[pos - 1] = de;
  }
  // Adds f times the function of position `from` to position `to`.
  void add(int to, int from, double f) {
    n[to - 1] += f * n[from - 1], dxi[to - 1] += f * dxi[from - 1], deta[to - 1] += f * deta[from - 1];
  }
};

// The corners of each mid-side position's edge (triangle and quadrilateral).
constexpr int TRI_EDGE[3][2] = {{1, 2}, {2, 3}, {3, 1}};
constexpr int QUAD_EDGE[4][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};

void functions(double xi, double eta, double* N, double* DN, std::int32_t nfun, std::int32_t nxnode,
               const std::int32_t* nodes) {
  ByPosition f;
  int ncorner = 4, nmid = 0;
  if (nodes[3] == 0) {
    ncorner = 3;
    nmid = 3;
    const double l = 1.0 - xi - eta;
    // xi, eta and l are the area coordinates of corners 1, 2 and 3. These are the full six-node
    // functions, reduced below where a mid-side node is absent.
    f.set(1, xi * (2.0 * xi - 1.0), 4.0 * xi - 1.0, 0.0);
    f.set(2, eta * (2.0 * eta - 1.0), 0.0, 4.0 * eta - 1.0);
    f.set(3, l * (2.0 * l - 1.0), 4.0 * xi + 4.0 * eta - 3.0, 4.0 * xi + 4.0 * eta - 3.0);
    f.set(5, 4.0 * xi * eta, 4.0 * eta, 4.0 * xi);
    f.set(6, 4.0 * eta * l, -4.0 * eta, 4.0 - 8.0 * eta - 4.0 * xi);
    f.set(7, 4.0 * xi * l, 4.0 - 8.0 * xi - 4.0 * eta, -4.0 * xi);
    for (int m = 0; m < 3; ++m)
      if (nodes[4 + m] == 0) {
        // Half the function of an absent node goes to each end of its edge, which makes that edge
        // linear. With all three absent, function 1 becomes xi (2 xi - 1) + 2 xi eta + 2 xi l =
        // xi.
        f.add(TRI_EDGE[m][0], 5 + m, 0.5);
        f.add(TRI_EDGE[m][1], 5 + m, 0.5);
      }
    if (nfun == 3) nmid = 0;
  } else {
    f.set(1, (1.0 + xi) * (1.0 + eta) / 4.0, (1.0 + eta) / 4.0, (1.0 + xi) / 4.0);
    f.set(2, (1.0 - xi) * (1.0 + eta) / 4.0, -(1.0 + eta) / 4.0, (1.0 - xi) / 4.0);
    f.set(3, (1.0 - xi) * (1.0 - eta) / 4.0, -(1.0 - eta) / 4.0, -(1.0 - xi) / 4.0);
    f.set(4, (1.0 + xi) * (1.0 - eta) / 4.0, (1.0 - eta) / 4.0, -(1.0 + xi) / 4.0);
    // The modes are zero at all four corners, so the corner functions need no correction. Slots 5
    // and 6 hold modes here, not mid-side nodes.
    if (nfun < 5 && nxnode != 0) {
      f.set(5, 1.0 - xi * xi, -2.0 * xi, 0.0);
      f.set(6, 1.0 - eta * eta, 0.0, -2.0 * eta);
      for (int k = 0; k < 6; ++k) N[k] = f.n[k], DN[2 * k] = f.dxi[k], DN[2 * k + 1] = f.deta[k];
      return;
    }
    if (nfun != 4) {
      nmid = 4;
      f.set(5, (1.0 - xi * xi) * (1.0 + eta) / 2.0, -xi * (1.0 + eta), (1.0 - xi * xi) / 2.0);
      f.set(6, (1.0 - xi) * (1.0 - eta * eta) / 2.0, -(1.0 - eta * eta) / 2.0, -(1.0 - xi) * eta);
      f.set(7, (1.0 - xi * xi) * (1.0 - eta) / 2.0, -xi * (1.0 - eta), -(1.0 - xi * xi) / 2.0);
      f.set(8, (1.0 + xi) * (1.0 - eta * eta) / 2.0, (1.0 - eta * eta) / 2.0, -(1.0 + xi) * eta);
      for (int m = 0; m < 4; ++m)
        if (nodes[4 + m] != 0) {
          // A bilinear corner function is 1/2 at the middle of the edge; taking off half the
          // mid-side function, which is 1 there, makes it zero at that node.
          f.add(QUAD_EDGE[m][0], 5 + m, -0.5);
          f.add(QUAD_EDGE[m][1], 5 + m, -0.5);
        }
    }
  }
  int k = 0;
  for (int pos = 1; pos <= ncorner; ++pos, ++k) N[k] = f.n[pos - 1], DN[2 * k] = f.dxi[pos - 1], DN[2 * k + 1] = f.deta[pos - 1];
  // Absent positions are squeezed out: on a quadrilateral with position 7 as its one mid-side
  // node, that function lands at index 4, the fifth.
  for (int m = 0; m < nmid; ++m)
    if (nodes[4 + m] != 0) {
      N[k] = f.n[4 + m], DN[2 * k] = f.dxi[4 + m], DN[2 * k + 1] = f.deta[4 + m];
      ++k;
    }
}

void jacobian(const double* DN, const double* XYD, std::int32_t nfun, double* AJ, double& DETJ) {
  for (int i = 0; i < 4; ++i) AJ[i] = 0.0;
  for (std::int32_t k = 0; k < nfun; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) AJ[2 * j + i] += DN[2 * k + i] * XYD[2 * k + j];
  DETJ = AJ[0] * AJ[3] - AJ[2] * AJ[1];
}

// Steps 2 to 5 of the matrix: Cartesian derivatives, rows 1 to 3, y, and for
// the axisymmetric type r and the hoop row.
void fill_b(std::int32_t nctype, std::int32_t nfun, std::int32_t ncol, const double* XYD, const double* N,
            const double* DN, const double* AJ, double DETJ, double* B, double& R, double& Y, bool axis_guard) {
  const double d = 1.0 / DETJ;
  // AJ is stored by columns, so AJ[1] is AJ(2,1) and AJ[2] is AJ(1,2). Swapping them would not
  // show on rectangles along the axes, where both are zero.
  const double g11 = AJ[3] * d, g12 = -AJ[2] * d, g21 = -AJ[1] * d, g22 = AJ[0] * d;
  for (std::int32_t k = 0; k < ncol; ++k) {
    const double nx = g11 * DN[2 * k] + g12 * DN[2 * k + 1], ny = g21 * DN[2 * k] + g22 * DN[2 * k + 1];
    double* u = B + 8 * k;  // column 2k-1
    double* v = u + 4;      // column 2k
    u[0] = nx, u[1] = 0.0, u[2] = ny;
    v[0] = 0.0, v[1] = ny, v[2] = nx;
  }
  Y = 0.0;
  for (std::int32_t k = 0; k < nfun; ++k) Y += XYD[2 * k + 1] * N[k];
  if (nctype != 0) return;
  R = 0.0;
  for (std::int32_t k = 0; k < nfun; ++k) R += XYD[2 * k] * N[k];
  // Keeps N/R finite on the axis. The test is for exactly 0, so a tiny computed radius stays as it
  // is.
  if (axis_guard && R == 0.0) R = 1.0e-4;
  for (std::int32_t k = 0; k < ncol; ++k) {
    B[8 * k + 3] = N[k] / R;
    B[8 * k + 7] = 0.0;
  }
}

}  // namespace

std::string zero_jacobian_message(const ZeroJacobian& e) {
  return fio::iwrite("('0*** Error',' Zero Jacobian Determinant for Element (',I5,')')", e.nel);
}

void SHAPE(double& XI, double& ETA, double* N, double* DN, double* AJ, double& DETJ, const double* XYD,
           std::int32_t NEL, std::int32_t NFUN, std::int32_t NXNODE, const std::int32_t* NODES, std::int32_t IFLAG) {
  for (int attempt = 0;; ++attempt) {
    functions(XI, ETA, N, DN, NFUN, NXNODE, NODES);
    jacobian(DN, XYD, NFUN, AJ, DETJ);
    if (DETJ > 1.0e-15) return;  // NaN fails too
    if (IFLAG != 1 || attempt > 0) throw ZeroJacobian(NEL);
    // A quadrilateral with two coinciding corners has a zero determinant there but can have a
    // positive one at its centre. The next turn recomputes N, DN and AJ, and the caller gets the
    // moved point back through XI and ETA. The derivatives of a three-node triangle are constant,
    // so there the retry meets the same determinant.
    XI = ETA = 0.0;
  }
}

void BMTXC(std::int32_t NEL, std::int32_t NCTYPE, std::int32_t NXNODE, std::int32_t NNODE, const std::int32_t* NODES,
           const double* XYD, double& XI, double& ETA, double* N, double* B, double& DETJ, double& R, double& Y) {
  double dn[16], aj[4];
  SHAPE(XI, ETA, N, dn, aj, DETJ, XYD, NEL, NNODE, NXNODE, NODES, 0);
  fill_b(NCTYPE, NNODE, NNODE + NXNODE, XYD, N, dn, aj, DETJ, B, R, Y, false);
}

void BMTXCN(std::int32_t NEL, std::int32_t NCTYPE, std::int32_t NXNODE, const std::int32_t* NODES, const double* XYD,
            double& XI, double& ETA, double* N, double* B, double& DETJ, double& R, double& Y) {
  const std::int32_t corners = NODES[3] == 0 ? 3 : 4;
  // With the mid-side positions masked, SHAPE yields the linear corner functions. XYD can be
  // passed unchanged because the corners come first in it.
  const std::int32_t local[8] = {NODES[0], NODES[1], NODES[2], NODES[3], 0, 0, 0, 0};
  double dn[16], aj[4];
  SHAPE(XI, ETA, N, dn, aj, DETJ, XYD, NEL, corners, NXNODE, local, 1);
  fill_b(NCTYPE, corners, corners + NXNODE, XYD, N, dn, aj, DETJ, B, R, Y, true);
}

}  // namespace solver::px
