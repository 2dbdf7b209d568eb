#include "solver/core/eqsolve/determinant_search.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "solver/core/eqsolve/array_utils.h"
#include "solver/core/eqsolve/column_pipeline.h"
#include "solver/core/eqsolve/simd.h"

namespace solver {

namespace {

const double kTwo166 = std::ldexp(1.0, 166);  // 9.353610478917779E49

// The reduction of one attempt on the threads of a column pipeline. Each
// entry (k, n) gets, once, the product of the multipliers of column k with
// the reduced words of column n above row k: the right-looking form (row k,
// when finished, reduces its entries in the following mband - 1 columns)
// gives every word the same product of the same words, so the left-looking
// columns here, each in the order of the plain loop, give the same bits on
// any thread count.
struct BandShared {
  double* a;
  const std::int64_t* p;
  std::int32_t mband;
  ColumnPipeline cp;
};

template <class C>
GRUV_INLINE void band_columns(BandShared& sh) {
  double* const a = sh.a;
  const std::int64_t* const p = sh.p;
  // rows of column n within the band, below its top row: the words of rows
  // n-1, n-2, ... of column n are P(n)+1, P(n)+2, ...
  auto reduce = [&](std::int32_t n, std::int32_t klo, std::int32_t khi, ColumnWait& need) GRUV_INLINE_LAMBDA {
    const std::int64_t pn = p[n - 1], ku = p[n] - 1;
    if (n < 2 || ku < pn + 1) return;
    const std::int32_t top = static_cast<std::int32_t>(n - (ku - pn));
    const std::int32_t kend = std::min(khi, n);
    for (std::int32_t k = std::max({top + 1, n - sh.mband + 1, klo}); k < kend; ++k) {
      const std::int64_t w = pn + (n - k);           // 1-based word of (k, n)
      const std::int64_t h = p[n] - w - 1;           // words of column n above row k
      const std::int64_t len = p[k] - p[k - 1] - 1;  // multipliers of column k
      if (h > 0 && len > 0) {
        need(k);
        a[w - 1] -= simd::dot<C>(a + p[k - 1], a + w, std::min(h, len));
      }
    }
  };
  auto finish = [&](std::int32_t n, ColumnWait& need) GRUV_INLINE_LAMBDA {
    const std::int64_t pn = p[n - 1];
    const std::int64_t kl = pn + 1, ku = p[n] - 1;
    if (n < 2 || ku < kl) return true;
    need(n - 1);  // the pivots of the rows above
    double c = 0;
    for (std::int64_t kk = kl; kk <= ku; ++kk) {
      const std::int64_t k = n - (kk - pn);
      const double bb = a[kk - 1] / a[p[k - 1] - 1];
      if (!(std::fabs(bb) < 1.0e7)) {
        sh.cp.fail(n, [] {});
        return false;
      }
      c = simd::madd<C::fma>(bb, a[kk - 1], c);
      a[kk - 1] = bb;
    }
    a[pn - 1] -= c;
    if (a[pn - 1] != 0) return true;
    sh.cp.fail(n, [] {});
    return false;
  };
  pipeline_work(sh.cp, reduce, finish);
}

// A = ASAVE - s M
template <class C>
GRUV_INLINE void shifted_copy(double* a, const double* b, const std::int64_t* p, std::int32_t neq, std::int64_t nwk,
                              std::int64_t nwm, double s, const double* asave) {
  std::copy_n(asave, nwk, a);
  if (nwm == neq) {
    for (std::int32_t i = 1; i <= neq; ++i) a[p[i - 1] - 1] = simd::madd<C::fma>(-s, b[i - 1], a[p[i - 1] - 1]);
  } else {
    for (std::int64_t i = 0; i < nwm; ++i) a[i] = simd::madd<C::fma>(-s, b[i], a[i]);
  }
}

// One factorisation attempt of K - s M; false when a multiplier reaches 1.0E7
// (or is not a number) or a reduced pivot is exactly 0.
bool factor_attempt(double* a, const double* b, const std::int64_t* p, std::int32_t neq, std::int32_t mband,
                    std::int64_t nwk, std::int64_t nwm, double s, const double* asave, int threads) {
  const simd::Isa isa = simd::isa();
  simd::run(isa, [&](auto c) GRUV_INLINE_LAMBDA { shifted_copy<decltype(c)>(a, b, p, neq, nwk, nwm, s, asave); });
  if (nwk == neq) return true;
  if (a[0] == 0) a[0] = 1.0e-8;
  std::int64_t hmax = 0;
  for (std::int32_t n = 1; n <= neq; ++n) hmax = std::max<std::int64_t>(hmax, p[n] - p[n - 1] - 1);
  if (threads <= 0) threads = pipeline_pays(nwk, hmax) ? kernel_threads() : 1;
  const int nt = pipeline_threads(threads, hmax, neq);
  BandShared sh{a, p, mband, ColumnPipeline(neq)};
  auto job = [&](int) { simd::run(isa, [&](auto c) GRUV_INLINE_LAMBDA { band_columns<decltype(c)>(sh); }); };
  parallel_run(nt, job);
  return !sh.cp.has_failed();
}

template <class C>
GRUV_INLINE void band_solve(const double* a, double* v, const std::int64_t* p, std::int32_t neq) {
  for (std::int32_t n = 2; n <= neq; ++n) {
    const std::int64_t kl = p[n - 1] + 1, ku = p[n] - 1;
    if (ku >= kl) v[n - 1] -= simd::dot_rev<C>(a + kl - 1, v + n - 2, ku - kl + 1);
  }
  for (std::int32_t n = 1; n <= neq; ++n) v[n - 1] /= a[p[n - 1] - 1];
  for (std::int32_t n = neq; n >= 2; --n) {
    const std::int64_t kl = p[n - 1] + 1, ku = p[n] - 1;
    const double c = v[n - 1];
    const double* l = a + kl - 1;
    double* vb = v + n - 2;
    for (std::int64_t i = 0; i <= ku - kl; ++i) vb[-i] = simd::madd<C::fma>(-c, l[i], vb[-i]);
  }
}

template <class C>
GRUV_INLINE void profile_product(double* y, const double* s, const double* x, const std::int64_t* p,
                                 std::int32_t neq) {
  std::fill_n(y, neq, 0.0);
  for (std::int32_t i = 1; i <= neq; ++i) {
    const double* col = s + p[i - 1] - 1;
    const std::int64_t h = p[i] - p[i - 1] - 1;
    const double xi = x[i - 1];
    double* yb = y + i - 1;
    for (std::int64_t w = 0; w <= h; ++w) yb[-w] = simd::madd<C::fma>(col[w], xi, yb[-w]);
  }
  for (std::int32_t i = 2; i <= neq; ++i) {
    const std::int64_t h = p[i] - p[i - 1] - 1;
    if (h >= 1) y[i - 1] += simd::dot_rev<C>(s + p[i - 1], x + i - 2, h);
  }
}

double vdot(const double* a, const double* b, std::int32_t n) { return DBZZDOT(a, b, n); }

}  // namespace

void MLTPLY(double* y, const double* s, const double* x, const std::int64_t* p, std::int32_t neq) {
  if (neq > 0)
    simd::run(simd::isa(), [&](auto c) GRUV_INLINE_LAMBDA { profile_product<decltype(c)>(y, s, x, p, neq); });
}

void PNORM(const double* s, const std::int64_t* p, std::int32_t neq, double& pn) {
  double sum = 0;
  for (std::int32_t j = 1; j <= neq; ++j) sum += s[p[j - 1] - 1];
  pn = 1.0e-8 * (sum / neq);
}

void BANDET(double* a, const double* b, double* v, const std::int64_t* p, std::int32_t neq, std::int32_t mband,
            std::int64_t nwk, std::int64_t nwm, double& rc, std::int32_t& nsch, double& det, std::int32_t& isc,
            std::int32_t iop, const double* asave, int threads) {
  if (iop == 2) {
    simd::run(simd::isa(), [&](auto c) GRUV_INLINE_LAMBDA { band_solve<decltype(c)>(a, v, p, neq); });
    return;
  }
  if (iop != 1) return;
  double s = rc;
  for (std::int32_t attempt = 1;; ++attempt) {
    if (factor_attempt(a, b, p, neq, mband, nwk, nwm, s, asave, threads)) break;
    if (attempt >= 3) throw SolverFailure(FailureKind::BandetAttempts, 0, 3, s, 0.0, true);
    s += 0.9999999999;
    rc = s;
  }
  const std::int64_t last = p[neq - 1] - 1;
  if (a[last] == 0 && neq >= 2) {
    double sum = 0;
    for (std::int32_t i = 1; i < neq; ++i) sum += std::fabs(a[p[i - 1] - 1]);
    a[last] = -1.0e-16 * sum / (neq - 1);
  }
  nsch = 0;
  std::int32_t c = 0;
  double d = 1.0;
  for (std::int32_t i = 1; i <= neq; ++i) {
    if (std::fabs(d) >= kTwo166) {
      d /= kTwo166;
      ++c;
    }
    const double piv = a[p[i - 1] - 1];
    d *= piv;
    if (piv < 0) ++nsch;
  }
  if (isc >= 1000) {
    det = d;
    isc = c;
  } else if (c < isc) {
    det = d / kTwo166;
  } else if (c > isc) {
    det = d * kTwo166;
  } else {
    det = d;
  }
}

namespace {

// The determinant search as a state and its phases. Each phase returns the
// phase that follows; the run ends after the report.
enum class Phase { root_search, secant_step, vector_phase, keep_points, several_jumped, final_phase, report, done };

struct SecantSearch {
  // the caller's arrays and sizes
  double* a;
  double* evec;
  const double* b;
  double* xw;
  std::int64_t* maxa;
  double* yw;
  double* vstore;
  double* eigval;
  double* errb;
  std::int32_t* nite;
  std::int32_t neq, mband;
  std::int64_t nwk, nwm;
  std::int32_t& nroot;
  std::int32_t ncap;
  double* asave;
  double evlim;
  RecordTape<double>& tape;
  SecantEvents& ev;

