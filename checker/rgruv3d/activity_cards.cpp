// Card group 8: element activity cards, checked by count only and copied to
// the checked deck, and the pass decision that follows the group.
//
// This version generates no truss elements, so no activity record is ever
// inherited and no pass needs the rewrite of the user's files: every card
// 8.2 goes straight to the deck. A pass that still reports generated
// elements is refused rather than half processed.
#include "checker/common/cards.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/groups.h"
#include "runtime/fio/fio.h"

namespace checker3d {

void activity_cards(State& s) {
  checker::WDEBUG(20, 1);
  const auto v = read_card(U_DECK_IN, "8.1", 1, 4);  // NACTC, NACTB, NACTT default to 0
  const int nact = checker::ival(v[0]);
  // Values pass unchecked: one too wide for its field is written wider.
  write_checked(4, "(20(I5,1X))", "(20(I11,1X))", nact, checker::ival(v[1]), checker::ival(v[2]),
                checker::ival(v[3]));
  if (nact != 0) {
    fio::lwrite(fio::CONSOLE);
    fio::lwrite(fio::CONSOLE);
    checker::WDEBUG(21, 1);
    for (int i = 0; i < nact; ++i) {
      const auto a = read_card(U_DECK_IN, "8.2", 3, 3);
      write_checked(3, "(3(I6,1X))", "(3(I11,1X))", checker::ival(a[0]), checker::ival(a[1]),
                    checker::ival(a[2]));
    }
  }
  checker::WDEBUG(26, 1);

  // Pass decision: with nothing generated the pass goes on to group 9.
  if (s.generate_trusses || s.ntadd != 0 || s.nsprpass > 0) {
    checker::input_error(
        "8.1", {fio::liwrite(" GENERATED TRUSS ELEMENTS ARE NOT AVAILABLE IN THIS VERSION")}, 81);
  }
}

}  // namespace checker3d
