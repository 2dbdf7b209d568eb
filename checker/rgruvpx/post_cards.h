// Card reading and deck records of the post groups 11 (PLOT-2D requests)
// and 12 (PLOT-XY requests): the cards come from the comment-free post copy
// on unit 5 (TEMPPOST.TMP, after a switch DefaultXY.Tmp), the records go to
// the deck on unit 6.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/rgruvpx/state.h"

namespace checkerpx::post {

// A card of one value, truncated toward zero.
int int_card(const char* card_id);
// A card of NMIN to NMAX values over the presets of PRESET (missing places
// keep the preset).
std::vector<float> card(const char* card_id, int nmin, int nmax, std::vector<float> preset = {});
// A text line (title, label): one record of 132 columns.
std::string text_line();
// N values by one free-format read from unit 5. A list longer than the
// 5000-value card array is refused before it is read (stop: the card's
// digits); N <= 0 reads no value but takes one record.
std::vector<float> value_list(const char* card_id, const char* name, int n);
std::vector<std::int64_t> truncated(const std::vector<float>& v);

// Integer records "(10(I5,1X))" or "(20(I5,1X))", widened when a value
// does not fit, and the "(10(1X,I6))" lists.
void write_i5(const char* fmt, const std::vector<std::int64_t>& v);
void write_i6(const std::vector<std::int64_t>& v);

}  // namespace checkerpx::post
