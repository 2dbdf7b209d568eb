// Run-control card groups 1.1 to 3.3.2.
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/ranges.h"
#include "preprocessor/common/records.h"
#include "preprocessor/common/run_control.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

// Reads the run-control cards from U_DECK into the deck in card order, as each read goes on where
// the last one stopped. The counts ndt, nrg1 and nrg2 must be in before read_step_tables, which
// takes them.
void read_run_control(Pass& p) {
  Deck& d = p.d;
  Dimens& dim = dimens();
  prep::read_head_cards(d);
  p.ioptdb = d.ioptdb_card;

  fio::lread(U_DECK, d.kanal, d.nlnr, d.iupdg, d.iquad_card, d.itemp, d.iprsw, d.ieigm);
  dim.iquad = d.iquad_card == 1 ? 1 : 0;

  fio::lread(U_DECK, d.nstep, d.dt, d.ndt, d.itmax, d.kconv, d.toler, d.nrg1, d.nrg2, d.relaxf);
  prep::check_nstep(d.nstep);
  prep::read_step_tables(d, d.ndt, d.nrg1, d.nrg2);

  if (d.kanal >= 3) fio::lread(U_DECK, d.dyn, d.nmodes);
  // The stage code starts as the main one, so it stays defined when nstg is below 1.
  d.kanal_stage = d.kanal;
  if (d.kanal != 4) {
    fio::lread(U_DECK, d.nstg);
    if (d.nstg >= 1) {
      fio::lread(U_DECK, d.kanal_stage, d.dt_stage);
      fio::lread(U_DECK, d.stage, d.nmodes_stage);
    }
  }
}

}  // namespace prep2d
