// Checked records of the checkers' card decks. The pre-processors read a
// deck list-directed, so a record is good when it reads back as exactly its
// values: one whose fixed fields touch or overflow is written in a wide form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fio/fio.h"

namespace cards {

// List-directed items of a record: runs of characters other than blank and
// comma, counted where one starts (a column that is none after one that is
// one, or the first column); the loop has no branch, as it runs over every
// record of a deck.
inline int list_items(std::string_view record) {
  if (record.empty()) return 0;
  const auto sep = [](char c) { return static_cast<int>(c == ' ') | static_cast<int>(c == ','); };
  int n = 1 - sep(record[0]);
  for (std::size_t i = 1; i < record.size(); ++i) n += sep(record[i - 1]) & (1 - sep(record[i]));
  return n;
}

// Writes one record to UNIT with FMT when it reads back as NVALUES items (no
// field ran into its neighbour, none overflowed into asterisks), else with
// WIDE, which separates every field and widens the integer ones. Both
// formats take the same values in the same order.
template <class... A>
void write_checked(int unit, int nvalues, std::string_view fmt, std::string_view wide, const A&... a) {
  thread_local std::string text;  // kept from record to record (a deck has many)
  text.clear();
  fio::iwrite_append(text, fmt, a...);
  const std::string_view rec(text.data(), text.size() - 1);  // without the line end
  if (rec.find('*') == std::string_view::npos && list_items(rec) == nvalues)
    fio::write_record(unit, rec);
  else
    fio::fwrite(unit, wide, a...);
}

// The record FMT makes of the values, or the one WIDE makes (the same
// values, wider integer fields) when a value does not fit FMT and would come
// out as asterisks.
template <class... A>
std::string unclipped_record(std::string_view fmt, std::string_view wide, const A&... a) {
  std::string rec = fio::iwrite(fmt, a...);
  return rec.find('*') == std::string::npos ? rec : fio::iwrite(wide, a...);
}
template <class... A>
void write_unclipped(int unit, std::string_view fmt, std::string_view wide, const A&... a) {
  fio::write_record(unit, unclipped_record(fmt, wide, a...));
}

// A list of integers in a repeating integer format (FMT, fields of WIDTH
// columns, possibly over several records). When a value would not fit its
// field it is written with WIDE instead (same values, wider fields), so none
// turns into asterisks or touches its neighbour.
inline void write_int_list(int unit, std::string_view fmt, std::string_view wide, int width,
                           const std::vector<std::int64_t>& v) {
  std::int64_t hi = 1;
  for (int i = 0; i < width; ++i) hi *= 10;
  const std::int64_t lo = -(hi / 10 - 1);
  hi -= 1;
  for (std::int64_t x : v)
    if (x < lo || x > hi) {
      fio::fwrite(unit, wide, v);
      return;
    }
  fio::fwrite(unit, fmt, v);
}
// "(10(1X,I6))", ten to a record.
inline void write_i6_list(int unit, const std::vector<std::int64_t>& v) {
  write_int_list(unit, "(10(1X,I6))", "(10(1X,I11))", 6, v);
}

}  // namespace cards
