/*
 * Finds the natural frequencies and shapes of K x = w^2 M x for a skyline stiffness and a lumped
 * mass, then hands them to the damping and shape reports. eigen_solve limits the mode count,
 * settles the method and calls one of three solvers; the shapes come back packed one after
 * another, NEQ words apiece. Inverse iteration differs in its data path: it takes a factorised
 * matrix and leaves its shapes in the file on DYN_UNIT, which must stay open until eigen_solve has
 * read them back. eigen_reports comes last and overwrites the displacement, velocity and
 * acceleration slots.
 */
#include "solver/core/procedure/eigen_branch.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/active_column.h"
#include "solver/core/eqsolve/determinant_search.h"
#include "solver/core/eqsolve/eigen_io.h"
#include "solver/core/eqsolve/subspace.h"
#include "solver/core/procedure/eigen_reports.h"
#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

// With NEQ 6, an NMODE of 0 or 10 gives 6 and an NMODE of 4 stays 4.
std::int32_t mode_count(std::int32_t NMODE, std::int32_t NEQ) { return NMODE == 0 || NMODE > NEQ ? NEQ : NMODE; }

// A negative code falls back to 0 as well, and method 2 is kept in either precision.
std::int32_t eigen_method(std::int32_t IEIGM, std::int32_t IOPTDB) {
  if (IEIGM < 0 || IEIGM > 2) return 0;
  if (IEIGM == 1 && IOPTDB == 0) return 0;
  return IEIGM;
}

template <class T>
EigenModes<T> subspace_modes(const T* K, const std::int64_t* MAXA, std::int32_t NEQ, std::int64_t NAD, const T* mass,
                             std::int32_t NMODE) {
  const std::size_t n = static_cast<std::size_t>(NEQ);
  // The solver gets a writable matrix, so it works on this copy and the caller's K stays as
  // assembled.
  std::vector<T> a(K, K + NAD);
  SubspaceWork<T> work(NMODE, NEQ);
  EigenModes<T> m;
  m.IEIGM = 0;
  if constexpr (std::is_same_v<T, double>) {
    std::vector<std::int64_t> p(MAXA, MAXA + n);
    // MAXA is read for NEQ entries; the solver's pointer array has one word more, set to 0 here
    // and in the single-precision branch below.
    p.push_back(0);
    SSDB_MAIN(a.data(), p.data(), mass, work.arrays(), NEQ, NAD, NMODE);
  } else if (work.size.q == NEQ) {
    // As many iteration vectors as equations: the block spans the whole
    // model and its projections carry the square of the stiffness's
    // condition, more than single precision holds. The double-precision
    // twin solves the widened matrices; the modes come back narrowed.
    const std::vector<double> kd(K, K + NAD), md(mass, mass + n);
    // The double instance takes the first branch, so this call goes one level deep. It has closed
    // unit 606 by the time it returns, which is why this path can leave before the close below.
    const EigenModes<double> d = subspace_modes<double>(kd.data(), MAXA, NEQ, NAD, md.data(), NMODE);
    m.W.assign(d.W.begin(), d.W.end());
    m.PHI.assign(d.PHI.begin(), d.PHI.end());
    return m;
  } else {
    std::vector<std::int32_t> p(n + 1, 0);
    // The single-precision solver takes 32-bit pointers, so the entries of MAXA must fit in 31
    // bits on this path.
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::int32_t>(MAXA[i]);
    SSSN_MAIN(a.data(), p.data(), mass, work.arrays(), NEQ, NAD, NMODE);
  }
  fio::close(606);
  const std::size_t nm = static_cast<std::size_t>(work.size.p);
  // The work arrays can hold more iteration vectors than modes asked for; the first p eigenvalue
  // words and the first p blocks of n words are kept.
  m.W.assign(work.eigv.begin(), work.eigv.begin() + static_cast<std::ptrdiff_t>(nm));
  m.PHI.assign(work.x.begin(), work.x.begin() + static_cast<std::ptrdiff_t>(nm * n));
  return m;
}

