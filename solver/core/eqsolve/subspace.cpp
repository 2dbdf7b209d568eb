/*
 * Finds the lowest eigenvalues and vectors of K x = lambda M x by subspace iteration, with K
 * symmetric in profile storage and M diagonal. The driver turns the columns diagonal first; the
 * iteration factorises K once, then in each pass solves for the vectors, projects K and M onto
 * them and has a Jacobi solver diagonalise the small pair. Factors overwrite K, so a copy goes to
 * the tape first and is read back for the residuals and again for the Sturm check. The closing
 * functions bind the templates to double with 64-bit and float with 32-bit addresses.
 */
#include "solver/core/eqsolve/subspace.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>

#include "solver/core/eqsolve/array_utils.h"
#include "solver/core/eqsolve/column_pipeline.h"
#include "solver/core/eqsolve/simd.h"

namespace solver {

namespace {

template <class T>
constexpr bool kDouble = std::is_same_v<T, double>;

// Constants held in single precision in both twins (widened in the double one).
template <class T>
struct Consts {
  static constexpr T jacobi_tol = static_cast<T>(1.0e-12f);
  static constexpr T bound_floor = static_cast<T>(1.0e-24f);
  // Widening keeps the single-precision rounding: the double version works with 0.00999999977648,
  // not 0.01, so another literal could change its results.
  static constexpr T band = static_cast<T>(0.01f);
  // Being negative, it makes a pivot of exactly zero count as an eigenvalue below the shift, and
  // later columns do not divide by zero.
  static constexpr T zero_pivot = static_cast<T>(-1.0e-16f);
  static constexpr T growth = static_cast<T>(1.0e7);
  static constexpr T pi = kDouble<T> ? static_cast<T>(3.141592654) : static_cast<T>(3.141592654f);
  static constexpr T rtol = kDouble<T> ? static_cast<T>(1.0e-6) : static_cast<T>(1.0e-6f);
};

// P holds neq + 1 one-based addresses of diagonal words; the rest of each column follows its
// diagonal upwards. For K = [4 2; 2 5] the words are 4, 5, 2 and P is 1, 2, 4, so at(p, 2) is 1.
template <class Idx>
std::int64_t at(const Idx* p, std::int32_t n) {  // 0-based word of address P(n)
  return static_cast<std::int64_t>(p[n - 1]) - 1;
}
// Reads P(n + 1), hence the closing entry for n = neq. With P = 1, 2, 4 column 2 has 4 - 2 - 1 = 1
// word above its diagonal.
template <class Idx>
std::int64_t above(const Idx* p, std::int32_t n) {  // h(n), words above the diagonal
  return static_cast<std::int64_t>(p[n]) - p[n - 1] - 1;
}

// The factorisation of K (or K - shift M) column by column on the threads of
// a column pipeline: each column's operations in the order of the plain
// loop, so the factors are the same bits on any thread count.
template <class T, class Idx>
struct DecompShared {
  T* a;
  const Idx* p;
  std::int32_t ish;
  ColumnPipeline cp;
  // Set together with value inside the fail callbacks and read after the parallel run.
  FailureKind kind = FailureKind::MultiplierGrowth;
  double value = 0.0;  // the multiplier or pivot the message names
};

// Factorises K into L D L-transposed in place: diagonals become the pivots, the words above them
// the multipliers. One step takes out the contributions of earlier columns, the other divides by
// the pivots and corrects the diagonal. The words 4, 5, 2 give the multiplier 2 / 4 = 0.5 and the
// pivot 5 - 0.5 * 2 = 4.
template <class C, class T, class Idx>
GRUV_INLINE void decomp_columns(DecompShared<T, Idx>& sh) {
  T* const a = sh.a;
  const Idx* const p = sh.p;
  // word of row k of column n: kn + (n - k); the top row is not reduced
  auto reduce = [&](std::int32_t n, std::int32_t klo, std::int32_t khi, ColumnWait& need) GRUV_INLINE_LAMBDA {
    const std::int64_t h = above(p, n);
    if (h < 2) return;
    const std::int64_t kn = at(p, n);
    const std::int32_t kend = std::min(khi, n);
    // Rows go downwards because the dot product for row k reads the already reduced words above it
    // in the same column. khi is exclusive, and the diagonal is left to finish.
    for (std::int32_t k = std::max(static_cast<std::int32_t>(n - h + 1), klo); k < kend; ++k) {
      // Only rows stored in both columns contribute. Column 10 with h = 6 starts at row 4, so k =
      // 7 has 3 rows above it; if column 7 stores 2 words above its diagonal, m is 2.
      const std::int64_t m = std::min<std::int64_t>(k - (n - h), above(p, k));
      if (m > 0) {
        need(k);
        a[kn + n - k] -= simd::dot<C>(a + at(p, k) + 1, a + kn + n - k + 1, m);
      }
    }
  };
  auto finish = [&](std::int32_t n, ColumnWait& need) GRUV_INLINE_LAMBDA {
    const std::int64_t kn = at(p, n);
    const std::int64_t h = above(p, n);
    if (h >= 1) {
      need(n - 1);  // the pivots of the rows above
      T s = 0;
      for (std::int32_t k = n - 1; k >= n - h; --k) {
        const std::int64_t w = kn + n - k;
        const T l = a[w] / a[at(p, k)];
        // Tested for either value of ish, so a shifted matrix with a tiny pivot can stop here too.
        if (std::fabs(l) >= Consts<T>::growth) {
          sh.cp.fail(n, [&] { sh.kind = FailureKind::MultiplierGrowth, sh.value = static_cast<double>(l); });
          return false;
        }
        // The sum takes the word before its division, so it must come before the multiplier
        // replaces that word.
        s = simd::madd<C::fma>(a[w], l, s);
        a[w] = l;
      }
      a[kn] -= s;
    }
    // With ish zero the matrix has to be positive definite; otherwise negative pivots are kept,
    // since the Sturm check counts them.
    if (a[kn] <= 0) {
      if (sh.ish == 0) {
        sh.cp.fail(n, [&] { sh.kind = FailureKind::NonPositivePivot, sh.value = static_cast<double>(a[kn]); });
        return false;
      }
      if (a[kn] == 0) a[kn] = Consts<T>::zero_pivot;
    }
    return true;
  };
  pipeline_work(sh.cp, reduce, finish);
}

// Solves K x = v in place from the factors: forward reduction, division by the pivots, back
// substitution. With pivots 4, 4 and multiplier 0.5, v = (8, 8) becomes (8, 4), then (2, 1), then
// (1.5, 1).
template <class C, class T, class Idx>
GRUV_INLINE void redbak(const T* a, T* v, const Idx* p, std::int32_t neq) {
  for (std::int32_t n = 2; n <= neq; ++n) {
    const std::int64_t h = above(p, n);
    if (h > 0) v[n - 1] -= simd::dot_rev<C>(a + at(p, n) + 1, v + n - 2, h);
  }
  for (std::int32_t n = 1; n <= neq; ++n) v[n - 1] /= a[at(p, n)];
  // Going backwards makes v(n) final when its column is taken, as the columns to the right have
  // already been subtracted.
  for (std::int32_t n = neq; n >= 2; --n) {
    const std::int64_t h = above(p, n);
    const T c = v[n - 1];
    const T* l = a + at(p, n) + 1;
    T* vb = v + n - 2;
    for (std::int64_t i = 0; i < h; ++i) vb[-i] = simd::madd<C::fma>(-c, l[i], vb[-i]);
  }
}

// Each stored word above the diagonal stands for two entries of the symmetric matrix. The first
// loop applies the diagonal and upper triangle, the second the mirrored lower one without the
// diagonal, which would otherwise count twice. t is cleared first and so must not overlap v.
template <class C, class T, class Idx>
GRUV_INLINE void multk(T* t, const T* a, const T* v, const Idx* p, std::int32_t neq) {
  std::fill_n(t, neq, T(0));
  for (std::int32_t i = 1; i <= neq; ++i) {
    const T* col = a + at(p, i);
    const std::int64_t h = above(p, i);
    const T vi = v[i - 1];
    T* tb = t + i - 1;
    for (std::int64_t w = 0; w <= h; ++w) tb[-w] = simd::madd<C::fma>(col[w], vi, tb[-w]);
  }
  for (std::int32_t i = 2; i <= neq; ++i) {
    const std::int64_t h = above(p, i);
    if (h >= 1) t[i - 1] += simd::dot_rev<C>(a + at(p, i) + 1, v + i - 2, h);
  }
}

// threads: 0 for the suite's setting on profiles large enough to pay.
template <class T, class Idx>
void decomp_t(T* a, const Idx* p, std::int32_t neq, std::int32_t ish, int threads = 0) {
  if (neq <= 1) return;
  std::int64_t hmax = 0;
  for (std::int32_t n = 1; n <= neq; ++n) hmax = std::max(hmax, above(p, n));
  if (threads <= 0) threads = pipeline_pays(static_cast<std::int64_t>(p[neq]) - 1, hmax) ? kernel_threads() : 1;
  const int nt = pipeline_threads(threads, hmax, neq);
  DecompShared<T, Idx> sh{a, p, ish, ColumnPipeline(neq)};
  // Fixed once before the threads start, so that they all run the same variant of the kernels.
  const simd::Isa isa = simd::isa();
  auto job = [&](int) { simd::run(isa, [&](auto c) GRUV_INLINE_LAMBDA { decomp_columns<decltype(c)>(sh); }); };
  parallel_run(nt, job);
  if (sh.cp.has_failed())
    throw SolverFailure(sh.kind, sh.cp.failed.load(), 0, sh.value, 0.0, kDouble<T>);
}
template <class T, class Idx>
void redbak_t(const T* a, T* v, const Idx* p, std::int32_t neq) {
  simd::run(simd::isa(), [&](auto c) GRUV_INLINE_LAMBDA { redbak<decltype(c)>(a, v, p, neq); });
}
template <class T, class Idx>
void multk_t(T* t, const T* a, const T* v, const Idx* p, std::int32_t neq) {
  simd::run(simd::isa(), [&](auto c) GRUV_INLINE_LAMBDA { multk<decltype(c)>(t, a, v, p, neq); });
}

template <class T>
void multm(T* t, const T* m, const T* v, std::int32_t neq) {
  for (std::int32_t n = 0; n < neq; ++n) t[n] = m[n] * v[n];
}

inline double simd_dot(const double* a, const double* b, std::int32_t n) { return DBZZDOT(a, b, n); }
inline float simd_dot(const float* a, const float* b, std::int32_t n) { return ZZDOT(a, b, n); }

// ---------------------------------------------------------------- Jacobi

template <class T>
void jacobi(T* a, T* b, T* x, T* eigv, T* d, std::int32_t n, T rtol, std::int32_t nsmax) {
  // 0-based word of entry (i,k), k >= i, 1-based indices
  auto w = [n](std::int32_t i, std::int32_t k) -> std::int64_t {
    // The upper triangle is packed by rows: for n = 3 the entries 11, 12, 13, 22, 23, 33 are words
    // 0 to 5, and (2,3) gives 3 - 1 + 3 - 1 = 4.
    return static_cast<std::int64_t>(i - 1) * n - static_cast<std::int64_t>(i - 1) * i / 2 + k - 1;
  };
  auto check_diag = [&](std::int32_t i) {
    const std::int64_t ii = w(i, i);
    // The eigenvalue quotients and coupling factors divide by these diagonals, so neither may
    // reach zero or change sign.
    if (a[ii] <= 0 || b[ii] <= 0)
      throw SolverFailure(FailureKind::JacobiNotPositive, ii + 1, 0, static_cast<double>(a[ii]),
                          static_cast<double>(b[ii]), kDouble<T>);
  };
  for (std::int32_t i = 1; i <= n; ++i) {
    check_diag(i);
    const std::int64_t ii = w(i, i);
    // d keeps the estimates of the previous sweep for the convergence test.
    d[i - 1] = eigv[i - 1] = a[ii] / b[ii];
  }
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = 0; j < n; ++j) x[static_cast<std::int64_t>(j) * n + i] = (i == j) ? T(1) : T(0);
  if (n == 1) return;
  auto X = [&](std::int32_t i, std::int32_t j) -> T& { return x[static_cast<std::int64_t>(j - 1) * n + i - 1]; };

