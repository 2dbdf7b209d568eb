// Run-control card groups 1.1 to 3.3.2.
#include "preprocessor/common/ranges.h"
#include "preprocessor/common/records.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

void read_run_control(Pass& p) {
  Deck& d = p.d;
  Dimens& dim = dimens();
  fio::lread(U_DECK, d.ibatch, d.ival2, d.ioptdb_card, d.isym);
  p.ioptdb = d.ioptdb_card;
  if (d.isym >= 3) d.isym = 0;
  fio::fread(U_DECK, "(A60)", d.title1);
  fio::fread(U_DECK, "(A60)", d.title2);

  dim.iqmode = 0;
  fio::lread(U_DECK, d.ntcsf, d.nlnr, d.idens, d.iquad_card, d.ntemp, d.iprnt, d.ieigm);
  int iquad = d.iquad_card;
  if (iquad >= 2) {
    dim.iqmode = iquad;
    iquad = 1;
  }
  dim.iquad = iquad >= 1 ? 1 : 0;
  d.irenum = p.second() ? (dim.irnflg != 0 ? 1 : 0) : 1;

  fio::lread(U_DECK, d.nstep, d.dt, d.ndttab, d.itmax, d.iconv, d.toler, d.irange, d.krange, d.relaxf);
  // NSTEP + 1 and NSTEP + NRAMP are derived from it: keep them in range.
  if (d.nstep >= 2147483647 || d.nstep <= -1073741823)
    input_error(100, {" ERROR IN CARD 3.1 ", fio::iwrite("(' NSTEP = ',I11,' is outside the integer range ')", d.nstep)});
  if (d.ndttab != 0) prep::RNDT(d.ndttab, d.itdt, d.dttab, d.ndtlst);
  if (d.irange != 0) prep::RRANGE(d.nirng, d.irng);
  if (d.krange != 0) prep::RKRANG(d.nkrng, d.krng);

  if (d.ntcsf >= 3)
    fio::lread(U_DECK, d.theta, d.beta, d.gamma, d.cvis1, d.cvis2, d.freq1, d.freq3, d.rdamp, d.nmode);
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
