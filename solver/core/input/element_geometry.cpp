/*
 * Scales gravity by elevation, inverts the shape-function map of a solid element, and looks up the
 * sides of a quadrilateral. The element reader takes one factor per axis for each element it
 * places, and calls the inverse map only for truss ends that have a parent element. That inverse
 * map is a Newton iteration: shape functions give a trial point and a Jacobian, a 3x3 solve gives
 * the correction, and acceptance is tested once after the loop. Nothing is kept between calls.
 */
#include "solver/core/input/element_geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/continuum/geometry.h"
#include "solver/core/input/reader.h"
#include "solver/core/runctl/fatal.h"

namespace solver::input {

// Linear between y1 and y2, constant outside: with f[1] = 1 at y1 = 0 and f[2] = 3 at y2 = 10, y =
// 2.5 gives 1.5. Both limits belong to the ramp, so when y1 equals y2 only y at that very
// elevation reaches the zero return, which avoids dividing by zero.
float elevation_factor(const std::array<float, 6>& f, float y) {
  const float y1 = f[4], y2 = f[5];
  if (y < y1) return f[0];
  if (y > y2) return f[3];
  if (std::fabs(y2 - y1) <= 1.0e-20f) return 0.0f;
  return f[1] + (f[2] - f[1]) * (y - y1) / (y2 - y1);
}

void GET_YFRX(const runctl::LOADBC& l, float y, float& fac) { fac = elevation_factor(l.EFAC[0], y); }
void GET_YFRY(const runctl::LOADBC& l, float y, float& fac) { fac = elevation_factor(l.EFAC[1], y); }
void GET_YFRZ(const runctl::LOADBC& l, float y, float& fac) { fac = elevation_factor(l.EFAC[2], y); }

namespace {

// Cramer's rule: x[c] is the determinant of J with column c replaced by b, over det. On false x is
// left unset, while det is still set for the caller's message.
bool solve3(const double J[3][3], const double b[3], double x[3], double& det) {
  det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
        J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
  if (std::fabs(det) <= 1.0e-25) return false;
  for (int c = 0; c < 3; ++c) {
    double M[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) M[i][j] = j == c ? b[i] : J[i][j];
    x[c] = (M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
            M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0])) /
           det;
  }
  return true;
}

}  // namespace

