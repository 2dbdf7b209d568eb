/*
 * Reads the post cards from U_DECK_IN and writes integer records to U_DECK. The functions supply
 * the unit, card name and value limits, while the shared cards helpers and fio do the reading and
 * formatting. Reads follow the order of the cards, so callers must ask for them in that order.
 */
#include "checker/rgruvpx/post_cards.h"

#include <string_view>

#include "checker/rgruvpx/checks.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/cards/list_reader.h"
#include "runtime/fio/fio.h"

namespace checkerpx::post {

int int_card(const char* card_id) {
  float v[1] = {0};
  cards::CKNVAR(U_DECK_IN, card_id, 1, 1, v);
  return cards::ival(v[0]);
}

std::vector<float> card(const char* card_id, int nmin, int nmax, std::vector<float> preset) {
  // Gives the reader exactly nmax places: a two-value preset with nmax 4 becomes {a, b, 0, 0}, and
  // a longer one is cut.
  preset.resize(static_cast<std::size_t>(nmax), 0.0f);
  cards::CKNVAR(U_DECK_IN, card_id, nmin, nmax, preset.data());
  return preset;
}

std::string text_line() {
  std::string line(132, ' ');
  fio::fread(U_DECK_IN, "(132A1)", fio::Chars{line.data(), 1, line.size()});
  return line;
}

std::vector<float> value_list(const char* card_id, const char* name, int n) {
  const int code = card_code(card_id);
  if (n > MAX_VALUES)
    refuse(card_id, fio::iwrite("(1X,A,' = ',I11,' : Maximum ',A,' is limited to 5000 ')", name, n, name), code,
           U_DECK_IN);
  return cards::read_value_list(U_DECK_IN, U_DECK_IN, n, card_id, name, code);
}

std::vector<std::int64_t> truncated(const std::vector<float>& v) {
  std::vector<std::int64_t> out;
  out.reserve(v.size());
  for (const float x : v) out.push_back(cards::ival(x));
  return out;
}

void write_i5(const char* fmt, const std::vector<std::int64_t>& v) {
  // The wide format must keep the record length: "(10(I5,1X))" widens to ten values a line, any
  // other prefix to twenty.
  const bool ten = std::string_view(fmt).substr(0, 4) == "(10(";
  cards::write_int_list(U_DECK, fmt, ten ? "(10(I11,1X))" : "(20(I11,1X))", 5, v);
}

void write_i6(const std::vector<std::int64_t>& v) { cards::write_i6_list(U_DECK, v); }

}  // namespace checkerpx::post
