#include "solver/core/structural/shell/element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "solver/core/structural/shell/face_areas.h"
#include "solver/core/structural/shell/frame.h"
#include "solver/core/structural/shell/mass.h"
#include "solver/core/structural/shell/section.h"

namespace solver::shell {
namespace {

struct Section {
  double Dm[9], Db[9], t;
};

// Unreinforced section of E, nu and thickness t.
Section section(double E, double nu, double t) {
  float props[133] = {0};
  props[W_E - 1] = static_cast<float>(E);
  props[W_NU - 1] = static_cast<float>(nu);
  props[W_THICK - 1] = static_cast<float>(t);
  props[W_FMEMB - 1] = 1.0f;
  props[W_FBEND - 1] = 1.0f;
  const double rb[4] = {1, 1, 1, 1};
  Section s;
  SELASTIC(props, 1.0, rb, s.Db, s.Dm);
  s.t = props[W_THICK - 1];
  return s;
}

// A small model: nodes, four-node shells, prescribed freedoms, dense solve.
struct Model {
  std::vector<std::array<double, 3>> nodes;
  std::vector<std::array<int, 4>> elems;  // 0-based nodes; -1 for a triangle's fourth
  std::map<int, double> fixed;            // freedom 6 n + d -> value
  std::vector<double> load;
  int nic = 0;
  std::int32_t irel[4] = {0, 0, 0, 0};

  int ndof() const { return 6 * static_cast<int>(nodes.size()); }
  void fix(int n, int d, double v = 0.0) { fixed[6 * n + d] = v; }

  std::vector<double> stiffness(const Section& s) const {
    const int N = ndof();
    std::vector<double> K(static_cast<size_t>(N) * N, 0.0);
    std::vector<double> E(3600);
    for (const auto& e : elems) {
      double X[4], Y[4], Z[4];
      const int nc = e[3] < 0 ? 3 : 4;
      for (int i = 0; i < 4; ++i) {
        if (i < nc) {
          X[i] = nodes[e[i]][0];
          Y[i] = nodes[e[i]][1];
          Z[i] = nodes[e[i]][2];
        } else {
          X[i] = Y[i] = ABSENT;
          Z[i] = 0;
        }
      }
      shell_stiffness(X, Y, Z, nc == 3 ? TRIANGLE : QUADRILATERAL, nc == 3 ? 0 : nic, irel, s.Dm,
                      s.Db, s.t, E.data());
      for (int a = 0; a < nc; ++a)
        for (int b = 0; b < nc; ++b)
          for (int p = 0; p < 6; ++p)
            for (int q = 0; q < 6; ++q)
              K[static_cast<size_t>(6 * e[b] + q) * N + 6 * e[a] + p] += E[60 * (6 * b + q) + 6 * a + p];
    }
    return K;
  }

