// Mode superposition: the dynamic response in the space of the modes found
// by the eigen solution, each modal coordinate advanced by the exact
// solution of its damped single-degree-of-freedom equation for a load held
// constant over the cycle.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace solver::procedure {

// One superposition run in precision T (float with IOPTDB 0, else double).
template <class T>
struct ModalRun {
  std::int32_t NEQ = 0, NMODE = 0, NSTEP = 0;
  float DT = 0;  // the driver's time step (widened to T in the modal step)
  T XI = 0;      // damping ratio of every mode
  std::span<T> PHI;      // NMODE modes of NEQ words, mass-normalised in place
  std::span<const T> W;  // circular frequencies
  std::span<const T> M;  // lumped mass per equation
  std::span<T> U, V, A, R;       // NEQ words
  std::span<T> q, qd, qdd;       // NMODE words
  // The start of cycle NCL (trace and progress), before the time advances.
  std::function<void(std::int32_t NCL)> cycle_start;
  // The load of time TIME added into R (zeroed by the caller of load).
  std::function<void(float TIME, std::span<T> R)> load;
  // The end of cycle NCL at time TIME, after the recombination (histories
  // and print times).
  std::function<void(std::int32_t NCL, float TIME)> cycle_end;
};

// The modal step of one mode over h: q, qd, qdd from q0, qd0 and the modal
// force f, for frequency w and damping ratio xi (0 <= xi < 1, w > 0).
template <class T>
void modal_step(T w, T xi, T h, T f, T& q, T& qd, T& qdd);

// The checks of the run before the first cycle: a damping ratio of 1 or
// more, a non-positive frequency or a mode of zero modal mass end the run
// through the fatal path. Then the mass normalisation, the cycles 1 to
// NSTEP and the cycle NSTEP + 1 that only starts. Returns the final TIME.
template <class T>
float MODESOL(ModalRun<T>& run);

}  // namespace solver::procedure

#include "solver/core/output/run_print.h"
#include "solver/core/runctl/blocks.h"
#include "solver/core/runctl/run_loop.h"

namespace solver::procedure {

// The driver's part of MODESOL in either family, around a run whose NEQ,
// NMODE, NSTEP, DT, XI, PHI, W, M, R, U, V, A and load the caller set: the
// displacement unit DUNIT reopened on ..\DISPLT.DAT (written from its
// start), the modal state, each cycle's trace line, elapsed time and
// progress report (console word IBATCH); at the end of each cycle
// history(NCL, TIME), then print(NCL, TIME) at the print times TIMLST (a
// print time that no cycle meets ends the run, as in SOLVE).
template <class T>
void modal_driver(ModalRun<T>& r, runctl::TIMDBG& d, std::int32_t IBATCH, int DUNIT, std::span<const float> TIMLST,
                  const std::function<void(std::int32_t NCL, float TIME)>& history,
                  const std::function<void(std::int32_t NCL, float TIME)>& print);

// MODESOL of an eigen run (IANAL 5) after the eigen branch: the modes PHI
// (NEQ words a mode) and frequencies W, the lumped mass in the UI slot, the
// loads of the concentrated-force and base-acceleration blocks, the node
// histories every NTHINT-th cycle and the displacement print at the print
// times on ..\DISPLT.DAT (reopened, written from its start), through
// modal_driver.
template <class T>
void modal_analysis(runctl::Gruv3D& s, runctl::SolveSlices& z, const output::RunPrinters& printers, std::vector<T>& PHI,
                    const std::vector<T>& W);

}  // namespace solver::procedure
