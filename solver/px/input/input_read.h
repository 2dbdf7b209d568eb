// Reads of GVPXIP.DAT (unit 5) and the refusal of what they bring.
//
// Every read starts a new record and takes exactly the number of values that
// common/records/gvpxip.h gives for it (list-directed: a read may continue
// over further lines, the rest of its last line is passed over). A value
// that cannot be read, an early end of the file, or an index outside its
// table ends the run through PROGRAMEND with a line naming GVPXIP.DAT, the
// line and the record, and one saying what is wrong.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/fio/fio.h"
#include "solver/core/input/input_context.h"
#include "solver/px/runctl/end_of_run.h"

namespace solver::px {

// The input-error path: " GVPXIP.DAT, LINE n, <where>:" and " <problem>"
// (line 0: the line of the last read).
[[noreturn]] void input_error(std::string_view where, std::string_view problem, long line = 0);
// `name` = value must lie in lo..hi.
void check_range(long long value, long long lo, long long hi, std::string_view name, std::string_view where,
                 long line = 0);
// A count read from the file must not be negative.
inline void check_count(long long value, std::string_view name, std::string_view where) {
  if (value < 0) input_error(where, std::string(name) + " = " + std::to_string(value) + " IS NEGATIVE");
}

// A REAL value that stands for an integer (a traction row's element and
// side, ITRC), truncated without overflow: solver::input::whole_number.
using solver::input::whole_number;

namespace detail {
[[noreturn]] void read_failed(std::string_view where, const fio::IoError& e);
}

// One read of `count` values into the items (scalars, fio::arr or vectors);
// `where` names the record for the messages.
template <class... A>
void gvread(std::string_view where, int count, A&&... a) {
  const fio::Item items[] = {fio::detail::in_item(a)...};
  std::size_t n = 0;
  for (const fio::Item& it : items) n += it.count;
  if (n != static_cast<std::size_t>(count))
    throw std::logic_error("GVPXIP.DAT read of " + std::string(where) + ": " + std::to_string(n) + " items for " +
                           std::to_string(count) + " values");
  try {
    fio::lread_items(INPUT_UNIT, items);
  } catch (const fio::IoError& e) {
    detail::read_failed(where, e);
  }
}

}  // namespace solver::px