  std::vector<double> solve(const Section& s) const {
    const int N = ndof();
    const std::vector<double> K = stiffness(s);
    std::vector<int> freeq;
    std::vector<double> u(N, 0.0);
    for (int i = 0; i < N; ++i) {
      auto it = fixed.find(i);
      if (it == fixed.end()) freeq.push_back(i); else u[i] = it->second;
    }
    const int nf = static_cast<int>(freeq.size());
    std::vector<double> A(static_cast<size_t>(nf) * nf), b(nf);
    for (int r = 0; r < nf; ++r) {
      b[r] = load.empty() ? 0.0 : load[freeq[r]];
      for (const auto& [i, v] : fixed) b[r] -= K[static_cast<size_t>(i) * N + freeq[r]] * v;
      for (int c = 0; c < nf; ++c) A[static_cast<size_t>(c) * nf + r] = K[static_cast<size_t>(freeq[c]) * N + freeq[r]];
    }
    for (int k = 0; k < nf; ++k) {  // Gaussian elimination with row exchanges
      int p = k;
      for (int r = k + 1; r < nf; ++r)
        if (std::abs(A[static_cast<size_t>(k) * nf + r]) > std::abs(A[static_cast<size_t>(k) * nf + p])) p = r;
      for (int c = 0; c < nf; ++c) std::swap(A[static_cast<size_t>(c) * nf + k], A[static_cast<size_t>(c) * nf + p]);
      std::swap(b[k], b[p]);
      const double piv = A[static_cast<size_t>(k) * nf + k];
      for (int r = k + 1; r < nf; ++r) {
        const double f = A[static_cast<size_t>(k) * nf + r] / piv;
        if (f == 0.0) continue;
        for (int c = k; c < nf; ++c) A[static_cast<size_t>(c) * nf + r] -= f * A[static_cast<size_t>(c) * nf + k];
        b[r] -= f * b[k];
      }
    }
    for (int k = nf - 1; k >= 0; --k) {
      double v = b[k];
      for (int c = k + 1; c < nf; ++c) v -= A[static_cast<size_t>(c) * nf + k] * b[c];
      b[k] = v / A[static_cast<size_t>(k) * nf + k];
    }
    for (int r = 0; r < nf; ++r) u[freeq[r]] = b[r];
    return u;
  }
};

// Quarter of a simply supported square plate of side a on n x n elements:
// w and the rotation along the edge held on x = 0 and y = 0, the rotation
// across the symmetry lines held on x = a/2 and y = a/2; in-plane freedoms
// and the normal rotation held everywhere.
Model quarter_plate(int n, double a) {
  const double hstep = a / 2 / n;
  Model m;
  auto id = [n](int i, int j) { return j * (n + 1) + i; };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) m.nodes.push_back({i * hstep, j * hstep, 0.0});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) m.elems.push_back({id(i + 1, j + 1), id(i, j + 1), id(i, j), id(i + 1, j)});
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const int k = id(i, j);
      m.fix(k, 0);
      m.fix(k, 1);
      m.fix(k, 5);
      if (i == 0) { m.fix(k, 2); m.fix(k, 3); }
      if (j == 0) { m.fix(k, 2); m.fix(k, 4); }
      if (i == n) m.fix(k, 4);
      if (j == n) m.fix(k, 3);
    }
  return m;
}

TEST(ShellElement, RigidMotionsOfAnInclinedSkewElementLoadNothing) {
  const Section s = section(2.0e5, 0.3, 0.2);
  // A skew planar quadrilateral turned into an inclined plane.
  const double xl[4] = {2.3, -0.4, 0.0, 1.7}, yl[4] = {1.9, 1.4, 0.0, 0.0};
  const double e1[3] = {0.6, 0.0, 0.8}, e2[3] = {-0.48, 0.6, 0.36}, o[3] = {0.5, -1.0, 2.0};
  double X[4], Y[4], Z[4];
  for (int i = 0; i < 4; ++i) {
    X[i] = o[0] + xl[i] * e1[0] + yl[i] * e2[0];
    Y[i] = o[1] + xl[i] * e1[1] + yl[i] * e2[1];
    Z[i] = o[2] + xl[i] * e1[2] + yl[i] * e2[2];
  }
  for (int nic : {0, 2}) {
    std::vector<double> K(3600);
    const std::int32_t irel[4] = {0, 1, 0, 0};
    shell_stiffness(X, Y, Z, QUADRILATERAL, nic, irel, s.Dm, s.Db, s.t, K.data());
    double kmax = 0;
    for (double v : K) kmax = std::max(kmax, std::abs(v));
    for (int mode = 0; mode < 6; ++mode) {
      double u[24];
      for (int n = 0; n < 4; ++n) {
        const double p[3] = {X[n], Y[n], Z[n]};
        double th[3] = {0, 0, 0}, tr[3] = {0, 0, 0};
        if (mode < 3) tr[mode] = 1.0; else th[mode - 3] = 1.0;
        // u = tr + th x p, rotations th
        u[6 * n] = tr[0] + th[1] * p[2] - th[2] * p[1];
        u[6 * n + 1] = tr[1] + th[2] * p[0] - th[0] * p[2];
        u[6 * n + 2] = tr[2] + th[0] * p[1] - th[1] * p[0];
        for (int d = 0; d < 3; ++d) u[6 * n + 3 + d] = th[d];
      }
      for (int r = 0; r < 24; ++r) {
        double f = 0;
        for (int c = 0; c < 24; ++c) f += K[60 * c + r] * u[c];
        EXPECT_NEAR(f, 0.0, 1e-10 * kmax) << "nic " << nic << " mode " << mode << " row " << r;
      }
    }
    for (int j = 0; j < 24; ++j)
      for (int i = 0; i < j; ++i) EXPECT_NEAR(K[60 * j + i], K[60 * i + j], 1e-10 * kmax);
  }
}

