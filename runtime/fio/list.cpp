// List-directed transfers (READ(u,*) and WRITE(u,*)).
#include <array>
#include <cstdint>
#include <string>

#include "runtime/fio/edit.h"
#include "runtime/fio/items.h"
#include "runtime/fio/unit.h"

namespace fio {
namespace detail {
namespace {

// One record in gfortran's layout: a blank before every item except between
// two character items, integers right-justified in a width by kind, reals in
// 16 or 25 columns, logicals as T or F, strings without delimiters. gfortran
// does not split long list-directed records, so neither do we.
void list_write(std::string& out, std::span<const Item> items) {
  bool first = true, prev_char = false;
  for (const Item& it : items) {
    const std::size_t n = elements(it);
    for (std::size_t i = 0; i < n; ++i) {
      const bool is_char = it.type == Type::Char;
      if (first || !(is_char && prev_char)) out.push_back(' ');
      first = false;
      prev_char = is_char;
      switch (it.type) {
        case Type::Char: out.append(get_chars(it, i)); break;
        case Type::Logical4: out.push_back(get_logical(it, i) ? 'T' : 'F'); break;
        case Type::Real4: list_real(out, get_real(it, i), true); break;
        case Type::Real8: list_real(out, get_real(it, i), false); break;
        default: list_int(out, get_int(it, i), int_bytes(it.type)); break;
      }
    }
  }
  out.push_back('\n');
}


// Character classes of the list-directed reader, by table.
constexpr std::array<std::uint8_t, 256> kClass = [] {
  std::array<std::uint8_t, 256> t{};
  t[' '] = t['\t'] = 3;  // blank: skipped, ends a token
  t[','] = t['/'] = 2;   // ends a token
  return t;
}();
inline bool blank(char c) { return kClass[static_cast<unsigned char>(c)] == 3; }
inline bool ends_token(char c) { return kClass[static_cast<unsigned char>(c)] != 0; }
inline bool digit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// An integer token of up to 18 digits with an optional sign, the usual
// value; false sends any other token to the full conversion.
inline bool small_int(std::string_view t, std::int64_t& v) {
  std::size_t i = 0;
  const bool neg = !t.empty() && t[0] == '-';
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) i = 1;
  if (t.size() == i || t.size() - i > 18) return false;
  std::int64_t a = 0;
  for (; i < t.size(); ++i) {
    const auto d = static_cast<unsigned char>(t[i] - '0');
    if (d > 9) return false;
    a = a * 10 + d;
  }
  v = neg ? -a : a;
  return true;
}

class ListReader {
  static constexpr std::int64_t kMaxRepeat = 2147483647;

 public:
  enum class Kind { Value, Null, End };

  explicit ListReader(RecordSource& src) : src_(src) {
    if (!src_.next(rec_)) src_.end();
  }

  // The next value of the list; `text` holds it for Kind::Value.
  Kind next(std::string_view& text, bool& quoted) {
    if (repeat_ > 0) {  // no record is read while a repeat lasts: the view holds
      --repeat_;
      text = value_;
      quoted = value_quoted_;
      return repeat_kind_;
    }
    if (ended_) return Kind::End;
    for (;;) {
      skip_blanks();
      const char c = rec_[pos_];
      if (c == ',') {
        ++pos_;
        if (sep_pending_) {
          sep_pending_ = false;
          continue;
        }
        return Kind::Null;
      }
      if (c == '/') {
        ++pos_;
        ended_ = true;
        return Kind::End;
      }
      break;
    }
    sep_pending_ = true;
    // r*c and r*
    std::size_t j = pos_;
    while (j < rec_.size() && digit(rec_[j])) ++j;
    if (j > pos_ && j < rec_.size() && rec_[j] == '*') {
      // A count past 32 bits is refused before it could overflow.
      std::int64_t r = 0;
      for (std::size_t k = pos_; k < j && r <= kMaxRepeat; ++k) r = r * 10 + (rec_[k] - '0');
      if (r <= 0 || r > kMaxRepeat) src_.bad("bad repeat count '" + std::string(rec_.substr(pos_, j - pos_)) + "'");
      pos_ = j + 1;
      if (pos_ >= rec_.size() || ends_token(rec_[pos_])) {
        repeat_kind_ = Kind::Null;
      } else {
        repeat_kind_ = Kind::Value;
        value();
      }
      repeat_ = r - 1;
      text = value_;
      quoted = value_quoted_;
      return repeat_kind_;
    }
    if (j == rec_.size() || ends_token(rec_[j])) {  // digits only: the usual integer token
      value_ = rec_.substr(pos_, j - pos_);
      value_quoted_ = false;
      pos_ = j;
    } else {
      value();
    }
    text = value_;
    quoted = value_quoted_;
    return Kind::Value;
  }