  for (std::int32_t sweep = 1;; ++sweep) {
    // Squared coupling below which a pair is skipped: about 1e-4 in sweep 1 and 1e-8 in sweep 2,
    // so early sweeps work on the large entries.
    const T thresh = static_cast<T>(static_cast<float>(std::pow(static_cast<double>(0.01f), 2.0 * sweep)));
    for (std::int32_t j = 1; j <= n - 1; ++j) {
      for (std::int32_t k = j + 1; k <= n; ++k) {
        const std::int64_t jj = w(j, j), kk = w(k, k), jk = w(j, k);
        const T epsa = (a[jk] / a[jj]) * (a[jk] / a[kk]);
        const T epsb = (b[jk] / b[jj]) * (b[jk] / b[kk]);
        if (epsa < thresh && epsb < thresh) continue;
        const T akk = a[kk] * b[jk] - b[kk] * a[jk];
        const T ajj = a[jj] * b[jk] - b[jj] * a[jk];
        const T ab = a[jj] * b[kk] - a[kk] * b[jj];
        const T c = a[kk] * b[kk];
        // Dividing by c makes the discriminant independent of the scale of A and B; q multiplies c
        // back in.
        const T check = ((ab / c) * (ab / c) + 4 * (akk / c) * (ajj / c)) / 4;
        if (check < 0)
          throw SolverFailure(FailureKind::JacobiNotPositive, jj + 1, 0, static_cast<double>(a[jj]),
                              static_cast<double>(b[jj]), kDouble<T>);
        const T q = c * std::sqrt(check);
        const T d1 = ab / 2 + q;
        const T d2 = ab / 2 - q;
        // The root of larger magnitude avoids cancellation and gives the smaller factors ca and
        // cg.
        const T den = std::fabs(d2) > std::fabs(d1) ? d2 : d1;
        T ca, cg;
        // Both roots vanish when the 2 by 2 blocks of A and B are proportional. One factor then
        // suffices: cg clears the entry in A and, by proportionality, in B.
        if (den == 0) {
          ca = 0;
          cg = -a[jk] / a[kk];
        } else {
          ca = akk / den;
          cg = -ajj / den;
        }
        if (n != 2) {
          auto rotate = [&](std::int64_t xw, std::int64_t yw) {
            const T ax = a[xw], ay = a[yw], bx = b[xw], by = b[yw];
            a[xw] = ax + cg * ay;
            a[yw] = ay + ca * ax;
            b[xw] = bx + cg * by;
            b[yw] = by + ca * bx;
          };
          // Only the upper triangle is stored, hence three ranges: rows above j, columns beyond k,
          // and the indices between, where one entry lies in row j and the other in column k.
          for (std::int32_t i = 1; i <= j - 1; ++i) rotate(w(i, j), w(i, k));
          for (std::int32_t i = k + 1; i <= n; ++i) rotate(w(j, i), w(k, i));
          for (std::int32_t i = j + 1; i <= k - 1; ++i) rotate(w(j, i), w(i, k));
        }
        // The old k diagonals are saved because the j diagonals need them after they are
        // overwritten; the off-diagonal words may be cleared only after both updates.
        const T ak = a[kk], bk = b[kk];
        a[kk] = ak + 2 * ca * a[jk] + ca * ca * a[jj];
        b[kk] = bk + 2 * ca * b[jk] + ca * ca * b[jj];
        a[jj] = a[jj] + 2 * cg * a[jk] + cg * cg * ak;
        b[jj] = b[jj] + 2 * cg * b[jk] + cg * cg * bk;
        a[jk] = 0;
        b[jk] = 0;
        for (std::int32_t i = 1; i <= n; ++i) {
          const T xj = X(i, j), xk = X(i, k);
          X(i, j) = xj + cg * xk;
          X(i, k) = xk + ca * xj;
        }
      }
    }
    for (std::int32_t i = 1; i <= n; ++i) {
      check_diag(i);
      const std::int64_t ii = w(i, i);
      eigv[i - 1] = a[ii] / b[ii];
    }
    bool converged = true;
    for (std::int32_t i = 0; i < n && converged; ++i)
      if (std::fabs(eigv[i] - d[i]) > rtol * d[i]) converged = false;
    if (converged) {
      // Settled eigenvalues are not enough: each pair must also have its coupling below rtol
      // squared. The negated comparisons make a NaN count as not converged.
      const T eps = rtol * rtol;
      for (std::int32_t j = 1; j <= n - 1 && converged; ++j)
        for (std::int32_t k = j + 1; k <= n && converged; ++k) {
          const std::int64_t jj = w(j, j), kk = w(k, k), jk = w(j, k);
          if (!((a[jk] / a[jj]) * (a[jk] / a[kk]) < eps) || !((b[jk] / b[jj]) * (b[jk] / b[kk]) < eps))
            converged = false;
        }
    }
    if (converged) break;
    for (std::int32_t i = 0; i < n; ++i) d[i] = eigv[i];
    // Reaching the sweep limit is no error; the current estimates are scaled and returned.
    if (sweep >= nsmax) break;
  }
  for (std::int32_t j = 1; j <= n; ++j) {
    const T s = std::sqrt(b[w(j, j)]);
    for (std::int32_t i = 1; i <= n; ++i) X(i, j) /= s;
  }
}

// ---------------------------------------------------------------- Sturm check clusters

template <class T>
void scheck(const T* eigv, const T* rtolv, T* bup, T* blo, T* bupc, std::int32_t* neiv, std::int32_t nc,
            std::int32_t& nei, T rtol, T& shift) {
  // Estimates must ascend. Each gets a band of 1 percent to either side, and overlapping bands
  // form a cluster: 100, 101 and 150, all converged, give 99 to 101, 99.99 to 102.01 and 148.5 to
  // 151.5, hence clusters of 2 and 1.
  for (std::int32_t i = 0; i < nc; ++i) {
    bup[i] = eigv[i] * (1 + Consts<T>::band);
    blo[i] = eigv[i] * (1 - Consts<T>::band);
  }
  std::int32_t c = 0;
  for (std::int32_t i = 0; i < nc; ++i)
    if (rtolv[i] < rtol) ++c;
  if (c == 0) throw SolverFailure(FailureKind::NoEigenvalues, 0, 0, 0.0, 0.0, kDouble<T>);
  std::int32_t lm = 0;  // clusters so far, last one is lm-1
  neiv[lm] = 1;
  bupc[lm] = bup[0];
  ++lm;
  for (std::int32_t i = 1; i < c; ++i) {
    if (bup[i - 1] > blo[i]) {
      ++neiv[lm - 1];
      bupc[lm - 1] = bup[i];
    } else {
      neiv[lm] = 1;
      bupc[lm] = bup[i];
      ++lm;
    }
  }
  // Extends the last cluster while the next estimate overlaps it and meets the tolerance, so the
  // shift is not put between the two.
  while (c < nc && bup[c - 1] > blo[c] && rtolv[c] <= rtol) {
    ++c;
    ++neiv[lm - 1];
    bupc[lm - 1] = bup[c - 1];
  }
  // Counts become cumulative, 2 and 3 in the example. They reach c only at the last cluster, so
  // the shift is its upper bound, 151.5, and nei is 3.
  for (std::int32_t i = 1; i < lm; ++i) neiv[i] += neiv[i - 1];
  for (std::int32_t i = 0; i < lm; ++i)
    if (neiv[i] >= c) {
      shift = bupc[i];
      nei = neiv[i];
      return;
    }
}

// ---------------------------------------------------------------- iteration

template <class T, class Idx>
SubspaceResult sspace(T* a, const T* m, const Idx* p, const SubspaceArrays<T>& w, std::int32_t neq,
                      std::int64_t nad, std::int32_t nroot, T rtol, std::int32_t nc, std::int32_t nitem,
                      std::int32_t& ifss, RecordTape<T>& tape) {
  SubspaceResult res;
  const std::int64_t ne = neq;
  auto X = [&](std::int32_t j) { return w.X + static_cast<std::int64_t>(j) * ne; };  // column j, 0-based
  const std::span<T> stiff(a, static_cast<std::size_t>(nad));
  std::int32_t iconv = 0, nite = 0;
  tape.rewind();
  tape.write(stiff);

  // Starting vectors: the mass, unit vectors at the largest mass-to-stiffness
  // ratios, and a pseudo-random component in the last column.
  const std::int32_t nd = neq / nc;
  std::int32_t nmass = 0;
  for (std::int32_t n = 0; n < neq; ++n) {
    X(0)[n] = m[n];
    const T kd = a[at(p, n + 1)];
    w.W[n] = kd > 0 ? m[n] / kd : T(0);
    if (m[n] > 0) ++nmass;
  }
  // With fewer masses than vectors the reduced mass matrix would be singular.
  if (nmass < nc) throw SolverFailure(FailureKind::NcTooLarge, 0, 0, 0.0, 0.0, kDouble<T>);
  for (std::int32_t j = 1; j < nc; ++j) std::fill_n(X(j), neq, T(0));
  std::int32_t b = neq - nd, e = 1;
  // The first scan takes the last of equal ratios up to b, the second only a strictly larger one
  // beyond. Equal ratios thus spread the unit vectors: neq = 100 and nc = 5 give nd = 20 and
  // equations 80, 60, 40, 20.
  for (std::int32_t j = 1; j < nc; ++j) {
    T best = 0;
    for (std::int32_t n = 1; n <= b; ++n)
      if (w.W[n - 1] >= best) {
        best = w.W[n - 1];
        e = n;
      }
    for (std::int32_t n = std::max(b, 1); n <= neq; ++n)
      if (w.W[n - 1] > best) {
        best = w.W[n - 1];
        e = n;
      }
    X(j)[e - 1] = 1;
    w.W[e - 1] = 0;
    b -= nd;
  }
  {
    T x = static_cast<T>(0.5);
    T* last = X(nc - 1);
    for (std::int32_t n = 0; n < neq; ++n) {
      // x becomes the fraction of (pi + x) to the fifth power: 0.5 gives 640.41 and so 0.41. The
      // sequence repeats from run to run, and the power stays below 1300, well inside the integer
      // cast.
      const T s = Consts<T>::pi + x;
      const T s2 = s * s;
      const T t = s * (s2 * s2);
      x = t - static_cast<T>(static_cast<std::int32_t>(t));
      last[n] += x;
    }
  }
  if (neq == 1 && a[0] <= 0)  // the factorisation checks no pivot for one equation
    throw SolverFailure(FailureKind::NonPositivePivot, 1, 0, static_cast<double>(a[0]), 0.0, kDouble<T>);
  decomp_t(a, p, neq, 0);

  // A pass starts with right-hand sides in X: the starting vectors, later M times the current
  // ones. After convergence or the pass limit one more pass runs, which leaves the vectors
  // themselves in X.
  for (;;) {
    ++nite;
    std::int64_t ij = 0;
    for (std::int32_t j = 0; j < nc; ++j) {
      std::copy_n(X(j), neq, w.TT);
      redbak_t(a, w.TT, p, neq);
      // The old X times the solution gives the projected stiffness without a product with K. X(j)
      // may be overwritten only afterwards; later rows use just the columns after j.
      for (std::int32_t i = j; i < nc; ++i) w.AR[ij++] = simd_dot(X(i), w.TT, neq);
      std::copy_n(w.TT, neq, X(j));
    }
    ij = 0;
    for (std::int32_t j = 0; j < nc; ++j) {
      multm(w.TT, m, X(j), neq);
      for (std::int32_t i = j; i < nc; ++i) w.BR[ij++] = simd_dot(X(i), w.TT, neq);
      // M times the vector is the next right-hand side; in the extra pass X has to keep the
      // vectors.
      if (iconv == 0) std::copy_n(w.TT, neq, X(j));
    }
    // W, no longer needed for the ratios, holds the previous sweep's estimates here. AR and BR are
    // destroyed and rebuilt in the next pass.
    jacobi(w.AR, w.BR, w.VEC, w.EIGV, w.W, nc, Consts<T>::jacobi_tol, 12);
    auto Q = [&](std::int32_t i, std::int32_t j) -> T& { return w.VEC[static_cast<std::int64_t>(j) * nc + i]; };
    // The convergence test and residuals take the first nroot entries and the clustering compares
    // neighbours, so the order must ascend and the columns of Q move along.
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (std::int32_t i = 0; i + 1 < nc; ++i)
        if (w.EIGV[i] > w.EIGV[i + 1]) {
          std::swap(w.EIGV[i], w.EIGV[i + 1]);
          for (std::int32_t k = 0; k < nc; ++k) std::swap(Q(k, i), Q(k, i + 1));
          swapped = true;
        }
    }
    for (std::int32_t n = 0; n < neq; ++n) {
      // Row n is buffered because its entries are overwritten while later columns still need them.
      for (std::int32_t k = 0; k < nc; ++k) w.TT[k] = X(k)[n];
      for (std::int32_t j = 0; j < nc; ++j) {
        T s = 0;
        for (std::int32_t k = 0; k < nc; ++k) s += w.TT[k] * Q(k, j);
        X(j)[n] = s;
      }
    }
    for (std::int32_t i = 0; i < nc; ++i) {
      T v = 0;
      for (std::int32_t j = 0; j < nc; ++j) v += Q(i, j) * Q(i, j);
      const T e2 = w.EIGV[i] * w.EIGV[i];
      // The floor keeps the argument of the root from going negative and RTOLV from falling below
      // about 1e-12.
      const T tol = std::max(v - e2, Consts<T>::bound_floor * e2);
      w.RTOLV[i] = std::sqrt(tol / e2);
    }
    if (iconv > 0) break;
    bool done = true;
    // Only the wanted roots are tested; the other nc - nroot may stay unconverged.
    for (std::int32_t i = 0; i < nroot; ++i)
      if (w.RTOLV[i] > rtol) done = false;
    if (done) {
      iconv = 1;
    } else if (nite >= nitem) {
      // State 2 marks the pass limit, and clearing ifss skips the Sturm check. With nitem = 16 the
      // extra pass brings the count to 17.
      iconv = 2;
      ifss = 0;
    }
  }
  res.passes = nite;
  res.state = iconv;

