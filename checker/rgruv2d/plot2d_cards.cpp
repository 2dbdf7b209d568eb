// Card group 11: the PLOT-2D requests of the post file
// (common/cards/plot2d_requests.h). The 2D forms: card 11.1 is echoed as
// NPTYPE alone, the deformed-shape request reads two label pairs, labels
// longer than the 80 columns the pre-processor keeps are refused, and the
// truss limits are named as they are (100 groups, 280 trusses), and a
// contour request with a negative group count is refused.
#include "checker/rgruv2d/groups.h"
#include "common/cards/plot2d_requests.h"

namespace checker2d {

void plot2d_request_cards(State& s) {
  cards::Plot2dRules rules;
  rules.label_limit = 80;
  rules.contour_groups_not_negative = true;
  cards::plot2d_requests(rules, s.run.plot2d_flag);
}

}  // namespace checker2d
