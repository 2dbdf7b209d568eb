#include "solver/px/truss/truss_pass.h"

#include <memory>

#include "runtime/fio/fio.h"
#include "solver/px/band/band_solver.h"
#include "solver/px/input/control_input.h"
#include "solver/px/runctl/end_of_run.h"
#include "solver/px/procedure/temperature.h"

namespace solver::px {

void TELPC(GruvPX& s, ElementCall& c, TrussWork& w) {
  SolveSlices& z = *c.slices;
  TRUSRC t{};
  read_record(c.record_unit, t);
  TrussRun run;
  GET_FR_XY(s.step, s.tab, t.YFXT, t.YFYT, run.gx, run.gy);
  TRUSST st{};
  if (c.IPASS != 0)
    read_record(c.old_unit, st);
  else
    st = initial_state(t);
  run.KACT = c.KACT;
  run.ITER = s.iter.ITER;
  run.NRELIT = s.step.NRELIT;
  run.IREF = s.iter.IREF;
  run.NMAGE = s.step.NMAGE;
  run.fE = s.chan.CHFAC[0], run.fA = s.chan.CHFAC[1], run.fEprev = s.chan.CHFACO[0];
  PXTEMP& temp = s.temp;
  const auto nel = static_cast<std::size_t>(t.NELTR > 0 ? t.NELTR : 0);
  if (s.step.NTEMP != 0 && nel < temp.ITEMAT.size() && temp.ITEMAT[nel] != 0) {
    temp.NELT = t.NELTR;
    temp.HT = 1.0f;
    TEMPGET(temp);
    run.thermal = true, run.epsT1 = temp.DTH, run.epsT2 = temp.DTHO;
  }
  int mode = 0;
  try {
    mode = truss_element(t, st, run, z.DU, z.X, z.Y, w);
  } catch (const TrussZeroLength& e) {
    fatal(fio::iwrite("(' TRUSS ELEMENT ',I6,' HAS ZERO LENGTH')", e.nel));
  }
  if (mode != 0) {
    const int num = truss_freedoms(t);
    ASMBL(*c.band, z.RHS.data(), w.K, w.R, t.LMTR, num, mode, num, TRUSS_LD);
  }
  write_record(c.new_unit, st);
}

ElementPasses::Pass truss_pass() {
  auto work = std::make_shared<TrussWork>();
  return [work](GruvPX& s, ElementCall& c) { TELPC(s, c, *work); };
}

}  // namespace solver::px
