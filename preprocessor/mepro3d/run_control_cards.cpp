// Run-control card groups 1.1 to 3.3.2.
#include "preprocessor/common/ranges.h"
#include "preprocessor/common/records.h"
#include "preprocessor/common/run_control.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

// Reads the run-control cards in deck order into the Deck and derives the shared switches from
// them. A mid-side card value of 2 or more is split: 2 gives iqmode 2 and iquad 1. Later cards are
// read only when earlier values ask for them, so the order of the reads must stay.
void read_run_control(Pass& p) {
  Deck& d = p.d;
  Dimens& dim = dimens();
  prep::read_head_cards(d);
  p.ioptdb = d.ioptdb_card;

  dim.iqmode = 0;
  fio::lread(U_DECK, d.ntcsf, d.nlnr, d.idens, d.iquad_card, d.ntemp, d.iprnt, d.ieigm);
  int iquad = d.iquad_card;
  if (iquad >= 2) {
    dim.iqmode = iquad;
    iquad = 1;
  }
  dim.iquad = iquad >= 1 ? 1 : 0;
  // Pass 1 takes 1; pass 2 follows the flag COMPBW left.
  d.irenum = p.second() ? (dim.irnflg != 0 ? 1 : 0) : 1;

  fio::lread(U_DECK, d.nstep, d.dt, d.ndttab, d.itmax, d.iconv, d.toler, d.irange, d.krange, d.relaxf);
  prep::check_nstep(d.nstep);
  prep::read_step_tables(d, d.ndttab, d.irange, d.krange);

  if (d.ntcsf >= 3)
    fio::lread(U_DECK, d.theta, d.beta, d.gamma, d.cvis1, d.cvis2, d.freq1, d.freq3, d.rdamp, d.nmode);
  // This default stands unless the switch card below replaces it.
  d.ntcnew = d.ntcsf;
  if (d.ntcsf != 4) {
    fio::lread(U_DECK, d.nswcl);
    if (d.nswcl >= 1) {
      fio::lread(U_DECK, d.ntcnew, d.dtnew);
      fio::lread(U_DECK, fio::arr(d.stage.data(), 8), d.nmdnew);
    }
  }
}

}  // namespace prep3d
