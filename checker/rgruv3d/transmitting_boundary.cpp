// Card group 9.6: transmitting (viscous) boundaries. This version builds the
// group's count card only: a model without transmitting boundaries gets its
// closing record "0 0"; a card that asks for boundary nodes, faces or planes
// is refused, since the boundary records and the plane search are not
// available yet.
#include "checker/common/cards.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/groups.h"
#include "runtime/fio/fio.h"

namespace checker3d {

namespace {
constexpr int CODE = 961;      // card 9.6.1
constexpr int MAX_PLANES = 6;  // NOSVIS
}  // namespace

void transmitting_boundary_cards(State& s) {
  checker::WDEBUG(36, 1);
  const auto v = read_card(U_DECK_IN, "9.6.1", 1, 3);  // NVFACE, NOSVIS default to 0
  const int nodvis = checker::ival(v[0]), nvface = checker::ival(v[1]),
            nosvis = checker::ival(v[2]);
  if (nosvis > MAX_PLANES)
    checker::input_error("9.6.1", {fio::liwrite(" Maximum NOSVIS is limited to 6 ")}, CODE);
  if (nodvis != 0 || nvface != 0 || nosvis > 0) {
    checker::input_error(
        "9.6.1", {fio::liwrite(" TRANSMITTING BOUNDARIES ARE NOT AVAILABLE IN THIS VERSION")},
        CODE);
  }
  fio::fwrite(U_DECK, "(20(I5,1X))", 0, 0);
  s.keydim[5] = {0, 0, 0, 0, 0};
}

}  // namespace checker3d
