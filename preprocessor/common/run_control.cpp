/*
 * Reads the run-control cards in deck order into the shared head, leaving error exits to
 * input_error and the table readers.
 */
#include "preprocessor/common/run_control.h"

#include "preprocessor/common/status.h"
#include "preprocessor/common/units.h"
#include "runtime/fio/fio.h"

namespace prep {

void read_head_cards(RunControlHead& d) {
  fio::lread(U_DECK, d.ibatch, d.ival2, d.ioptdb_card, d.isym);
  if (d.isym >= 3) d.isym = 0;
  fio::fread(U_DECK, "(A60)", d.title1);
  fio::fread(U_DECK, "(A60)", d.title2);
}

void check_nstep(int nstep) {
  // NSTEP + 1 would overflow at 2147483647, so accepted values run from -1073741822 to 2147483646.
  if (nstep >= 2147483647 || nstep <= -1073741823)
    input_error(100, {" ERROR IN CARD 3.1 ", fio::iwrite("(' NSTEP = ',I11,' is outside the integer range ')", nstep)});
}

void read_step_tables(RunControlHead& d, int ndt, int nrg1, int nrg2) {
  // A zero switch reads no card and leaves that table at its defaults.
  if (ndt != 0) RNDT(ndt, d.itdt, d.dttab, d.ndtlst);
  if (nrg1 != 0) RRANGE(d.nirng, d.irng);
  if (nrg2 != 0) RKRANG(d.nkrng, d.krng);
}

}  // namespace prep
