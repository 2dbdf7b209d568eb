// Card group 8: the element activity cards. Without generated trusses the
// cards go to the deck as read and the pass is the last one.
#include <cstdlib>
#include <vector>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/run_flow.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checker2d {

using cards::ival;

void activity_cards(State& s) {
  (void)s;
  float v[4] = {};
  trace::WDEBUG(20, 1);
  v[1] = v[2] = v[3] = 0;
  cards::CKNVAR(U_DECK_IN, "8.1", 1, 4, v);
  const int n81 = ival(v[0]);
  write_int_record({n81, ival(v[1]), ival(v[2]), ival(v[3])});
  if (n81 < 0)
    handoff::input_error("8.1", {fio::iwrite("(\" N81 = \",I11,\" is less than 0 \")", n81)}, 81);
  if (n81 > 0) {
    fio::lwrite(fio::CONSOLE, " ");
    fio::lwrite(fio::CONSOLE, " ");
    trace::WDEBUG(21, 1);
    for (int i = 0; i < n81; ++i) {
      cards::CKNVAR(U_DECK_IN, "8.2", 3, 3, v);
      const std::vector<int> rec = {ival(v[0]), ival(v[1]), ival(v[2])};
      cards::write_checked(U_DECK, 3, "(3(I6,1X))", "(3(I11,1X))", rec);
      // |NEL| names an element, or the end of a range of elements.
      if (rec[0] == 0 || std::abs(rec[0]) > MAX_ELEM)
        handoff::input_error("8.2", {fio::iwrite("(\" NEL = \",I11,\" is outside 1 to 99990 \")", rec[0])}, 82);
    }
  }
  trace::WDEBUG(26, 1);
}

}  // namespace checker2d
