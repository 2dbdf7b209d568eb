// Routines of the PLOT-XY requests (card group 12) that the 2D checker uses
// as well: the check of a requested element, node or time against the output
// lists, and the range lists of the short forms.
#pragma once

#include <string_view>
#include <vector>

#include "checker/rgruv3d/state.h"

namespace checker3d {

// Kind 1: NUMBER must stand in the element output list, kind 2 in the node
// output list, kind 3: TIME (exact single-precision equality) in the time
// output list. Anything else ends the run with the message block of
// CARD_ID, end status 1 and stop 300.
void CK_CARD12(const State& s, int kind, std::string_view card_id, int number, float time);

// A range list V(1..N) (V[0..N-1]) to its list-entry records on unit 6: a
// negative value marks a range (first, -last, increment); other values form
// list groups. Range markers lose their sign in V; N = 2 with a range becomes
// N = 3 with increment 1 (V grows to three values). A range whose increment
// is 0 or that would run past the end of the list is refused (input-error
// block of CARD_ID with CODE) before any record is written.
void SORT_LTYPE(std::vector<float>& v, int& n, std::string_view card_id, int code);

}  // namespace checker3d
