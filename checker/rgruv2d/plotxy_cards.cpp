// Card group 12: the PLOT-XY requests of the post file, checked against the
// output lists of group 10, or the default requests of DefaultXY.Tmp
// (common/cards/plotxy_requests.h). Kinds 10 and 12 read their time list
// also for a count of 0, and the class record of a kind outside 0 to 12 is
// written before it is refused.
#include "checker/rgruv2d/groups.h"
#include "common/cards/plotxy_requests.h"

namespace checker2d {

void plotxy_request_cards(State& s) {
  const PassState& p = s.pass;
  cards::PlotxyInput in;
  in.lists = {p.output_elements, p.output_nodes, p.output_times};
  in.nelout = p.keydim.output.nelout;
  in.nndout = p.keydim.output.nndout;
  in.ntmout = p.keydim.output.ntmout;
  in.default_written = s.run.default_xy_written;
  in.read_empty_time_lists = true;
  in.class_before_check = true;
  cards::plotxy_requests(in, s.run.plotxy_flag);
}

}  // namespace checker2d