// The stiffness goes in through asave, while shared starts at zero and brings back the shapes.
// nroot carries the number wanted into SECANT and the number found out of it, so the wanted number
// is kept apart in want.
EigenModes<double> determinant_modes(const double* K, const std::int64_t* MAXA, std::int32_t NEQ, std::int64_t NAD,
                                     std::int32_t MBAND, const double* mass, std::int32_t NMODE) {
  const std::size_t n = static_cast<std::size_t>(NEQ);
  std::int32_t nroot = std::max(NMODE, 1);
  const std::int32_t ncap = nroot + 5;
  // One array is passed for two arguments of SECANT, so it must hold the larger of them: NAD
  // matrix words or ncap vectors of n words. With NEQ 100, NMODE 10 and NAD 5000, ncap is 15, the
  // vectors need 1500 words and the array gets 5000.
  std::vector<double> shared(std::max<std::size_t>(static_cast<std::size_t>(NAD), n * static_cast<std::size_t>(ncap))), xw(n),
      yw(n), vs(6 * n), ev(static_cast<std::size_t>(ncap) + 1), errb(static_cast<std::size_t>(ncap));
  std::vector<std::int32_t> nite(static_cast<std::size_t>(ncap) + 1);
  std::vector<std::int64_t> p(MAXA, MAXA + n);
  p.push_back(0);
  std::vector<double> asave(K, K + NAD);
  const std::int32_t want = nroot;
  SECANT(shared.data(), shared.data(), mass, xw.data(), p.data(), yw.data(), vs.data(), ev.data(), errb.data(), nite.data(), NEQ,
         MBAND, NAD, NEQ, nroot, ncap, asave.data(), 1.0E16);
  if (nroot < want)
    runctl::fatal(fio::iwrite("(' DETERMINANT SEARCH: ',I5,' OF ',I5,' MODES FOUND')", nroot, want), false);
  EigenModes<double> m;
  m.IEIGM = 1;
  m.W.assign(ev.begin(), ev.begin() + want);
  // There is room for ncap vectors, five more than asked for; the first want of them are returned.
  m.PHI.assign(shared.begin(), shared.begin() + static_cast<std::ptrdiff_t>(n * static_cast<std::size_t>(want)));
  return m;
}

// The template bodies are in this source file, so other sources can link to the word types
// instantiated here and below; a further type needs its own lines.
template EigenModes<float> subspace_modes<float>(const float*, const std::int64_t*, std::int32_t, std::int64_t, const float*,
                                                 std::int32_t);
template EigenModes<double> subspace_modes<double>(const double*, const std::int64_t*, std::int32_t, std::int64_t,
                                                   const double*, std::int32_t);