// Membrane patch: a 2 x 2 patch whose boundary follows a linear field; the
// inner node must follow it too. Modes pass on parallelograms only.
TEST(ShellElement, MembranePatchReproducesConstantStrain) {
  const Section s = section(1.0e3, 0.25, 0.1);
  struct Case { const char* name; int nic; double dx, dy; };
  const Case cases[] = {{"distorted, no modes", 0, 0.17, -0.11}, {"sheared parallelograms, modes", 2, 0.0, 0.0}};
  for (const Case& c : cases) {
    Model m;
    m.nic = c.nic;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        double x = i + 0.3 * j, y = 0.8 * j;  // affine image of the unit grid
        if (i == 1 && j == 1) { x += c.dx; y += c.dy; }
        m.nodes.push_back({x, y, 0.0});
      }
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        const int n3 = 3 * j + i;
        m.elems.push_back({n3 + 4, n3 + 3, n3, n3 + 1});  // corners 1..4 anticlockwise from top right
      }
    auto ux = [](double x, double y) { return 1e-3 * (1 + 2 * x - y); };
    auto uy = [](double x, double y) { return 1e-3 * (-0.5 + 0.5 * x + 3 * y); };
    for (int n = 0; n < 9; ++n) {
      for (int d = 2; d < 6; ++d) m.fix(n, d);
      if (n != 4) {
        m.fix(n, 0, ux(m.nodes[n][0], m.nodes[n][1]));
        m.fix(n, 1, uy(m.nodes[n][0], m.nodes[n][1]));
      }
    }
    const std::vector<double> u = m.solve(s);
    EXPECT_NEAR(u[24], ux(m.nodes[4][0], m.nodes[4][1]), 1e-12) << c.name;
    EXPECT_NEAR(u[25], uy(m.nodes[4][0], m.nodes[4][1]), 1e-12) << c.name;
  }
}

// In-plane strip clamped at x = 0 under an end moment M: NIC 2 rectangles
// give the beam's tip deflection M L^2 / 2 E I exactly.
TEST(ShellElement, StripUnderEndMomentWithModesIsExact) {
  const double L = 10.0, h = 1.0, E = 1.0e4, nu = 0.3, t = 0.2, M = 2.0;
  const Section s = section(E, nu, t);
  const int ne = 5;
  Model m;
  m.nic = 2;
  for (int i = 0; i <= ne; ++i) {
    m.nodes.push_back({L * i / ne, -h / 2, 0.0});
    m.nodes.push_back({L * i / ne, h / 2, 0.0});
  }
  for (int i = 0; i < ne; ++i) m.elems.push_back({2 * i + 3, 2 * i + 1, 2 * i, 2 * i + 2});
  for (int n = 0; n < m.ndof() / 6; ++n)
    for (int d = 2; d < 6; ++d) m.fix(n, d);
  m.fix(0, 0);
  m.fix(1, 0);
  m.fix(0, 1);
  m.load.assign(m.ndof(), 0.0);
  m.load[6 * (2 * ne)] = M / h;       // bottom right pulled, top pushed: v > 0
  m.load[6 * (2 * ne + 1)] = -M / h;
  const std::vector<double> u = m.solve(s);
  const double I = double(float(t)) * h * h * h / 12;  // the section holds t in single precision
  const double vtip = M * L * L / (2 * double(float(E)) * I);
  // Exact but for the rule's single-precision points (1/sqrt(3) to 1.7e-8).
  EXPECT_NEAR(u[6 * (2 * ne) + 1], vtip, 1e-7 * vtip);
  EXPECT_NEAR(u[6 * (2 * ne + 1) + 1], vtip, 1e-7 * vtip);
  // Without the modes the bilinear element locks in shear: far too stiff.
  m.nic = 0;
  const std::vector<double> u0 = m.solve(s);
  EXPECT_LT(u0[6 * (2 * ne) + 1], 0.9 * vtip);
}

