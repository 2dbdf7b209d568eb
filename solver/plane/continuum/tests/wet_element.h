// A wet rectangle for the 2D pass tests, its global vectors by element
// freedom and the skewed axes of its nodes 3 and 4.
#pragma once

#include <cmath>
#include <vector>

#include "solver/plane/continuum/tests/pass_fixture.h"

namespace wtest {

using namespace ptest;

// The rectangle x 1..3, y 0..1 (nodes 1 (3, 1), 2 (1, 1), 3 (1, 0), 4 (3, 0);
// side 3 the bottom from node 4 to node 3), wet: skeleton equations 2k - 1,
// 2k of node k, fluid equations 9 to 16 in element order.
inline CurrentElement wet_rectangle() {
  CurrentElement e = make_element(false, {}, 2, 2, 0.5, 1, 0, 0, 0.5, 0);
  e.KF = 0;
  for (int k = 0; k < 8; ++k) e.LMF[k] = 9 + k;
  return e;
}

// An element-order vector (x of nodes 1-4, then y) of skeleton freedoms
// from a global vector, and back.
inline std::vector<double> skeleton_of(const std::vector<double>& g) {
  std::vector<double> v(8);
  for (int a = 0; a < 4; ++a) v[a] = g[2 * a], v[4 + a] = g[2 * a + 1];
  return v;
}
inline std::vector<double> fluid_of(const std::vector<double>& g) { return {g.begin() + 8, g.begin() + 16}; }
inline std::vector<double> global_of(const std::vector<double>& s, const std::vector<double>& f) {
  std::vector<double> g(16);
  for (int a = 0; a < 4; ++a) g[2 * a] = s[a], g[2 * a + 1] = s[4 + a];
  for (int j = 0; j < 8; ++j) g[8 + j] = f[j];
  return g;
}

// The pairs of nodes 3 and 4 of an element-order vector into axes turned
// by phi (x' = c x + s y, y' = -s x + c y).
inline void turn(std::vector<double>& v, double phi) {
  const double c = std::cos(phi), s = std::sin(phi);
  for (int a : {2, 3}) {
    const double x = v[a], y = v[4 + a];
    v[a] = c * x + s * y;
    v[4 + a] = -s * x + c * y;
  }
}
// A global vector with its skeleton pairs turned unless ISKM is 1 and its
// fluid pairs unless ISKM is 2.
inline std::vector<double> turned(const std::vector<double>& g, int ISKM, double phi) {
  std::vector<double> s = skeleton_of(g), f = fluid_of(g);
  if (ISKM != 1) turn(s, phi);
  if (ISKM != 2) turn(f, phi);
  return global_of(s, f);
}
inline void skew_nodes_3_4(CurrentElement& e, int ISKM, double phi) {
  e.ISKEW = 1, e.ISK1 = 3, e.ISK2 = 4, e.ISK3 = 0, e.ISKM = ISKM;
  e.CSK = static_cast<float>(std::cos(phi)), e.SSK = static_cast<float>(std::sin(phi));
}


// A dense 16 x 16 global matrix turned at the skewed nodes: T K T^T
// (columns turned as vectors, then rows).
inline void turn_matrix(std::vector<std::vector<double>>& K, int ISKM, double phi) {
  for (std::size_t j = 0; j < 16; ++j) {
    std::vector<double> col(16);
    for (std::size_t q = 0; q < 16; ++q) col[q] = K[q][j];
    col = turned(col, ISKM, phi);
    for (std::size_t q = 0; q < 16; ++q) K[q][j] = col[q];
  }
  for (auto& row : K) row = turned(row, ISKM, phi);
}

// Entry (i, j) (0-based) of a dense profile of n equations in storage NSYM
// 0 (symmetric) or 1 (the lower triangle in a second profile).
inline double stored_entry(const std::vector<double>& K, const solver::EQNDAT& eq, int i, int j, int NSYM) {
  if (NSYM == 0 || i <= j) return profile_entry(K, i, j);
  return K[static_cast<std::size_t>(eq.NAD) + static_cast<std::size_t>(i + 1) * (i + 2) / 2 - 1 - (i - j)];
}

// The global increment of a uniform strain (ex, ey) of the skeleton.
inline std::vector<double> uniform_strain(const CurrentElement& e, double ex, double ey) {
  std::vector<double> V(16, 0.0);
  for (int k = 0; k < 4; ++k) V[e.LM[k] - 1] = ex * e.XL[k], V[e.LM[4 + k] - 1] = ey * e.YL[k];
  return V;
}

}  // namespace wtest