  // Residuals with the unfactorised stiffness.
  tape.rewind();
  tape.read(stiff);
  for (std::int32_t i = 0; i < nroot; ++i) {
    multk_t(w.TT, a, X(i), p, neq);
    const T vnorm = simd_dot(w.TT, w.TT, neq);
    multm(w.W, m, X(i), neq);
    for (std::int32_t n = 0; n < neq; ++n) w.TT[n] -= w.EIGV[i] * w.W[n];
    const T wnorm = simd_dot(w.TT, w.TT, neq);
    // Relative residual: the norm of K x - lambda M x over the norm of K x.
    w.D[i] = std::sqrt(wnorm) / std::sqrt(vnorm);
  }
  // On this return a holds K again; after the Sturm check it holds the factors of the shifted
  // matrix.
  if (ifss == 0) return res;

  // Sturm sequence check: the negative pivots of K - shift M count the
  // eigenvalues below the shift; the caller compares them with the expected
  // count.
  std::vector<std::int32_t> counts(static_cast<std::size_t>(nc));
  std::int32_t nei = 0;
  T shift = 0;
  scheck(w.EIGV, w.RTOLV, w.BUP, w.BLO, w.BUPC, counts.data(), nc, nei, rtol, shift);
  tape.rewind();
  tape.read(stiff);
  // Mass is diagonal, so the shift changes only diagonal words and the profile stays as it is.
  for (std::int32_t n = 1; n <= neq; ++n) a[at(p, n)] -= shift * m[n - 1];
  decomp_t(a, p, neq, 1);
  std::int32_t nsch = 0;
  for (std::int32_t n = 1; n <= neq; ++n)
    if (a[at(p, n)] < 0) ++nsch;
  res.sturm_checked = true;
  res.sturm_count = nsch;
  res.expected_count = nei;
  res.shift = static_cast<double>(shift);
  return res;
}