// Simply supported square plate under uniform q, quarter of a 16 x 16 mesh:
// centre deflection 0.00406 q a^4 / D (Kirchhoff), within 0.5 %.
TEST(ShellElement, SimplySupportedSquarePlate) {
  const double a = 1.0, E = 1.0e6, nu = 0.3, t = 0.01, q = 1.0;
  const Section s = section(E, nu, t);
  const int n = 8;
  const double hstep = a / 2 / n;
  Model m = quarter_plate(n, a);
  auto id = [n](int i, int j) { return j * (n + 1) + i; };
  m.load.assign(m.ndof(), 0.0);
  for (const auto& e : m.elems) {
    const double XL[4] = {hstep, 0, 0, hstep}, YL[4] = {hstep, hstep, 0, 0};
    double A[4];
    DBAREA1234(XL, YL, A[0], A[1], A[2], A[3]);
    for (int k = 0; k < 4; ++k) m.load[6 * e[k] + 2] -= q * A[k];
  }
  const std::vector<double> u = m.solve(s);
  const double D = double(float(E)) * std::pow(double(float(t)), 3) / (12 * (1 - double(float(nu)) * double(float(nu))));
  const double wc = -u[6 * id(n, n) + 2] * D / (q * a * a * a * a);
  EXPECT_NEAR(wc, 0.00406, 0.005 * 0.00406);
}

// Cylindrical roof on end diaphragms under its weight (90 per area), a
// quarter on 8 x 8: vertical midspan deflection of the free edge 0.3024
// within 1 %.
TEST(ShellElement, CylindricalRoofUnderItsWeight) {
  const double R = 25.0, Lh = 25.0, phi = 40.0 * M_PI / 180.0;
  const Section s = section(4.32e8, 0.0, 0.25);
  const int n = 8;
  Model m;
  m.nic = 2;
  auto id = [n](int i, int j) { return j * (n + 1) + i; };  // i along the axis, j around
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const double th = phi * j / n;
      m.nodes.push_back({Lh * i / n, R * std::sin(th), R * std::cos(th)});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) m.elems.push_back({id(i + 1, j + 1), id(i, j + 1), id(i, j), id(i + 1, j)});
  m.load.assign(m.ndof(), 0.0);
  std::vector<double> E(3600);
  for (const auto& e : m.elems) {
    double X[4], Y[4], Z[4], TSH[20], XL[4], YL[4], A[4];
    for (int k = 0; k < 4; ++k) {
      X[k] = m.nodes[e[k]][0];
      Y[k] = m.nodes[e[k]][1];
      Z[k] = m.nodes[e[k]][2];
    }
    DBCTRANS(X, Y, Z, TSH, XL, YL, QUADRILATERAL);
    DBAREA1234(XL, YL, A[0], A[1], A[2], A[3]);
    for (int k = 0; k < 4; ++k) m.load[6 * e[k] + 2] -= 90.0 * A[k];
  }
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const int k = id(i, j);
      if (i == 0) { m.fix(k, 1); m.fix(k, 2); }               // diaphragm: v = w = 0
      if (i == n) { m.fix(k, 0); m.fix(k, 4); m.fix(k, 5); }  // midspan symmetry
      if (j == 0) { m.fix(k, 1); m.fix(k, 3); m.fix(k, 5); }  // crown symmetry
    }
  const std::vector<double> u = m.solve(s);
  EXPECT_NEAR(-u[6 * id(n, n) + 2], 0.3024, 0.01 * 0.3024);
}

