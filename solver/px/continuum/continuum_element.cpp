// CELEM, its material-point driver MATPC, the initial-stress stiffness
// NLCON and the stress copy GETST.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "solver/core/plane_law/mat2d.h"
#include "solver/px/continuum/continuum_pass.h"
#include "solver/px/continuum/shape_functions.h"
#include "solver/px/runctl/props.h"
#include "solver/px/runctl/substeps.h"

namespace solver::px {

using plane_law::fill_curmat;
using plane_law::MAT2D;

namespace {

// The four-point triangle rule (xi, eta, weight; the weights include the
// reference area 1/2); an order-n triangle takes its first n^2 points.
constexpr double TRI_RULE[4][3] = {
    {1.0 / 3.0, 1.0 / 3.0, -27.0 / 96.0}, {0.6, 0.2, 25.0 / 96.0}, {0.2, 0.6, 25.0 / 96.0}, {0.2, 0.2, 25.0 / 96.0}};
// Corner stress points of the quadrilateral and of the triangle.
constexpr double QUAD_CORNER[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
constexpr double TRI_CORNER[3][2] = {{1, 0}, {0, 1}, {0, 0}};

inline double& dm(double* d, int i, int j) { return d[(j - 1) * 4 + (i - 1)]; }
inline double dm(const double* d, int i, int j) { return d[(j - 1) * 4 + (i - 1)]; }

// Packed upper-triangle entry (a, b), a <= b, 1-based, of NT columns.
inline std::size_t packed(std::int32_t a, std::int32_t b, std::int32_t nt) {
  return static_cast<std::size_t>((a - 1) * nt - (a - 1) * (a - 2) / 2 + (b - a));
}

// The strain increment parts du/dx, dv/dy, du/dy, dv/dx, u/r over the first
// NDOF freedoms (u/r only with the hoop row).
void strain_increment(const double* B, const float* U, std::int32_t ndof, bool hoop, double* eps) {
  for (int i = 0; i < 5; ++i) eps[i] = 0.0;
  for (std::int32_t k = 0; k < ndof / 2; ++k) {
    const double* bu = B + 8 * k;  // column 2k-1
    const double* bv = bu + 4;     // column 2k
    const double u = U[2 * k], v = U[2 * k + 1];
    eps[0] += bu[0] * u;
    eps[1] += bv[1] * v;
    eps[2] += bu[2] * u;
    eps[3] += bv[2] * v;
    if (hoop) eps[4] += bu[3] * u;
  }
}

// P(a, b) += B(., a)^T DS B(., b), a <= b <= NT, over the non-zero rows of
// the columns (u: rows 1, 3, 4; v: rows 2, 3).
void add_stiffness(const double* B, const double DS[4][4], std::int32_t nstr, std::int32_t nt, double* P) {
  for (std::int32_t b = 1; b <= nt; ++b) {
    const double* cb = B + 4 * (b - 1);
    double t[4];
    for (int i = 0; i < nstr; ++i) {
      double s = 0.0;
      if (b % 2 == 1) {
        s = DS[i][0] * cb[0] + DS[i][2] * cb[2];
        if (nstr == 4) s += DS[i][3] * cb[3];
      } else {
        s = DS[i][1] * cb[1] + DS[i][2] * cb[2];
      }
      t[i] = s;
    }
    for (std::int32_t a = 1; a <= b; ++a) {
      const double* ca = B + 4 * (a - 1);
      double s;
      if (a % 2 == 1) {
        s = ca[0] * t[0] + ca[2] * t[2];
        if (nstr == 4) s += ca[3] * t[3];
      } else {
        s = ca[1] * t[1] + ca[2] * t[2];
      }
      P[packed(a, b, nt)] += s;
    }
  }
}

}  // namespace

void GETST(std::int32_t MODE, float* SIG, const float* STATE, std::int32_t I, std::int32_t J) {
  const std::int32_t at = MODE == 1 ? 1 : 27 * (I - 1) + 9 * (J - 1) + 1;
  for (int i = 0; i < 4; ++i) SIG[i] = STATE[at + i];
}

void NLCON(std::int32_t NSTR, std::int32_t NT, double SX, double SXY, double SY, double SZ, const double* B,
           double* P) {
  for (std::int32_t a = 1; a <= NT; a += 2) {
    const double* ca = B + 4 * (a - 1);
    const double a1 = ca[0] * SX + ca[2] * SXY, a2 = ca[0] * SXY + ca[2] * SY;
    for (std::int32_t b = a; b <= NT; b += 2) {
      const double* cb = B + 4 * (b - 1);
      const double g = cb[0] * a1 + cb[2] * a2;
      P[packed(a, b, NT)] += g;
      if (b + 1 <= NT) P[packed(a + 1, b + 1, NT)] += g;
      if (NSTR != 3) P[packed(a, b, NT)] += ca[3] * SZ * cb[3];
    }
  }
}

void MATPC(ContinuumPass& p, std::int32_t ICORN, std::int32_t I, std::int32_t J, const double* EPS, double* DMAT,
           std::int32_t KOPASS) {
  const ContinuumRun& r = p.run;
  ContinuumWork& w = p.w;
  CSTATE& st = w.cstate;
  const std::int32_t m = w.elbuf.MATC;
  const float* row = r.PMAT + 11 * (m - 1);
  const int blk = ICORN == 0 ? CSTATE::point_block(I, J) : CSTATE::corner_block(ICORN);
  const auto strain = [&](int c) -> float& {
    return st(ICORN == 0 ? CSTATE::point_strain(I, J, c) : CSTATE::corner_strain(ICORN, c));
  };

  // Pore pressure of the point (0 at and above the water table).
  float pp = 0.0f;
  if (!(static_cast<double>(r.YWATER) <= w.YIP))
    pp = static_cast<float>(-(static_cast<double>(r.YWATER) - w.YIP) * static_cast<double>(r.GAMMAW[m - 1]));
  st(blk + CSTATE::PPORE) = pp;
  std::int32_t status = static_cast<std::int32_t>(st(blk + CSTATE::IYLD)) + 1;
  CURMAT& c = w.curmat;
  fill_curmat(c, row, r.CHFACO[0]);

  double de[4] = {EPS[0], EPS[1], EPS[2] + EPS[3], r.NCTYPE == 0 ? EPS[4] : 0.0};
  double strn[4];
  for (int k = 0; k < 4; ++k) {
    strn[k] = strain(k + 1);
    strain(k + 1) += static_cast<float>(de[k]);
  }
  // The thermal strain of a step is taken out once, in its first iteration
  // (the pass that consumes the step's first solution).
  if (w.thermal && r.ITER == 1) de[0] -= w.DTHO, de[1] -= w.DTHO, de[3] -= w.DTHO;
  double sig[4] = {st(blk + CSTATE::SX) - static_cast<double>(pp), st(blk + CSTATE::SY) - static_cast<double>(pp),
                   st(blk + CSTATE::SXY), st(blk + CSTATE::SZ) - static_cast<double>(pp)};
  double ts = st(blk + CSTATE::TSTR);
  const auto store = [&] {
    st(blk + CSTATE::SX) = static_cast<float>(sig[0]) + pp;
    st(blk + CSTATE::SY) = static_cast<float>(sig[1]) + pp;
    st(blk + CSTATE::SXY) = static_cast<float>(sig[2]);
    st(blk + CSTATE::SZ) = static_cast<float>(sig[3]) + pp;
  };

  if (KOPASS < 1) {
    float d[4];
    for (int k = 0; k < 4; ++k) d[k] = static_cast<float>(de[k]);
    std::int32_t ns = 1;
    const bool substeps = !(status == 3 || c(props::E) == 0.0 || r.NMAGE == 0 || r.NMAGE == 2) && r.DSRNMAX > 0.0f;
    if (substeps) {
      float big = 0.0f;
      for (float x : d) big = std::max(big, std::fabs(x));
      ns = substep_count(big / r.DSRNMAX, r.MAXCYCL);
      for (float& x : d) x /= static_cast<float>(ns);
    }
    for (int k = 0; k < 4; ++k) de[k] = d[k];
    for (std::int32_t n = 0; n < ns; ++n) MAT2D(status, strn, de, sig, r.NCTYPE, DMAT, r.NMAGE, ts, 1.0, c);
    double f = 1.0;
    if (r.ITER == 1) f = r.CHFACO[0] != 0.0f ? static_cast<double>(r.CHFAC[0]) / r.CHFACO[0] : 0.0;
    if (f != 1.0)
      for (int k = 0; k < 16; ++k) DMAT[k] *= f;
    store();
  } else {
    MAT2D(status, strn, de, sig, r.NCTYPE, DMAT, 0, ts, 1.0, c);
    for (int k = 1; k <= 4; ++k) strain(k) = 0.0f;
    store();
    if (KOPASS == 2) {
      sig[0] = sig[3] = static_cast<double>(props::word(row, props::K0)) * sig[1];
      sig[2] = 0.0;
      store();
    }
  }
  st(blk + CSTATE::TSTR) = static_cast<float>(ts);
  st(blk + CSTATE::IYLD) = static_cast<float>(status - 1);
}

void CELEM(ContinuumPass& p, const float* U, double* P, double* F, std::int32_t KOPASS, std::int32_t NXNODE) {
  const ContinuumRun& r = p.run;
  ContinuumWork& w = p.w;
  ELBUF& e = w.elbuf;
  float gx = 0.0f, gy = 0.0f;
  if (r.GET_FR_XY) r.GET_FR_XY(e.YFXC, e.YFYC, gx, gy);
  const std::int32_t nt = 2 * e.NNODE + 2 * NXNODE;
  if (r.NCTYPE == 1) e.THIC = 1.0f;
  const std::int32_t nstr = r.NCTYPE == 0 ? 4 : 3;
  const bool hoop = nstr == 4;
  w.thermal = r.TEMPGET && r.TEMPGET(e.NEL, w.DTH, w.DTHO);
  double xyd[16] = {};
  for (std::int32_t k = 0; k < 2 * e.NNODE; ++k) xyd[k] = e.XY[k];
  const bool triangle = e.NODES[3] == 0;
  const std::int32_t nint = e.NINT;
  if (nint < 1 || nint > (triangle ? 2 : 4))
    throw std::logic_error("CELEM: element " + std::to_string(e.NEL) + " has no rule of order " + std::to_string(nint));

  // The geometry of every integration point.
  const std::int32_t npts = nint * nint;
  for (std::int32_t n = 1, I = 1; I <= nint; ++I)
    for (std::int32_t J = 1; J <= nint; ++J, ++n) {
      ContinuumWork::Point& g = w.points[static_cast<std::size_t>(n - 1)];
      double xi, eta;
      if (triangle) {
        xi = TRI_RULE[n - 1][0], eta = TRI_RULE[n - 1][1], g.W = TRI_RULE[n - 1][2];
      } else {
        xi = r.XGC[(nint - 1) * 4 + (I - 1)], eta = r.XGC[(nint - 1) * 4 + (J - 1)];
        g.W = static_cast<double>(r.WGC[(nint - 1) * 4 + (I - 1)]) * r.WGC[(nint - 1) * 4 + (J - 1)];
      }
      g.B.fill(0.0);
      g.R = 0.0;
      BMTXC(e.NEL, r.NCTYPE, NXNODE, e.NNODE, e.NODES, xyd, xi, eta, g.N.data(), g.B.data(), g.DETJ, g.R, g.Y);
    }
  // The incompatible modes lose their volume average, so that a uniform
  // stress state leaves them at rest whatever the element's shape (and the
  // radius weighting of an axisymmetric element).
  const std::size_t mode0 = static_cast<std::size_t>(8 * e.NNODE);  // first word of mode column 2 NNODE + 1
  w.BBAR.fill(0.0);
  const auto correct = [&](double* B) {
    for (std::size_t i = 0; i < 16; ++i) B[mode0 + i] -= w.BBAR[i];
  };
  if (NXNODE != 0) {
    double v = 0.0;
    for (std::int32_t n = 0; n < npts; ++n) {
      const ContinuumWork::Point& g = w.points[static_cast<std::size_t>(n)];
      const double dv = (r.NCTYPE == 0 ? g.R : 1.0) * g.DETJ * g.W;
      v += dv;
      for (std::size_t i = 0; i < 16; ++i) w.BBAR[i] += g.B[mode0 + i] * dv;
    }
    if (v != 0.0)
      for (double& b : w.BBAR) b /= v;
    for (std::int32_t n = 0; n < npts; ++n) correct(w.points[static_cast<std::size_t>(n)].B.data());
  }

  double* D = w.DMAT.data();
  double eps[5] = {};
  for (std::int32_t n = 1, I = 1; I <= nint; ++I)
    for (std::int32_t J = 1; J <= nint; ++J, ++n) {
      const ContinuumWork::Point& g = w.points[static_cast<std::size_t>(n - 1)];
      const double* B = g.B.data();
      // The strain increment: at each point, or once at the strain point of
      // the one stress point (the centre of a quadrilateral, the first point
      // of a triangle).
      const bool own = e.NSTPT != 1;
      if (own || n == 1) {
        if (!own && !triangle) {
          double bc[64] = {}, nc[8], dc, rc = 0.0, yc, cx = 0.0, ce = 0.0;
          BMTXC(e.NEL, r.NCTYPE, NXNODE, e.NNODE, e.NODES, xyd, cx, ce, nc, bc, dc, rc, yc);
          if (NXNODE != 0) correct(bc);
          strain_increment(bc, U, nt, hoop, eps);
        } else {
          strain_increment(B, U, nt, hoop, eps);
        }
        w.YIP = g.Y;
        MATPC(p, 0, own ? I : 1, own ? J : 1, eps, D, KOPASS);
      }
      // Thickness, or the radius in axisymmetry; in plane stress with large
      // displacements the through-thickness strain of the increment.
      double R = r.NCTYPE == 0 ? g.R : static_cast<double>(e.THIC);
      if (r.NCTYPE == 2 && r.NMAGE >= 2) {
        const double e1 = eps[0] - (eps[0] * eps[0] + eps[3] * eps[3]) / 2.0;
        const double e2 = eps[1] - (eps[1] * eps[1] + eps[2] * eps[2]) / 2.0;
        const double e3 = eps[2] + eps[3] - eps[0] * eps[2] - eps[1] * eps[3];
        // A zero D44 (E 0, or a material factor 0) has no such strain.
        const double d44 = dm(D, 4, 4);
        const double ez = d44 != 0.0 ? -(dm(D, 4, 1) * e1 + dm(D, 4, 2) * e2 + dm(D, 4, 3) * e3) / d44 : 0.0;
        R = e.THIC * std::sqrt(1.0 - 2.0 * ez);
      }
      const double dV = static_cast<double>(r.CHFAC[1]) * R * g.DETJ * g.W;
      float sig[4];
      GETST(e.NSTPT, sig, &w.cstate(2), I, J);
      const double Sx = sig[0] * dV, Sy = sig[1] * dV, Sxy = sig[2] * dV, Sz = sig[3] * dV;
      double Sxt = Sx, Syt = Sy, Szt = Sz;
      if (w.thermal) {
        const double t = static_cast<double>(w.DTH) * dV;
        if (r.NCTYPE == 2) {
          // Plane stress: the condensed rows of DMAT (free through the thickness).
          Sxt = Sx - (dm(D, 1, 1) + dm(D, 1, 2)) * t;
          Syt = Sy - (dm(D, 2, 1) + dm(D, 2, 2)) * t;
          Szt = 0.0;
        } else {
          Sxt = Sx - (dm(D, 1, 1) + dm(D, 1, 2) + dm(D, 1, 4)) * t;
          Syt = Sy - (dm(D, 2, 1) + dm(D, 2, 2) + dm(D, 2, 4)) * t;
          Szt = Sz - (dm(D, 4, 1) + dm(D, 4, 2) + dm(D, 4, 4)) * t;
        }
      }
      const double den = e.DEN;
      for (std::int32_t k = 0; k < e.NNODE; ++k) {
        const double* bu = B + 8 * k;
        const double* bv = bu + 4;
        F[2 * k] += bu[0] * Sxt + bu[2] * Sxy + (hoop ? bu[3] * Szt : 0.0);
        F[2 * k + 1] += bv[1] * Syt + bv[2] * Sxy;
        F[2 * k] -= g.N[static_cast<std::size_t>(k)] * den * dV * gx;
        F[2 * k + 1] -= g.N[static_cast<std::size_t>(k)] * den * dV * gy;
      }
      if (r.IREF == 0) {
        double DS[4][4];
        for (int i = 1; i <= nstr; ++i)
          for (int j = i; j <= nstr; ++j) DS[i - 1][j - 1] = DS[j - 1][i - 1] = dm(D, i, j) * dV;
        add_stiffness(B, DS, nstr, nt, P);
        if (r.NMAGE >= 2) NLCON(nstr, nt, Sx, Sxy, Sy, Sz, B, P);
      }
    }
  ESTRS(r.tractions, r.NCTYPE, e, w.KSHAPE, F);
  // The corner points: the linear element of the corners (and the modes).
  const std::int32_t corners = triangle ? 3 : 4;
  double dcorner[16];
  for (std::int32_t k = 1; k <= corners; ++k) {
    double xi = triangle ? TRI_CORNER[k - 1][0] : QUAD_CORNER[k - 1][0];
    double eta = triangle ? TRI_CORNER[k - 1][1] : QUAD_CORNER[k - 1][1];
    w.B.fill(0.0);
    double detj = 0.0, rad = 0.0, y = 0.0;
    BMTXCN(e.NEL, r.NCTYPE, NXNODE, e.NODES, xyd, xi, eta, w.N.data(), w.B.data(), detj, rad, y);
    if (NXNODE != 0) correct(w.B.data());
    w.YIP = y;
    strain_increment(w.B.data(), U, 2 * (corners + NXNODE), hoop, eps);
    MATPC(p, k, 0, 0, eps, dcorner, KOPASS);
  }
}

}  // namespace solver::px
