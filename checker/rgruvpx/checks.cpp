/*
 * Gives the card groups one place for error blocks and deck records by forwarding to the shared
 * card, hand-off and Fortran-style I/O layers; only card_code works out a result itself.
 */
#include "checker/rgruvpx/checks.h"

#include "common/cards/cards.h"
#include "common/cards/user_files.h"
#include "common/handoff/handoff.h"

namespace checkerpx {

int records_before(int unit) { return cards::records_read(unit); }

std::string user_line(int unit) { return cards::user_line(unit); }

void refuse(std::string_view card_id, const std::string& detail, int code, int unit) {
  cards::refuse_value(unit, card_id, detail, code);
}

int card_code(std::string_view card_id) {
  int code = 0, digits = 0;
  for (const char c : card_id) {
    if (c == '-') break;
    if (c >= '0' && c <= '9' && digits < 5) {
      code = code * 10 + (c - '0');
      ++digits;
    }
  }
  return code;
}

void refuse_as(std::string_view banner, const std::string& location, const std::string& detail, int code) {
  handoff::input_error_block(banner, &location, {detail}, code);
}

void limit_error(const std::string& line, int code) { handoff::input_error_noloc({fio::liwrite(line)}, code); }

void write_reals(const float* v, int n) { fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v, static_cast<std::size_t>(n))); }

}  // namespace checkerpx
