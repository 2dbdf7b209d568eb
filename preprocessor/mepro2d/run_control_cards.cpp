// Run-control card groups 1.1 to 3.3.2.
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/ranges.h"
#include "preprocessor/common/records.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

void read_run_control(Pass& p) {
  Deck& d = p.d;
  Dimens& dim = dimens();
  fio::lread(U_DECK, d.ibatch, d.ival2, d.ioptdb_card, d.isym);
  p.ioptdb = d.ioptdb_card;
  if (d.isym >= 3) d.isym = 0;
  fio::fread(U_DECK, "(A60)", d.title1);
  fio::fread(U_DECK, "(A60)", d.title2);

  fio::lread(U_DECK, d.kanal, d.nlnr, d.iupdg, d.iquad_card, d.itemp, d.iprsw, d.ieigm);
  dim.iquad = d.iquad_card == 1 ? 1 : 0;

  fio::lread(U_DECK, d.nstep, d.dt, d.ndt, d.itmax, d.kconv, d.toler, d.nrg1, d.nrg2, d.relaxf);
  // NSTEP + 1 and NSTEP + NRAMP are derived from it: keep them in range.
  if (d.nstep >= 2147483647 || d.nstep <= -1073741823)
    input_error(100, {" ERROR IN CARD 3.1 ", fio::iwrite("(' NSTEP = ',I11,' is outside the integer range ')", d.nstep)});
  if (d.ndt != 0) prep::RNDT(d.ndt, d.itdt, d.dttab, d.ndtlst);
  if (d.nrg1 != 0) prep::RRANGE(d.nirng, d.irng);
  if (d.nrg2 != 0) prep::RKRANG(d.nkrng, d.krng);

  if (d.kanal >= 3) fio::lread(U_DECK, d.dyn, d.nmodes);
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
