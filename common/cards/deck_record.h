// Checked records of the checkers' card decks. The pre-processors read a
// deck list-directed, so a record is good when it reads back as exactly its
// values: one whose fixed fields touch or overflow is written in a wide form.
#pragma once

#include <string>
#include <string_view>

#include "runtime/fio/fio.h"

namespace cards {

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

// Writes one record to UNIT with FMT when it reads back as NVALUES items (no
// field ran into its neighbour, none overflowed into asterisks), else with
// WIDE, which separates every field and widens the integer ones. Both
// formats take the same values in the same order.
template <class... A>
void write_checked(int unit, int nvalues, std::string_view fmt, std::string_view wide, const A&... a) {
  const std::string rec = fio::iwrite(fmt, a...);
  if (rec.find('*') == std::string::npos && list_items(rec) == nvalues)
    fio::write_record(unit, rec);
  else
    fio::fwrite(unit, wide, a...);
}

}  // namespace cards
