#include "solver/core/procedure/mode_superposition.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

template <class T>
void modal_step(T w, T xi, T h, T f, T& q, T& qd, T& qdd) {
  const T q0 = q, qd0 = qd;
  const T wd = w * std::sqrt(T(1) - xi * xi);
  const T E = std::exp(-xi * w * h), S = std::sin(wd * h), C = std::cos(wd * h);
  const T qs = f / (w * w);
  q = E * ((q0 - qs) * C + (qd0 + xi * w * (q0 - qs)) / wd * S) + qs;
  qd = E * (qd0 * C - (xi * w * qd0 + w * w * (q0 - qs)) / wd * S);
  qdd = f - w * w * q - T(2) * xi * w * qd;
}

template <class T>
float MODESOL(ModalRun<T>& r) {
  const std::size_t neq = static_cast<std::size_t>(r.NEQ), nm = static_cast<std::size_t>(r.NMODE);
  if (!(r.XI < T(1)))
    runctl::fatal(fio::iwrite("(' MODE SUPERPOSITION: THE DAMPING RATIO ',E12.5,/,' IS 1 OR MORE')", static_cast<double>(r.XI)), false);
  for (std::size_t k = 0; k < nm; ++k)
    if (!(r.W[k] > T(0)))
      runctl::fatal(fio::iwrite("(' MODE SUPERPOSITION: MODE ',I5,' HAS THE FREQUENCY ',E12.5)", static_cast<std::int32_t>(k + 1),
                                static_cast<double>(r.W[k])),
                    false);
  std::fill(r.q.begin(), r.q.begin() + static_cast<std::ptrdiff_t>(nm), T(0));
  std::fill(r.qd.begin(), r.qd.begin() + static_cast<std::ptrdiff_t>(nm), T(0));
  for (std::size_t k = 0; k < nm; ++k) {
    T* phi = &r.PHI[k * neq];
    T m = 0;
    for (std::size_t i = 0; i < neq; ++i) m += r.M[i] * phi[i] * phi[i];
    if (!(m > T(0)))
      runctl::fatal(fio::iwrite("(' MODE SUPERPOSITION: MODE ',I5,' HAS A ZERO MODAL MASS')", static_cast<std::int32_t>(k + 1)), false);
    const T s = std::sqrt(m);
    for (std::size_t i = 0; i < neq; ++i) phi[i] /= s;
  }
  float TIME = 0;
  std::vector<T> f(nm);
  for (std::int32_t NCL = 1;; ++NCL) {
    if (r.cycle_start) r.cycle_start(NCL);
    TIME = TIME + r.DT;
    if (NCL > r.NSTEP) return TIME;
    std::fill(r.R.begin(), r.R.begin() + static_cast<std::ptrdiff_t>(neq), T(0));
    if (r.load) r.load(TIME, r.R);
    for (std::size_t k = 0; k < nm; ++k) {
      const T* phi = &r.PHI[k * neq];
      T s = 0;
      for (std::size_t i = 0; i < neq; ++i) s += phi[i] * r.R[i];
      f[k] = s;
    }
    const T h = static_cast<T>(r.DT);
    for (std::size_t k = 0; k < nm; ++k) modal_step(r.W[k], r.XI, h, f[k], r.q[k], r.qd[k], r.qdd[k]);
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

template void modal_step<float>(float, float, float, float, float&, float&, float&);
template void modal_step<double>(double, double, double, double, double&, double&, double&);
template float MODESOL<float>(ModalRun<float>&);
template float MODESOL<double>(ModalRun<double>&);

}  // namespace solver::procedure