// K must already be factorised. Repeated multiplication by K^-1 M draws a trial vector to the
// largest eigenvalue 1/w^2, so the lowest frequency comes out first. Sweeping then takes that mode
// out of the remaining columns and eliminates one equation, so the next round converges to the
// next mode. Record k of DYN_UNIT changes its meaning on the way, from column k of the matrix to
// shape k.
template <class T>
std::vector<T> inverse_iteration(const T* K, const std::int64_t* MAXA, std::int32_t NEQ, std::int64_t NAD, const T* mass,
                                 std::int32_t NMODE) {
  const std::size_t n = static_cast<std::size_t>(NEQ);
  const int w = static_cast<int>(sizeof(T));
  // Record lengths are in bytes: one word for a frequency, NEQ words for a column, shape or row.
  fio::open(FREQ_UNIT, "F455.TMP", fio::Status::Unknown, fio::Form::Unformatted, fio::Access::Direct, w);
  fio::open(DYN_UNIT, "F456.TMP", fio::Status::Unknown, fio::Form::Unformatted, fio::Access::Direct, w * NEQ);
  fio::open(SWEEP_UNIT, "F457.TMP", fio::Status::Unknown, fio::Form::Unformatted, fio::Access::Direct, w * NEQ);
  std::vector<T> e(n), x(n), X(n), Y(n), col(n), d(n), c(n), q(n);
  // The dynamic matrix by columns.
  for (std::size_t i = 0; i < n; ++i) {
    std::fill(e.begin(), e.end(), T(0));
    // A unit load at equation i gives column i of K^-1. Since the mass is diagonal, scaling that
    // column by mass[i] gives column i of K^-1 M.
    e[i] = 1;
    if constexpr (std::is_same_v<T, double>) DBMATSOL(K, e.data(), x.data(), MAXA, NEQ, NAD, 0);
    else MATSOL(K, e.data(), x.data(), MAXA, NEQ, NAD, 0);
    for (std::size_t j = 0; j < n; ++j) x[j] *= mass[i];
    fio::dwrite(DYN_UNIT, static_cast<long>(i + 1), fio::arr(x.data(), n));
  }
  std::vector<T> W(static_cast<std::size_t>(NMODE));
  for (std::int32_t k = 1; k <= NMODE; ++k) {
    std::fill(X.begin(), X.end(), T(1));
    T lambda = 0;
    bool settled = false;
    for (int pass = 0; pass < 30 && !settled; ++pass) {
      std::fill(Y.begin(), Y.end(), T(0));
      // The product starts at column k because the earlier equations have been swept out. Their
      // records now hold finished shapes, and including them would spoil the product.
      for (std::int32_t r = k; r <= NEQ; ++r) {
        fio::dread(DYN_UNIT, r, fio::arr(col.data(), n));
        const T xr = X[static_cast<std::size_t>(r - 1)];
        for (std::size_t j = 0; j < n; ++j) Y[j] += xr * col[j];
      }
      // The component of largest magnitude gives both the eigenvalue estimate and the signed
      // scale, so the new vector has exactly 1 there. From X = (1, 1) and Y = (0.02, 0.05), lambda
      // is 0.05, the next X is (0.4, 1) and w would be 1/sqrt(0.05) = 4.47 rad/s.
      std::size_t big = 0;
      for (std::size_t j = 1; j < n; ++j)
        if (std::fabs(Y[j]) > std::fabs(Y[big])) big = j;
      lambda = X[big] != T(0) ? Y[big] / X[big] : T(0);
      const T s = Y[big];
      // A zero product cannot be scaled. lambda is 0 at this point, so the positivity test after
      // the loop ends the run.
      if (s == T(0)) break;
      std::size_t same = 0;
      for (std::size_t j = 0; j < n; ++j) {
        Y[j] /= s;
        // The largest component is 1, so this absolute limit is relative to the peak of the shape.
        // All n components must meet it in the same pass, and the test has to come before X is
        // replaced.
        if (std::fabs(Y[j] - X[j]) < T(1.0E-4)) ++same;
      }
      X = Y;
      settled = same == n;
    }
    // Written as a negated comparison so that a NaN is rejected together with zero and negative
    // values.
    if (!(lambda > T(0)))
      runctl::fatal(fio::iwrite("(' INVERSE ITERATION: MODE ',I5,' HAS THE EIGENVALUE ',E12.5,/,' OF K**-1 M, NOT POSITIVE')", k,
                                static_cast<double>(lambda)),
                    false);
    if (!settled)
      runctl::notice_lines(fio::iwrite("(' INVERSE ITERATION: MODE ',I5,' HAS NOT SETTLED IN 30 PASSES')", k));
    const T omega = T(1) / std::sqrt(lambda);
    W[static_cast<std::size_t>(k - 1)] = omega;
    // Column k must be saved before the shape overwrites its record two lines below; the sweep of
    // the later columns still needs it.
    fio::dread(DYN_UNIT, k, fio::arr(d.data(), n));
    fio::dwrite(FREQ_UNIT, k, omega);
    fio::dwrite(DYN_UNIT, k, fio::arr(X.data(), n));
    if (k < NMODE) {
      if constexpr (std::is_same_v<T, double>) DBSWEEP(k, X.data(), mass, c.data(), q.data(), NEQ);
      else SWEEP(k, X.data(), mass, c.data(), q.data(), NEQ);
      // The row is scaled by its pivot, the part of mode k's condition at
      // equation k that the earlier conditions leave. A pivot below 1.0E-3
      // of the row (modes alike at the equations they are swept from, such
      // as the two nodes of a level of a symmetric mesh) is rounding of the
      // settled shapes, and the later modes would come out wrong.
      T big = 0;
      // The row is already divided by its pivot, so an entry of 2500 means a pivot of 1/2500 =
      // 4.0E-4 of that entry, which is refused. Entries before k belong to equations already
      // eliminated and are not looked at.
      for (std::size_t j = static_cast<std::size_t>(k - 1); j < n; ++j) big = std::max(big, T(std::fabs(c[j])));
      if (!(big <= T(1.0E3)))
        runctl::fatal(fio::iwrite("(' INVERSE ITERATION: MODE ',I5,' CANNOT BE SWEPT',/,' FROM EQUATION ',I5,"
                                  "': ITS PIVOT IS BELOW 1.0E-3 OF ITS ROW',/,' (USE EIGEN METHOD 0 OR 1)')",
                                  k, k),
                      false);
      // The condition gives x_k as minus the sum of c_r x_r over the later equations. Putting that
      // into the product takes c_r times column k from column r. With c_r = 0.5, d = (0.04, 0.02)
      // and col = (0.03, 0.05), the new column is (0.01, 0.04).
      for (std::int32_t r = k + 1; r <= NEQ; ++r) {
        fio::dread(DYN_UNIT, r, fio::arr(col.data(), n));
        const T cr = c[static_cast<std::size_t>(r - 1)];
        for (std::size_t j = 0; j < n; ++j) col[j] -= d[j] * cr;
        fio::dwrite(DYN_UNIT, r, fio::arr(col.data(), n));
      }
    }
  }
  return W;
}

