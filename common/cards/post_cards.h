// Card reading and deck records of the checkers' post-file groups 11
// (PLOT-2D requests) and 12 (PLOT-XY requests): the cards come from the
// comment-free post copy on unit 5, the records go to the deck on unit 6.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/cards/list_reader.h"
#include "common/trace/trace.h"
#include "common/units/units.h"
#include "runtime/fio/fio.h"

namespace cards::post {

inline constexpr int CARDS = 5;               // the post copy (TEMPPOST.TMP, DefaultXY.Tmp)
inline constexpr int DECK = units::MESSAGES;  // MESSAGE.TMP

// Stop code of a card: its numbers run together ("11.5.7.3" gives 11573,
// "12.10.5-1" gives 12105), a two-level identifier with a one-digit second
// number taking a 0 before it ("12.1" gives 1201).
inline int code_of(std::string_view card_id) {
  card_id = card_id.substr(0, card_id.find('-'));
  int code = 0, parts = 0, digits_in_part = 0;
  for (char c : card_id) {
    if (c == '.') {
      ++parts;
      digits_in_part = 0;
    } else if (c >= '0' && c <= '9') {
      code = code * 10 + (c - '0');
      ++digits_in_part;
    }
  }
  if (parts == 1 && digits_in_part == 1) code = (code / 10) * 100 + code % 10;
  return code;
}

// A card of one value, truncated toward zero.
inline int int_card(const char* card_id) {
  float v[1] = {0};
  CKNVAR(CARDS, card_id, 1, 1, v);
  return ival(v[0]);
}

// A text line (title, label): one raw record of 132 columns.
inline std::string text_line() {
  std::string line(132, ' ');
  fio::fread(CARDS, "(132A1)", fio::Chars{line.data(), 1, line.size()});
  return line;
}

// A free-format list of N values from unit 5, with the refusals of
// read_value_list under the card's identifier and stop code.
inline std::vector<float> value_list(const char* card_id, const char* name, int n) {
  return read_value_list(CARDS, CARDS, n, card_id, name, code_of(card_id));
}

inline std::vector<std::int64_t> truncated(const std::vector<float>& v) {
  std::vector<std::int64_t> out;
  out.reserve(v.size());
  for (float x : v) out.push_back(ival(x));
  return out;
}

// "(10(I5,1X))" or "(20(I5,1X))" lists, widened when a value does not fit.
inline void write_i5_list(std::string_view fmt, const std::vector<std::int64_t>& v) {
  write_int_list(DECK, fmt, fmt.substr(0, 4) == "(10(" ? "(10(I11,1X))" : "(20(I11,1X))", 5, v);
}

// A checkpoint of the trace with hundredths (41.01, 42.12, ...), as the
// nearest single-precision value, like the pass limit read from the control file.
inline void trace_step(int stage, int k) { trace::WDEBUG(static_cast<float>(stage + k / 100.0), 2); }

}  // namespace cards::post
