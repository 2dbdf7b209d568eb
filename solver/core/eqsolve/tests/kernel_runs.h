// Runs of every kernel that has a copy per instruction set (simd.h), each on
// a fixed input through the public entry points, with the words it leaves:
// the factors, solutions and products. kernel_copies_test.cpp runs them in
// each copy.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "solver/core/eqsolve/active_column.h"
#include "solver/core/eqsolve/array_utils.h"
#include "solver/core/eqsolve/determinant_search.h"
#include "solver/core/eqsolve/skyline.h"
#include "solver/core/eqsolve/subspace.h"

namespace eqtest {

struct KernelResult {
  std::vector<double> words;  // single-precision words widened (exactly)
  bool single = false;
};

struct KernelRun {
  const char* name;
  KernelResult (*run)();
};

namespace runs {

template <class T>
void append(KernelResult& r, const std::vector<T>& v) {
  r.words.insert(r.words.end(), v.begin(), v.end());
  r.single = sizeof(T) == 4;
}

// A skyline profile (MAXA, diagonal last in each column) of n equations with
// ragged heights up to maxh, and a diagonally dominant matrix in it:
// symmetric in `upper`, the transposed words in `lower` (unsymmetric).
struct Profile {
  int n = 0;
  std::vector<std::int64_t> maxa;
  std::vector<double> upper, lower;
};
inline Profile profile(int n, int maxh, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> hd(0, maxh);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Profile p;
  p.n = n;
  std::vector<int> h(static_cast<std::size_t>(n) + 1);
  std::int64_t addr = 0;
  for (int j = 1; j <= n; ++j) {
    int hh = hd(rng);
    if (j % 97 == 0) hh = j - 1;  // a few columns reach the first row
    if (j % 31 == 0) hh = 0;      // and a few hold their diagonal alone
    h[j] = std::min(hh, j - 1);
    addr += h[j] + 1;
    p.maxa.push_back(addr);
  }
  p.upper.assign(static_cast<std::size_t>(addr), 0.0);
  p.lower.assign(static_cast<std::size_t>(addr), 0.0);
  std::vector<double> sum(static_cast<std::size_t>(n) + 1, 0.0);
  for (int j = 1; j <= n; ++j) {
    const std::int64_t d = p.maxa[j - 1] - 1;  // diagonal word
    for (int i = 1; i <= h[j]; ++i) {          // row j - i
      const double a = u(rng), b = u(rng);
      p.upper[d - i] = a;
      p.lower[d - i] = b;
      sum[j] += std::fabs(a) + std::fabs(b);
      sum[j - i] += std::fabs(a) + std::fabs(b);
    }
  }
  for (int j = 1; j <= n; ++j) p.upper[p.maxa[j - 1] - 1] = p.lower[p.maxa[j - 1] - 1] = sum[j] + 1.0;
  return p;
}

template <class T>
std::vector<T> rhs(int n) {
  std::vector<T> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[i] = static_cast<T>(std::sin(0.37 * i) + 0.25);
  return v;
}

// Factor and solve, symmetric or not; `threads` 0 is the one-pass solution
// of a small profile, else the tiled one on that many threads.
template <class T>
KernelResult skyline(int n, int maxh, bool unsymmetric, int threads) {
  const Profile p = profile(n, maxh, 11 + n);
  std::vector<T> u(p.upper.begin(), p.upper.end()), l(p.lower.begin(), p.lower.end());
  const solver::Skyline<T> k{u.data(), unsymmetric ? l.data() : nullptr, p.maxa.data(), n,
                             unsymmetric ? solver::SkylineForm::unsymmetric : solver::SkylineForm::symmetric};
  solver::factorise(k, threads > 0 ? threads : 1);
  std::vector<T> v = rhs<T>(n);
  const solver::Skyline<const T> kc{u.data(), unsymmetric ? l.data() : nullptr, p.maxa.data(), n, k.form};
  solver::solve(kc, v.data(), threads);
  KernelResult r;
  append(r, u);
  if (unsymmetric) append(r, l);
  append(r, v);
  return r;
}

// The eigen solvers' profile (diagonal first, P with NEQ + 1 addresses).
template <class Idx>
struct Reversed {
  std::vector<Idx> p;
  std::vector<double> a;
  std::int32_t mband = 1;
};
template <class Idx>
Reversed<Idx> reversed(int n, int maxh, unsigned seed) {
  const Profile s = profile(n, maxh, seed);
  Reversed<Idx> r;
  r.p.push_back(1);
  for (int j = 1; j <= n; ++j) {
    const std::int64_t lo = j > 1 ? s.maxa[j - 2] : 0, h = s.maxa[j - 1] - lo;
    for (std::int64_t w = 0; w < h; ++w) r.a.push_back(s.upper[s.maxa[j - 1] - 1 - w]);
    r.p.push_back(static_cast<Idx>(r.p.back() + h));
    r.mband = std::max<std::int32_t>(r.mband, static_cast<std::int32_t>(h));
  }
  return r;
}

// The subspace iteration's L D L^T on three threads, its reduction and back
// substitution, and its product with K.
template <class T, class Idx>
KernelResult subspace(int n, int maxh) {
  const Reversed<Idx> s = reversed<Idx>(n, maxh, 5 + n);
  std::vector<T> k(s.a.begin(), s.a.end()), a = k;
  std::vector<T> v = rhs<T>(n), t(static_cast<std::size_t>(n));
  if constexpr (sizeof(T) == 8) {
    solver::SSDB_MULTK(t.data(), k.data(), v.data(), s.p.data(), n);
    solver::SSDB_DECOMP(a.data(), s.p.data(), n, 0, 3);
    solver::SSDB_REDBAK(a.data(), v.data(), s.p.data(), n);
  } else {
    solver::SSSN_MULTK(t.data(), k.data(), v.data(), s.p.data(), n);
    solver::SSSN_DECOMP(a.data(), s.p.data(), n, 0, 3);
    solver::SSSN_REDBAK(a.data(), v.data(), s.p.data(), n);
  }
  KernelResult r;
  append(r, a);
  append(r, v);
  append(r, t);
  return r;
}

// The determinant search's factorisation of K - s M on three threads, its
// solution and the product with K.
inline KernelResult determinant(int n, int maxh) {
  const Reversed<std::int64_t> s = reversed<std::int64_t>(n, maxh, 9 + n);
  const std::int64_t nwk = s.p.back() - 1;
  std::vector<double> mass(static_cast<std::size_t>(n)), a(s.a.size());
  for (int i = 0; i < n; ++i) mass[i] = 1.0 + 0.5 * std::cos(0.2 * i);
  std::vector<double> v = rhs<double>(n), y(static_cast<std::size_t>(n));
  solver::MLTPLY(y.data(), s.a.data(), v.data(), s.p.data(), n);
  double rc = 0.125, det = 0;
  std::int32_t nsch = 0, isc = 1000;
  solver::BANDET(a.data(), mass.data(), nullptr, s.p.data(), n, s.mband, nwk, n, rc, nsch, det, isc, 1, s.a.data(),
                 3);
  solver::BANDET(a.data(), mass.data(), v.data(), s.p.data(), n, s.mband, nwk, n, rc, nsch, det, isc, 2, s.a.data(),
                 3);
  KernelResult r;
  append(r, a);
  append(r, v);
  append(r, y);
  r.words.push_back(det);
  r.words.push_back(nsch);
  return r;
}

// ZZDOT and DBZZDOT over every length up to 70 (the vector loop, the last
// chunk and the tail), and one long one.
template <class T>
KernelResult dots() {
  const std::vector<T> a = rhs<T>(1200);
  std::vector<T> b(a.size());
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<T>(std::cos(0.11 * static_cast<double>(i)));
  std::vector<T> out;
  for (int len : [] {
         std::vector<int> l;
         for (int i = 0; i <= 70; ++i) l.push_back(i);
         l.push_back(1197);
         return l;
       }()) {
    if constexpr (sizeof(T) == 8) out.push_back(solver::DBZZDOT(a.data() + 1, b.data() + 2, len));
    else out.push_back(solver::ZZDOT(a.data() + 1, b.data() + 2, len));
  }
  KernelResult r;
  append(r, out);
  return r;
}

}  // namespace runs

// The symmetric blocked factorisation, the one-pass and tiled solutions
// (ACT, DBACT), the non-symmetric factorisation and solutions (UACT,
// DBUACT), the subspace iteration's DECOMP, REDBAK and MULTK, the
// determinant search's BANDET and MLTPLY, ZZDOT and DBZZDOT. The tiled
// profiles hold 2^19 words or more.
inline std::vector<KernelRun> kernel_runs() {
  return {
      {"DBACT", [] { return runs::skyline<double>(300, 120, false, 0); }},
      {"ACT", [] { return runs::skyline<float>(300, 120, false, 0); }},
      {"DBACT tiled", [] { return runs::skyline<double>(1600, 760, false, 3); }},
      {"ACT tiled", [] { return runs::skyline<float>(1600, 760, false, 3); }},
      {"DBUACT", [] { return runs::skyline<double>(300, 120, true, 0); }},
      {"UACT", [] { return runs::skyline<float>(300, 120, true, 0); }},
      {"DBUACT tiled", [] { return runs::skyline<double>(1600, 760, true, 3); }},
      {"SSDB DECOMP REDBAK MULTK", [] { return runs::subspace<double, std::int64_t>(900, 300); }},
      {"SSSN DECOMP REDBAK MULTK", [] { return runs::subspace<float, std::int32_t>(900, 300); }},
      {"BANDET MLTPLY", [] { return runs::determinant(700, 250); }},
      {"DBZZDOT", [] { return runs::dots<double>(); }},
      {"ZZDOT", [] { return runs::dots<float>(); }},
  };
}

}  // namespace eqtest
