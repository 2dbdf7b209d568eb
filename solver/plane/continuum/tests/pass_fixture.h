// Shared pieces of the 2D element-pass tests: elastic and pore-fluid sets,
// elements of the four shapes, a small mesh with a dense skyline profile
// that the stiffness pass assembles into, and a dense solver for the free
// equations.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "solver/core/continuum/tests/fixtures.h"
#include "solver/core/eqsolve/tests/test_support.h"
#include "solver/plane/continuum/element_routine.h"
#include "solver/plane/continuum/passes.h"

namespace ptest {

using namespace solver::plane::continuum;

// A class-1 set with bulk modulus K and shear modulus G (sub-steps off).
inline std::vector<float> elastic_props(float K, float G) {
  std::vector<float> P(133, 0.0f);
  P[1] = 1.0f;   // 2 class
  P[31] = K;     // 32
  P[32] = G;     // 33
  P[11] = 0.4f;  // 12 porosity
  P[12] = 1.0f;  // 13 saturated
  P[13] = 10.0f; // 14 fluid unit weight
  P[14] = 1.0f;  // 15 fluid density
  P[15] = 2000.0f;  // 16 water modulus (law 0)
  P[21] = 2.0f;  // 22 grain density
  P[6] = 1.0e-3f;   // 7 permeability
  return P;
}

// Natural positions of a quadrilateral's nodes 1-8 and a triangle's 1-6.
inline constexpr double QUAD_RS[8][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
inline constexpr double TRI_RS[6][2] = {{1, 0}, {0, 1}, {0, 0}, {0.5, 0.5}, {0, 0.5}, {0.5, 0}};

// An element with the given mid-side nodes (quadrilateral 5-8, triangle
// 4-6) whose nodes sit at x = x0 + a r + b s + c r s, y = y0 + d s + e r
// (a map with a positive Jacobian for the small c and e used); equations
// 2k-1, 2k of packed node k, fluid equations after them when KF is 0.
inline CurrentElement make_element(bool triangle, std::vector<int> midsides, int intr = 2, double x0 = 0,
                                   double y0 = 0, double a = 1, double b = 0, double c = 0, double d = 1,
                                   double e = 0) {
  CurrentElement el;
  el.NEL = 7;
  el.KS = 0;
  el.KF = 1;
  el.MATC = 1;
  el.INTR = triangle ? 2 : intr;
  el.INTS = triangle ? 2 : intr;
  if (triangle) el.MIDF[3] = -1;
  std::vector<int> nodes = triangle ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 2, 3, 4};
  for (int m : midsides) {
    el.MIDF[m - (triangle ? 4 : 5)] = 1;
  }
  for (int m = triangle ? 4 : 5; m <= (triangle ? 6 : 8); ++m)
    if (el.MIDF[m - (triangle ? 4 : 5)] == 1) nodes.push_back(m);
  el.NNODE = static_cast<int>(nodes.size());
  for (int k = 0; k < el.NNODE; ++k) {
    const double* rs = triangle ? TRI_RS[nodes[k] - 1] : QUAD_RS[nodes[k] - 1];
    const double r = rs[0], s = rs[1];
    el.XL[k] = static_cast<float>(x0 + a * r + b * s + c * r * s);
    el.YL[k] = static_cast<float>(y0 + d * s + e * r);
    el.NODES[k] = k + 1;
    el.LM[k] = 2 * k + 1;
    el.LM[el.NNODE + k] = 2 * k + 2;
  }
  return el;
}

// A dense skyline profile of n equations (every column full).
inline solver::EQNDAT dense_profile(int n) { return eqtest::profile_from_tops(std::vector<int>(n, 1)); }
// Entry (i, j) (0-based) of a dense symmetric profile.
inline double profile_entry(const std::vector<double>& K, int i, int j) {
  if (i > j) std::swap(i, j);
  return K[std::size_t(j + 1) * (j + 2) / 2 - 1 - (j - i)];
}

// The buffers of one element's passes.
struct Buffers {
  float DMATC[16] = {}, DEPSC[4] = {}, ESTIF[256] = {};
  double DESTIF[256] = {};
};

// A mesh of elements over shared nodes with a dense profile: the TP
// stiffness pass assembles into K (IOPTDB 1, NSYM 0) and R.
struct Mesh {
  std::vector<std::array<double, 2>> X;   // node coordinates
  std::vector<std::vector<int>> conn;     // packed node list (0-based) per element
  std::vector<CurrentElement> els;
  std::vector<float> props;
  StepWords st;
  solver::EQNDAT eq;
  int NPTREC = 5, NSTRES = 30, NEQ = 0;
  std::vector<float> state;
  std::vector<double> K, R, V;
  std::unique_ptr<ElementWork> w = std::make_unique<ElementWork>();

