// Deck records of card groups 5 to 7 whose fixed fields can touch or
// overflow. The pre-processor reads the deck list-directed, so a record is
// good when it reads back as exactly its values.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "checker/rgruv3d/state.h"
#include "runtime/fio/fio.h"

namespace checker3d {

// List-directed items of a record: runs of characters other than blank and comma.
inline int list_items(std::string_view record) {
  int n = 0;
  bool in_item = false;
  for (char c : record) {
    const bool sep = c == ' ' || c == ',';
    if (!sep && !in_item) ++n;
    in_item = !sep;
  }
  return n;
}

// Writes one record to the deck with FMT when it reads back as NVALUES items
// (no field ran into its neighbour, none overflowed into asterisks), else
// with WIDE, which separates every field and widens the integer ones. Both
// formats take the same values in the same order.
template <class... A>
void write_checked(int nvalues, std::string_view fmt, std::string_view wide, const A&... a) {
  const std::string rec = fio::iwrite(fmt, a...);
  if (rec.find('*') == std::string::npos && list_items(rec) == nvalues)
    fio::write_record(U_DECK, rec);
  else
    fio::fwrite(U_DECK, wide, a...);
}

// Card values with the presets of omitted trailing values: positions not set
// here are 0.
template <std::size_t N = 16>
std::array<float, N> read_card(int unit, const char* card_id, int nmin, int nmax,
                               std::array<float, N> preset = {}) {
  cards::CKNVAR(unit, card_id, nmin, nmax, preset.data());
  return preset;
}

// A deck record of reals "(10(E12.5,1X))": values 1 to N of a card.
template <std::size_t M>
void write_reals(const std::array<float, M>& v, std::size_t n) {
  fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v.data(), n));
}

// The element-number check of the element records: |NEL| indexes the
// per-element tables, so 0 and numbers beyond 99,990 are refused.
inline void check_element_number(int nel, const char* card_id, int code) {
  if (nel == 0 || nel < -MAX_ELEM || nel > MAX_ELEM)
    handoff::input_error(card_id,
                         {fio::iwrite("(\" NEL = \",I11,\" is outside 1 to 99990 \")", nel)}, code);
}

}  // namespace checker3d
