// Routines of the PLOT-XY requests that every checker uses: the check of a
// requested element, node or time against the output lists of card group
// 10, and the range lists of the short request forms.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace cards {

// The output lists a request is checked against, in input order: in 3D
// (and 2D) the element, node and time lists of card groups 10.2, 10.3 and
// 10.4; in PX the element, node and step lists of groups 10.5, 10.6 and
// 10.7 (`steps`, with `times` unused).
struct OutputLists {
  std::span<const int> elements;
  std::span<const int> nodes;
  std::span<const float> times;
  std::span<const int> steps;
};

// The family's rule of the third list: output times compared as reals
// (groups 10.2 to 10.4 in the messages), or steps compared as truncated
// integers (PX: groups 10.5 to 10.7).
enum class ListRule { Times, Steps };

// Kind 1: NUMBER must stand in the element output list, kind 2 in the node
// output list, kind 3: TIME (exact single-precision equality) in the time
// output list, or with ListRule::Steps TIME truncated in the step list.
// Anything else ends the run with the message block of CARD_ID, end status
// 1 and stop 300.
void CK_CARD12(const OutputLists& lists, int kind, std::string_view card_id, int number, float time,
               ListRule rule = ListRule::Times);

// A range list V(1..N) (V[0..N-1]) to its list-entry records on UNIT: a
// negative value marks a range (first, -last, increment); other values form
// list groups. Range markers lose their sign in V; N = 2 with a range becomes
// N = 3 with increment 1 (V grows to three values). A range whose increment
// is 0 or that would run past the end of the list is refused (input-error
// block of CARD_ID with CODE) before any record is written. With
// THREE_VALUE_RANGE (3D and 2D) a list of three values with a marker is one
// range wherever the marker stands; without it (PX) such a list is walked
// like a longer one, so a marker in its last place is refused as a range
// without increment.
void SORT_LTYPE(int unit, std::vector<float>& v, int& n, std::string_view card_id, int code,
                bool three_value_range = true);

}  // namespace cards