// Converts a and p in place and does not restore them, so a second call needs fresh arrays.
template <class T, class Idx>
SubspaceResult subspace_main(T* a, Idx* p, const T* mass, const SubspaceArrays<T>& w, std::int32_t neq,
                             std::int64_t nad, std::int32_t nmode, RecordTape<T>& tape) {
  const SubspaceSize sz = subspace_size(nmode, neq);
  // On entry a column runs from its top down and P(j) addresses the diagonal at its end. Reversal
  // puts the diagonal first; column 1 is a single word.
  for (std::int32_t j = 2; j <= neq; ++j) std::reverse(a + p[j - 2], a + p[j - 1]);
  p[neq] = static_cast<Idx>(nad + 1);
  // Runs backwards because each entry comes from the old value before it. Addresses 1, 3, 6 with
  // nad = 6 become 1, 2, 4 and the closing 7, so p needs room for neq + 1 entries.
  for (std::int32_t j = neq; j >= 2; --j) p[j - 1] = p[j - 2] + 1;
  p[0] = 1;
  std::int32_t ifss = 1;
  SubspaceResult res = sspace(a, mass, p, w, neq, nad, sz.p, Consts<T>::rtol, sz.q, 16, ifss, tape);
  // Only the first p values become square roots; any further ones in EIGV stay eigenvalues.
  for (std::int32_t i = 0; i < sz.p; ++i) w.EIGV[i] = std::sqrt(w.EIGV[i]);
  return res;
}

}  // namespace