  // el gives the shape (MIDF, orders); its nodes are replaced by `nodes`.
  void add(const CurrentElement& el, const std::vector<int>& nodes) {
    CurrentElement e = el;
    e.NEL = static_cast<std::int32_t>(els.size()) + 1;
    for (int k = 0; k < e.NNODE; ++k) {
      const int n = nodes[static_cast<std::size_t>(k)];
      e.XL[k] = static_cast<float>(X[n][0]);
      e.YL[k] = static_cast<float>(X[n][1]);
      e.NODES[k] = n + 1;
      e.LM[k] = 2 * n + 1;
      e.LM[e.NNODE + k] = 2 * n + 2;
    }
    els.push_back(e);
    conn.push_back(nodes);
  }
  // Records of an element: points, corners, DMATC, the mode words.
  int records() const { return NPTREC + 5 + mode_records(NSTRES); }
  float* record(int e, int f) {
    return state.data() + (static_cast<std::size_t>(e) * records() + (f - 1)) * NSTRES;
  }
  void prepare(int nptrec) {
    NPTREC = nptrec;
    NEQ = 2 * static_cast<int>(X.size());
    eq = dense_profile(NEQ);
    st.eq = &eq;
    st.NEQ = NEQ;
    st.IOPTDB = 1;
    st.DT = 1.0f;
    state.assign(els.size() * records() * NSTRES, 0.0f);
    K.assign(eq.NAD, 0.0);
    R.assign(NEQ, 0.0);
    V.assign(NEQ, 0.0);
  }
  void pass(int iupd, int iform) {
    std::fill(K.begin(), K.end(), 0.0);
    std::fill(R.begin(), R.end(), 0.0);
    for (std::size_t e = 0; e < els.size(); ++e) {
      Buffers b;
      TPKSTIF(st.ISTYP, 0, 0, iform, NEQ, 0, b.DMATC, b.DEPSC, record(int(e), 1), props.data(), nullptr, 0, nullptr,
              V.data(), nullptr, R.data(), nullptr, K.data(), iupd, NPTREC, 0, 0, 0, NSTRES, b.ESTIF, nullptr,
              nullptr, b.DESTIF, st, els[e], *w);
    }
  }
  // The nodes that no element uses, or that lie on the outer boundary.
  std::vector<bool> held(double x0, double x1, double y0, double y1) const {
    std::vector<bool> h(X.size(), true);
    for (const auto& c : conn)
      for (int n : c) h[n] = false;
    for (std::size_t n = 0; n < X.size(); ++n) {
      const double x = X[n][0], y = X[n][1];
      if (std::fabs(x - x0) < 1e-9 || std::fabs(x - x1) < 1e-9 || std::fabs(y - y0) < 1e-9 ||
          std::fabs(y - y1) < 1e-9)
        h[n] = true;
    }
    return h;
  }
  // Solves the free equations of K u = 0 with u given at the held nodes.
  void solve_free(const std::vector<bool>& hold, std::vector<double>& u) const {
    std::vector<int> free;
    for (int q = 0; q < NEQ; ++q)
      if (!hold[q / 2]) free.push_back(q);
    const int n = static_cast<int>(free.size());
    eqtest::Dense A(n);
    std::vector<long double> b(n, 0.0L);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) A(i + 1, j + 1) = profile_entry(K, free[i], free[j]);
      for (int q = 0; q < NEQ; ++q)
        if (hold[q / 2]) b[i] -= profile_entry(K, free[i], q) * u[q];
    }
    const auto x = eqtest::dense_solve(A, b);
    for (int i = 0; i < n; ++i) u[free[i]] = static_cast<double>(x[i]);
  }
};

}  // namespace ptest
