/*
 * Evaluates the shape functions of triangles with 3 to 6 nodes and quadrilaterals with 4 to 8, and
 * maps them to global derivatives, point coordinates and integration weights. TWOD runs over the
 * integration points and TWODN over the corners; both pass each point to evaluate, which gets the
 * natural functions from SHAPE and forms the Jacobian. The MIDF flags decide the shape, the node
 * count and which mid-side functions are kept. Results go into the caller's arrays from point IPT0
 * on, and a vanishing determinant ends in ZeroJacobian.
 */
#include "solver/plane/continuum/shape.h"

#include <cmath>
#include <stdexcept>

#include "runtime/fio/fio.h"

namespace solver::plane::continuum {

namespace {

using solver::continuum::GAUSS;
using solver::continuum::TRIANGLE;

// Functions of the full node set in natural positions (0-based: corners,
// then the mid-side nodes), with derivatives by r and s.
struct Functions {
  double h[8], dr[8], ds[8];
};

// Moves the values of the natural positions `order[0..n)` to the output
// positions 0..n) and rounds the values to single precision.
void emit(const Functions& f, const int* order, int n, float* H, double* P) {
  // Closes the gaps of absent mid-side nodes: a quadrilateral with only its third mid-side node
  // has order 0, 1, 2, 3, 6, so output 4 takes natural position 6. Derivatives stay in double for
  // the Jacobian.
  for (int k = 0; k < n; ++k) {
    const int m = order[k];
    H[k] = static_cast<float>(f.h[m]);
    P[2 * k] = f.dr[m];
    P[2 * k + 1] = f.ds[m];
  }
}

void quad(double r, double s, float* H, double* P, const int* MIDF, int NNODE, int NBUB) {
  Functions f{};
  const double cr[4] = {1, -1, -1, 1}, cs[4] = {1, 1, -1, -1};
  for (int i = 0; i < 4; ++i) {
    f.h[i] = (1 + cr[i] * r) * (1 + cs[i] * s) / 4;
    f.dr[i] = cr[i] * (1 + cs[i] * s) / 4;
    f.ds[i] = cs[i] * (1 + cr[i] * r) / 4;
  }
  int order[8] = {0, 1, 2, 3};
  // The two incompatible modes take positions 4 and 5, which mid-side nodes would otherwise use,
  // hence the limit of four nodes. Both vanish at all corners.
  if (NNODE <= 4 && NBUB != 0) {
    f.h[4] = 1 - r * r, f.dr[4] = -2 * r, f.ds[4] = 0;
    f.h[5] = 1 - s * s, f.dr[5] = 0, f.ds[5] = -2 * s;
    order[4] = 4, order[5] = 5;
    emit(f, order, 6, H, P);
    return;
  }
  if (NNODE == 4) {
    emit(f, order, 4, H, P);
    return;
  }
  const double mh[4] = {(1 - r * r) * (1 + s) / 2, (1 - r) * (1 - s * s) / 2, (1 - r * r) * (1 - s) / 2,
                        (1 + r) * (1 - s * s) / 2};
  const double mr[4] = {-r * (1 + s), -(1 - s * s) / 2, -r * (1 - s), (1 - s * s) / 2};
  const double ms[4] = {(1 - r * r) / 2, -(1 - r) * s, -(1 - r * r) / 2, -(1 + r) * s};
  int n = 4;
  for (int m = 0; m < 4; ++m) {
    if (MIDF[m] != 1) continue;
    const int p = 4 + m, a = m, b = (m + 1) % 4;  // the side's corners
    f.h[p] = mh[m], f.dr[p] = mr[m], f.ds[p] = ms[m];
    // A bilinear corner function is 0.5 at the middle of its side. Taking off half the mid-side
    // function, which is 1 there, makes it 0 at that node and keeps the sum of all functions at 1.
    for (int c : {a, b}) {
      f.h[c] -= 0.5 * mh[m];
      f.dr[c] -= 0.5 * mr[m];
      f.ds[c] -= 0.5 * ms[m];
    }
    order[n++] = p;
  }
  emit(f, order, n, H, P);
}

void triangle(double r, double s, float* H, double* P, const int* MIDF, int NNODE) {
  const double t = 1 - r - s;
  Functions f{{2 * r * r - r, 2 * s * s - s, t * (1 - 2 * r - 2 * s), 4 * r * s, 4 * s * t, 4 * r * t},
              {4 * r - 1, 0, 4 * (r + s) - 3, 4 * s, -4 * s, 4 * t - 4 * r},
              {0, 4 * s - 1, 4 * (r + s) - 3, 4 * r, 4 * t - 4 * s, -4 * r}};
  int order[8] = {0, 1, 2};
  int n = 3;
  for (int m = 0; m < 3; ++m) {
    const int p = 3 + m, a = m, b = (m + 1) % 3;  // node 4: corners 1, 2; 5: 2, 3; 6: 3, 1
    if (MIDF[m] == 1) {
      order[n++] = p;
      continue;
    }
    // The corner functions start as those of the 6-node triangle, so an absent node gives half its
    // function back to each end of its side. With all three absent, corner 1 becomes 2rr - r + 2rs
    // + 2rt = r.
    for (int c : {a, b}) {
      f.h[c] += 0.5 * f.h[p];
      f.dr[c] += 0.5 * f.dr[p];
      f.ds[c] += 0.5 * f.ds[p];
    }
  }
  emit(f, order, NNODE == 3 ? 3 : n, H, P);
}

// One point of TWOD or TWODN at (r, s) with rule weight w into point p.
// Returns the stored determinant.
float evaluate(float r, float s, float w, const float* XL, const float* YL, const int* MIDF, int NNODE, int NBUB,
               int ISTYP, int p, float* DNDX, float* HSHP, float* DETJ, float* XBAR, float* YBAR, float* WIP) {
  float H[8];
  double P[16];
  const int nbub = is_triangle(MIDF) ? 0 : NBUB;
  SHAPE(r, s, H, P, NNODE, MIDF, nbub);
  const int nfun = NNODE + (NNODE <= 4 && nbub != 0 && !is_triangle(MIDF) ? 2 : 0);
  double J11 = 0, J12 = 0, J21 = 0, J22 = 0;
  float xb = 0.0f, yb = 0.0f;
  // Only the nodes' functions describe the geometry; incompatible modes are left out here but get
  // their global derivatives below.
  for (int k = 0; k < NNODE; ++k) {
    J11 += P[2 * k] * XL[k];
    J12 += P[2 * k] * YL[k];
    J21 += P[2 * k + 1] * XL[k];
    J22 += P[2 * k + 1] * YL[k];
    xb += H[k] * XL[k];
    yb += H[k] * YL[k];
  }
  const double det = J11 * J22 - J21 * J12;
  const float d = static_cast<float>(det);
  // These three are stored even when the determinant is too small; DNDX, HSHP and WIP then keep
  // their old contents at p.
  DETJ[p] = d;
  XBAR[p] = xb;
  YBAR[p] = yb;
  if (std::fabs(d) <= 1.0e-25f) return d;  // no derivatives: the caller stops or retries
  for (int k = 0; k < nfun; ++k) {
    DNDX[16 * p + 2 * k] = static_cast<float>((J22 * P[2 * k] - J12 * P[2 * k + 1]) / det);
    DNDX[16 * p + 2 * k + 1] = static_cast<float>((-J21 * P[2 * k] + J11 * P[2 * k + 1]) / det);
    HSHP[8 * p + k] = H[k];
  }
  // The weight includes the radius factor of the analysis. With w = 1, d = 0.25 and xb = 4 it is
  // 0.25 for ISTYP below 3, 1 for ISTYP 3 and 2 for ISTYP 4; higher values keep the bare rule
  // weight.
  if (ISTYP < 3) WIP[p] = w * d;
  else if (ISTYP == 3) WIP[p] = w * d * xb;
  else if (ISTYP == 4) WIP[p] = w * d * 0.5f * xb * xb;
  else WIP[p] = w;
  return d;
}

[[noreturn]] void zero_jacobian(std::int32_t NEL) {
  throw ZeroJacobian(NEL, fio::iwrite("('---- ERROR ZERO JACOBIAN FOR ELEMENT = ',I5)", NEL));
}

void check_points(int IPT0, int count, bool triangle_rule) {
  if (IPT0 < 0 || IPT0 + count > MAXPT || (triangle_rule && count > 4))
    throw std::invalid_argument("TWOD: more integration points than the rule or the point arrays hold");
}

}  // namespace

int node_count(const int* MIDF) {
  if (is_triangle(MIDF)) return 3 + MIDF[0] + MIDF[1] + MIDF[2];
  return 4 + MIDF[0] + MIDF[1] + MIDF[2] + MIDF[3];
}

void SHAPE(float r, float s, float* H, double* P, int NNODE, const int* MIDF, int NBUB) {
  if (is_triangle(MIDF)) triangle(r, s, H, P, MIDF, NNODE);
  else quad(r, s, H, P, MIDF, NNODE, NBUB);
}

void QUAD_SF(float r, float s, float* H, double* P, const int* MIDF, int NNODE) { quad(r, s, H, P, MIDF, NNODE, 0); }

void TRIANGLE_SF(float r, float s, float* H, double* P, const int* MIDF, int NNODE) {
  triangle(r, s, H, P, MIDF, NNODE);
}

int TWOD(const float* XL, const float* YL, const int* MIDF, int INTR, int INTS, std::int32_t NEL, float* DNDX,
         float* HSHP, float* DETJ, float* XBAR, float* YBAR, int& NNODE, float* WIP, int ISTYP, int IPT0, int NBUB) {
  const bool tri = is_triangle(MIDF);
  NNODE = node_count(MIDF);
  const int count = INTR * INTS;
  check_points(IPT0, count, tri);
  int q = 0;
  // The s direction runs fastest: in a 2 by 3 rule j = 1, k = 0 is point 3. A triangle takes the
  // table rows in order, so only the product INTR * INTS matters.
  for (int j = 0; j < INTR; ++j)
    for (int k = 0; k < INTS; ++k, ++q) {
      float r, s, w;
      if (tri) {
        r = TRIANGLE[q][0], s = TRIANGLE[q][1], w = TRIANGLE[q][2];
      } else {
        r = GAUSS[INTR - 1].x[j], s = GAUSS[INTS - 1].x[k];
        w = GAUSS[INTR - 1].w[j] * GAUSS[INTS - 1].w[k];
      }
      const float d = evaluate(r, s, w, XL, YL, MIDF, NNODE, NBUB, ISTYP, IPT0 + q, DNDX, HSHP, DETJ, XBAR, YBAR, WIP);
      // Stricter than the limit in evaluate: a determinant of 1.0E-9 still gets derivatives there
      // but stops the element here.
      if (std::fabs(d) <= 1.0e-8f) zero_jacobian(NEL);
    }
  return count;
}

int TWOD(const float* XL, const float* YL, const int* MIDF, int INTR, int INTS, std::int32_t NEL, PlaneGeometry& g,
         int& NNODE, int ISTYP, int IPT0, int NBUB) {
  return TWOD(XL, YL, MIDF, INTR, INTS, NEL, g.DNDX, g.HSHP, g.DETJ, g.XBAR, g.YBAR, NNODE, g.WIP, ISTYP, IPT0, NBUB);
}

bool jacobian_defined(const float* XL, const float* YL, const int* MIDF, int INTR, int INTS) {
  // Runs the full rule into a scratch geometry. Only ZeroJacobian means false; the
  // invalid_argument of check_points still reaches the caller.
  try {
    PlaneGeometry g;
    int nn = 0;
    TWOD(XL, YL, MIDF, INTR, INTS, 0, g, nn, 2, 0, 0);
  } catch (const ZeroJacobian&) {
    return false;
  }
  return true;
}

int TWODN(const float* XL, const float* YL, const int* MIDF, int /*INTR*/, int /*INTS*/, std::int32_t NEL,
          float* DNDX, float* HSHP, float* DETJ, float* XBAR, float* YBAR, int& NNODE, float* WIP, int ISTYP,
          int IPT0, int NBUB) {
  static constexpr float QUAD_CORNERS[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  static constexpr float TRI_CORNERS[3][2] = {{1, 0}, {0, 1}, {0, 0}};
  const bool tri = is_triangle(MIDF);
  NNODE = node_count(MIDF);
  const int ncorner = tri ? 3 : 4;
  // The corner weights add up to the natural area: 4 times 1 for the square, 3 times 1/6 for the
  // triangle.
  const float w = tri ? 0.1666667f : 1.0f;
  check_points(IPT0, ncorner, false);
  for (int q = 0; q < ncorner; ++q) {
    const float* rs = tri ? TRI_CORNERS[q] : QUAD_CORNERS[q];
    const int p = IPT0 + q;
    float d = evaluate(rs[0], rs[1], w, XL, YL, MIDF, NNODE, NBUB, ISTYP, p, DNDX, HSHP, DETJ, XBAR, YBAR, WIP);
    if (std::fabs(d) <= 1.0e-25f) {
      // A corner where nodes coincide can have no Jacobian, so the point is evaluated again at (0,
      // 0), the centre of a quadrilateral. Its functions, coordinates and weight then belong to
      // that position, not to the corner.
      d = evaluate(0.0f, 0.0f, w, XL, YL, MIDF, NNODE, NBUB, ISTYP, p, DNDX, HSHP, DETJ, XBAR, YBAR, WIP);
      if (std::fabs(d) <= 1.0e-25f) zero_jacobian(NEL);
    }
  }
  return ncorner;
}

int TWODN(const float* XL, const float* YL, const int* MIDF, int INTR, int INTS, std::int32_t NEL, PlaneGeometry& g,
          int& NNODE, int ISTYP, int IPT0, int NBUB) {
  return TWODN(XL, YL, MIDF, INTR, INTS, NEL, g.DNDX, g.HSHP, g.DETJ, g.XBAR, g.YBAR, NNODE, g.WIP, ISTYP, IPT0, NBUB);
}

}  // namespace solver::plane::continuum
