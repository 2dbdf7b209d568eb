// Card groups 1 to 3 and card 4.1 of the main file: input version, run
// switches, titles, analysis option, solution control, node count, read
// from both copies by the shared card routines (common/cards/run_control.h);
// the 3D names and KEYDIM.TMP values are kept here.
#include "common/cards/cards.h"
#include "common/cards/run_control.h"
#include "common/handoff/handoff.h"
#include "checker/rgruv3d/groups.h"
#include "runtime/fio/fio.h"

namespace checker3d {

void run_control_cards(State& s) {
  PassState& p = s.pass;
  cards::RunControlChecks checks;
  // The solver runs NSTEP + 1 cycles: a step count at the integer limit (a
  // saturated card value) would wrap around.
  checks.card31 = [](const float* v) {
    if (cards::ival(v[0]) == 2147483647 || cards::ival(v[0]) == -2147483647)
      handoff::input_error("3.1", {fio::iwrite("(' NSTEP = ',E12.5,' is outside the integer range ')", v[0])}, 31);
  };
  checks.analysis = "NTCSF";
  checks.stage_analysis = "NTCNEW";
  const cards::RunControl r = cards::run_control_cards(checks);

  p.ver = r.ver;
  p.dpsw = static_cast<float>(r.switches[2]);
  p.keydim.precision.ioptdb = r.switches[2];
  p.ntcsf = r.analysis[0];
  p.card21_v2 = r.analysis[1];
  p.card21_v3 = r.analysis[2];
  p.midside = r.analysis[3];
  p.keydim.precision.iquad = p.midside > 1 ? 1 : p.midside;
  p.nstep = r.nstep, p.dt = r.dt;
  p.nstep_entries = r.entries;
  p.nswcl = r.nstage;
  p.ntcnew = r.staged ? r.stage_type : p.ntcsf;
  p.ntcmax = p.ntcnew > p.ntcsf ? p.ntcnew : p.ntcsf;
  // Every step of the run is the step of card 3.1 only without a time-step
  // table, a stage switch or an eigen analysis.
  p.steps_known = p.nstep_entries <= 0 && p.ntcsf != 6 && !r.staged;

  p.numnp = cards::node_count_card(p.card41_line);
  p.keydim.mesh.numnp = p.numnp;
}

}  // namespace checker3d