  // the search
  std::int32_t wanted = 0;
  const std::int64_t* p = nullptr;
  std::int64_t ne = 0;
  bool lumped = false;
  std::int32_t isc = 1000, nr = 1, njump = 0, imult = 0, nsch = 0, found = 0, reported = 0;
  double ro = 0, ra = 0, rb = 0, rc = 0, fo = 0, fa = 0, fb = 0, fc = 0;
  std::int32_t ko = 0, ka = 0, kb = 0, kc = 0;
  double eta = 2.0, rq = 0, rt = 0, den = 1, num = 0, tolr = 0, dif = 0, pn = 0, lambda = 0, tol = 0;
  double sigma0 = 0;
  std::vector<std::pair<double, std::int32_t>> counts;  // every shift and its Sturm count
  bool rq_shift = false;
  std::int32_t nv = 0;
  double det_unused = 0;
  std::int32_t nsch_unused = 0;

  std::int32_t& NITE(std::int32_t n) { return nite[n - 1]; }
  double& EV(std::int32_t n) { return eigval[n - 1]; }
  double* VS(std::int32_t i) { return vstore + (i - 1) * ne; }

  void mass_times(double* y, const double* x) {
    if (neq < nwm)
      MLTPLY(y, b, x, p, neq);
    else
      for (std::int32_t i = 0; i < neq; ++i) y[i] = b[i] * x[i];
  }
  void factorise(double& shift, double& det) {
    BANDET(a, b, nullptr, p, neq, mband, nwk, nwm, shift, nsch, det, isc, 1, asave);
    counts.emplace_back(shift, nsch);
  }
  // Factors at a shift whose count and determinant are not used.
  void refactorise(double& shift) {
    std::int32_t nsch_keep = nsch, isc_keep = isc;
    double det = 0;
    BANDET(a, b, nullptr, p, neq, mband, nwk, nwm, shift, nsch_keep, det, isc_keep, 1, asave);
  }
  void solve(double* x) {
    double s = 0;
    BANDET(a, b, x, p, neq, mband, nwk, nwm, s, nsch_unused, det_unused, isc, 2, asave);
  }
  // One inverse-iteration step: xw = K^-1 yw, then yw = M xw and the
  // Rayleigh quotient rq = (yw . xw) / (xw . M xw).
  void inverse_iteration() {
    std::copy_n(yw, neq, xw);
    solve(xw);
    num = vdot(yw, xw, neq);
    mass_times(yw, xw);
    den = vdot(xw, yw, neq);
    rq = num / den;
  }
  static void rescale(double& f, std::int32_t& k) {
    if (std::fabs(f) <= 1.0e-50) {
      f *= 1.0e50;
      ++k;
    }
  }