template <class T>
EigenModes<T> eigen_solve(std::int32_t IEIGM, std::int32_t IOPTDB, std::int32_t NMODE, const T* K, const std::int64_t* MAXA,
                          std::int32_t NEQ, std::int64_t NAD, std::int32_t MBAND, const T* mass) {
  const std::int32_t nm = mode_count(NMODE, NEQ);
  const std::int32_t method = eigen_method(IEIGM, IOPTDB);
  if (method == 1) {
    // In the single-precision instance this block is empty, so a request for method 1 that gets
    // here goes on to subspace iteration at the end.
    if constexpr (std::is_same_v<T, double>) return determinant_modes(K, MAXA, NEQ, NAD, MBAND, mass, nm);
  }
  if (method == 2) {
    // Factorising overwrites the matrix, so it is done on a copy and K stays assembled for the
    // caller.
    std::vector<T> f(K, K + NAD);
    if constexpr (std::is_same_v<T, double>) DBMATTRI(f.data(), MAXA, NEQ, NAD, 0);
    else MATTRI(f.data(), MAXA, NEQ, NAD, 0);
    EigenModes<T> m;
    m.IEIGM = 2;
    m.W = inverse_iteration(f.data(), MAXA, NEQ, NAD, mass, nm);
    const std::size_t n = static_cast<std::size_t>(NEQ);
    m.PHI.resize(n * static_cast<std::size_t>(nm));
    // Shape k goes to word (k - 1) n of PHI; with NEQ 6, mode 3 starts at word 12.
    for (std::int32_t k = 1; k <= nm; ++k) fio::dread(DYN_UNIT, k, fio::arr(m.PHI.data() + static_cast<std::size_t>(k - 1) * n, n));
    return m;
  }
  return subspace_modes(K, MAXA, NEQ, NAD, mass, nm);
}

