// Routines of the PLOT-XY requests that every checker uses: the check of a
// requested element, node or time against the output lists of card group
// 10, and the range lists of the short request forms.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace cards {

// The output lists a request is checked against (card groups 10.2, 10.3
// and 10.4), in input order.
struct OutputLists {
  std::span<const int> elements;
  std::span<const int> nodes;
  std::span<const float> times;
};

// Kind 1: NUMBER must stand in the element output list, kind 2 in the node
// output list, kind 3: TIME (exact single-precision equality) in the time
// output list. Anything else ends the run with the message block of
// CARD_ID, end status 1 and stop 300.
void CK_CARD12(const OutputLists& lists, int kind, std::string_view card_id, int number, float time);

// A range list V(1..N) (V[0..N-1]) to its list-entry records on UNIT: a
// negative value marks a range (first, -last, increment); other values form
// list groups. Range markers lose their sign in V; N = 2 with a range becomes
// N = 3 with increment 1 (V grows to three values). A range whose increment
// is 0 or that would run past the end of the list is refused (input-error
// block of CARD_ID with CODE) before any record is written.
void SORT_LTYPE(int unit, std::vector<float>& v, int& n, std::string_view card_id, int code);

}  // namespace cards