  Phase start();
  Phase first_bounds();
  Phase root_search();
  Phase secant_step();
  Phase vector_phase();
  Phase keep_points();
  Phase several_jumped();
  Phase final_phase();
  std::int32_t checked_roots(std::int32_t nfound);
  Phase report();
  void run();
};

// Column order, the start ratios and start positions; one equation is solved
// at once.
Phase SecantSearch::start() {
  wanted = nroot;
  p = maxa;
  ne = neq;
  lumped = nwm == neq;
  // 1-2: scratch file, column order
  tape.rewind();
  for (std::int32_t j = 2; j <= neq; ++j) std::reverse(asave + maxa[j - 2], asave + maxa[j - 1]);
  maxa[neq] = nwk + 1;
  for (std::int32_t j = neq; j >= 2; --j) maxa[j - 1] = maxa[j - 2] + 1;
  maxa[0] = 1;
  // 3-5
  PNORM(asave, p, neq, pn);
  std::copy_n(asave, nwk, a);
  for (std::int32_t j = 1; j <= neq; ++j) {
    const double d = a[p[j - 1] - 1];
    if (d <= 0) throw SolverFailure(FailureKind::SecantDiagonal, j, 0, d, 0.0, true);
    const double mj = (nwm == nwk) ? b[p[j - 1] - 1] : b[j - 1];
    xw[j - 1] = mj / d;
  }
  // 6: start positions of the unit start vectors
  for (std::int32_t n = 3; n <= ncap + 1; ++n) {
    double best = 0;
    std::int32_t jb = neq;
    for (std::int32_t j = 1; j <= neq; ++j)
      if (xw[j - 1] >= best) {
        best = xw[j - 1];
        jb = j;
      }
    NITE(n) = jb;
    xw[jb - 1] = 0;
  }
  // 7: one equation
  if (neq < 2) {
    if (!(b[0] > 0)) throw SolverFailure(FailureKind::SecantNoEigenvalues, 0, 0, 0.0, 0.0, true);
    const double k = a[0];
    EV(1) = k / b[0];
    evec[0] = 1.0 / std::sqrt(b[0]);
    const double y = k * evec[0];
    errb[0] = y != 0 ? std::fabs(y - EV(1) * b[0] * evec[0]) / std::fabs(y) : 0.0;
    nsch = 1;
    found = 1;
    reported = 1;
    return Phase::report;
  }
  return first_bounds();
}

// 8-11: the factors of K, a first inverse iteration on them and a lower
// bound on the first eigenvalue.
Phase SecantSearch::first_bounds() {
  ra = ro = 0;
  ka = kb = ko = 0;
  factorise(ra, fa);
  fo = fa;
  if (a[p[neq - 1] - 1] <= pn) throw SolverFailure(FailureKind::SecantRigidBody, 0, 0, 0.0, 0.0, true);
  if (lumped) {
    std::copy_n(b, neq, yw);
  } else {
    std::fill_n(xw, neq, 1.0);
    mass_times(yw, xw);
  }
  rt = 0;
  for (std::int32_t pass = 1; pass <= 10; ++pass) {
    inverse_iteration();
    tolr = std::fabs(rq - rt) / rq;
    if (tolr < 1.0e-5) break;
    const double sc = 1.0 / std::sqrt(den);
    for (std::int32_t i = 0; i < neq; ++i) yw[i] *= sc;
    rt = rq;
  }
  rb = (1.0 - std::min(100.0 * tolr, 0.1)) * rq;
  for (std::int32_t failures = 0;;) {
    factorise(rb, fb);
    if (nsch == 0) break;
    if (++failures > 5) throw SolverFailure(FailureKind::SecantLowerBound, 0, failures, 0.0, 0.0, true);
    rb = rb / (nsch + 1);
  }
  return Phase::root_search;
}

// 12: a new root.
Phase SecantSearch::root_search() {
  eta = 2.0;
  NITE(nr) = 0;
  return Phase::secant_step;
}

// 13-20: one secant step on the deflated determinant.
Phase SecantSearch::secant_step() {
  if (nsch >= wanted || rb > evlim) return Phase::final_phase;
  if (kb < ka) {
    fb *= 1.0e50;
    ++kb;
  } else if (ka < kb) {
    fa *= 1.0e50;
    ++ka;
  }
  if (fb - fa == 0) {
    ev.no_more_roots();
    return Phase::final_phase;
  }
  bool stepped_off = false;
  rc = rb - eta * (rb - ra) * fb / (fb - fa);
  if (std::fabs(rc - rb) <= 1.0e-5 * rc) {
    // A step this small converges only at a point this root's iteration
    // reached. A point kept from before it (the lower bound, a substitute
    // point, a point of an earlier root) can give one because the other
    // point's value is far larger, not because this one is near a root:
    // the search steps off it by twice the tolerance and goes on, without
    // taking that short step for slow progress.
    if (NITE(nr) > 0) {
      EV(nr) = rb;
      return Phase::vector_phase;
    }
    rc = rb + (rc < rb ? -2.0e-5 : 2.0e-5) * std::fabs(rb);
    stepped_off = true;
  }
  factorise(rc, fc);
  kc = 0;
  ++NITE(nr);
  for (std::int32_t j = 1; j < nr; ++j) {
    rescale(fc, kc);
    fc = fc / (rc - EV(j));
  }
  {
    std::int32_t below = 0;
    for (std::int32_t j = 1; j < nr; ++j)
      if (EV(j) < rc) ++below;
    njump = nsch - below;
  }
  if (njump != 0) {
    EV(nr) = rc;
    if (njump > 1) imult = 1;
    return Phase::vector_phase;
  }
  const double rb_old = rb;
  ro = ra, fo = fa, ko = ka;
  ra = rb, fa = fb, ka = kb;
  rb = rc, fb = fc, kb = kc;
  if (std::fabs(rb_old - rc) < 1.0e-4 * rc && !stepped_off) eta *= 2.0;
  if (NITE(nr) > 39) {
    ev.abandoned(nr, NITE(nr));
    return Phase::final_phase;
  }
  return Phase::secant_step;
}

// 21-24: inverse iteration at the shift for the root and its vector,
// orthogonal to the last vectors found, with a Rayleigh-quotient shift when
// it is slow.
Phase SecantSearch::vector_phase() {
  if (nr > ncap) {
    ev.capacity();
    return Phase::final_phase;
  }
  nv = std::min(nr - 1, 6);
  if (nr > 1) {
    std::fill_n(xw, neq, 1.0);
    xw[NITE(nr + 1) - 1] = -1.0;
  }
  mass_times(yw, xw);
  sigma0 = EV(nr);
  rq_shift = false;
  for (;;) {
    const double rt_prev = rt;
    const double s = std::sqrt(den);
    for (std::int32_t i = 1; i <= nv; ++i) {
      const double c = vdot(VS(i), xw, neq);
      const double* vi = VS(i);
      for (std::int32_t k = 0; k < neq; ++k) yw[k] -= c * vi[k];
    }
    for (std::int32_t k = 0; k < neq; ++k) yw[k] /= s;
    if (NITE(nr) > 39) {
      if (NITE(nr) > 59) {
        ev.abandoned(nr, NITE(nr));
        return Phase::final_phase;
      }
      if (NITE(nr) == 40) {
        if (dif >= 1.0e-6 * rt) {
          ev.abandoned(nr, 39);
          return Phase::final_phase;
        }
        double shift = rt;
        refactorise(shift);
        EV(nr) = shift;
        rq_shift = true;
      }
    }
    ++NITE(nr);
    inverse_iteration();
    rt = rq + EV(nr);
    dif = std::fabs(rt - rt_prev);
    if (dif > 1.0e-12 * rt) continue;
    ++NITE(nr);
    std::copy_n(yw, neq, xw);
    solve(xw);
    break;
  }
  // 24: the root and its M-normalised vector
  num = vdot(xw, yw, neq);
  mass_times(yw, xw);
  den = vdot(xw, yw, neq);
  EV(nr) += num / den;
  const double sc = 1.0 / std::sqrt(den);
  for (std::int32_t k = 0; k < neq; ++k) {
    xw[k] *= sc;
    yw[k] *= sc;
  }
  tape.write(std::span<const double>(xw, static_cast<std::size_t>(neq)));
  found = nr;
  if (nr <= 6) {
    std::copy_n(yw, neq, VS(nr));
  } else {
    std::copy(vstore + ne, vstore + 6 * ne, vstore);
    std::copy_n(yw, neq, VS(6));
  }
  if (rq_shift) {  // back to the factors at the shift the root started from
    double shift = sigma0;
    refactorise(shift);
  }
  return Phase::keep_points;
}

// 25-26: which points to keep, and the deflation of the two kept.
Phase SecantSearch::keep_points() {
  lambda = EV(nr);
  tol = 1.0e-10 * lambda;
  auto back_step = [&] {
    if (ra <= 0) {
      ra = 0.5 * rb;
      factorise(ra, fa);
      ka = 0;
    }
    rb = ra, fb = fa, kb = ka;
    ka = ko;
    ra = ro, fa = fo;
  };
  if (njump <= 0) {
    if (std::fabs(lambda - rb) <= tol) back_step();
  } else {
    if (lambda > rc) imult = 1;
    if (imult == 1) return Phase::several_jumped;
    if (std::fabs(rc - lambda) < tol) {
      if (std::fabs(lambda - rb) <= tol) back_step();
    } else {
      if (std::fabs(lambda - rb) >= tol) ra = rb, fa = fb, ka = kb;
      rb = rc, fb = fc, kb = kc;
    }
  }
  fa = fa / (ra - lambda);
  fb = fb / (rb - lambda);
  ++nr;
  rescale(fa, ka);
  rescale(fb, kb);
  return Phase::root_search;
}

// 27-28: several roots passed at once: deflate all three points and take
// the next root at the same shift.
Phase SecantSearch::several_jumped() {
  bool refactored = false;
  if (ra <= 0) {
    ra = 0.5 * rb;
    factorise(ra, fa);
    ka = 0;
    refactored = true;
  }
  if (std::fabs(lambda - rb) <= tol) {
    rb = ra, fb = fa, kb = ka;
    ka = ko;
    ra = ro, fa = fo;
  }
  fa = fa / (ra - lambda);
  rescale(fa, ka);
  fb = fb / (rb - lambda);
  rescale(fb, kb);
  fo = fo / (ro - lambda);
  rescale(fo, ko);
  if (lambda <= rc) --njump;
  ++nr;
  NITE(nr) = 0;
  EV(nr) = rc;
  if (njump > 0) {
    // The vector phase needs the factors at rc; the substitute point above
    // left those of K - ra M.
    if (refactored) {
      double shift = rc;
      factorise(shift, fc);
      rc = shift;
      EV(nr) = rc;
    }
    return Phase::vector_phase;
  }
  imult = 0;
  return Phase::root_search;
}

// 29-32: error measures of the roots found, their vectors in order.
Phase SecantSearch::final_phase() {
  const std::int32_t nfound = found;
  if (nfound == 0) throw SolverFailure(FailureKind::SecantNoEigenvalues, 0, 0, 0.0, 0.0, true);
  tape.rewind();
  std::copy_n(asave, nwk, a);
  for (std::int32_t n = 1; n <= nfound; ++n) {
    const double lam = EV(n);
    tape.read(std::span<double>(xw, static_cast<std::size_t>(neq)));
    MLTPLY(yw, a, xw, p, neq);
    const double q = vdot(yw, yw, neq);
    if (lumped) {
      for (std::int32_t i = 0; i < neq; ++i) yw[i] -= lam * b[i] * xw[i];
    } else {
      MLTPLY(vstore, b, xw, p, neq);
      for (std::int32_t i = 0; i < neq; ++i) yw[i] -= lam * vstore[i];
    }
    errb[n - 1] = std::sqrt(vdot(yw, yw, neq)) / std::sqrt(q);
  }
  reported = checked_roots(nfound);
  tape.rewind();
  for (std::int32_t n = 1; n <= nfound; ++n)
    tape.read(std::span<double>(evec + (n - 1) * ne, static_cast<std::size_t>(neq)));
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::int32_t n = 1; n < nfound; ++n)
      if (EV(n) > EV(n + 1)) {
        std::swap(EV(n), EV(n + 1));
        std::swap(errb[n - 1], errb[n]);
        std::swap_ranges(evec + (n - 1) * ne, evec + n * ne, evec + n * ne);
        swapped = true;
      }
  }
  return Phase::report;
}

