// Card groups 1 to 3 and card 4.1 of the main file: input version, run
// switches, titles, analysis card, solution control, node count, read from
// both copies by the shared card routines (common/cards/run_control.h); the
// 2D names, KOPTC, its refusals of negative switches and counts and its
// KEYDIM.TMP values are kept here.
#include "common/cards/cards.h"
#include "common/cards/run_control.h"
#include "common/handoff/handoff.h"
#include "checker/rgruv2d/groups.h"
#include "runtime/fio/fio.h"

namespace checker2d {

using cards::ival;

void run_control_cards(State& s) {
  PassState& p = s.pass;
  cards::RunControlChecks checks;
  // The checker tests KOPT1 and KOPT2 on "not 0", the pre-processor on "1
  // or more": a negative one would be read apart by the two. The counts of
  // card 3.1 size the pre-processor's tables.
  checks.card21 = [](const float* v) {
    cards::check_not_negative(0, "2.1", "KOPT1", ival(v[1]), 21);
    cards::check_not_negative(0, "2.1", "KOPT2", ival(v[2]), 21);
  };
  checks.card31 = [](const float* v) {
    cards::check_not_negative(0, "3.1", "NBLOCK", ival(v[2]), 31);
    cards::check_not_negative(0, "3.1", "N313", ival(v[6]), 31);
    cards::check_not_negative(0, "3.1", "N315", ival(v[7]), 31);
  };
  checks.list_count = "N";
  checks.viscosity = {"ALPHA4", "ALPHA5"};
  checks.damping = "RD";
  const cards::RunControl r = cards::run_control_cards(checks);

  p.verno = r.ver;
  p.idpnod = r.switches[2];
  p.keydim.precision.idpnod = p.idpnod;
  p.ianal = r.analysis[0];
  p.kopt1 = r.analysis[1];
  p.kopt2 = r.analysis[2];
  p.kopt3 = r.analysis[3];
  if ((p.kopt1 == 0 || p.kopt1 == 1) && (p.kopt2 == 0 || p.kopt2 == 1)) s.run.koptc = p.kopt1 + 2 * p.kopt2;
  p.keydim.precision.kopt3 = p.kopt3;
  p.iswcyc = r.nstage;
  p.stage_anal = r.stage_type;
  p.ianmax = r.staged && r.stage_type > p.ianal ? r.stage_type : p.ianal;
  p.nstep = r.nstep, p.dt = r.dt;
  p.steps_known = r.entries <= 0 && p.ianal != 6 && !r.staged;

  p.numnp = cards::node_count_card(p.nrec41);
  p.keydim.mesh.numnp = p.numnp;
}

}  // namespace checker2d
