// Card group 11 of the checkers' post files: the PLOT-2D requests. Each
// request is a card 11.1 with its kind NPTYPE (1 mesh, 2 principal
// stresses, 3 deformed shape, 4 beams, 5 trusses, 6 contours, 7 stress state
// of up to ten elements) and the cards of that kind; 0 (or a negative
// NPTYPE, which asks for no plot) ends the group. Every card goes to the
// deck before its values are checked; a kind 7 request is written in the
// record layout of a contour request with fixed labels. Cards come from
// unit 5, records go to the deck on unit 6.
#pragma once

namespace cards {

// Family rules.
struct Plot2dRules {
  bool echo_three_values = false;   // the 11.1 record holds NPTYPE and values 2, 3 (else NPTYPE only)
  bool deformed_two_labels = true;  // kind 3 reads the label pairs x.3-1 and x.3-3 (else x.3-1 only)
  int label_limit = 0;              // label lengths above it are refused (0: none)
  int ntgroup_shown = 100, mtrus_shown = 280;  // the limits the truss messages name
  const char* list_name = "NPLIST";  // the closing number list's count, in messages
  const char* itype_list_name = "NITYP";
  // Kind 6: a negative group count is refused (stop 1177). The 2D
  // pre-processor reads it as an element list, which kind 6 has no cards for.
  bool contour_groups_not_negative = false;
};

// The group; PLOT2D_FLAG (IPLT2D) becomes 1 at the first request.
void plot2d_requests(const Plot2dRules& rules, int& plot2d_flag);

}  // namespace cards