// The same plate's first frequency with the lumped mass: 2 pi^2 / a^2
// sqrt(D / rho h) within 0.5 % (inverse iteration on the quarter model,
// whose first mode is symmetric about both lines).
TEST(ShellElement, SimplySupportedSquarePlateFirstFrequency) {
  const double a = 1.0, E = 1.0e6, nu = 0.3, t = 0.01, rho = 2.0;
  const Section s = section(E, nu, t);
  Model m = quarter_plate(8, a);
  const int N = m.ndof();
  std::vector<double> M(static_cast<size_t>(N) * N, 0.0), Me(3600);
  std::vector<float> Ms(3600);
  for (const auto& e : m.elems) {
    double X[4], Y[4], Z[4];
    for (int k = 0; k < 4; ++k) {
      X[k] = m.nodes[e[k]][0];
      Y[k] = m.nodes[e[k]][1];
      Z[k] = m.nodes[e[k]][2];
    }
    SELMASS(0, static_cast<float>(rho), static_cast<float>(t), X, Y, Z, Ms.data(), Me.data(), QUADRILATERAL);
    for (int a2 = 0; a2 < 4; ++a2)
      for (int b = 0; b < 4; ++b)
        for (int p = 0; p < 6; ++p)
          for (int q = 0; q < 6; ++q)
            M[static_cast<size_t>(6 * e[b] + q) * N + 6 * e[a2] + p] += Me[60 * (6 * b + q) + 6 * a2 + p];
  }
  const std::vector<double> K = m.stiffness(s);
  std::vector<double> x(N, 0.0);
  for (int k = 0; k < N; ++k) x[k] = m.fixed.count(k) ? 0.0 : 1.0;
  double omega2 = 0;
  for (int it = 0; it < 40; ++it) {
    m.load.assign(N, 0.0);
    for (int r = 0; r < N; ++r)
      for (int c = 0; c < N; ++c) m.load[r] += M[static_cast<size_t>(c) * N + r] * x[c];
    x = m.solve(s);
    double kx = 0, mx = 0;
    for (int r = 0; r < N; ++r)
      for (int c = 0; c < N; ++c) {
        kx += x[r] * K[static_cast<size_t>(c) * N + r] * x[c];
        mx += x[r] * M[static_cast<size_t>(c) * N + r] * x[c];
      }
    omega2 = kx / mx;
    const double scale = 1.0 / std::sqrt(mx);
    for (double& v : x) v *= scale;
  }
  const double D = double(float(E)) * std::pow(double(float(t)), 3) / (12 * (1 - double(float(nu)) * double(float(nu))));
  const double expect = 2 * M_PI * M_PI / (a * a) * std::sqrt(D / (double(float(rho)) * double(float(t))));
  EXPECT_NEAR(std::sqrt(omega2), expect, 0.005 * expect);
}

TEST(ShellElement, SmallSolverAndFaceStresses) {
  double A[64] = {0}, b[8];
  for (int i = 0; i < 3; ++i) A[9 * i] = 2.0 + i;
  A[8] = 1.0;  // A(1,2)
  A[1] = 1.0;  // A(2,1)
  b[0] = 3.0; b[1] = 4.0; b[2] = 8.0;
  SLINVER(A, b, 3);
  EXPECT_DOUBLE_EQ(b[0] * 2 + b[1], 3.0);
  EXPECT_DOUBLE_EQ(b[0] + 3 * b[1], 4.0);
  EXPECT_DOUBLE_EQ(b[2], 2.0);
  double Z[64] = {0}, bz[8] = {1, 1};
  Z[9] = 1.0;
  EXPECT_THROW(SLINVER(Z, bz, 2), PivotError);
  float col[26] = {0};
  col[20] = 1.0f;   // Mx
  col[23] = 10.0f;  // sigma x
  SEFSTRS(col, 0.5f);
  EXPECT_FLOAT_EQ(col[0], 10.0f + 24.0f);  // M c / I = 6 M / t^2
  EXPECT_FLOAT_EQ(col[3], 10.0f - 24.0f);
}

}  // namespace
}  // namespace solver::shell
