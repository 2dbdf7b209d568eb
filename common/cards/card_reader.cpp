// Card reading: the column rule that counts a card's items, the value-count
// check with its error block, comment-free copies and the used length of
// title lines.
#include <algorithm>
#include <cstring>

#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "common/units/units.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace cards {

namespace {

constexpr int kCols = 132;

bool is_separator(char c) { return c == ' ' || c == ','; }

std::string pad132(std::string_view s) {
  std::string out(s.substr(0, std::min<std::size_t>(s.size(), kCols)));
  out.resize(kCols, ' ');
  return out;
}

// End column (1-based) of the last blank-ended item of a 132-column line;
// 0 when no item is followed by a blank. Column 133 counts as a blank, so an
// item ending in column 132 is kept.
int last_blank_ended(const std::string& line) {
  int last = 0;
  for (int c = 2; c <= kCols + 1; ++c)
    if (line[c - 2] != ' ' && (c > kCols || line[c - 1] == ' ')) last = c - 1;
  return last;
}

bool all_blank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

// One record of 132 columns, "(132A1)": short records padded with blanks.
std::string read_card(int unit) {
  std::string card(kCols, ' ');
  fio::fread(unit, "(132A1)", fio::Chars{card.data(), 1, kCols});
  return card;
}

}  // namespace

CardState& card_state() {
  static CardState s;
  return s;
}

int count_items(std::string_view card132, int* last_col) {
  const std::string card = pad132(card132);
  int count = 0, last = 0;
  for (int c = 2; c <= kCols + 1; ++c) {
    if (!is_separator(card[c - 2]) && (c > kCols || is_separator(card[c - 1]))) {
      ++count;
      last = c - 1;
    }
  }
  if (last_col != nullptr) *last_col = last;
  return count;
}

std::string card_id11(std::string_view card_id) {
  std::string id(card_id.substr(0, std::min<std::size_t>(card_id.size(), 11)));
  id.resize(11, ' ');
  return id;
}

void write_count_error(int unit, std::string_view card_id, int nmax, int count, std::string_view card132,
                       int last_col) {
  fio::lwrite(unit, "************* ERROR IN THE USER INPUT **************");
  fio::fwrite(unit,
              "(' Card Group No: ',A11,' requires ',I5,' data entry',/,' But user input contains ',I5,"
              "' data ',/,' Please check the following listing of input data   ',/)",
              card_id11(card_id), nmax, count);
  if (count > 0) {
    const std::string card = pad132(card132);
    const std::string dashes(static_cast<std::size_t>(last_col), '-');
    const std::size_t n = static_cast<std::size_t>(last_col);
    fio::fwrite(unit, "(1X,132A)", fio::Chars{const_cast<char*>(dashes.data()), 1, n});
    fio::fwrite(unit, "(1X,132A)", fio::Chars{const_cast<char*>(card.data()), 1, n});
    fio::fwrite(unit, "(1X,132A)", fio::Chars{const_cast<char*>(dashes.data()), 1, n});
  } else {
    fio::lwrite(unit, "------------");
    fio::lwrite(unit, " Blank data ");
    fio::lwrite(unit, "------------");
  }
}

void CKNVAR(int iunit, std::string_view card_id, int nmin, int nmax, float* values) {
  CardState& st = card_state();
  st.card = read_card(iunit);
  int last = 0;
  const int count = count_items(st.card, &last);
  st.last_count = count;
  st.last_col = last;

  // A card of the coordinate modes must at least hold its coordinates:
  // reading them from a shorter card would run on into the next record.
  const int ncoord = st.mode == 0 ? 0 : st.ncoord;
  if (count < nmin || count > nmax || count < ncoord) {
    write_count_error(units::MESSAGES, card_id, nmax, count, st.card, last);
    handoff::DODIALOG2(units::MESSAGES, 7);
    handoff::END_PROG(units::STATUS, 1);
    platform::stop(300);
  }

  fio::backspace(iunit);
  if (st.mode == 0) {
    fio::lread(iunit, fio::arr(values, static_cast<std::size_t>(count)));
    return;
  }
  const auto nval = static_cast<std::size_t>(count - ncoord);
  if (st.mode == 1) {
    if (ncoord == 3) fio::lread(iunit, fio::arr(values, nval), st.X, st.Y, st.Z);
    else fio::lread(iunit, fio::arr(values, nval), st.X, st.Y);
  } else {
    if (ncoord == 3) fio::lread(iunit, fio::arr(values, nval), st.DX, st.DY, st.DZ);
    else fio::lread(iunit, fio::arr(values, nval), st.DX, st.DY);
  }
}

void CKCOMT(int inu, int outu) {
  for (;;) {
    std::string rec;
    try {
      rec = read_card(inu);
    } catch (const fio::EndOfFile&) {
      break;
    }
    // Any other read failure is the runtime's error: a copy cut short must
    // not pass for a complete one.
    if (rec[0] != '*') fio::fwrite(outu, "(132A1)", fio::Chars{rec.data(), 1, kCols});
  }
  fio::rewind(outu);
}

int DBLANK(std::string_view card) {
  const std::string line = pad132(card);
  if (all_blank(line)) return 0;
  const int last = last_blank_ended(line);
  return last == 0 ? 80 : std::min(last, 80);
}

void WRITE_TEXT(int unit, std::string_view line) {
  std::string text = pad132(line);
  if (all_blank(text)) {
    fio::fwrite(unit, "(' ')");
    return;
  }
  int last = last_blank_ended(text);
  if (last == 0) last = kCols;
  fio::fwrite(unit, "(132A1)", fio::Chars{text.data(), 1, static_cast<std::size_t>(last)});
}

void IZERO(int* ia, int n) {
  if (n > 0) std::memset(ia, 0, sizeof(int) * static_cast<std::size_t>(n));
}

void SZERO(float* a, int n) {
  if (n > 0) std::memset(a, 0, sizeof(float) * static_cast<std::size_t>(n));
}

}  // namespace cards
