// A band system in core or out of core (STIFF.TMP on unit 8 in a temporary
// job folder), filled from a dense symmetric matrix, and a dense L D L^T to
// check it against.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/px/band/band_solver.h"
#include "tests/support/temp_job.h"

namespace pxband {

constexpr int STIFF_UNIT = 8;

// Column-major dense symmetric matrix, 1-based.
struct Dense {
  int n;
  std::vector<double> v;
  explicit Dense(int size) : n(size), v(static_cast<std::size_t>(size) * size, 0.0) {}
  double& operator()(int i, int j) { return v[static_cast<std::size_t>(j - 1) * n + (i - 1)]; }
  double operator()(int i, int j) const { return v[static_cast<std::size_t>(j - 1) * n + (i - 1)]; }
};

// Where a test keeps the band: in core, out of core record by record, or out
// of core through a window of rows.
enum class Form { InCore, Records, Window };
inline const char* form_name(Form f) { return f == Form::InCore ? "InCore" : f == Form::Records ? "Records" : "Window"; }
inline auto all_forms() { return ::testing::Values(Form::InCore, Form::Records, Form::Window); }

// The band storage of one run: D1 in core, or the two row buffers and
// STIFF.TMP (opened in the current folder with records of 8*MBAND bytes),
// with a window of `window` words when it is not 0. The factorisation runs
// on `threads` threads.
struct System {
  std::vector<double> d1;
  std::unique_ptr<solver::px::StiffRecords> stiff;
  solver::px::BandWindow window;
  std::vector<double> words;
  solver::px::BandStore s;
  std::vector<std::int32_t> iext;
  std::vector<std::int32_t> guarded;

  // A window of 12 rows (and its end words) for Form::Window.
  System(int neq, int mband, Form form, int threads = 1)
      : System(neq, mband, form != Form::InCore, form == Form::Window ? 12 * mband + 64 : 0, threads) {}
  System(int neq, int mband, bool out_of_core, std::int64_t window_words = 0, int threads = 1)
      : iext(static_cast<std::size_t>(neq), -7) {
    s.NEQ = neq;
    s.MBAND = mband;
    s.NSOL = out_of_core ? 1 : 0;
    s.THREADS = threads;
    if (out_of_core && window_words > 0) {
      words.assign(static_cast<std::size_t>(window_words), 0.0);
      window.words = words.data();
      window.size = window_words;
      s.WINDOW = &window;
    }
    if (out_of_core) {
      fio::open(STIFF_UNIT, "STIFF.TMP", fio::Status::Replace, fio::Form::Unformatted, fio::Access::Direct,
                8 * mband);
      stiff = std::make_unique<solver::px::StiffRecords>(STIFF_UNIT);
      d1.assign(2 * static_cast<std::size_t>(mband), 0.0);
      s.ROWBUF1 = d1.data();
      s.ROWBUF2 = d1.data() + mband;
      s.STIFF = stiff.get();
    } else {
      d1.assign(static_cast<std::size_t>(neq) * mband, 0.0);
      s.BAND = d1.data();
    }
    solver::px::clear_band(s);
  }

  // Row n of the band as stored (in core, or read from its record: through
  // a window the held rows are written first, and a row never written since
  // the clear is zero).
  std::vector<double> row(int n) const {
    std::vector<double> r(static_cast<std::size_t>(s.MBAND));
    if (s.NSOL == 0) {
      std::copy_n(s.BAND + static_cast<std::size_t>(n - 1) * s.MBAND, s.MBAND, r.begin());
    } else if (s.WINDOW != nullptr && !s.WINDOW->written.empty()) {
      solver::px::flush_band(s);
      if (s.WINDOW->written[static_cast<std::size_t>(n - 1)] != 0) s.STIFF->read(n, r);
    } else {
      s.STIFF->read(n, r);
    }
    return r;
  }

  // Adds the upper band of a symmetric matrix, one equation pair at a time
  // through ASMBL (so both forms fill the storage the same way).
  void assemble(const Dense& a) {
    for (int i = 1; i <= s.NEQ; ++i)
      for (int j = i; j <= std::min(s.NEQ, i + s.MBAND - 1); ++j) {
        if (a(i, j) == 0.0) continue;
        const std::int32_t lm[2] = {i, j};
        const double k[4] = {i == j ? a(i, i) : 0.0, a(i, j), a(i, j), 0.0};
        solver::px::ASMBL(s, nullptr, k, nullptr, lm, 2, 2, i == j ? 1 : 2, 2);
      }
  }

  void solve(int kkk, std::vector<double>& rhs) {
    solver::px::MATSOL(kkk, s, iext.data(), rhs.data(), guarded);
  }
};

// A random symmetric band matrix, diagonally dominant (so positive
// definite), with about `zeros` of its couplings exactly 0.
inline Dense random_band(int neq, int mband, unsigned seed, double zeros = 0.0) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0), p(0.0, 1.0);
  Dense a(neq);
  for (int i = 1; i <= neq; ++i)
    for (int j = i + 1; j <= std::min(neq, i + mband - 1); ++j) {
      const double x = p(gen) < zeros ? 0.0 : u(gen);
      a(i, j) = a(j, i) = x;
    }
  for (int i = 1; i <= neq; ++i) {
    double s = 1.0;
    for (int j = 1; j <= neq; ++j)
      if (j != i) s += std::abs(a(i, j));
    a(i, i) = s;
  }
  return a;
}

// Dense L D L^T in long double: d(k) and l(i, k) = L(i, k) for i > k.
struct DenseLdl {
  int n;
  std::vector<long double> d, l;
  explicit DenseLdl(const Dense& a) : n(a.n), d(a.n), l(static_cast<std::size_t>(a.n) * a.n) {
    std::vector<long double> w(a.v.begin(), a.v.end());
    auto at = [&](int i, int j) -> long double& { return w[static_cast<std::size_t>(j - 1) * n + (i - 1)]; };
    for (int k = 1; k <= n; ++k) {
      d[k - 1] = at(k, k);
      for (int i = k + 1; i <= n; ++i) {
        const long double c = at(i, k) / d[k - 1];
        L(i, k) = c;
        for (int j = k + 1; j <= i; ++j) at(i, j) -= c * at(j, k);
      }
    }
  }
  long double& L(int i, int k) { return l[static_cast<std::size_t>(k - 1) * n + (i - 1)]; }
  long double L(int i, int k) const { return l[static_cast<std::size_t>(k - 1) * n + (i - 1)]; }
  std::vector<long double> solve(std::vector<long double> b) const {
    for (int k = 1; k <= n; ++k)
      for (int i = k + 1; i <= n; ++i) b[i - 1] -= L(i, k) * b[k - 1];
    for (int k = 1; k <= n; ++k) b[k - 1] /= d[k - 1];
    for (int k = n; k >= 1; --k)
      for (int i = k + 1; i <= n; ++i) b[k - 1] -= L(i, k) * b[i - 1];
    return b;
  }
};

}  // namespace pxband
