/*
 * Copies the non-zero words of a matrix before it is factorised, then uses that copy to judge the
 * solution the factors give. The copy is cut into blocks of lines, and the same blocks serve as
 * work items for filling it and for forming residuals. An estimate takes the residual of a
 * solution, sends it back through the factors and compares the correction with the solution; a
 * separate scan compares the pivots with the kept diagonal. Both results travel in a SolutionError
 * to the warning functions, where PrecisionWarnings decides whether a run still has something new
 * to say. The copy must be taken before an in-place factorisation overwrites the profile.
 */
#include "solver/core/eqsolve/solution_digits.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/thread_pool.h"

namespace solver {

namespace {

// Profile words per block of lines.
constexpr std::int64_t kBlockWords = std::int64_t{1} << 20;

// Work items 0..n-1 handed out one at a time on `threads` threads (0: the
// suite's setting, never more than there are items), in any order.
template <class F>
void for_each_item(int threads, std::int32_t n, const F& work) {
  // The outer max keeps one thread when n is 0; the job then finds no item and ends.
  const int t = std::max(1, std::min<int>(threads > 0 ? threads : kernel_threads(), n));
  // Relaxed order is enough, because the counter only hands out distinct numbers and publishes no
  // other data. Each thread stops at its first number of n or more.
  std::atomic<std::int32_t> next{0};
  auto job = [&](int) {
    for (std::int32_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < n;) work(b);
  };
  parallel_run(t, job);
}

// take(w) for the words w0 .. w1 - 1 that are not zero in either profile,
// in increasing w; runs of zeros (most of a wide profile) are passed over
// eight words at a time.
template <bool Uns, class T, class Take>
void nonzero_words(const T* up, const T* lo, std::int64_t w0, std::int64_t w1, const Take& take) {
  // lo is read only when Uns is true, so the symmetric form may pass a null second profile. A NaN
  // compares unequal to zero and is therefore kept.
  auto nonzero = [&](std::int64_t w) { return up[w] != 0 || (Uns && lo[w] != 0); };
  std::int64_t w = w0;
  for (; w + 8 <= w1; w += 8) {
    bool any = false;
    for (int q = 0; q < 8; ++q) any |= (up[w + q] != 0) | (Uns && lo[w + q] != 0);
    if (!any) continue;
    for (int q = 0; q < 8; ++q)
      if (nonzero(w + q)) take(w + q);
  }
  // The last zero to seven words, which do not fill a group of eight.
  for (; w < w1; ++w)
    if (nonzero(w)) take(w);
}

}  // namespace

// The lines cut into blocks by their words (`words(j)`), each block filled
// by `line(j, take)`, which calls take(i, K(i, j), K(j, i)) for the kept
// entries of line j in increasing i; the blocks on `threads` threads.
template <class T>
template <class Words, class Line>
void KeptMatrix<T>::fill(std::int32_t neq, bool unsymmetric, const Words& words, const Line& line, int threads) {
  // The copy counts as empty until the last statement sets neq_, so an exception on the way leaves
  // no half-filled matrix in use.
  neq_ = 0;
  unsymmetric_ = unsymmetric;
  nblocks_ = 0;
  std::int64_t held = 0;
  for (std::int32_t j = 1; j <= neq; ++j) {
    // The size is tested before a line is added, so a line is never split and a block can exceed
    // kBlockWords by part of its last line.
    if (nblocks_ == 0 || held >= kBlockWords) {
      // Blocks of an earlier copy are taken over with their buffers; the list grows only when this
      // matrix needs more of them.
      if (static_cast<std::size_t>(nblocks_) == blocks_.size()) blocks_.emplace_back();
      blocks_[static_cast<std::size_t>(nblocks_)].first = j;
      blocks_[static_cast<std::size_t>(nblocks_)].lines = 0;
      ++nblocks_, held = 0;
    }
    ++blocks_[static_cast<std::size_t>(nblocks_ - 1)].lines;
    held += words(j);
  }
  std::atomic<bool> failed{false};
  for_each_item(threads, nblocks_, [&](std::int32_t b) {
    Block& k = blocks_[static_cast<std::size_t>(b)];
    try {
      k.start.resize(static_cast<std::size_t>(k.lines) + 1);
      // clear() keeps the capacity, so refilling with a matrix of similar size needs few or no
      // allocations.
      k.index.clear(), k.value.clear(), k.mirror.clear();
      for (std::int32_t l = 0; l < k.lines; ++l) {
        k.start[static_cast<std::size_t>(l)] = static_cast<std::int32_t>(k.index.size());
        line(k.first + l, [&](std::int32_t i, T a, T m) {
          k.index.push_back(i);
          k.value.push_back(a);
          if (unsymmetric) k.mirror.push_back(m);
        });
      }
      // The closing entry gives the last line its end, so start[l + 1] is valid for every line of
      // the block.
      k.start[static_cast<std::size_t>(k.lines)] = static_cast<std::int32_t>(k.index.size());
    } catch (const std::bad_alloc&) {
      // The exception is held inside the work item and only noted; the calling thread throws it
      // again after the hand-out.
      failed = true;
    }
  });
  if (failed) throw std::bad_alloc();
  // Each line's block, and how far the lines reach: the largest i of lines
  // 1..j and the smallest of lines j..NEQ (each line holds its diagonal).
  const std::size_t un = static_cast<std::size_t>(neq);
  block_of_.resize(un), reach_before_.resize(un), reach_after_.resize(un);
  std::int32_t most = 0;
  for (std::int32_t b = 0; b < nblocks_; ++b) {
    const Block& k = blocks_[static_cast<std::size_t>(b)];
    for (std::int32_t l = 0; l < k.lines; ++l) {
      const std::size_t j = static_cast<std::size_t>(k.first + l - 1);
      block_of_[j] = b;
      // Entries of a line are in increasing i, so its last one is its largest. Reading it relies
      // on the line not being empty, which the kept diagonal ensures.
      most = std::max(most, k.index[static_cast<std::size_t>(k.start[static_cast<std::size_t>(l) + 1] - 1)]);
      reach_before_[j] = most;
      reach_after_[j] = k.index[static_cast<std::size_t>(k.start[static_cast<std::size_t>(l)])];
    }
  }
  // Running minimum from the end: smallest entries 1, 1, 3, 2 of four lines become 1, 1, 2, 2.
  // Both reach arrays are thus non-decreasing, which the binary searches in residual need.
  for (std::size_t j = un; j-- > 1;) reach_after_[j - 1] = std::min(reach_after_[j - 1], reach_after_[j]);
  neq_ = neq;
}

// Returns with an empty copy for a diagonal form or a view without its words or addresses; callers
// see this as equations() == 0.
template <class T>
void KeptMatrix<T>::assign(const Skyline<const T>& k, int threads) {
  clear();
  if (k.neq <= 0 || k.form == SkylineForm::diagonal || k.upper == nullptr || k.maxa == nullptr) return;
  const bool uns = k.form == SkylineForm::unsymmetric;
  if (uns && k.lower == nullptr) return;
  auto words = [&](std::int32_t j) { return k.maxa[j - 1] - (j > 1 ? k.maxa[j - 2] : 0); };
  // Column j from its top row down to the diagonal; a word is kept when it
  // is not zero in either profile, the diagonal always.
  auto column = [&]<bool Uns>(std::int32_t j, auto&& take) {
    // With diagonal addresses 1, 3, 6, column 3 has lo = 3 and hi = 6, so its top row is 3 - 3 + 1
    // = 1. Words 3 and 4 are rows 1 and 2, and word 5 is the diagonal.
    const std::int64_t lo = j > 1 ? k.maxa[j - 2] : 0, hi = k.maxa[j - 1];
    const std::int64_t top = j - (hi - lo) + 1;
    nonzero_words<Uns>(k.upper, k.lower, lo, hi - 1, [&](std::int64_t w) {
      take(static_cast<std::int32_t>(top + (w - lo)), k.upper[w], Uns ? k.lower[w] : k.upper[w]);
    });
    // The diagonal is taken outside the zero scan so that it is kept even when it is zero; fill,
    // diagonal and set_diagonal count on finding it.
    take(j, k.upper[hi - 1], Uns ? k.lower[hi - 1] : k.upper[hi - 1]);
  };
  if (uns)
    fill(k.neq, true, words, [&](std::int32_t j, auto&& take) { column.template operator()<true>(j, take); }, threads);
  else
    fill(k.neq, false, words, [&](std::int32_t j, auto&& take) { column.template operator()<false>(j, take); }, threads);
}

// Each band word is passed as both K(i, j) and K(j, i), since the band is symmetric. Here the
// diagonal is the first entry of a line, not the last as in a skyline column.
template <class T>
void KeptMatrix<T>::assign_band(std::int32_t neq, std::int32_t mband, const T* band, int threads) {
  clear();
  if (neq <= 0 || mband <= 0 || band == nullptr) return;
  // The last rows are cut at the matrix edge: with NEQ 5 and MBAND 3, row 4 has min(3, 2) = 2
  // words, and the word beyond them is not read.
  auto words = [&](std::int32_t n) { return std::int64_t{std::min(mband, neq - n + 1)}; };
  auto row = [&](std::int32_t n, auto&& take) {
    const T* w = band + static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(mband);
    take(n, w[0], w[0]);
    nonzero_words<false>(w, w, 1, words(n), [&](std::int64_t k) { take(n + static_cast<std::int32_t>(k), w[k], w[k]); });
  };
  fill(neq, false, words, row, threads);
}

// The pointer from `row` is used only until the next row is asked for, so one buffer can serve all
// rows.
template <class T>
void KeptMatrix<T>::assign_band(std::int32_t neq, std::int32_t mband, const std::function<const T*(std::int32_t n)>& row) {
  clear();
  if (neq <= 0 || mband <= 0) return;
  auto words = [&](std::int32_t n) { return std::int64_t{std::min(mband, neq - n + 1)}; };
  // One thread: the rows are read in order.
  auto line = [&](std::int32_t n, auto&& take) {
    const T* w = row(n);
    take(n, w[0], w[0]);
    nonzero_words<false>(w, w, 1, words(n), [&](std::int64_t k) { take(n + static_cast<std::int32_t>(k), w[k], w[k]); });
  };
  fill(neq, false, words, line, 1);
}

// An equation outside 1..NEQ is ignored. Only `value` changes, not the mirror word; that suffices
// because residual and diagonal both take the diagonal from `value`.
template <class T>
void KeptMatrix<T>::set_diagonal(std::int32_t j, T value) {
  if (j < 1 || j > neq_) return;
  Block& k = blocks_[static_cast<std::size_t>(block_of_[static_cast<std::size_t>(j - 1)])];
  const std::size_t l = static_cast<std::size_t>(j - k.first);
  for (std::int32_t e = k.start[l]; e < k.start[l + 1]; ++e)
    if (k.index[static_cast<std::size_t>(e)] == j) k.value[static_cast<std::size_t>(e)] = value;
}

// Finds the entry by bisection within the line, as its place depends on whether the line came from
// a column or a band row.
template <class T>
T KeptMatrix<T>::diagonal(std::int32_t j) const {
  if (j < 1 || j > neq_) return T(0);
  const Block& k = blocks_[static_cast<std::size_t>(block_of_[static_cast<std::size_t>(j - 1)])];
  const std::size_t l = static_cast<std::size_t>(j - k.first);
  const auto first = k.index.begin() + k.start[l], last = k.index.begin() + k.start[l + 1];
  const auto at = std::lower_bound(first, last, j);
  return at != last && *at == j ? k.value[static_cast<std::size_t>(at - k.index.begin())] : T(0);
}

// Each kept word pair of line j serves two rows: K(i, j) u(j) goes to row i and K(j, i) u(i) to
// row j. Work is split by rows, and a block writes only its own rows of y and r, so no locking is
// needed and r does not depend on which thread took the block.
template <class T>
void KeptMatrix<T>::residual(const T* f, const T* u, double* r, int threads) const {
  // Products of two floats are exact in double; double words are summed in
  // the 64-bit significand of long double.
  using Wide = std::conditional_t<std::is_same_v<T, float>, double, long double>;
  if (neq_ == 0) return;
  std::vector<Wide> y(static_cast<std::size_t>(neq_));
  // The rows of block b (its lines' numbers): each row takes the words of
  // the lines that reach it in line order, as one pass down the lines
  // would: row i of line j is subtracted from it at line j, and row j's own
  // line sum (its diagonal last) at line j.
  auto rows = [&](std::int32_t b) {
    const Block& rb = blocks_[static_cast<std::size_t>(b)];
    const std::int32_t r0 = rb.first, r1 = rb.first + rb.lines;
    for (std::int32_t i = r0; i < r1; ++i) y[static_cast<std::size_t>(i - 1)] = f[i - 1];
    const auto before = reach_before_.begin(), after = reach_after_.begin();
    // Lines before jfirst end above row r0 and lines after jlast start at r1 or below, so neither
    // can touch these rows. For a tridiagonal matrix of 6 equations and rows 3..4, the largest
    // entries 1..6 give jfirst = 3 and the smallest entries 1, 1, 2, 3, 4, 5 give jlast = 5.
    const std::int32_t jfirst = static_cast<std::int32_t>(std::lower_bound(before, before + neq_, r0) - before) + 1;
    const std::int32_t jlast = static_cast<std::int32_t>(std::lower_bound(after, after + neq_, r1) - after);
    for (std::int32_t j = jfirst; j <= jlast; ++j) {
      const Block& k = blocks_[static_cast<std::size_t>(block_of_[static_cast<std::size_t>(j - 1)])];
      const std::size_t l = static_cast<std::size_t>(j - k.first);
      const std::size_t e0 = static_cast<std::size_t>(k.start[l]), e1 = static_cast<std::size_t>(k.start[l + 1]);
      const Wide uj = u[j - 1];
      // A line of this block gives its full line sum to row j, including words whose i lies in
      // another block; K(i, j) is applied only to rows of this block, as the other block handles
      // its own.
      if (j >= r0 && j < r1) {
        Wide s = 0;
        for (std::size_t e = e0; e < e1; ++e) {
          const std::int32_t i = k.index[e];
          const Wide a = k.value[e];
          if (i == j) {
            // The diagonal belongs to one row only, so it is counted once and its mirror is not
            // used.
            s += a * uj;
            continue;
          }
          if (i >= r0 && i < r1) y[static_cast<std::size_t>(i - 1)] -= a * uj;
          s += (unsymmetric_ ? static_cast<Wide>(k.mirror[e]) : a) * static_cast<Wide>(u[i - 1]);
        }
        y[static_cast<std::size_t>(j - 1)] -= s;
        continue;
      }
      // The reach arrays bound ranges of lines, not single ones, so a line between jfirst and
      // jlast may still miss these rows.
      if (k.index[e1 - 1] < r0 || k.index[e0] >= r1) continue;
      const auto first = k.index.begin() + static_cast<std::ptrdiff_t>(e0);
      for (std::size_t e = static_cast<std::size_t>(std::lower_bound(first, k.index.begin() + static_cast<std::ptrdiff_t>(e1), r0) -
                                                    k.index.begin());
           e < e1 && k.index[e] < r1; ++e)
        y[static_cast<std::size_t>(k.index[e] - 1)] -= static_cast<Wide>(k.value[e]) * uj;
    }
    for (std::int32_t i = r0; i < r1; ++i) r[i - 1] = static_cast<double>(y[static_cast<std::size_t>(i - 1)]);
  };
  for_each_item(threads, nblocks_, rows);
}

// The member templates are defined in this source file, so other sources can link only against the
// two types instantiated here.
template class KeptMatrix<float>;
template class KeptMatrix<double>;

// An empty result (equation 0) means that no estimate was possible, including a `kinds` list of
// the wrong length. A result of zero error carries equation 1, so that estimated() still holds.
template <class T>
SolutionError solution_error(const KeptMatrix<T>& k, const T* f, const T* u, const std::function<void(T* v)>& solve,
                             FreedomKinds kinds, int threads) {
  const std::int32_t n = k.equations();
  if (n == 0 || (!kinds.empty() && kinds.size() != static_cast<std::size_t>(n))) return {};
  const std::size_t un = static_cast<std::size_t>(n);
  auto kind = [&](std::size_t i) -> std::size_t { return kinds.empty() ? 1 : kinds[i]; };
  // At least two kinds, so that the default kind 1 has a norm even when `kinds` is empty or holds
  // only zeros.
  std::size_t nkinds = 2;
  for (const std::uint8_t c : kinds) nkinds = std::max<std::size_t>(nkinds, std::size_t{c} + 1);
  std::vector<double> unorm(nkinds, 0.0);
  for (std::size_t i = 0; i < un; ++i) {
    if (!std::isfinite(u[i])) return {};
    double& m = unorm[kind(i)];
    m = std::max(m, std::fabs(static_cast<double>(u[i])));
  }
  bool any = false;
  // Starts at kind 1: a solution that is non-zero only in left-out freedoms gives no norm to
  // divide by.
  for (std::size_t c = 1; c < nkinds; ++c) any = any || unorm[c] > 0;
  if (!any) return {};
  std::vector<double> r(un);
  k.residual(f, u, r.data(), threads);
  double rnorm = 0;
  for (const double v : r) rnorm = std::max(rnorm, std::fabs(v));
  if (!std::isfinite(rnorm)) return {};
  if (rnorm == 0) return {0.0, 1};
  // d = K^-1 r with the factors, r scaled by a power of two first so that
  // its rounding to the factors' precision neither underflows nor
  // overflows (the scaling is exact and undone on d).
  int e = 0;
  // For rnorm = 6 = 0.75 * 2^3, e is 3 and the largest scaled word is 0.75. The factor 2^3 comes
  // back in the ldexp on the correction below.
  std::frexp(rnorm, &e);
  std::vector<T> d(un);
  for (std::size_t i = 0; i < un; ++i) d[i] = static_cast<T>(std::ldexp(r[i], -e));
  solve(d.data());
  SolutionError out;
  for (std::size_t i = 0; i < un; ++i) {
    const double a = std::fabs(static_cast<double>(d[i]));
    // Tested before the kind, so a non-finite correction in a left-out freedom also makes the
    // error infinite.
    if (!std::isfinite(a)) return {HUGE_VAL, static_cast<std::int32_t>(i + 1)};
    const std::size_t c = kind(i);
    // A kind whose solution words are all zero has no scale for a relative error and would divide
    // by zero.
    if (c == 0 || unorm[c] == 0) continue;
    const double rel = std::ldexp(a, e) / unorm[c];
    // The strict comparison keeps the lowest equation number when several share the largest error.
    if (rel > out.relative) out.relative = rel, out.equation = static_cast<std::int32_t>(i + 1);
  }
  if (out.equation == 0) return {0.0, 1};
  return out;
}

template SolutionError solution_error(const KeptMatrix<float>&, const float*, const float*,
                                      const std::function<void(float*)>&, FreedomKinds, int);
template SolutionError solution_error(const KeptMatrix<double>&, const double*, const double*,
                                      const std::function<void(double*)>&, FreedomKinds, int);

namespace {

// `solve` works in place, so the load is copied and f stays intact for the residual. The factors
// must be those of the kept matrix; only the equation counts are compared.
template <class T>
SolutionError skyline_error(const KeptMatrix<T>& k, const Skyline<const T>& factors, const T* f, FreedomKinds kinds,
                            int threads) {
  if (k.empty() || k.equations() != factors.neq) return {};
  std::vector<T> u(f, f + factors.neq);
  solve(factors, u.data(), threads);
  // T is given explicitly because it cannot be deduced from a lambda for the std::function
  // parameter.
  return solution_error<T>(k, f, u.data(), [&](T* v) { solve(factors, v, threads); }, kinds, threads);
}

}  // namespace

SolutionError solution_error(const KeptMatrix<float>& k, const Skyline<const float>& factors, const float* f,
                             FreedomKinds kinds, int threads) {
  return skyline_error(k, factors, f, kinds, threads);
}
SolutionError solution_error(const KeptMatrix<double>& k, const Skyline<const double>& factors, const double* f,
                             FreedomKinds kinds, int threads) {
  return skyline_error(k, factors, f, kinds, threads);
}

// The search ranks pivots by their size relative to the kept diagonal, not by absolute size, and
// returns the lowest equation on a tie.
template <class T>
std::int32_t rounding_level_pivot(const KeptMatrix<T>& k, const std::function<T(std::int32_t j)>& pivot,
                                  FreedomKinds kinds) {
  if (!kinds.empty() && kinds.size() != static_cast<std::size_t>(k.equations())) return 0;
  // In single precision this is 64 * 2^-23, about 7.6E-6: with a diagonal of 1000, a pivot of
  // 0.005 counts as rounding level and one of 0.01 does not.
  const double unit = kPivotRounding * std::numeric_limits<T>::epsilon();
  std::int32_t at = 0;
  double smallest = HUGE_VAL;
  for (std::int32_t j = 1; j <= k.equations(); ++j) {
    if (!kinds.empty() && kinds[static_cast<std::size_t>(j - 1)] == 0) continue;
    const double p = std::fabs(static_cast<double>(pivot(j))), d = std::fabs(static_cast<double>(k.diagonal(j)));
    // A zero pivot always goes on; a NaN pivot fails the comparison and is passed over.
    if (!(p <= unit * d) && p != 0) continue;
    const double ratio = d > 0 ? p / d : 0.0;
    if (ratio < smallest) smallest = ratio, at = j;
  }
  return at;
}

template std::int32_t rounding_level_pivot(const KeptMatrix<float>&, const std::function<float(std::int32_t)>&,
                                           FreedomKinds);
template std::int32_t rounding_level_pivot(const KeptMatrix<double>&, const std::function<double(std::int32_t)>&,
                                           FreedomKinds);

namespace {

// maxa holds 1-based addresses, so the pivot of equation j is word maxa[j - 1] - 1 of the factored
// upper profile.
template <class T>
std::int32_t skyline_pivot(const KeptMatrix<T>& k, const Skyline<const T>& factors, FreedomKinds kinds) {
  if (factors.form == SkylineForm::diagonal || factors.maxa == nullptr || k.equations() != factors.neq) return 0;
  return rounding_level_pivot<T>(k, [&](std::int32_t j) { return factors.upper[factors.maxa[j - 1] - 1]; }, kinds);
}

}  // namespace

std::int32_t rounding_level_pivot(const KeptMatrix<float>& k, const Skyline<const float>& factors,
                                  FreedomKinds kinds) {
  return skyline_pivot(k, factors, kinds);
}
std::int32_t rounding_level_pivot(const KeptMatrix<double>& k, const Skyline<const double>& factors,
                                  FreedomKinds kinds) {
  return skyline_pivot(k, factors, kinds);
}

// No digit is left above an error of 0.1, so a single-precision estimate has to exceed about 0.1 *
// 2^29 = 5.4E7. An estimate of 1000 scales to 1.9E-6, which leaves 5 digits and points to
// precision, not supports.
bool may_lack_supports(const SolutionError& e, bool double_precision) {
  if (e.pivot > 0) return true;
  if (!e.estimated()) return false;
  return digits_kept(double_precision ? e.relative : std::ldexp(e.relative, -29)) == 0;
}

// An error of 0.004 gives -log10 = 2.4 and so 2 digits; 0.02 gives 1.7 and so 1. A zero error
// gives 99, as its logarithm is not finite.
int digits_kept(double relative) {
  if (!(relative < 1)) return 0;  // an error of 1 or more, or not a number
  if (relative <= 0) return 99;
  return static_cast<int>(std::floor(-std::log10(relative)));
}

bool keeps_too_few_digits(const SolutionError& e) { return e.estimated() && digits_kept(e.relative) < kDigitsWanted; }

std::string precision_warning(std::string_view step, std::int32_t NCL, const SolutionError& e, const ErrorPlace& at,
                              bool double_precision, const ErrorPlace* support) {
  std::string t = " WARNING: " + std::string(step);
  // The I1 field has room for one digit, so the count is capped at 9; digits_kept can return up to
  // 99.
  t += fio::iwrite("(1X,I8,' KEEPS ABOUT ',I1,' SIGNIFICANT DIGITS')", NCL, std::min(digits_kept(e.relative), 9));
  t += '\n';
  // The cap turns an infinite error into a number that the E12.5 field can show.
  t += fio::iwrite("(' ESTIMATED RELATIVE ERROR OF ITS SOLUTION',E12.5)", std::min(e.relative, 1.0E30));
  t += '\n';
  if (at.node > 0)
    t += fio::iwrite("(' LARGEST AT NODE ',I8,' FREEDOM ',I2,' (EQUATION ',I8,')')", at.node, at.freedom, e.equation);
  else
    t += fio::iwrite("(' LARGEST AT EQUATION ',I8)", e.equation);
  if (support != nullptr) {
    t += '\n';
    if (support->node > 0)
      t += fio::iwrite("(' THE MODEL MAY LACK SUPPORTS AT NODE ',I8,' FREEDOM ',I2)", support->node, support->freedom);
    else
      t += fio::iwrite("(' THE MODEL MAY LACK SUPPORTS AT EQUATION ',I8)", e.pivot > 0 ? e.pivot : e.equation);
  } else if (!double_precision) {
    t += "\n DOUBLE PRECISION (CARD 1.1, THIRD VALUE 1) KEEPS MORE";
  }
  return t;
}

// Warnings become rarer as the run goes on: errors of 0.02, 0.05 and 0.5 give a warning at 1
// digit, silence, then a warning at 0 digits, after which only the supports can still be named.
// `locate` is called only when a warning is due.
std::string PrecisionWarnings::due(std::string_view step, std::int32_t NCL, const SolutionError& e,
                                   bool double_precision, const std::function<ErrorPlace(std::int32_t eq)>& locate) {
  const bool supports = !supports_ && may_lack_supports(e, double_precision);
  const bool digits = keeps_too_few_digits(e) && digits_kept(e.relative) < digits_;
  if (!supports && !digits) return {};
  // Also lowered when the supports are the reason for the warning, because that text states the
  // digits too and they should not be announced twice.
  if (keeps_too_few_digits(e)) digits_ = std::min(digits_, digits_kept(e.relative));
  if (!supports) return precision_warning(step, NCL, e, locate(e.equation), double_precision);
  supports_ = true;
  // A pivot at rounding level names the place of the missing support; without one the equation of
  // the largest error stands in for it.
  const ErrorPlace place = locate(e.pivot > 0 ? e.pivot : e.equation);
  return precision_warning(step, NCL, e, locate(e.equation), double_precision, &place);
}

}  // namespace solver