// The roots to report: the k lowest roots found, for the largest k at which
// a Sturm count at a shift between the k-th and the next root found counts
// k eigenvalues: then they are the k lowest of the model. The counts of the
// search serve where one of them is enough; otherwise shifts are tried from
// all roots found down to the number wanted. A root found above a jumped
// one thus never stands in for a lower root. Uses A; EVEC is filled after it.
std::int32_t SecantSearch::checked_roots(std::int32_t nfound) {
  std::vector<double> lam(eigval, eigval + nfound);
  std::sort(lam.begin(), lam.end());
  auto between = [&](std::int32_t k, double shift) {
    return (k == 0 || shift > lam[static_cast<std::size_t>(k) - 1]) &&
           (k == nfound || shift < lam[static_cast<std::size_t>(k)]);
  };
  std::int32_t counted = 0;
  for (const auto& [shift, count] : counts)
    if (count > counted && count <= nfound && between(count, shift)) counted = count;
  if (counted >= wanted) return counted;
  for (std::int32_t k = nfound; k >= wanted; --k) {
    const double low = lam[static_cast<std::size_t>(k) - 1];
    const double high = k < nfound ? lam[static_cast<std::size_t>(k)] : low * (1 + 2.0e-6);
    if (!(high > low)) continue;
    double shift = 0.5 * (low + high);
    std::int32_t count = 0, isc_keep = isc;
    double det = 0;
    BANDET(a, b, nullptr, p, neq, mband, nwk, nwm, shift, count, det, isc_keep, 1, asave);
    if (count == k && between(k, shift)) return k;
  }
  return counted;
}

