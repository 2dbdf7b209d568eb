// Error blocks and deck records of the PX checker's card groups.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "checker/rgruvpx/units.h"
#include "common/cards/checker_run.h"
#include "common/cards/deck_record.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

// The three banners of the error blocks; each check uses the one of its card.
inline constexpr std::string_view BANNER52 = "************* ERROR IN THE USER INPUT **************";
inline constexpr std::string_view BANNER50 = "************* ERROR IN THE USER INPUT ************";
inline constexpr std::string_view BANNER48 = "*********** ERROR IN THE USER INPUT ************";

// The number of records of UNIT before its current position (the unit is
// left where it was).
int records_before(int unit);

// "<user file> line N" for the record last read from UNIT (a comment-free
// copy), through the copy's line map; empty when the unit is no such copy.
std::string user_line(int unit);

// A rejected value of card CARD_ID: banner, " ERROR IN CARD GROUP <id> ",
// the detail record and, when UNIT is given, the user's file and line of
// the card just read from it; then the hand-off, status 1 and stop CODE.
[[noreturn]] void refuse(std::string_view card_id, const std::string& detail, int code, int unit = 0);
// Stop code of a rejected value of card CARD_ID: the digits of its card
// group, at most five ("6.4.2.2.2-1" gives 64222).
int card_code(std::string_view card_id);

// The block with its banner and location line exactly as given.
[[noreturn]] void refuse_as(std::string_view banner, const std::string& location, const std::string& detail,
                            int code);
// A limit: the 52-character banner and one message line; stop CODE.
[[noreturn]] void limit_error(const std::string& line, int code);

// Deck records on unit 6 that read back as their values: "(10(I5,1X))"
// integers, ten to a record where the 2D and 3D decks take twenty (wide
// fields when one would not fit), and "(10(E12.5,1X))" reals.
inline void write_ints(const std::vector<int>& values) { cards::write_int_record(values, 10); }
void write_reals(const float* v, int n);
inline void write_reals(const std::vector<float>& v) { write_reals(v.data(), static_cast<int>(v.size())); }

// A title record "(132A1)" (common/cards/checker_run.h).
using cards::write_title;

}  // namespace checkerpx