 private:
  void skip_blanks() {
    for (;;) {
      while (pos_ < rec_.size() && blank(rec_[pos_])) ++pos_;
      if (pos_ < rec_.size()) return;
      if (!src_.next(rec_)) src_.end();
      pos_ = 0;
    }
  }
  // The value at pos_: an unquoted one is a view of the record, a quoted
  // one is copied (its doubled quotes undone, perhaps over several records).
  void value() {
    const char q = rec_[pos_];
    value_quoted_ = q == '\'' || q == '"';
    if (!value_quoted_) {
      const std::size_t b = pos_;
      while (pos_ < rec_.size() && !ends_token(rec_[pos_])) ++pos_;
      value_ = rec_.substr(b, pos_ - b);
      return;
    }
    std::string& out = quoted_;
    out.clear();
    ++pos_;
    for (;;) {
      if (pos_ >= rec_.size()) {  // the string goes on in the next record
        if (!src_.next(rec_)) src_.end();
        pos_ = 0;
        continue;
      }
      const char c = rec_[pos_++];
      if (c == q) {
        if (pos_ < rec_.size() && rec_[pos_] == q) {
          out.push_back(q);
          ++pos_;
          continue;
        }
        value_ = out;
        return;
      }
      out.push_back(c);
    }
  }

  RecordSource& src_;
  std::string_view rec_;
  std::size_t pos_ = 0;
  bool sep_pending_ = false;
  bool ended_ = false;
  long repeat_ = 0;
  Kind repeat_kind_ = Kind::Null;
  std::string_view value_;
  std::string quoted_;
  bool value_quoted_ = false;
};

void list_read(RecordSource& src, std::span<const Item> items) {
  ListReader r(src);
  std::string_view text;
  bool quoted = false;
  for (const Item& it : items) {
    const std::size_t n = elements(it);
    for (std::size_t i = 0; i < n; ++i) {
      const ListReader::Kind k = r.next(text, quoted);
      if (k == ListReader::Kind::End) return;
      if (k == ListReader::Kind::Null) continue;
      switch (it.type) {
        case Type::Char:
          set_chars(it, i, text);
          break;
        case Type::Logical4: {
          auto v = quoted ? std::nullopt : read_logical(text);
          if (!v) src.bad("bad value '" + std::string(text) + "' for a logical item");
          set_logical(it, i, *v);
          break;
        }
        case Type::Real4: case Type::Real8: {
          auto v = quoted ? std::nullopt : parse_real_token(text, it.type == Type::Real4);
          if (!v) src.bad("bad value '" + std::string(text) + "' for a real item");
          set_real(it, i, *v);
          break;
        }
        default: {
          if (std::int64_t x; !quoted && small_int(text, x) && set_int(it, i, x)) break;
          auto v = quoted ? std::nullopt : parse_int_token(text);
          if (!v || !set_int(it, i, *v)) src.bad("bad value '" + std::string(text) + "' for an integer item");
        }
      }
    }
  }
}

}  // namespace
}  // namespace detail

void lwrite_items(int unit, std::span<const Item> items) {
  detail::Unit& u = detail::get_unit(unit, "write to");
  if (u.form != Form::Formatted) u.fail_file("list-directed write to an unformatted file");
  std::string& out = u.begin_write();
  detail::list_write(out, items);
  ++u.record;
  u.record_open = false;
  u.end_write();
}

void lread_items(int unit, std::span<const Item> items) {
  detail::Unit& u = detail::get_unit(unit, "read from");
  if (u.form != Form::Formatted) u.fail_file("list-directed read from an unformatted file");
  detail::RecordSource src;
  src.u = &u;
  detail::list_read(src, items);
}

std::string liwrite_items(std::span<const Item> items) {
  std::string out;
  detail::list_write(out, items);
  out.pop_back();
  return out;
}

void liwrite_append_items(std::string& out, std::span<const Item> items) { detail::list_write(out, items); }

void liread_items(std::string_view record, std::span<const Item> items) {
  detail::RecordSource src;
  src.internal = record;
  detail::list_read(src, items);
}

}  // namespace fio
