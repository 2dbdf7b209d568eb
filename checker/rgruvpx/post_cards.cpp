// Groups 11 (PLOT-2D) and 12 (PLOT-XY) of the post file. This version
// takes the closing cards of both lists; a request is refused at its card
// (and so no default XY-plot post file is written), so that no deck is
// handed on with requests nobody checked.
#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "common/cards/cards.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

using cards::ival;

void post_cards(State& s) {
  float v[3] = {};
  trace::WDEBUG(25, 1);
  v[1] = 1.0f;
  v[2] = 2.0f;
  cards::CKNVAR(U_DECK_IN, "11.1", 1, 3, v);
  const int nptype = ival(v[0]);
  write_ints({nptype});
  if (nptype != 0) {
    // A negative kind ends the checker's list but stops the pre-processor:
    // refused with the kinds that do not exist.
    if (nptype < 0 || nptype > 7) {
      trace::WDEBUG(26.01f, 2);
      refuse("11.1", fio::iwrite("(\" NPTYPE = \",I5,\" is not available \")", nptype), 1101);
    }
    s.run.plot2d_flag = 1;
    refuse("11.1", fio::iwrite("(' NPTYPE = ',I5,' : PLOT-2D requests not checked yet ')", nptype),
           11, U_DECK_IN);
  }

  trace::WDEBUG(27, 1);
  cards::CKNVAR(U_DECK_IN, "12.1", 1, 1, v);
  const int iptype = ival(v[0]);
  if (iptype < 0 || iptype > 12) {
    trace::WDEBUG(27.01f, 2);
    refuse("12.1", fio::iwrite("(\" IPTYPE = \",I5,\" is not available \")", iptype), 1201);
  }
  if (iptype != 0)
    refuse("12.1", fio::iwrite("(' IPTYPE = ',I5,' : PLOT-XY requests not checked yet ')", iptype),
           12, U_DECK_IN);
  // The end record of the PLOT-XY list (no default requests were written).
  write_ints({0});
}

}  // namespace checkerpx
