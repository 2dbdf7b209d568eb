/*
 * Solves for the modes in the run's precision, reports them and, for analysis code 5, steps the
 * mode superposition through time. eigen_solution picks float or double once, and slot then gives
 * the matching vectors throughout. modal_analysis supplies the shared driver with callbacks for
 * load, node histories and printing. These share one base motion, which the load callback updates
 * and the other two read.
 */
#include "solver/plane/procedure/eigen_branch.h"

#include <algorithm>
#include <span>
#include <type_traits>

#include "runtime/fio/fio.h"
#include "solver/core/procedure/eigen_branch.h"
#include "solver/core/procedure/eigen_reports.h"
#include "solver/core/procedure/mode_superposition.h"
#include "solver/core/procedure/progress.h"
#include "solver/plane/procedure/boundary.h"

namespace solver::plane {

namespace {

// Vector k of the seven (RLV, UI, U, V, A, UIOLD, REACV) in precision T.
template <class T>
std::span<T> slot(SolveSlices& z, int k) {
  // The choice is made at compile time because the two returns have different span types; the
  // index k means the same vector in both arrays.
  if constexpr (std::is_same_v<T, double>) return z.DVEC[k];
  else return z.VEC[k];
}

template <class T>
void branch(Gruv2D& s, SolveSlices& z, RunPrinters& printers) {
  const T* K;
  if constexpr (std::is_same_v<T, double>) K = z.DSTIFF.data();
  else K = z.STIFF.data();
  procedure::EigenModes<T> m = procedure::eigen_solve<T>(s.eig.IEIGM, s.run.IOPTDB, s.eig.NMODE, K, z.MAXA.data(), z.NEQ,
                                                         s.eq.NAD, z.MBAND, slot<T>(z, 1).data());
  // The count asked for is replaced by the count found before the reports and the superposition
  // run.
  s.eig.NMODE = static_cast<std::int32_t>(m.W.size());
  // Mode shapes go through the ordinary displacement printer, with the frequency in place of the
  // time, cycle number 1 and no base motion.
  procedure::eigen_reports<T>(s.damp, s.stage.RDNEW, DISPLT, slot<T>(z, 2), slot<T>(z, 3), slot<T>(z, 4), m,
                              [&](float w) { printers.displacements(w, 1, BaseMotion{}); });
  const float w1 = m.W.empty() ? 0.0f : static_cast<float>(m.W[0]);
  // Fewer modes than expected must not be indexed: with two modes found, w1 is the first frequency
  // and w3 is 0.
  const float w3 = m.W.size() >= 3 ? static_cast<float>(m.W[2]) : 0.0f;
  procedure::trace(s.dbg, " FREQ1 FREQ3 RDORG = ", w1, w3, s.damp.RDORG);
  procedure::trace(s.dbg, " ADAMPORG BDAMPORG = ", s.damp.AD, s.damp.BD);
  // Code 6 (the eigen-only marker) and the damping pre-run end here.
  if (s.run.IANAL == 5 && s.eig.IEIGON == 0) modal_analysis(s, z, printers, m.PHI, m.W);
  // Closed last, since modal_analysis still prints on DISPLT.
  for (int u : {DISPLT, procedure::FREQ_UNIT, procedure::DYN_UNIT, procedure::SWEEP_UNIT, procedure::DAMPING_UNIT,
                procedure::MODELIST_UNIT, procedure::MODELIST_JOB_UNIT})
    fio::close(u);
}

}  // namespace

void eigen_solution(Gruv2D& s, SolveSlices& z, RunPrinters& printers) {
  if (s.run.IOPTDB != 0) branch<double>(s, z, printers);
  else branch<float>(s, z, printers);
}

template <class T>
void modal_analysis(Gruv2D& s, SolveSlices& z, const RunPrinters& printers, std::vector<T>& PHI, const std::vector<T>& W) {
  const LOADBC& lb = s.load;
  const Histories h = histories(s, z);
  // Lives across the whole run and is captured by reference; with NACC below 1 it keeps its
  // initial values, and these are what gets printed.
  procedure::BaseMotion base;
  procedure::ModalRun<T> r;
  r.NEQ = z.NEQ, r.NMODE = static_cast<std::int32_t>(W.size()), r.NSTEP = s.step.NSTEP, r.DT = s.step.DT;
  r.XI = static_cast<T>(s.damp.RDAMP);
  r.PHI = PHI, r.W = W, r.M = slot<T>(z, 1);
  r.R = slot<T>(z, 0), r.U = slot<T>(z, 2), r.V = slot<T>(z, 3), r.A = slot<T>(z, 4);
  r.load = [&](float TIME, std::span<T> R) {
    if (lb.NACC >= 1) {
      SETBACCL(s, base, h.acc, TIME);
      // COMBACCL takes both precisions side by side: the pair not in use is null, and the last
      // argument, 1 or 0, has to agree with the pair given.
      if constexpr (std::is_same_v<T, double>) COMBACCL(base, z, nullptr, R.data(), nullptr, r.M.data(), 1);
      else COMBACCL(base, z, R.data(), nullptr, r.M.data(), nullptr, 0);
    }
    // CONFC adds to RLF, so without this clearing the forces of earlier times would pile up. The
    // sum is formed in float and converted to T as it is added to R.
    std::fill(z.RLF.begin(), z.RLF.end(), 0.0f);
    if (lb.CNF.NUM >= 1) CONFC(s, z, h.cnf, TIME, z.RLF.data());
    for (std::size_t i = 0; i < R.size() && i < z.RLF.size(); ++i) R[i] += static_cast<T>(z.RLF[i]);
  };
  // The node histories after cycles ITHINT, 2 ITHINT, ... (never with
  // ITHINT 0), as SOLVE writes them.
  std::int32_t khis = 0;
  const auto history = [&](std::int32_t NCL, float TIME) {
    // With ITHINT 3 the first two calls return and the third writes and restarts the count. The
    // count is at least 1 when compared, so ITHINT 0 never matches.
    if (++khis != lb.ITHINT) return;
    khis = 0;
    if (lb.NTHND >= 1) {
      // The time goes out ahead of the node values it belongs to, and neither is written when no
      // history nodes are chosen.
      fio::lwrite(THDIS, TIME);
      printers.node_histories(NCL, printed_motion(base));
    }
  };
  const auto print = [&](std::int32_t NCL, float TIME) { printers.displacements(TIME, NCL, printed_motion(base)); };
  procedure::modal_driver(r, s.dbg, s.run.IBATCH, DISPLT, lb.PRTIM, history, print);
}

// The template's body is in this source file, so callers elsewhere can link only to the precisions
// instantiated here.
template void modal_analysis<float>(Gruv2D&, SolveSlices&, const RunPrinters&, std::vector<float>&, const std::vector<float>&);
template void modal_analysis<double>(Gruv2D&, SolveSlices&, const RunPrinters&, std::vector<double>&,
                                     const std::vector<double>&);

}  // namespace solver::plane
