/*
 * Computes a dynamic response as a sum of vibration modes. modal_analysis binds loads, vectors and
 * output to a ModalRun, modal_driver adds the modal state and the cycle hooks, and MODESOL runs
 * the cycles. Each computed cycle builds the load R, projects it on the modes, advances every mode
 * with modal_step and recombines the results into U, V and A. The run holds spans and hooks that
 * refer to locals of the two outer functions, so it is usable only while those are active.
 */
#include "solver/core/procedure/mode_superposition.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/procedure/base_motion.h"
#include "solver/core/procedure/integration.h"
#include "solver/core/procedure/loads.h"
#include "solver/core/procedure/progress.h"
#include "solver/core/procedure/time_functions.h"
#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

// The motion is a decaying oscillation about the static value qs = f / w^2. From rest with w 2, xi
// 0 and f 4, qs is 1; after h = pi / 2 the cosine is -1 and q reaches 2, twice the static value,
// with qd 0 and qdd -4.
template <class T>
void modal_step(T w, T xi, T h, T f, T& q, T& qd, T& qdd) {
  // Both start values are kept because q is overwritten before qd is computed from them.
  const T q0 = q, qd0 = qd;
  // wd is a divisor below, so xi must stay under 1; MODESOL tests this before any step.
  const T wd = w * std::sqrt(T(1) - xi * xi);
  const T E = std::exp(-xi * w * h), S = std::sin(wd * h), C = std::cos(wd * h);
  const T qs = f / (w * w);
  q = E * ((q0 - qs) * C + (qd0 + xi * w * (q0 - qs)) / wd * S) + qs;
  qd = E * (qd0 * C - (xi * w * qd0 + w * w * (q0 - qs)) / wd * S);
  // Taken from the equation of motion with the new q and qd, so the mode is in balance at the end
  // of the step.
  qdd = f - w * w * q - T(2) * xi * w * qd;
}

template <class T>
float MODESOL(ModalRun<T>& r) {
  const std::size_t neq = static_cast<std::size_t>(r.NEQ), nm = static_cast<std::size_t>(r.NMODE);
  // Written as a negation so that a NaN ratio is refused too.
  if (!(r.XI < T(1)))
    runctl::fatal(fio::iwrite("(' MODE SUPERPOSITION: THE DAMPING RATIO ',E12.5,/,' IS 1 OR MORE')", static_cast<double>(r.XI)), false);
  // modal_step divides by w squared, so a mode of zero frequency cannot be advanced.
  for (std::size_t k = 0; k < nm; ++k)
    if (!(r.W[k] > T(0)))
      runctl::fatal(fio::iwrite("(' MODE SUPERPOSITION: MODE ',I5,' HAS THE FREQUENCY ',E12.5)", static_cast<std::int32_t>(k + 1),
                                static_cast<double>(r.W[k])),
                    false);
  // The run starts from rest. qdd needs no start value, since modal_step writes it without reading
  // it.
  std::fill(r.q.begin(), r.q.begin() + static_cast<std::ptrdiff_t>(nm), T(0));
  std::fill(r.qd.begin(), r.qd.begin() + static_cast<std::ptrdiff_t>(nm), T(0));
  for (std::size_t k = 0; k < nm; ++k) {
    T* phi = &r.PHI[k * neq];
    T m = 0;
    for (std::size_t i = 0; i < neq; ++i) m += r.M[i] * phi[i] * phi[i];
    if (!(m > T(0)))
      runctl::fatal(fio::iwrite("(' MODE SUPERPOSITION: MODE ',I5,' HAS A ZERO MODAL MASS')", static_cast<std::int32_t>(k + 1)), false);
    // Dividing by the root of the modal mass makes it 1, so the projected load is directly the
    // right-hand side of the modal equation. A modal mass of 4 halves the mode. The caller's PHI
    // is changed.
    const T s = std::sqrt(m);
    for (std::size_t i = 0; i < neq; ++i) phi[i] /= s;
  }
  float TIME = 0;
  double TIMEDB = 0;
  std::vector<T> f(nm);
  // The loop leaves after the start of cycle NSTEP + 1 and one more time advance. With NSTEP 2,
  // cycle_start runs for 1, 2 and 3 but cycle_end for 1 and 2, and the returned TIME belongs to
  // the third start.
  for (std::int32_t NCL = 1;; ++NCL) {
    if (r.cycle_start) r.cycle_start(NCL);
    TIME = advance_time(TIMEDB, r.DT);
    if (NCL > r.NSTEP) return TIME;
    // Cleared every cycle because the load hook adds to R; otherwise loads would pile up from
    // cycle to cycle.
    std::fill(r.R.begin(), r.R.begin() + static_cast<std::ptrdiff_t>(neq), T(0));
    if (r.load) r.load(TIME, r.R);
    for (std::size_t k = 0; k < nm; ++k) {
      const T* phi = &r.PHI[k * neq];
      T s = 0;
      for (std::size_t i = 0; i < neq; ++i) s += phi[i] * r.R[i];
      f[k] = s;
    }
    const T h = static_cast<T>(r.DT);
    // The load was taken at the time already advanced, so its value at the end of the cycle is
    // held constant over the step.
    for (std::size_t k = 0; k < nm; ++k) modal_step(r.W[k], r.XI, h, f[k], r.q[k], r.qd[k], r.qdd[k]);
    // The motion is rebuilt in full from the modal coordinates, so the sums must start at 0.
    std::fill(r.U.begin(), r.U.begin() + static_cast<std::ptrdiff_t>(neq), T(0));
    std::fill(r.V.begin(), r.V.begin() + static_cast<std::ptrdiff_t>(neq), T(0));
    std::fill(r.A.begin(), r.A.begin() + static_cast<std::ptrdiff_t>(neq), T(0));
    for (std::size_t k = 0; k < nm; ++k) {
      const T* phi = &r.PHI[k * neq];
      for (std::size_t i = 0; i < neq; ++i) {
        r.U[i] += r.q[k] * phi[i];
        r.V[i] += r.qd[k] * phi[i];
        r.A[i] += r.qdd[k] * phi[i];
      }
    }
    if (r.cycle_end) r.cycle_end(NCL, TIME);
  }
}

