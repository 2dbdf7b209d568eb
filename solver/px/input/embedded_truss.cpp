/*
 * Finds where a truss end lies inside its host continuum element and builds the equation list that
 * ties the truss to the host nodes. FIND_NCOORD packs the present host nodes into a gap-free list,
 * runs Newton steps on the natural coordinates with QUAD_SF or TRIANGLE_SF, and scatters the final
 * shape-function values back to the eight node positions. TRUSS_NDAT places the host equations by
 * the same positions, so values and equations match index by index. The packed order, corners
 * first and then the present mid-side nodes, must be the same in the shape functions and in the
 * coordinate list.
 */
#include "solver/px/input/embedded_truss.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/px/runctl/end_of_run.h"

namespace solver::px {

namespace {

// Half of function m (and its derivatives) added to corner c with sign sg.
void share(float N[8], double DN[16], int m, int c, float sg) {
  // TRIANGLE_SF calls this with +1 to hand out an absent mid-side function, QUAD_SF with -1 to
  // take a present one off the bilinear corners. Values and derivatives must change together, or
  // the Newton matrix would no longer belong to the functions.
  N[c] += sg * 0.5f * N[m];
  DN[2 * c] += sg * 0.5 * DN[2 * m];
  DN[2 * c + 1] += sg * 0.5 * DN[2 * m + 1];
}

// The present mid-side functions (places `from`, flag order) moved to the
// places after the corners.
void compact(float N[8], double DN[16], const HostFlags& f, int from, int to) {
  // Both callers pass from equal to to, so p never runs ahead of m and no function is overwritten
  // before it has been moved.
  int p = to;
  for (int k = 0; k < 4; ++k) {
    // Skips the triangle's flag 4 of -1 as well as the absent nodes marked 0.
    if (f.mid[k] <= 0) continue;
    const int m = from + k;
    N[p] = N[m];
    DN[2 * p] = DN[2 * m];
    DN[2 * p + 1] = DN[2 * m + 1];
    ++p;
  }
}

}  // namespace

void TRIANGLE_SF(float xi, float eta, float N[8], double DN[16], const HostFlags& f, int n) {
  // The third area coordinate: corner 1 lies at xi = 1, corner 2 at eta = 1 and corner 3 at the
  // origin, where L3 = 1.
  const float L3 = 1.0f - xi - eta;
  N[0] = xi * (2 * xi - 1);
  N[1] = eta * (2 * eta - 1);
  N[2] = L3 * (2 * L3 - 1);
  N[3] = 4 * xi * eta;
  N[4] = 4 * eta * L3;
  N[5] = 4 * xi * L3;
  const double x = xi, e = eta;
  const double d[12] = {4 * x - 1, 0, 0, 4 * e - 1, 4 * x + 4 * e - 3, 4 * x + 4 * e - 3,
                        4 * e, 4 * x, -4 * e, 4 - 4 * x - 8 * e, 4 - 8 * x - 4 * e, -4 * x};
  std::copy(d, d + 12, DN);
  // Mid-side functions 4, 5, 6 (flags 1, 2, 3) lie between corners 1-2,
  // 2-3, 3-1; an absent one gives half of itself to each of its corners.
  static constexpr int corners[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  // The full six-node set is formed first and then reduced. With the three mid-side nodes absent,
  // corner 1 becomes xi (2 xi - 1) + 2 xi eta + 2 xi L3 = xi, the linear function.
  for (int k = 0; k < 3; ++k)
    if (f.mid[k] == 0) {
      share(N, DN, 3 + k, corners[k][0], 1.0f);
      share(N, DN, 3 + k, corners[k][1], 1.0f);
    }
  // The places after the corners still hold mid-side functions here; the caller must read the
  // first n places and no more.
  if (n == 3) return;
  compact(N, DN, f, 3, 3);
}

void QUAD_SF(float xi, float eta, float N[8], double DN[16], const HostFlags& f, int n) {
  // Corners 1 to 4 lie at (1, 1), (-1, 1), (-1, -1) and (1, -1), which fixes the signs of the
  // derivatives below.
  N[0] = (1 + xi) * (1 + eta) / 4;
  N[1] = (1 - xi) * (1 + eta) / 4;
  N[2] = (1 - xi) * (1 - eta) / 4;
  N[3] = (1 + xi) * (1 - eta) / 4;
  const double x = xi, e = eta;
  DN[0] = (1 + e) / 4, DN[1] = (1 + x) / 4;
  DN[2] = -(1 + e) / 4, DN[3] = (1 - x) / 4;
  DN[4] = -(1 - e) / 4, DN[5] = -(1 - x) / 4;
  DN[6] = (1 - e) / 4, DN[7] = -(1 + x) / 4;
  if (n == 4) return;
  const float fm[4] = {(1 - xi * xi) * (1 + eta) / 2, (1 - xi) * (1 - eta * eta) / 2, (1 - xi * xi) * (1 - eta) / 2,
                       (1 + xi) * (1 - eta * eta) / 2};
  const double dm[8] = {-x * (1 + e), (1 - x * x) / 2, -(1 - e * e) / 2, -e * (1 - x),
                        -x * (1 - e), -(1 - x * x) / 2, (1 - e * e) / 2, -e * (1 + x)};
  static constexpr int corners[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  for (int k = 0; k < 4; ++k) {
    // Unlike the triangle, an absent node needs no correction, because the corners start out
    // bilinear. With node 5 present, corner 1 at (0, 1) is 0.5 - 0.5 * 1 = 0, as it must be at
    // another node.
    if (f.mid[k] == 0) continue;
    N[4 + k] = fm[k];
    DN[2 * (4 + k)] = dm[2 * k];
    DN[2 * (4 + k) + 1] = dm[2 * k + 1];
    share(N, DN, 4 + k, corners[k][0], -1.0f);
    share(N, DN, 4 + k, corners[k][1], -1.0f);
  }
  compact(N, DN, f, 4, 4);
}

void FIND_NCOORD(std::span<const float> X, std::span<const float> Y, int ntruss, int nhost,
                 const std::int32_t host[8], int node, float N[8]) {
  const float xt = X[static_cast<std::size_t>(node - 1)], yt = Y[static_cast<std::size_t>(node - 1)];
  HostFlags f;
  if (host[3] == 0) f.kind = 2, f.mid[3] = -1;
  float xe[8], ye[8];
  int pos[8], n = 0;
  for (int i = 1; i <= 8; ++i) {
    if (host[i - 1] <= 0) continue;
    if (i > 4) f.mid[i - 5] = 1;
    xe[n] = X[static_cast<std::size_t>(host[i - 1] - 1)];
    ye[n] = Y[static_cast<std::size_t>(host[i - 1] - 1)];
    // The position is kept because the packed index loses the gaps; the last loop needs it to put
    // the values back.
    pos[n++] = i;
  }
  float xi = 0, eta = 0;
  // Newton starts at the centroid of the triangle; the quadrilateral starts at its centre (0, 0).
  if (f.kind == 2) xi = eta = 1.0f / 3.0f;
  float sf[8] = {};
  double dn[16] = {};
  float rx = 0, ry = 0;
  // There is no early exit. After the loop, rx, ry and sf belong to the tenth evaluation, while xi
  // and eta carry one more correction.
  for (int step = 1; step <= 10; ++step) {
    std::fill(sf, sf + 8, 0.0f);
    if (f.kind == 1)
      QUAD_SF(xi, eta, sf, dn, f, n);
    else
      TRIANGLE_SF(xi, eta, sf, dn, f, n);
    float x = 0, y = 0;
    double dxdxi = 0, dydxi = 0, dxdeta = 0, dydeta = 0;
    for (int k = 0; k < n; ++k) {
      x += sf[k] * xe[k];
      y += sf[k] * ye[k];
      dxdxi += dn[2 * k] * xe[k];
      dydxi += dn[2 * k] * ye[k];
      dxdeta += dn[2 * k + 1] * xe[k];
      dydeta += dn[2 * k + 1] * ye[k];
    }
    rx = x - xt;
    ry = y - yt;
    // The determinant divides the inverse below, so a value near zero must end the run before the
    // step is taken.
    const double det = dxdxi * dydeta - dydxi * dxdeta;
    if (std::fabs(det) <= 1.0e-8) {
      std::string t = fio::iwrite("(' ERROR, ZERO JACOBIAN FOR ELEMENT = ',I6)", nhost);
      t.append(1, '\n').append(fio::liwrite(" DETERMINANT OF JACOBIAN = ", std::fabs(det)));
      // The number printed under this label is the Newton step.
      t.append(1, '\n').append(fio::liwrite(" INTEGRATION POINT NO    = ", step));
      fatal(t);
    }
    // The inverse of the matrix of x and y by xi and eta; multiplied by the residual it gives the
    // Newton correction.
    const float a11 = static_cast<float>(dydeta / det), a12 = static_cast<float>(-dxdeta / det);
    const float a21 = static_cast<float>(-dydxi / det), a22 = static_cast<float>(dxdxi / det);
    xi = xi - (a11 * rx + a12 * ry);
    eta = eta - (a21 * rx + a22 * ry);
  }
  // The end must have been found, and found inside its host: the residual
  // of the last evaluation within 1e-4 of the host's extent (above the
  // rounding of single precision at the host's coordinates), the natural
  // coordinates within 1e-3 of the host.
  float lo[2] = {xe[0], ye[0]}, hi[2] = {xe[0], ye[0]};
  for (int k = 1; k < n; ++k) {
    lo[0] = std::min(lo[0], xe[k]), hi[0] = std::max(hi[0], xe[k]);
    lo[1] = std::min(lo[1], ye[k]), hi[1] = std::max(hi[1], ye[k]);
  }
  // With an extent of 2 and coordinates up to 1000 the limit is 0.0002 + 8 * 1.19e-7 * 1000, about
  // 0.00115, so the rounding part governs far from the origin.
  const double extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
  const double magnitude = std::max({std::fabs(lo[0]), std::fabs(hi[0]), std::fabs(lo[1]), std::fabs(hi[1])});
  const double residual = std::hypot(static_cast<double>(rx), static_cast<double>(ry));
  const double tol = 1.0e-3;
  const bool inside = f.kind == 1 ? std::fabs(xi) <= 1 + tol && std::fabs(eta) <= 1 + tol
                                  : xi >= -tol && eta >= -tol && xi + eta <= 1 + tol;
  // The residual test is written negated so that a NaN is refused too.
  if (!(residual <= 1.0e-4 * extent + 8 * FLT_EPSILON * magnitude) || !inside)
    fatal(fio::iwrite("(' TRUSS ELEMENT ',I6,', END NODE ',I6,':',/,' NOT FOUND INSIDE ITS HOST ELEMENT ',I6)", ntruss,
                      node, nhost));
  // Values by host node position, 0 where a position is empty.
  for (int k = 0; k < n; ++k) N[pos[k] - 1] = sf[k];
}

void TRUSS_NDAT(std::span<const std::int32_t> ID, std::int32_t NUMNP, const std::int32_t hosti[8],
                const std::int32_t hostj[8], TRUSRC& t) {
  // Node and code count from 1: node 7, code 2 with NUMNP = 100 reads ID[106].
  auto id = [&](int node, int code) {
    return ID[static_cast<std::size_t>(node - 1) + static_cast<std::size_t>(code - 1) * static_cast<std::size_t>(NUMNP)];
  };
  auto end = [&](int nhost, const std::int32_t host[8], int node, int base) {
    if (nhost != 0) {
      // Slots of empty positions are not written and keep what the record held.
      for (int i = 1; i <= 8; ++i)
        if (host[i - 1] > 0) {
          t.LMTR[base + i - 1] = id(host[i - 1], 1);
          t.LMTR[base + 8 + i - 1] = id(host[i - 1], 2);
        }
    } else {
      t.LMTR[base] = id(node, 1);
      t.LMTR[base + 8] = id(node, 2);
    }
  };
  // The base of 0 or 16 gives each end its own 16 slots, so the slip freedoms below start at index
  // 32.
  end(t.NHSTI, hosti, t.NODETR[0], 0);
  end(t.NHSTJ, hostj, t.NODETR[1], 16);
  if (t.KSLPTR != 0) {
    t.LMTR[32] = id(t.NODETR[0], 4);
    t.LMTR[33] = id(t.NODETR[0], 5);
    t.LMTR[34] = id(t.NODETR[1], 4);
    t.LMTR[35] = id(t.NODETR[1], 5);
  }
}

}  // namespace solver::px
