// Card group 12: the PLOT-XY requests of the post file. A card 12.1 gives
// the request kind IPTYPE: 1 and 2 curves of element and node history
// columns, 3 and 4 the same at listed output times, 5 to 12 short forms of
// those four, written in the records of their base kind so that the deck
// holds only request codes 1 to 4. Requested elements, nodes and times must
// stand in the output lists of group 10. IPTYPE 0 ends the group; when the
// post file held no request, the default XY-plot requests take their place.
#include "checker/rgruv3d/plotxy_cards.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/rgruv3d/post_cards.h"
#include "common/cards/plotxy_requests.h"
#include "common/cards/post_lists.h"

namespace checker3d {

void CK_CARD12(const State& s, int kind, std::string_view card_id, int number, float time) {
  cards::CK_CARD12({s.pass.outlst.elements, s.pass.outlst.nodes, s.pass.outlst.times}, kind, card_id,
                   number, time);
}

void SORT_LTYPE(std::vector<float>& v, int& n, std::string_view card_id, int code) {
  cards::SORT_LTYPE(U_DECK, v, n, card_id, code);
}

void plotxy_request_cards(State& s) {
  cards::PlotxyInput in;
  in.lists = {s.pass.outlst.elements, s.pass.outlst.nodes, s.pass.outlst.times};
  in.nelout = s.pass.keydim.output.nelout;
  in.nndout = s.pass.keydim.output.nodout;
  in.ntmout = s.pass.keydim.output.ntmout;
  in.default_written = s.run.default_xy_written;
  cards::plotxy_requests(in, s.run.plotxy_flag);
}

}  // namespace checker3d
