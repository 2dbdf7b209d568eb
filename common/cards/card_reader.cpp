// Card reading: the column rule that counts a card's items, the value-count
// check with its error block, comment-free copies and the used length of
// title lines.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/cards/cards.h"
#include "common/cards/user_files.h"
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

// A card identifier without its padding blanks.
std::string trimmed(std::string_view card_id) {
  std::string id(card_id);
  id.erase(0, std::min(id.find_first_not_of(' '), id.size()));
  id.erase(id.find_last_not_of(' ') + 1);
  return id;
}

bool all_blank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

// One record of 132 columns, as "(132A1)" reads it: short records padded
// with blanks, longer ones cut. Read into `card`, whose storage is kept from
// card to card; the record is taken whole, without a format to interpret.
void read_card(int unit, std::string& card) {
  const std::string rec = fio::read_record(unit);
  card.assign(rec, 0, std::min<std::size_t>(rec.size(), kCols));
  card.resize(kCols, ' ');
}

}  // namespace

void read_values(int iunit, int count, int ncoord, float* values);
void check_whole_numbers(int unit, std::string_view card_id, const std::vector<double>& exact);

CardState& card_state() {
  static CardState s;
  return s;
}

int count_items(std::string_view card132, int* last_col) {
  // The card's first 132 columns; columns past its end are blank. The last
  // item ends at the last column that is no separator (N after the trailing
  // separators are skipped, blanks 8 at a time); before it, an item ends
  // where a separator follows a column that is none.
  std::size_t n = std::min<std::size_t>(card132.size(), kCols);
  while (n >= 8 && std::memcmp(card132.data() + n - 8, "        ", 8) == 0) n -= 8;
  while (n > 0 && is_separator(card132[n - 1])) --n;
  int count = n > 0 ? 1 : 0;
  for (std::size_t c = 1; c < n; ++c) count += !is_separator(card132[c - 1]) & is_separator(card132[c]);
  if (last_col != nullptr) *last_col = static_cast<int>(n);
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

std::string count_location(std::string_view where, std::string_view card_id, int count, int nmin, int nmax) {
  std::string text(where);
  text.append(", card ").append(trimmed(card_id)).append(": ").append(std::to_string(count));
  text.append(count == 1 ? " data entry" : " data entries").append(", the card takes ");
  if (nmin < nmax) text.append(std::to_string(nmin)).append(" to ");
  text.append(std::to_string(nmax));
  return text;
}

void CKNVAR(int iunit, std::string_view card_id, int nmin, int nmax, float* values) {
  CardState& st = card_state();
  st.card_id.assign(card_id.data(), card_id.size());
  read_card(iunit, st.card);
  int last = 0;
  const int count = count_items(st.card, &last);
  st.last_count = count;
  st.last_col = last;

  // A card of the coordinate modes must at least hold its coordinates:
  // reading them from a shorter card would run on into the next record.
  const int ncoord = st.mode == 0 ? 0 : st.ncoord;
  if (count < nmin || count > nmax || count < ncoord) {
    // The block is the suite's own; the console gets where the card stands
    // in the user's file (when it comes from a comment-free copy).
    const std::string loc = user_location(fio::file_name(iunit), fio::record_number(iunit));
    if (!loc.empty()) {
      const std::string line = count_location(loc, card_id, count, std::max(nmin, ncoord), nmax);
      std::fprintf(stderr, "%s\n", line.c_str());
      std::fflush(stderr);
    }
    write_count_error(units::MESSAGES, card_id, nmax, count, st.card, last);
    handoff::DODIALOG2(units::MESSAGES, 7);
    handoff::END_PROG(units::STATUS, 1);
    platform::stop(300);
  }

  fio::backspace(iunit);
  try {
    read_values(iunit, count, ncoord, values);
  } catch (const fio::IoError& e) {
    rethrow_located(e, card_id);
  }
  // A whole number that REAL changes reads as a REAL of magnitude 2^24 to
  // 2^31; only a card holding one is read once more in double precision,
  // which holds every whole number of the integer range.
  const auto past_2_24 = [](float v) { return std::fabs(v) >= 16777216.0f && std::fabs(v) <= 2147483648.0f; };
  bool suspect = std::any_of(values, values + (count - ncoord), past_2_24);
  const double coords[3] = {st.mode == 1 ? st.X : st.DX, st.mode == 1 ? st.Y : st.DY, st.mode == 1 ? st.Z : st.DZ};
  for (int k = 0; k < ncoord; ++k) suspect = suspect || past_2_24(static_cast<float>(coords[k]));
  if (!suspect) return;
  static thread_local std::vector<double> exact;  // kept across cards
  exact.resize(static_cast<std::size_t>(count));
  try {
    fio::backspace(iunit);
    fio::lread(iunit, fio::arr(exact.data(), exact.size()));
  } catch (const fio::IoError& e) {
    rethrow_located(e, card_id);
  }
  check_whole_numbers(iunit, card_id, exact);
}

void check_whole_numbers(int unit, std::string_view card_id, const std::vector<double>& exact) {
  // A whole number inside the integer range that REAL cannot hold (past
  // 2^24) would reach an integer word changed (99,999,999 as 100,000,000).
  for (std::size_t k = 0; k < exact.size(); ++k) {
    const double d = exact[k];
    if (std::fabs(d) > 16777216.0 && std::fabs(d) < 2147483648.0 && d == std::floor(d) &&
        static_cast<double>(static_cast<float>(d)) != d)
      refuse_value(unit, card_id,
                   fio::iwrite("(' VALUE ',I3,' = ',I11,' is past 2**24: REAL changes it ')", static_cast<int>(k) + 1,
                               static_cast<int>(d)),
                   300);
  }
}

void read_values(int iunit, int count, int ncoord, float* values) {
  CardState& st = card_state();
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

namespace {

struct CopyLines {
  std::string user;         // the user's file (host path)
  std::vector<long> lines;  // line of the user's file per record of the copy
};

std::map<std::string, CopyLines>& copy_lines() {
  static std::map<std::string, CopyLines> m;
  return m;
}

std::string host_path(const std::string& file) {
  try {
    return platform::map_path(file).string();
  } catch (const std::exception&) {
    return file;
  }
}

}  // namespace

void note_same_lines(int copy_unit, int source_unit) {
  auto& m = copy_lines();
  const auto it = m.find(fio::file_name(source_unit));
  if (it == m.end()) return;
  CopyLines c = it->second;
  m[fio::file_name(copy_unit)] = std::move(c);
}

std::string user_location(const std::string& file, long record) {
  const auto& m = copy_lines();
  const auto it = m.find(host_path(file));
  if (it == m.end() || record < 1 || static_cast<std::size_t>(record) > it->second.lines.size()) return {};
  return it->second.user + " line " + std::to_string(it->second.lines[static_cast<std::size_t>(record) - 1]);
}

namespace {

// The error block at CARD_ID with the detail lines and, when WHERE names a
// line of the user's file, "  AT <file> line N".
[[noreturn]] void refuse_with(const std::string& where, std::string_view card_id, const std::string& first,
                              const std::string& second, int code) {
  const std::string at = where.empty() ? std::string() : fio::liwrite(" AT " + where);
  if (second.empty() && at.empty()) handoff::input_error(card_id, {first}, code);
  if (second.empty()) handoff::input_error(card_id, {first, at}, code);
  if (at.empty()) handoff::input_error(card_id, {first, second}, code);
  handoff::input_error(card_id, {first, second, at}, code);
}

}  // namespace

std::string user_line(int unit) {
  if (!fio::is_open(unit)) return {};
  return user_location(fio::file_name(unit), records_read(unit));
}

void refuse_value(int unit, std::string_view card_id, const std::string& detail, int code) {
  refuse_value_at(unit != 0 ? user_line(unit) : std::string(), card_id, detail, code);
}

void refuse_value_at(const std::string& where, std::string_view card_id, const std::string& detail, int code) {
  refuse_with(where, card_id, detail, {}, code);
}

void check_above_zero(int unit, std::string_view card_id, const char* name, float v, int code) {
  if (!(v > 0.0f)) refuse_value(unit, card_id, fio::iwrite("(1X,A,' = ',E12.5,' must be above 0 ')", name, v), code);
}

void check_not_below_zero(int unit, std::string_view card_id, const char* name, float v, int code) {
  if (v < 0.0f) refuse_value(unit, card_id, fio::iwrite("(1X,A,' = ',E12.5,' must not be below 0 ')", name, v), code);
}

void check_not_negative(int unit, std::string_view card_id, const char* name, int n, int code) {
  if (n < 0) refuse_value(unit, card_id, fio::iwrite("(1X,A,' = ',I11,' is less than 0 ')", name, n), code);
}

void check_step_control(const std::string& where, int nstep, float dt, bool eigen_only, bool dt_used, int code) {
  if (nstep < 1 && !eigen_only)
    refuse_value_at(where, "3.1", fio::iwrite("(' NSTEP = ',I11,' must be 1 or more ')", nstep), code);
  if (!dt_used || eigen_only) return;
  if (!(dt > 0.0f)) refuse_value_at(where, "3.1", fio::iwrite("(' DT = ',E12.5,' must be above 0 ')", dt), code);
  const double run = static_cast<double>(dt) * nstep;
  if (!(run < 3.4e38))
    refuse_value_at(where, "3.1", fio::iwrite("(' NSTEP x DT = ',E12.5,' passes the range of REAL ')", run), code);
}

void check_output_times(int unit, std::string_view card_id, const std::vector<float>& times, int nstep, float dt,
                        int code) {
  const double step = dt;
  for (const float t : times) {
    const float lo = std::min(0.9999f * t, 1.0001f * t), hi = std::max(0.9999f * t, 1.0001f * t);
    const double k0 = std::floor(static_cast<double>(t) / step);
    bool met = false;
    for (double k : {k0, k0 + 1})
      if (k >= 1 && k <= nstep) {
        const float tk = static_cast<float>(k * step);
        met = met || (tk >= lo && tk <= hi);
      }
    if (met) continue;
    const float last = static_cast<float>(nstep * step);
    refuse_value(unit, card_id,
                 t > last ? fio::iwrite("(' OUTPUT TIME ',E12.5,' is past the last step,',E12.5)", t, last)
                          : fio::iwrite("(' OUTPUT TIME ',E12.5,' is met by no step of ',E12.5)", t, dt),
                 code);
  }
}

void check_time_above(int unit, std::string_view card_id, const char* name, float t, float before, int point,
                      int code) {
  if (!(t > before))
    refuse_value(unit, card_id,
                 fio::iwrite("(1X,A,' = ',E12.5,' at point ',I0,' is not above the one before ')", name, t, point),
                 code);
}

void check_times_increase(int unit, std::string_view card_id, const char* name, const std::vector<float>& times,
                          int code) {
  for (std::size_t k = 1; k < times.size(); ++k)
    check_time_above(unit, card_id, name, times[k], times[k - 1], static_cast<int>(k + 1), code);
}

namespace {

// The magnitude up to which a product of two values, and a sum of a few such
// products, stays within REAL (3.4E+38).
constexpr double kProductRange = 1.0e18;

}  // namespace

void check_coordinate_range(int unit, std::string_view card_id, const char* name, double v, int code) {
  if (!(std::fabs(v) <= kProductRange))
    refuse_value(unit, card_id,
                 fio::iwrite("(1X,A,' = ',E12.5,' is above 1E+18: its products leave REAL ')", name, v), code);
}

void check_modulus_range(int unit, std::string_view card_id, const char* name, float v, int code) {
  const double m = std::fabs(static_cast<double>(v));
  if (!(m <= kProductRange && m >= 1.0 / kProductRange))
    refuse_value(unit, card_id,
                 fio::iwrite("(1X,A,' = ',E12.5,' is outside 1E-18 to 1E+18 (REAL products) ')", name, v),
                 code);
}

void check_force_freedom(int unit, std::string_view card_id, int node, int idof, int ndof, bool given, bool held,
                         int code) {
  if (!given)
    refuse_value(unit, card_id, fio::iwrite("(' NODE = ',I11,' is no node of the node cards ')", node), code);
  if (idof < 1 || idof > ndof)
    refuse_value(unit, card_id, fio::iwrite("(' IDOF = ',I11,' must be 1 to ',I0,' ')", idof, ndof), code);
  if (held)
    refuse_value(unit, card_id,
                 fio::iwrite("(' NODE ',I6,' IDOF ',I2,': no such freedom, the force is lost ')", node, idof), code);
}

void check_beam_material(int unit, std::string_view card_id, float e, float nu, int code, bool optional) {
  if (optional) check_not_below_zero(unit, card_id, "E", e, code);
  else check_above_zero(unit, card_id, "E", e, code);
  if (e != 0.0f) check_modulus_range(unit, card_id, "E", e, code);
  check_poisson_ratio(unit, card_id, nu, code);
}

void check_poisson_ratio(int unit, std::string_view card_id, float nu, int code) {
  if (!(nu > -1.0f && nu < 0.5f))
    refuse_value(unit, card_id, fio::iwrite("(' NU = ',E12.5,' must lie between -1 and 0.5 ')", nu), code);
}

std::vector<int> section_thicknesses(int nstype) {
  switch (nstype) {
    case 2: case 4: case 9: return {0};
    case 3: case 5: case 6: case 10: case 11: return {0, 1};
    case 7: case 8: return {0, 5};
    case 15: return {0, 1, 2};
    default: return {};
  }
}

std::vector<int> section_widths(int nstype) {
  switch (nstype) {
    case 2: case 9: return {1};
    case 3: case 5: case 10: return {2, 3};
    case 4: return {5};
    case 6: case 11: case 19: case 20: return {2};
    case 7: case 8: return {6};
    case 15: return {3, 4, 5};
    default: return {};
  }
}

std::vector<int> section_bar_depths(int nstype) {
  switch (nstype) {
    case 4: case 7: case 8: return {1, 3};
    case 5: return {4, 6};
    default: return {};
  }
}

void check_section_dimensions(int unit, std::string_view card_id, int nstype, const float* v, int code) {
  for (int t : section_thicknesses(nstype)) check_above_zero(unit, card_id, "THICKNESS", v[t], code);
  for (int w : section_widths(nstype)) check_not_below_zero(unit, card_id, "WIDTH", v[w], code);
  for (int d : section_bar_depths(nstype)) check_not_below_zero(unit, card_id, "BAR DEPTH", v[d], code);
}

void check_elastic_pair(int unit, std::string_view card_id, float E, float nu, int code) {
  check_above_zero(unit, card_id, "E", E, code);
  check_poisson_ratio(unit, card_id, nu, code);
}

namespace {

// The error block at CARD_ID with the card's record last read from UNIT.
[[noreturn]] void refuse_at_card(int unit, std::string_view card_id, const std::string& first,
                                 const std::string& second, int code) {
  refuse_with(user_location(fio::file_name(unit), fio::record_number(unit)), card_id, first, second, code);
}

}  // namespace

void check_count(int unit, std::string_view card_id, std::string_view name, int n, int lo, int hi, int code) {
  if (n >= lo && n <= hi) return;
  refuse_at_card(unit, card_id,
                 fio::iwrite("(1X,A,' = ',I0,' is outside ',I0,' to ',I0,' ')", std::string(name), n, lo, hi), {},
                 code);
}

void refuse_explicit_ramp(int unit, std::string_view card_id, int nramp, int ianal, int switch_cycle,
                          int switch_ianal, int code) {
  if (nramp == 0) return;
  const long ramp = nramp < 0 ? -static_cast<long>(nramp) : nramp;
  int from = 0;  // the first explicit cycle
  if (ianal == 4) from = 1;
  else if (switch_cycle >= 1 && switch_ianal == 4 && switch_cycle + 1L <= ramp) from = switch_cycle + 1;
  if (from == 0) return;
  refuse_at_card(unit, card_id, fio::iwrite("(' NRAMP = ',I0,': a gravity ramp has no mass in')", nramp),
                 fio::iwrite("(' the explicit scheme (analysis 4 from cycle ',I0,')')", from), code);
}

void rethrow_located(const fio::IoError& e, std::string_view card_id) {
  const std::string loc = user_location(e.file(), e.record());
  // Located once: the outer handler passes a located error on as it is.
  if (!loc.empty() && std::string_view(e.what()).rfind(loc, 0) == 0) throw;
  std::string where = loc;
  if (!card_id.empty()) where.append(where.empty() ? "card " : ", card ").append(trimmed(card_id));
  if (where.empty()) throw;
  const std::string what = where + ": " + e.what();
  if (dynamic_cast<const fio::EndOfFile*>(&e)) throw fio::EndOfFile(what, e.unit(), e.file(), e.record());
  if (dynamic_cast<const fio::DataError*>(&e)) throw fio::DataError(what, e.unit(), e.file(), e.record());
  throw;
}

void CKCOMT(int inu, int outu) {
  CopyLines map{as_user_file(fio::file_name(inu)), {}};
  std::string rec;
  for (long line = 1;; ++line) {
    try {
      read_card(inu, rec);
    } catch (const fio::EndOfFile&) {
      break;
    }
    // Any other read failure is the runtime's error: a copy cut short must
    // not pass for a complete one.
    if (rec[0] != '*') {
      fio::write_record(outu, rec);  // the 132 columns, as "(132A1)" writes them
      map.lines.push_back(line);
    }
  }
  fio::rewind(outu);
  copy_lines()[fio::file_name(outu)] = std::move(map);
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

int CKNVAR_NODE_DATA(int iunit) {
  std::string rec = fio::read_record(iunit);
  fio::backspace(iunit);
  rec.resize(132, ' ');
  int last_col = 0;
  return count_items(rec, &last_col);
}

}  // namespace cards