// A mode count of zero, below zero or above neq asks for all modes. nmode = 10 with neq = 1000
// gives q = min(20, 18, 1000) = 18 and nt = 171 words for each packed triangle.
SubspaceSize subspace_size(std::int32_t nmode, std::int32_t neq) {
  SubspaceSize s;
  s.p = (nmode <= 0 || nmode > neq) ? neq : nmode;
  s.q = std::min({2 * s.p, s.p + 8, neq});
  s.nt = s.q * (s.q + 1) / 2;
  return s;
}

// TT and W serve both as vectors over the equations and as work space over the q iteration
// vectors, hence the larger length.
template <class T>
SubspaceWork<T>::SubspaceWork(std::int32_t nmode, std::int32_t neq) : size(subspace_size(nmode, neq)) {
  const std::size_t q = static_cast<std::size_t>(size.q), n = static_cast<std::size_t>(std::max(neq, 1));
  x.assign(n * q, T(0));
  eigv.assign(q, T(0));
  tt.assign(std::max(n, q), T(0));
  w.assign(std::max(n, q), T(0));
  ar.assign(static_cast<std::size_t>(size.nt), T(0));
  br.assign(static_cast<std::size_t>(size.nt), T(0));
  vec.assign(q * q, T(0));
  d.assign(q, T(0));
  rtolv.assign(q, T(0));
  bup.assign(q, T(0));
  blo.assign(q, T(0));
  bupc.assign(q, T(0));
}
// The pointers are borrowed: they hold only while this object lives and its vectors are not
// resized.
template <class T>
SubspaceArrays<T> SubspaceWork<T>::arrays() {
  return {x.data(), eigv.data(), tt.data(), w.data(), ar.data(), br.data(), vec.data(),
          d.data(), rtolv.data(), bup.data(), blo.data(), bupc.data()};
}
template struct SubspaceWork<float>;
template struct SubspaceWork<double>;

