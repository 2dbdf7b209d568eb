#include "solver/core/eqsolve/solution_digits.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "runtime/fio/fio.h"

namespace solver {

namespace {

// Lines of a matrix counted first, then filled: the copy takes no more than
// its words. `line(j, take)` calls take(i, K(i, j), K(j, i)) for the kept
// entries of line j in a fixed order.
template <class T, class Line>
void fill_lines(std::int32_t neq, bool mirror, const Line& line, std::vector<std::int64_t>& start,
                std::vector<std::int32_t>& index, std::vector<T>& value, std::vector<T>& mirrored) {
  std::int64_t count = 0;
  for (std::int32_t j = 1; j <= neq; ++j) line(j, [&](std::int32_t, T, T) { ++count; });
  start.resize(static_cast<std::size_t>(neq) + 1);
  index.reserve(static_cast<std::size_t>(count));
  value.reserve(static_cast<std::size_t>(count));
  if (mirror) mirrored.reserve(static_cast<std::size_t>(count));
  for (std::int32_t j = 1; j <= neq; ++j) {
    start[static_cast<std::size_t>(j - 1)] = static_cast<std::int64_t>(index.size());
    line(j, [&](std::int32_t i, T a, T b) {
      index.push_back(i);
      value.push_back(a);
      if (mirror) mirrored.push_back(b);
    });
  }
  start[static_cast<std::size_t>(neq)] = static_cast<std::int64_t>(index.size());
}

}  // namespace

template <class T>
KeptMatrix<T>::KeptMatrix(const Skyline<const T>& k) {
  if (k.neq <= 0 || k.form == SkylineForm::diagonal || k.upper == nullptr || k.maxa == nullptr) return;
  const bool uns = k.form == SkylineForm::unsymmetric;
  if (uns && k.lower == nullptr) return;
  // Column j from its top row down to the diagonal; a word is kept when it
  // is not zero in either profile, the diagonal always.
  auto column = [&](std::int32_t j, auto&& take) {
    const std::int64_t lo = j > 1 ? k.maxa[j - 2] : 0, hi = k.maxa[j - 1];
    const std::int64_t top = j - (hi - lo) + 1;
    for (std::int64_t w = lo; w < hi; ++w) {
      const T a = k.upper[w], b = uns ? k.lower[w] : a;
      if (w == hi - 1 || a != 0 || b != 0) take(static_cast<std::int32_t>(top + (w - lo)), a, b);
    }
  };
  neq_ = k.neq;
  unsymmetric_ = uns;
  fill_lines<T>(neq_, uns, column, start_, index_, value_, mirror_);
}

template <class T>
KeptMatrix<T> KeptMatrix<T>::band(std::int32_t neq, std::int32_t mband, const std::function<const T*(std::int32_t n)>& row) {
  KeptMatrix m;
  if (neq <= 0 || mband <= 0) return m;
  auto line = [&](std::int32_t n, auto&& take) {
    const T* w = row(n);
    const std::int32_t last = std::min(mband, neq - n + 1);
    for (std::int32_t k = 1; k <= last; ++k)
      if (k == 1 || w[k - 1] != 0) take(n + k - 1, w[k - 1], w[k - 1]);
  };
  m.neq_ = neq;
  fill_lines<T>(neq, false, line, m.start_, m.index_, m.value_, m.mirror_);
  return m;
}

template <class T>
void KeptMatrix<T>::set_diagonal(std::int32_t j, T value) {
  if (j < 1 || j > neq_) return;
  for (std::int64_t e = start_[static_cast<std::size_t>(j - 1)]; e < start_[static_cast<std::size_t>(j)]; ++e)
    if (index_[static_cast<std::size_t>(e)] == j) value_[static_cast<std::size_t>(e)] = value;
}

template <class T>
void KeptMatrix<T>::residual(const T* f, const T* u, double* r) const {
  // Products of two floats are exact in double; double words are summed in
  // the 64-bit significand of long double.
  using Wide = std::conditional_t<std::is_same_v<T, float>, double, long double>;
  std::vector<Wide> y(static_cast<std::size_t>(neq_));
  for (std::int32_t j = 1; j <= neq_; ++j) y[static_cast<std::size_t>(j - 1)] = f[j - 1];
  for (std::int32_t j = 1; j <= neq_; ++j) {
    const Wide uj = u[j - 1];
    Wide s = 0;
    for (std::int64_t e = start_[static_cast<std::size_t>(j - 1)]; e < start_[static_cast<std::size_t>(j)]; ++e) {
      const std::size_t ue = static_cast<std::size_t>(e);
      const std::int32_t i = index_[ue];
      const Wide a = value_[ue];
      if (i == j) {
        s += a * uj;
        continue;
      }
      y[static_cast<std::size_t>(i - 1)] -= a * uj;
      s += (unsymmetric_ ? static_cast<Wide>(mirror_[ue]) : a) * static_cast<Wide>(u[i - 1]);
    }
    y[static_cast<std::size_t>(j - 1)] -= s;
  }
  for (std::int32_t j = 0; j < neq_; ++j) r[j] = static_cast<double>(y[static_cast<std::size_t>(j)]);
}

template class KeptMatrix<float>;
template class KeptMatrix<double>;

template <class T>
SolutionError solution_error(const KeptMatrix<T>& k, const T* f, const T* u, const std::function<void(T* v)>& solve,
                             FreedomKinds kinds) {
  const std::int32_t n = k.equations();
  if (n == 0 || (!kinds.empty() && kinds.size() != static_cast<std::size_t>(n))) return {};
  const std::size_t un = static_cast<std::size_t>(n);
  auto kind = [&](std::size_t i) -> std::size_t { return kinds.empty() ? 1 : kinds[i]; };
  std::size_t nkinds = 2;
  for (const std::uint8_t c : kinds) nkinds = std::max<std::size_t>(nkinds, std::size_t{c} + 1);
  std::vector<double> unorm(nkinds, 0.0);
  for (std::size_t i = 0; i < un; ++i) {
    if (!std::isfinite(u[i])) return {};
    double& m = unorm[kind(i)];
    m = std::max(m, std::fabs(static_cast<double>(u[i])));
  }
  bool any = false;
  for (std::size_t c = 1; c < nkinds; ++c) any = any || unorm[c] > 0;
  if (!any) return {};
  std::vector<double> r(un);
  k.residual(f, u, r.data());
  double rnorm = 0;
  for (const double v : r) rnorm = std::max(rnorm, std::fabs(v));
  if (!std::isfinite(rnorm)) return {};
  if (rnorm == 0) return {0.0, 1};
  // d = K^-1 r with the factors, r scaled by a power of two first so that
  // its rounding to the factors' precision neither underflows nor
  // overflows (the scaling is exact and undone on d).
  int e = 0;
  std::frexp(rnorm, &e);
  std::vector<T> d(un);
  for (std::size_t i = 0; i < un; ++i) d[i] = static_cast<T>(std::ldexp(r[i], -e));
  solve(d.data());
  SolutionError out;
  for (std::size_t i = 0; i < un; ++i) {
    const double a = std::fabs(static_cast<double>(d[i]));
    if (!std::isfinite(a)) return {HUGE_VAL, static_cast<std::int32_t>(i + 1)};
    const std::size_t c = kind(i);
    if (c == 0 || unorm[c] == 0) continue;
    const double rel = std::ldexp(a, e) / unorm[c];
    if (rel > out.relative) out.relative = rel, out.equation = static_cast<std::int32_t>(i + 1);
  }
  if (out.equation == 0) return {0.0, 1};
  return out;
}

template SolutionError solution_error(const KeptMatrix<float>&, const float*, const float*,
                                      const std::function<void(float*)>&, FreedomKinds);
template SolutionError solution_error(const KeptMatrix<double>&, const double*, const double*,
                                      const std::function<void(double*)>&, FreedomKinds);

namespace {

template <class T>
SolutionError skyline_error(const KeptMatrix<T>& k, const Skyline<const T>& factors, const T* f, FreedomKinds kinds,
                            int threads) {
  if (k.empty() || k.equations() != factors.neq) return {};
  std::vector<T> u(f, f + factors.neq);
  solve(factors, u.data(), threads);
  return solution_error<T>(k, f, u.data(), [&](T* v) { solve(factors, v, threads); }, kinds);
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

int digits_kept(double relative) {
  if (!(relative < 1)) return 0;  // an error of 1 or more, or not a number
  if (relative <= 0) return 99;
  return static_cast<int>(std::floor(-std::log10(relative)));
}

bool keeps_too_few_digits(const SolutionError& e) { return e.estimated() && digits_kept(e.relative) < kDigitsWanted; }

std::string precision_warning(std::string_view step, std::int32_t NCL, const SolutionError& e, const ErrorPlace& at,
                              bool double_precision) {
  std::string t = " WARNING: " + std::string(step);
  t += fio::iwrite("(1X,I8,' KEEPS ABOUT ',I1,' SIGNIFICANT DIGITS')", NCL, std::min(digits_kept(e.relative), 9));
  t += '\n';
  t += fio::iwrite("(' ESTIMATED RELATIVE ERROR OF ITS SOLUTION',E12.5)", std::min(e.relative, 1.0E30));
  t += '\n';
  if (at.node > 0)
    t += fio::iwrite("(' LARGEST AT NODE ',I8,' FREEDOM ',I2,' (EQUATION ',I8,')')", at.node, at.freedom, e.equation);
  else
    t += fio::iwrite("(' LARGEST AT EQUATION ',I8)", e.equation);
  if (!double_precision) t += "\n DOUBLE PRECISION (CARD 1.1, THIRD VALUE 1) KEEPS MORE";
  return t;
}

}  // namespace solver