// 33: the roots found and checked are reported.
Phase SecantSearch::report() {
  nroot = reported;
  ev.report(eigval, errb, nroot);
  if (nroot < wanted) throw SolverFailure(FailureKind::SecantTooFewRoots, wanted, nroot, 0.0, 0.0, true);
  for (std::int32_t n = 1; n <= nroot; ++n) EV(n) = std::sqrt(EV(n));
  return Phase::done;
}

void SecantSearch::run() {
  for (Phase ph = start(); ph != Phase::done;) {
    switch (ph) {
      case Phase::root_search: ph = root_search(); break;
      case Phase::secant_step: ph = secant_step(); break;
      case Phase::vector_phase: ph = vector_phase(); break;
      case Phase::keep_points: ph = keep_points(); break;
      case Phase::several_jumped: ph = several_jumped(); break;
      case Phase::final_phase: ph = final_phase(); break;
      case Phase::report: ph = report(); break;
      case Phase::done: break;
    }
  }
}

}  // namespace

void determinant_search(const SearchProblem& k, const SearchArrays& w, std::int32_t& nroot, double evlim,
                        RecordTape<double>& tape, SecantEvents& ev) {
  SecantSearch search{k.a,   w.evec, k.mass, w.xw,  k.maxa,  w.yw,   w.vstore, w.eigval, w.errb, w.nite,
                      k.neq, k.mband, k.nwk, k.nwm, nroot, w.ncap, k.asave, evlim,  tape,   ev};
  search.run();
}

void SECANT(double* a, double* evec, const double* b, double* xw, std::int64_t* maxa, double* yw,
            double* vstore, double* eigval, double* errb, std::int32_t* nite, std::int32_t neq,
            std::int32_t mband, std::int64_t nwk, std::int64_t nwm, std::int32_t& nroot, std::int32_t ncap,
            double* asave, double evlim, RecordTape<double>& tape, SecantEvents& ev) {
  determinant_search(SearchProblem{a, asave, maxa, b, neq, mband, nwk, nwm},
                     SearchArrays{evec, eigval, errb, nite, xw, yw, vstore, ncap}, nroot, evlim, tape, ev);
}

}  // namespace solver