template <class T>
void modal_driver(ModalRun<T>& r, runctl::TIMDBG& d, std::int32_t IBATCH, int DUNIT, std::span<const float> TIMLST,
                  const std::function<void(std::int32_t, float)>& history,
                  const std::function<void(std::int32_t, float)>& print) {
  fio::close(DUNIT);
  fio::open(DUNIT, "..\\DISPLT.DAT", fio::Status::Unknown);
  const std::size_t nm = static_cast<std::size_t>(r.NMODE);
  // The run's spans point into these vectors and end with this call.
  std::vector<T> q(nm), qd(nm), qdd(nm);
  r.q = q, r.qd = qd, r.qdd = qdd;
  // The cycle's trace line and elapsed time, then the progress report.
  Progress progress(r.NSTEP);
  r.cycle_start = [&](std::int32_t NCL) {
    cycle_trace(d, NCL);
    runctl::ADDTIME(d);
    progress_report(d, IBATCH, r.NSTEP, progress, NCL);
  };
  OutputTimes outs;
  // The time of the last completed cycle is kept here, because MODESOL returns the time of the
  // extra start, which has no results to print.
  float last = 0;
  r.cycle_end = [&](std::int32_t NCL, float TIME) {
    last = TIME;
    history(NCL, TIME);
    if (outs.due(TIMLST, TIME)) print(NCL, TIME);
  };
  MODESOL(r);
  outs.finish(TIMLST, last);
}

