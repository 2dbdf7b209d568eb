// Card group 12 of the checkers' post files: the PLOT-XY requests. A card
// 12.1 gives the request kind IPTYPE: 1 and 2 curves of element and node
// history columns, 3 and 4 values over an item list at listed output times,
// 5 to 12 short forms of those four, written in the records of their class
// so that the deck holds only classes 1 to 4. Requested elements, nodes and
// times must stand in the output lists of group 10. IPTYPE 0 ends the group;
// when the post file held no request and the default XY-plot file was
// written, the default requests of DefaultXY.Tmp take their place (once).
// Cards come from unit 5, records go to the deck on unit 6.
#pragma once

#include "common/cards/post_lists.h"

namespace cards {

struct PlotxyInput {
  OutputLists lists;              // the output lists of group 10
  int nelout = 0, nndout = 0, ntmout = 0;  // their counts (the title count rule)
  bool default_written = false;   // IDEFXY: DefaultXY.Tmp was written
  // Family rules: kinds 10 and 12 read their time list also for a count of
  // 0 (a free-format read of no value takes one record); the class record is
  // written before the IPTYPE range check (else a kind outside 0 to 12 is
  // refused before any record).
  bool read_empty_time_lists = false;
  bool class_before_check = false;
};

// The group; PLOTXY_FLAG (IPLTXY) becomes 1 at the first request.
void plotxy_requests(const PlotxyInput& in, int& plotxy_flag);

// A title record "(132A1)": the line up to its used length (DBLANK, at most
// 80 columns); a blank line as one blank.
void write_title(int unit, const std::string& line132);

}  // namespace cards