template EigenModes<float> eigen_solve<float>(std::int32_t, std::int32_t, std::int32_t, const float*, const std::int64_t*,
                                              std::int32_t, std::int64_t, std::int32_t, const float*);
template EigenModes<double> eigen_solve<double>(std::int32_t, std::int32_t, std::int32_t, const double*, const std::int64_t*,
                                                std::int32_t, std::int64_t, std::int32_t, const double*);

template <class T>
void eigen_reports(runctl::DAMPNG& d, float RDNEW, int DUNIT, std::span<T> U, std::span<T> V, std::span<T> A,
                   const EigenModes<T>& m, const std::function<void(float w)>& print) {
  std::fill(V.begin(), V.end(), T(0));
  std::fill(A.begin(), A.end(), T(0));
  // The shape length is derived from the array sizes, and the test avoids a division by zero. An
  // empty mode set still ends the run, because rayleigh_pair is then given a first frequency of 0.
  const std::size_t nm = m.W.size(), n = m.W.empty() ? 0 : m.PHI.size() / nm;
  std::vector<float> W(nm);
  for (std::size_t k = 0; k < nm; ++k) W[k] = static_cast<float>(m.W[k]);
  const RayleighPair r = rayleigh_pair(static_cast<std::int32_t>(nm), nm >= 1 ? W[0] : 0.0f, nm >= 3 ? W[2] : 0.0f, d.RDORG,
                                       RDNEW);
  d.AD = r.AD, d.BD = r.BD, d.ADNEW = r.ADNEW, d.BDNEW = r.BDNEW;
  fio::close(DUNIT);
  fio::open(DUNIT, "..\\MDSHAPE.DAT", fio::Status::Unknown);
  mode_reports(W, m.IEIGM, d.RDORG, RDNEW, r);
  for (std::size_t k = 0; k < nm; ++k) {
    // The shorter length limits the copy. Words of U beyond n keep what they held, and after the
    // loop U holds the last mode.
    std::copy_n(m.PHI.begin() + static_cast<std::ptrdiff_t>(k * n), std::min(n, U.size()), U.begin());
    print(W[k]);
  }
  fio::close(DUNIT);
}

template <class T>
void eigen_reports(runctl::Gruv3D& s, runctl::SolveSlices& z, const output::RunPrinters& printers, const EigenModes<T>& m) {
  // The word type of the modes picks the slot family, DVEC for double and VEC for float; slots 2,
  // 3 and 4 serve as U, V and A.
  auto slot = [&](int k) -> std::span<T> {
    if constexpr (std::is_same_v<T, double>) return z.DVEC[k];
    else return z.VEC[k];
  };
  eigen_reports<T>(s.damp, s.stage.RDNEW, s.units.U[7], slot(2), slot(3), slot(4), m,
                   [&](float w) { printers.displacements(w, 1, output::BaseMotion{}); });
}

template void eigen_reports<float>(runctl::DAMPNG&, float, int, std::span<float>, std::span<float>, std::span<float>,
                                   const EigenModes<float>&, const std::function<void(float)>&);
template void eigen_reports<double>(runctl::DAMPNG&, float, int, std::span<double>, std::span<double>, std::span<double>,
                                    const EigenModes<double>&, const std::function<void(float)>&);
template void eigen_reports<float>(runctl::Gruv3D&, runctl::SolveSlices&, const output::RunPrinters&, const EigenModes<float>&);
template void eigen_reports<double>(runctl::Gruv3D&, runctl::SolveSlices&, const output::RunPrinters&, const EigenModes<double>&);

template std::vector<float> inverse_iteration<float>(const float*, const std::int64_t*, std::int32_t, std::int64_t, const float*,
                                                     std::int32_t);
template std::vector<double> inverse_iteration<double>(const double*, const std::int64_t*, std::int32_t, std::int64_t,
                                                       const double*, std::int32_t);

}  // namespace solver::procedure