void FIND_NCOORD(const float* X, const float* Y, const float* Z, int parent, const std::int32_t nodes[20],
                 float px, float py, float pz, bool mid, float sf[20]) {
  std::int32_t slots[20] = {};
  const int nslot = mid ? 20 : 8;
  for (int k = 0; k < nslot; ++k) slots[k] = nodes[k];
  const int shape = continuum::shape_code(slots);
  double xi[3] = {0, 0, 0};
  // Newton starts at the centroid: (1/3, 1/3, 0) for a wedge, 1/4 on each axis for a tetrahedron,
  // the origin for a brick.
  if (shape == continuum::WEDGE) xi[0] = xi[1] = 1.0 / 3.0;
  if (shape == continuum::TETRAHEDRON) xi[0] = xi[1] = xi[2] = 0.25;
  float shp[20];
  double der[60];
  double residual = 0, extent = 0;
  for (int it = 1; it <= 10; ++it) {
    const float a = static_cast<float>(xi[0]), b = static_cast<float>(xi[1]), c = static_cast<float>(xi[2]);
    if (shape == continuum::WEDGE)
      continuum::WEDGE_SF(a, b, c, shp, der, mid ? 1 : 0);
    else if (shape == continuum::TETRAHEDRON)
      continuum::TETRA_SF(a, b, c, shp, der, mid ? 1 : 0);
    else
      continuum::HEXA_SF(a, b, c, shp, der, mid ? 1 : 0, slots);
    double p[3] = {0, 0, 0}, J[3][3] = {};
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int k = 0; k < nslot; ++k) {
      // An empty slot has no coordinates to read, and its zeroed value also goes out in sf. Node
      // numbers are 1-based, hence the - 1 below.
      if (slots[k] <= 0) {
        shp[k] = 0;
        continue;
      }
      const double v[3] = {X[slots[k] - 1], Y[slots[k] - 1], Z[slots[k] - 1]};
      for (int i = 0; i < 3; ++i) {
        p[i] += shp[k] * v[i];
        lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
        // J[i][j] is the derivative of global axis i by natural axis j; der holds three values per
        // node.
        for (int j = 0; j < 3; ++j) J[i][j] += der[3 * k + j] * v[i];
      }
    }
    const double d[3] = {px - p[0], py - p[1], pz - p[2]};
    residual = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    double step[3], det = 0;
    if (!solve3(J, d, step, det)) {
      std::string t = fio::iwrite("(' ERROR, ZERO JACOBIAN FOR ELEMENT = ',I6)", parent);
      t.append(1, '\n').append(fio::liwrite(" DETERMINANT OF JACOBIAN = ", static_cast<float>(det)));
      // The number printed under this label is the Newton iteration.
      t.append(1, '\n').append(fio::liwrite(" INTEGRATION POINT NO    = ", it));
      runctl::fatal(t, false);
    }
    // There is no early exit, so residual and shp belong to the point before the tenth step and xi
    // to the point after it; once converged the two agree closely.
    for (int i = 0; i < 3; ++i) xi[i] += step[i];
  }
  for (int k = 0; k < 20; ++k) sf[k] = k < nslot ? shp[k] : 0.0f;
  for (int k = 8; k < 20 && !mid; ++k) sf[k] = 0.0f;
  // The end must have been found, and found inside its parent.
  const double tol = 1.0e-3;
  bool inside;
  if (shape == continuum::WEDGE)
    inside = xi[0] >= -tol && xi[1] >= -tol && xi[0] + xi[1] <= 1 + tol && std::fabs(xi[2]) <= 1 + tol;
  else if (shape == continuum::TETRAHEDRON)
    inside = xi[0] >= -tol && xi[1] >= -tol && xi[2] >= -tol && xi[0] + xi[1] + xi[2] <= 1 + tol;
  else
    inside = std::fabs(xi[0]) <= 1 + tol && std::fabs(xi[1]) <= 1 + tol && std::fabs(xi[2]) <= 1 + tol;
  // The residual may be 1e-4 of the longest bounding-box side, so 2e-4 for a side of 2. The
  // negated comparison also rejects a NaN residual.
  if (!(residual <= 1.0e-4 * std::max(extent, 1.0e-30)) || !inside)
    runctl::fatal(fio::iwrite("(' EMBEDDED TRUSS END NOT FOUND INSIDE ELEMENT = ',I6)", parent), false);
}

// Mid-side nodes are stored without gaps, so the position is 4 plus the flags set up to side n:
// flags 1, 0, 1 give 6 for side 3 and 0 for side 2. This counts correctly only with flags of 0 or
// 1.
int ASKNX(const std::int32_t* flags, int n) {
  if (n < 1 || flags[n - 1] == 0) return 0;
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += flags[i];
  return sum == 0 ? 0 : 4 + sum;
}

void BSKEW(int n, float x1, float y1, float x2, float y2, int& c1, int& c2, int& mid, const std::int32_t* flags,
           float& c, float& s) {
  // Opposite sides run the same way, 1-2 with 4-3 and 2-3 with 1-4. n must be 1 to 4.
  static constexpr int A[4][2] = {{1, 2}, {2, 3}, {4, 3}, {1, 4}};
  c1 = A[n - 1][0];
  c2 = A[n - 1][1];
  mid = ASKNX(flags, n);
  const float dx = x2 - x1, dy = y2 - y1;
  const float len = std::sqrt(dx * dx + dy * dy);
  // The direction comes from the points passed in, not from c1 and c2, so they must follow the
  // table's order and must not coincide.
  c = dx / len;
  s = dy / len;
}

}  // namespace solver::input
