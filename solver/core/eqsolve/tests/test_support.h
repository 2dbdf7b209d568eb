// Small dense and profile helpers shared by the solver tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "solver/core/eqsolve/control_blocks.h"

namespace eqtest {

// Column-major dense n x n matrix, 1-based accessors.
struct Dense {
  int n;
  std::vector<long double> v;
  explicit Dense(int size) : n(size), v(static_cast<std::size_t>(size) * size, 0.0L) {}
  long double& operator()(int i, int j) { return v[static_cast<std::size_t>(j - 1) * n + (i - 1)]; }
  long double operator()(int i, int j) const { return v[static_cast<std::size_t>(j - 1) * n + (i - 1)]; }
};

// Profile from the top row of every column (tops[j-1] <= j).
inline solver::EQNDAT profile_from_tops(const std::vector<int>& tops) {
  solver::EQNDAT eq;
  std::int64_t addr = 0;
  for (std::size_t j = 1; j <= tops.size(); ++j) {
    addr += static_cast<std::int64_t>(j) - tops[j - 1] + 1;
    eq.MAXA.push_back(addr);
  }
  eq.NAD = tops.empty() ? 1 : addr;
  return eq;
}

// Profile of a set of element equation lists (entries <= 0 have no
// equation; magnitudes count, as the element-data reader builds it).
inline solver::EQNDAT profile_from_elements(int neq, const std::vector<std::vector<int>>& elems) {
  std::vector<int> tops(static_cast<std::size_t>(neq));
  for (int j = 1; j <= neq; ++j) tops[j - 1] = j;
  for (const auto& e : elems)
    for (int a : e)
      for (int b : e) {
        const int ia = std::abs(a), ib = std::abs(b);
        if (ia < 1 || ib < 1) continue;
        const int hi = std::max(ia, ib), lo = std::min(ia, ib);
        tops[hi - 1] = std::min(tops[hi - 1], lo);
      }
  return profile_from_tops(tops);
}

inline int top_of(const solver::EQNDAT& eq, int j) {
  const std::int64_t lo = j > 1 ? eq.MAXA[j - 2] : 0;
  return static_cast<int>(j - (eq.MAXA[j - 1] - lo) + 1);
}

// 0-based word of (i,j), top(j) <= i <= j.
inline std::int64_t word(const solver::EQNDAT& eq, int i, int j) { return eq.MAXA[j - 1] - 1 - (j - i); }

// Upper profile of dense A (and the lower in the second profile when nsym).
template <class T>
std::vector<T> to_profile(const Dense& a, const solver::EQNDAT& eq, bool unsymmetric = false) {
  std::vector<T> s(static_cast<std::size_t>(eq.NAD * (unsymmetric ? 2 : 1)), T(0));
  for (int j = 1; j <= a.n; ++j)
    for (int i = top_of(eq, j); i <= j; ++i) {
      s[word(eq, i, j)] = static_cast<T>(a(i, j));
      if (unsymmetric) s[eq.NAD + word(eq, i, j)] = static_cast<T>(a(j, i));
    }
  return s;
}

// Random matrix with the profile: symmetric positive definite (diagonal
// dominance) or unsymmetric with a dominant diagonal.
inline Dense random_profile_matrix(const solver::EQNDAT& eq, int n, unsigned seed, bool unsymmetric) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Dense a(n);
  for (int j = 1; j <= n; ++j)
    for (int i = top_of(eq, j); i < j; ++i) {
      a(i, j) = u(rng);
      a(j, i) = unsymmetric ? u(rng) : a(i, j);
    }
  for (int i = 1; i <= n; ++i) {
    long double s = 0;
    for (int j = 1; j <= n; ++j)
      if (j != i) s += std::fabs(static_cast<double>(a(i, j))) + std::fabs(static_cast<double>(a(j, i)));
    a(i, i) = s + 1.0L;
  }
  return a;
}

// Random tops with irregular heights, some columns diagonal-only.
inline std::vector<int> random_tops(int n, int maxh, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> h(0, maxh);
  std::vector<int> tops(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) {
    int hh = (j % 17 == 0) ? 0 : h(rng);
    tops[j - 1] = std::max(1, j - hh);
  }
  return tops;
}

// Dense solve by Gaussian elimination with partial pivoting.
inline std::vector<long double> dense_solve(Dense a, std::vector<long double> b) {
  const int n = a.n;
  for (int k = 1; k <= n; ++k) {
    int p = k;
    for (int i = k + 1; i <= n; ++i)
      if (std::fabs(static_cast<double>(a(i, k))) > std::fabs(static_cast<double>(a(p, k)))) p = i;
    if (p != k) {
      for (int j = 1; j <= n; ++j) std::swap(a(k, j), a(p, j));
      std::swap(b[k - 1], b[p - 1]);
    }
    for (int i = k + 1; i <= n; ++i) {
      const long double f = a(i, k) / a(k, k);
      for (int j = k; j <= n; ++j) a(i, j) -= f * a(k, j);
      b[i - 1] -= f * b[k - 1];
    }
  }
  for (int k = n; k >= 1; --k) {
    long double s = b[k - 1];
    for (int j = k + 1; j <= n; ++j) s -= a(k, j) * b[j - 1];
    b[k - 1] = s / a(k, k);
  }
  return b;
}

// Fixed-free chain of n equal springs k and masses m (stiffness tridiagonal
// 2k,-k with the last diagonal k): lambda_j = 4k/m sin^2((2j-1) pi / (2(2n+1))).
inline double chain_lambda(int n, double k, double m, int j) {
  const double s = std::sin((2.0 * j - 1.0) * M_PI / (2.0 * (2.0 * n + 1.0)));
  return 4.0 * k / m * s * s;
}
inline Dense chain_stiffness(int n, double k) {
  Dense a(n);
  for (int i = 1; i <= n; ++i) {
    a(i, i) = (i < n) ? 2 * k : k;
    if (i > 1) a(i - 1, i) = a(i, i - 1) = -k;
  }
  return a;
}

}  // namespace eqtest