template <class T>
void modal_analysis(runctl::Gruv3D& s, runctl::SolveSlices& z, const output::RunPrinters& printers, std::vector<T>& PHI,
                    const std::vector<T>& W) {
  auto slot = [&](int k) -> std::span<T> {
    if constexpr (std::is_same_v<T, double>) return z.DVEC[k];
    else return z.VEC[k];
  };
  runctl::LOADBC& lb = s.load;
  // CONFC works in REAL, so its loads are gathered here and widened to T when added to R.
  std::vector<float> F(static_cast<std::size_t>(z.NEQ));
  HistoryView cnf = history_view(lb.CNF, &lb.CNF_IFTYP, z.CNF_T1, z.CNF_T2);
  HistoryView acc = history_view(lb.ACC, &lb.ACC_IFTYP, z.ACC_T1, z.ACC_T2);
  const BaseRecords baserec{lb.NBACC, lb.LDDIR.data(), lb.LDLH.data(), lb.AINT.data()};
  BaseMotion base;
  ModalRun<T> r;
  r.NEQ = z.NEQ, r.NMODE = static_cast<std::int32_t>(W.size()), r.NSTEP = s.step.NSTEP, r.DT = s.step.DT;
  r.XI = static_cast<T>(s.damp.RDAMP);
  // PHI is a view of the caller's modes, which MODESOL normalises in place; slot 1 must already
  // hold the mass.
  r.PHI = PHI, r.W = W, r.M = slot(1);
  r.R = slot(0), r.U = slot(2), r.V = slot(3), r.A = slot(4);
  r.load = [&](float TIME, std::span<T> R) {
    if (lb.NBACC > 0) {
      SETBACCL(base, acc, baserec, TIME, s.step.DT);
      for (int n = 1; n <= s.run.NUMNP; ++n)
        for (int d = 0; d < 3; ++d) {
          const std::int32_t e = s.nodcod(n, d + 1);
          // The inertia load of the base motion is assigned, which is right only on the cleared R
          // and before the concentrated loads. Mass 3 under a base acceleration of 2 gives -6, and
          // a force of 10 added below leaves 4.
          if (e > 0) R[static_cast<std::size_t>(e - 1)] = -static_cast<T>(base.ABASE[d]) * r.M[static_cast<std::size_t>(e - 1)];
        }
    }
    std::fill(F.begin(), F.end(), 0.0f);
    if (lb.CNF.NUM > 0) CONFC(F.data(), TIME, cnf, lb.CNF.NUM, z.CNF_WORDS.data(), z.CNF_VALUES.data());
    for (std::size_t i = 0; i < F.size(); ++i) R[i] += static_cast<T>(F[i]);
  };
  // Copies the base motion as the load call of the same cycle left it.
  auto motion = [&] {
    output::BaseMotion bm;
    for (int d = 0; d < 3; ++d) bm.UB[d] = base.DBASE[d], bm.VB[d] = base.VBASE[d], bm.AB[d] = base.ABASE[d];
    return bm;
  };
  std::int32_t khis = 0;
  const auto history = [&](std::int32_t NCL, float TIME) {
    // The counter restarts at each output: NTHINT 3 gives cycles 3, 6 and 9.
    if (++khis >= s.run.NTHINT) {
      khis = 0;
      if (s.run.NTHND > 0) {
        fio::lwrite(s.units.U[9], TIME);
        printers.node_histories(NCL, motion());
      }
    }
  };
  const auto print = [&](std::int32_t NCL, float TIME) { printers.displacements(TIME, NCL, motion()); };
  modal_driver(r, s.dbg, s.run.IBATCH, s.units.U[7], s.run.TIMLST, history, print);
}

// The template bodies live in this source file, so other sources can link only to the precisions
// instantiated here.
template void modal_analysis<float>(runctl::Gruv3D&, runctl::SolveSlices&, const output::RunPrinters&, std::vector<float>&,
                                    const std::vector<float>&);
template void modal_analysis<double>(runctl::Gruv3D&, runctl::SolveSlices&, const output::RunPrinters&, std::vector<double>&,
                                     const std::vector<double>&);

template void modal_driver<float>(ModalRun<float>&, runctl::TIMDBG&, std::int32_t, int, std::span<const float>,
                                  const std::function<void(std::int32_t, float)>&,
                                  const std::function<void(std::int32_t, float)>&);
template void modal_driver<double>(ModalRun<double>&, runctl::TIMDBG&, std::int32_t, int, std::span<const float>,
                                   const std::function<void(std::int32_t, float)>&,
                                   const std::function<void(std::int32_t, float)>&);
template void modal_step<float>(float, float, float, float, float&, float&, float&);
template void modal_step<double>(double, double, double, double, double&, double&, double&);
template float MODESOL<float>(ModalRun<float>&);
template float MODESOL<double>(ModalRun<double>&);

}  // namespace solver::procedure
