// Card group 11: the PLOT-2D requests of the post file. Each request is a
// card 11.1 with its kind NPTYPE (1 mesh, 2 principal stresses, 3 deformed
// shape, 4 beam results, 5 truss results, 6 contours, 7 stress state of
// selected elements) and the cards of that kind; 0 ends the group. Every card
// goes to the checked deck before its values are checked. A kind 7 request is
// written in the record layout of a contour request.
#include "checker/rgruv3d/groups.h"
#include "common/cards/plot2d_requests.h"

namespace checker3d {

void plot2d_request_cards(State& s) {
  cards::Plot2dRules rules;
  rules.echo_three_values = true;
  rules.deformed_two_labels = false;
  rules.ntgroup_shown = 330;  // the truss messages name 330 for the limits 100 and 280
  rules.mtrus_shown = 330;
  rules.list_name = "NRL";
  rules.itype_list_name = "M";
  cards::plot2d_requests(rules, s.run.plot2d_flag);
}

}  // namespace checker3d
