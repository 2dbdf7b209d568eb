// Value lists of the checkers' card groups (time-step lists, load
// histories, earthquake records, output lists): N numbers by one
// free-format read, over as many records as they need.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"

namespace cards {

// The checkers' card buffer holds 50,000 values.
inline constexpr int LIST_LIMIT = 50000;

// N numbers from UNIT after passing over HEADER_LINES records. N <= 0 reads
// no value but still takes one record, as a free-format read of no values
// does. N above the 50,000-value buffer, and an end of file or a
// non-numeric item inside the list, stop through the input-error block of
// CARD_ID with stop CODE; NAME is the count's name in the message. When the
// list comes from another file than the card source DECK_UNIT, the message
// names that file.
inline std::vector<float> read_value_list(int unit, int deck_unit, int n, const char* card_id,
                                          const char* name, int code, int header_lines = 0) {
  if (n > LIST_LIMIT) {
    handoff::input_error(
        card_id,
        {fio::iwrite("(1X,A,' = ',I0,' : Maximum ',A,' is limited to 50000 ')", name, n, name)},
        code);
  }
  std::vector<float> values(static_cast<std::size_t>(std::max(n, 0)));
  try {
    for (int i = 0; i < header_lines; ++i) fio::read_record(unit);
    fio::lread(unit, values);
  } catch (const fio::IoError& e) {
    if (dynamic_cast<const fio::EndOfFile*>(&e) == nullptr &&
        dynamic_cast<const fio::DataError*>(&e) == nullptr)
      throw;
    const std::string detail =
        fio::iwrite("(' LIST OF ',A,' = ',I0,' VALUES IS INCOMPLETE OR NOT NUMERIC ')", name, n);
    if (unit == deck_unit) handoff::input_error(card_id, {detail}, code);
    handoff::input_error(card_id, {detail, fio::liwrite(" IN FILE " + e.file())}, code);
  }
  return values;
}

}  // namespace cards
