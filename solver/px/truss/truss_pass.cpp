/*
 * Runs one truss through its pass: record and state are read, the run's factors gathered in a
 * TrussRun, truss_element called, and its matrix and residual assembled. The pass and the lane
 * set-up share one list of work arrays, indexed by lane.
 */
#include "solver/px/truss/truss_pass.h"

#include <memory>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/px/band/band_solver.h"
#include "solver/px/input/control_input.h"
#include "solver/px/runctl/end_of_run.h"
#include "solver/px/procedure/temperature.h"

namespace solver::px {

void TELPC(GruvPX& s, ElementCall& c, TrussWork& w) {
  SolveSlices& z = *c.slices;
  const RecordIO io = c.io();
  const PXCHAN& chan = c.chan != nullptr ? *c.chan : s.chan;
  TRUSRC t{};
  io.record(t);
  TrussRun run;
  GET_FR_XY(s.step, s.tab, t.YFXT, t.YFYT, run.gx, run.gy);
  TRUSST st{};
  if (c.IPASS != 0)
    io.old_state(st);
  else
    st = initial_state(t);
  run.KACT = c.KACT;
  run.ITER = s.iter.ITER;
  run.NRELIT = s.step.NRELIT;
  run.IREF = s.iter.IREF;
  run.NMAGE = s.step.NMAGE;
  run.fE = chan.CHFAC[0], run.fA = chan.CHFAC[1], run.fEprev = chan.CHFACO[0];
  const PXTEMP& temp = s.temp;
  // A number below 1 maps to slot 0, so the cast cannot wrap; the size test then guards ITEMAT.
  const auto nel = static_cast<std::size_t>(t.NELTR > 0 ? t.NELTR : 0);
  if (s.step.NTEMP != 0 && nel < temp.ITEMAT.size() && temp.ITEMAT[nel] != 0) {
    const TemperatureTerms tt = TEMPGET(temp, t.NELTR, 1.0f);
    run.thermal = true, run.epsT1 = tt.DTH, run.epsT2 = tt.DTHO;
  }
  int mode = 0;
  try {
    mode = truss_element(t, st, run, z.DU, z.X, z.Y, w);
  } catch (const TrussZeroLength& e) {
    fatal(fio::iwrite("(' TRUSS ELEMENT ',I6,' HAS ZERO LENGTH')", e.nel));
  }
  if (mode != 0) {
    const int num = truss_freedoms(t);
    io.assemble(*c.band, z.RHS.data(), w.K, w.R, t.LMTR, num, mode, num, TRUSS_LD);
  }
  // Written for mode 0 too, so a truss that assembles nothing still passes its state on.
  io.new_state(st);
}

ElementPasses::Pass truss_pass(ElementPasses::Lanes* lanes) {
  using Works = std::vector<std::unique_ptr<TrussWork>>;
  // Held by both lambdas, so the list outlives this call; the unique_ptr elements keep each
  // TrussWork in place while the list grows.
  auto works = std::make_shared<Works>();
  works->push_back(std::make_unique<TrussWork>());
  // The set-up for lane n must precede a pass on it, since the index below is unchecked; n = 3
  // gives four sets.
  if (lanes != nullptr)
    *lanes = [works](GruvPX&, const ElementCall&, int n) {
      while (static_cast<int>(works->size()) <= n) works->push_back(std::make_unique<TrussWork>());
    };
  return [works](GruvPX& s, ElementCall& c) { TELPC(s, c, *(*works)[static_cast<std::size_t>(c.lane)]); };
}

}  // namespace solver::px