SubspaceResult subspace_modes(const EigenProblem<double, std::int64_t>& k, const SubspaceArrays<double>& w,
                              std::int32_t nmode, RecordTape<double>& scratch) {
  return subspace_main(k.stiffness, k.addresses, k.mass, w, k.neq, k.nad, nmode, scratch);
}
SubspaceResult subspace_modes(const EigenProblem<float, std::int32_t>& k, const SubspaceArrays<float>& w,
                              std::int32_t nmode, RecordTape<float>& scratch) {
  return subspace_main(k.stiffness, k.addresses, k.mass, w, k.neq, k.nad, nmode, scratch);
}
SubspaceResult SSDB_MAIN(double* a, std::int64_t* p, const double* mass, const SubspaceArrays<double>& w,
                         std::int32_t neq, std::int64_t nad, std::int32_t nmode, RecordTape<double>& scratch) {
  return subspace_modes(EigenProblem<double, std::int64_t>{a, p, mass, neq, nad}, w, nmode, scratch);
}
SubspaceResult SSSN_MAIN(float* a, std::int32_t* p, const float* mass, const SubspaceArrays<float>& w,
                         std::int32_t neq, std::int64_t nad, std::int32_t nmode, RecordTape<float>& scratch) {
  return subspace_modes(EigenProblem<float, std::int32_t>{a, p, mass, neq, nad}, w, nmode, scratch);
}
// Enters the iteration directly: K must already be diagonal first with the closing address set,
// and EIGV returns eigenvalues, not their roots.
SubspaceResult SSDB_SSPACE(double* a, const double* mass, const std::int64_t* p, const SubspaceArrays<double>& w,
                           std::int32_t neq, std::int64_t nad, std::int32_t nroot, double rtol, std::int32_t nc,
                           std::int32_t nitem, std::int32_t& ifss, RecordTape<double>& scratch) {
  return sspace(a, mass, p, w, neq, nad, nroot, rtol, nc, nitem, ifss, scratch);
}
SubspaceResult SSSN_SSPACE(float* a, const float* mass, const std::int32_t* p, const SubspaceArrays<float>& w,
                           std::int32_t neq, std::int64_t nad, std::int32_t nroot, float rtol, std::int32_t nc,
                           std::int32_t nitem, std::int32_t& ifss, RecordTape<float>& scratch) {
  return sspace(a, mass, p, w, neq, nad, nroot, rtol, nc, nitem, ifss, scratch);
}
// Overwrites a and b, both packed upper triangles; q is stored by columns and d is work space of n
// words.
void SSDB_JACOBI(double* a, double* b, double* q, double* eigv, double* d, std::int32_t n, double rtol,
                 std::int32_t nsmax) {
  jacobi(a, b, q, eigv, d, n, rtol, nsmax);
}
void SSSN_JACOBI(float* a, float* b, float* q, float* eigv, float* d, std::int32_t n, float rtol,
                 std::int32_t nsmax) {
  jacobi(a, b, q, eigv, d, n, rtol, nsmax);
}
void SSDB_DECOMP(double* a, const std::int64_t* p, std::int32_t neq, std::int32_t ish, int threads) {
  decomp_t(a, p, neq, ish, threads);
}
void SSSN_DECOMP(float* a, const std::int32_t* p, std::int32_t neq, std::int32_t ish, int threads) {
  decomp_t(a, p, neq, ish, threads);
}
// Expects in a the factors left by the decomposition, whereas the product with K below needs the
// unfactorised matrix.
void SSDB_REDBAK(const double* a, double* v, const std::int64_t* p, std::int32_t neq) { redbak_t(a, v, p, neq); }
void SSSN_REDBAK(const float* a, float* v, const std::int32_t* p, std::int32_t neq) { redbak_t(a, v, p, neq); }
void SSDB_MULTM(double* t, const double* m, const double* v, std::int32_t neq) { multm(t, m, v, neq); }
void SSSN_MULTM(float* t, const float* m, const float* v, std::int32_t neq) { multm(t, m, v, neq); }
void SSDB_MULTK(double* t, const double* a, const double* v, const std::int64_t* p, std::int32_t neq) {
  multk_t(t, a, v, p, neq);
}
void SSSN_MULTK(float* t, const float* a, const float* v, const std::int32_t* p, std::int32_t neq) {
  multk_t(t, a, v, p, neq);
}
// counts needs room for nc entries, the case where no bands overlap.
void SSDB_SCHECK(const double* eigv, const double* rtolv, double* bup, double* blo, double* bupc,
                 std::int32_t* counts, std::int32_t nc, std::int32_t& nei, double rtol, double& shift) {
  scheck(eigv, rtolv, bup, blo, bupc, counts, nc, nei, rtol, shift);
}
void SSSN_SCHECK(const float* eigv, const float* rtolv, float* bup, float* blo, float* bupc,
                 std::int32_t* counts, std::int32_t nc, std::int32_t& nei, float rtol, float& shift) {
  scheck(eigv, rtolv, bup, blo, bupc, counts, nc, nei, rtol, shift);
}

}  // namespace solver
