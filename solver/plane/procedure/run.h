// Where a 2D run stands between its phases (SOLVE's own state), and the
// phases the cycle loop of solve.cpp and the element loop share.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "solver/core/continuum/element_loop.h"
#include "solver/core/procedure/base_motion.h"
#include "solver/core/procedure/precision_check.h"
#include "solver/core/procedure/progress.h"
#include "solver/core/procedure/temperature_loads.h"
#include "solver/plane/output/run_print.h"
#include "solver/plane/procedure/boundary.h"
#include "solver/plane/procedure/passes.h"

namespace solver::plane {

// What one element of the element loop works in besides its own states:
// the step state (its K0 words and element number are the element's), the
// copy of its record and its states in the passes' layout. One per thread
// of the loop (lane 0: the calling thread on the run's step state).
struct Lane {
  STEPST copy;
  STEPST* st = nullptr;
  std::vector<std::int32_t> rec;
  std::span<float> state;
  std::vector<float> own;
};

struct Run {
  Gruv2D& s;
  SolveSlices& z;
  const ElementPasses& passes;
  const EigenBranch& eigen;
  RunPrinters printers;
  STEPST st;
  bool db = false;
  bool eigen_pass = false;  // an eigen analysis, or run 1 of a damping pre-run
  bool prerun = false;      // run 1 of a damping pre-run
  Histories h;
  // The force histories as the element passes look them up: h.cnf without
  // the interval word, which a look-up would leave in the shared block.
  HistoryView element_cnf;
  procedure::BaseMotion base;
  procedure::Progress progress;
  procedure::TEMPDATA temp;
  bool temperatures = false;
  // Cycle and pass counters, the re-formation state, the node-code change.
  std::int32_t NCL = 0, ITER = 0, ICONV = 0, ISTART = 0, IFORM = 1, KREFRM = 0, MBFLAG = 0;
  float TM = 0;
  double TMDB = 0;
  std::int32_t IOLD = 10, INEW = 11;
  std::int32_t IGRP = 1, ISTP = 1;  // time-step table cursor and counter
  std::int32_t IPRS = 1;            // stress print cursor
  procedure::OutputTimes outs;      // displacement print times
  std::int32_t KHIS = 0, IHISOF = 1;
  std::int32_t IRAMPN = 0;
  float TRAMP = 0;
  std::int32_t IANAL0 = 0, NSYM0 = 0;
  double ratio = -1;                // CONVCK's ratio of the pass (-1: none)
  GlobalSystem sys;
  // The digits each factorisation's solution keeps, the largest error at
  // the user's node.
  procedure::PrecisionCheck precision{[this] { return printers.node_print(NCL, {}); }, procedure::FREEDOMS_2D};
  std::vector<std::int32_t> ICONS;  // per element
  std::vector<float> DAMPF;
  std::vector<std::int32_t> prev;  // the pre-change record
  // The element loop's threads, their lanes and the skew row of each
  // element in the pass.
  solver::continuum::ElementLoop loop;
  std::vector<std::unique_ptr<Lane>> lanes;
  std::vector<std::int32_t> skew_row;
  std::vector<std::vector<std::int32_t>> beam_records;  // a run's beams' history records, read and to write
  Lane& lane(int k) { return *lanes[static_cast<std::size_t>(k)]; }
  // One lane for the calling thread and one for each of the loop's threads.
  void prepare_lanes();

  Run(Gruv2D& g, SolveSlices& sl, const ElementPasses& p, const EigenBranch& e)
      : s(g), z(sl), passes(p), eigen(e), printers(g, sl), progress(g.step.NSTEP) {}

  float* v(int k) { return z.VEC[k].empty() ? nullptr : z.VEC[k].data(); }
  double* dv(int k) { return z.DVEC[k].empty() ? nullptr : z.DVEC[k].data(); }
  // RLV 0, UI 1, U 2, V 3, A 4, UIOLD 5, REACV 6 in the precision of IOPTDB.
  void zero(int k);
  float* elstat(int unit, int nel) {
    const std::size_t w = static_cast<std::size_t>(z.NELSTW);
    return &z.ELSTAT[(static_cast<std::size_t>(unit - 10) * static_cast<std::size_t>(z.NUMEL) + static_cast<std::size_t>(nel - 1)) * w];
  }
  // Continuum element nel's point records beside ELSTAT in the same half
  // (nullptr when the run keeps none).
  float* points(int unit, int nel) {
    const std::size_t w = static_cast<std::size_t>(point_records(z).side_words());
    if (w == 0) return nullptr;
    return &z.ELPTS[(static_cast<std::size_t>(unit - 10) * static_cast<std::size_t>(z.NCONT) + static_cast<std::size_t>(nel - 1)) * w];
  }
  GlobalSystem system() const;
  output::BaseMotion base_motion() const;
};

// The element loop of a pass (every element in element order).
void element_loop(Run& r);

}  // namespace solver::plane
