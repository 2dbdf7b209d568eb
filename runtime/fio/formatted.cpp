// Formatted transfers under a FORMAT text: file units, the console and
// internal records.
#include <cstring>
#include <memory>
#include <string>

#include "runtime/fio/edit.h"
#include "runtime/fio/format.h"
#include "runtime/fio/items.h"
#include "runtime/fio/unit.h"

namespace fio {
namespace detail {
namespace {

const char* type_name(Type t) {
  if (is_integer(t)) return "an integer";
  if (is_real(t)) return "a real";
  if (t == Type::Logical4) return "a logical";
  return "a character";
}

// Column after a T, TL, TR or X edit (0-based columns).
std::size_t move_column(std::size_t col, Op op, int n) {
  const std::size_t k = static_cast<std::size_t>(n);
  switch (op) {
    case Op::T: return n > 0 ? k - 1 : 0;
    case Op::TL: return k > col ? 0 : col - k;
    default: return col + k;
  }
}

[[noreturn]] void mismatch(const Format& f, const Item& it, Unit* u) {
  throw_format_error("FORMAT " + f.source + ": edit descriptor does not fit " + type_name(it.type) + " item", u);
}

// Characters of the records being built, in a buffer that grows without
// clearing what it adds (a field is written once, into its columns).
class Chars {
 public:
  Chars() = default;
  Chars(const Chars&) = delete;
  Chars& operator=(const Chars&) = delete;

  char* data() { return p_; }
  std::size_t size() const { return n_; }
  // k more characters at the end, to be written by the caller.
  char* extend(std::size_t k) {
    if (cap_ - n_ < k) grow(n_ + k);
    char* at = p_ + n_;
    n_ += k;
    return at;
  }
  void shrink(std::size_t k) { n_ -= k; }
  void clear() { n_ = 0; }
  void append(std::string_view s) {
    if (!s.empty()) std::memcpy(extend(s.size()), s.data(), s.size());
  }
  void fill(std::size_t k, char c) {
    if (k) std::memset(extend(k), c, k);
  }

 private:
  void grow(std::size_t need) {
    std::size_t cap = 2 * cap_;
    if (cap < need) cap = need;
    auto bigger = std::make_unique_for_overwrite<char[]>(cap);
    std::memcpy(bigger.get(), p_, n_);
    heap_ = std::move(bigger);
    p_ = heap_.get();
    cap_ = cap;
  }

  char small_[2048];
  char* p_ = small_;
  std::size_t n_ = 0, cap_ = sizeof small_;
  std::unique_ptr<char[]> heap_;
};

// Builds the records of one write statement and appends them to `out`
// (finish); each record ends with '\n' unless the format ends it with '\'.
class Writer {
 public:
  Writer(std::string& out, Unit* u) : out_(out), u_(u) {}

  void literal(std::string_view s) { place(s); }
  void position(Op op, int n) { col_ = move_column(col_, op, n); }
  void slash() {
    buf_.extend(1)[0] = '\n';
    col_ = 0;
    ++records_;
    if (buf_.size() >= kHand) {  // the records so far are done: hand them over
      out_.append(buf_.data(), buf_.size());
      buf_.clear();
    }
    start_ = buf_.size();
  }
  void scale(int k) { mode_.scale = k; }
  void sign(Op op) { mode_.plus = op == Op::SignPlus; }
  void blank(Op) {}
  void no_advance() { no_advance_ = true; }

  void item(const Format& f, const Edit& ed, const Item& it, std::size_t i) {
    // The usual case: a field of fixed width after the record's last
    // column (perhaps after blanks that an X edit left), written in place.
    const std::size_t len = buf_.size() - start_;
    if (col_ >= len && ed.w > 0) {
      const std::size_t gap = col_ - len, w = static_cast<std::size_t>(ed.w);
      char* p = buf_.extend(gap + w);
      if (gap == 1) *p = ' ';
      else if (gap > 1) std::memset(p, ' ', gap);
      if (fast(p + gap, ed, it, i)) {
        col_ += w;
        return;
      }
      buf_.shrink(gap + w);
    }
    tmp_.clear();
    switch (it.type) {
      case Type::Real4: case Type::Real8:
        if (ed.op == Op::I || ed.op == Op::L || ed.op == Op::A) mismatch(f, it, u_);
        edit_real(tmp_, get_real(it, i), ed, mode_);
        break;
      case Type::Logical4:
        if (ed.op != Op::L && ed.op != Op::G) mismatch(f, it, u_);
        edit_logical(tmp_, get_logical(it, i), ed);
        break;
      case Type::Char:
        if (ed.op != Op::A && ed.op != Op::G) mismatch(f, it, u_);
        edit_chars(tmp_, get_chars(it, i), ed);
        break;
      default:
        if (ed.op == Op::I) {
          edit_int(tmp_, get_int(it, i), ed, mode_);
        } else if (ed.op == Op::G) {
          Edit e = ed;
          e.op = Op::I;
          e.has_d = false;
          e.d = 0;
          edit_int(tmp_, get_int(it, i), e, mode_);
        } else {
          mismatch(f, it, u_);
        }
    }
    place(tmp_);
  }

  // k character elements from element i, each under an A edit of its own
  // length: their characters in a row.
  void chars(const Item& it, std::size_t i, std::size_t k) {
    place(std::string_view(static_cast<const char*>(it.cptr) + i * it.len, k * it.len));
  }

  // Ends the statement's last record and hands the records to `out`;
  // returns the number of records ended.
  long finish() {
    if (!no_advance_) slash();
    out_.append(buf_.data(), buf_.size());
    buf_.clear();
    return records_;
  }
  bool ends_open() const { return no_advance_; }

 private:
  static constexpr std::size_t kHand = 1 << 16;

  // The w columns of edit ed at p for element i, where a fast form exists;
  // false for the general path (which also reports a mismatch).
  bool fast(char* p, const Edit& ed, const Item& it, std::size_t i) {
    switch (it.type) {
      case Type::Real4: case Type::Real8: return edit_real_fast(p, get_real(it, i), ed, mode_);
      case Type::Char: return ed.op == Op::A && edit_chars_fast(p, get_chars(it, i), ed);
      case Type::Logical4: return false;
      default:
        if (ed.op != Op::I && ed.op != Op::G) return false;
        return edit_int_fast(p, get_int(it, i), ed, mode_);
    }
  }

  void place(std::string_view s) {
    const std::size_t len = buf_.size() - start_;
    if (col_ >= len) {
      buf_.fill(col_ - len, ' ');
      buf_.append(s);
    } else {
      const std::size_t over = len - col_ < s.size() ? len - col_ : s.size();
      std::memcpy(buf_.data() + start_ + col_, s.data(), over);
      buf_.append(s.substr(over));
    }
    col_ += s.size();
  }

  std::string& out_;
  Chars buf_;
  std::size_t start_ = 0;
  std::size_t col_ = 0;
  long records_ = 0;
  bool no_advance_ = false;
  EditMode mode_;
  std::string tmp_;
  Unit* u_;
};

// The elements of a character array that a repeated A edit of the
// elements' own length (132A1 over CHARACTER*1 X(132)) transfers in one
// step, counting the one just handed out; 1 when the edit is another.
std::size_t run_of_chars(const Item& it, std::size_t left, const Edit& ed, Controller& c) {
  if (it.type != Type::Char || it.str || it.len == 0 || left < 2 || ed.op != Op::A) return 1;
  if (ed.has_w && static_cast<std::size_t>(ed.w) != it.len) return 1;
  const std::size_t more = static_cast<std::size_t>(c.repeats_left());
  const std::size_t k = 1 + (more < left - 1 ? more : left - 1);
  c.take(static_cast<int>(k - 1));
  return k;
}

// Hands every element of the items to the sink (Writer or Reader) under its
// data edit.
template <class Sink>
void transfer(const Format& f, Controller& c, Sink& sink, std::span<const Item> items) {
  for (const Item& it : items) {
    const std::size_t n = elements(it);
    for (std::size_t i = 0; i < n;) {
      const Edit& ed = c.next(sink);
      const std::size_t k = run_of_chars(it, n - i, ed, c);
      if (k > 1) sink.chars(it, i, k);
      else sink.item(f, ed, it, i);
      i += k;
    }
  }
}

// Writes the records of one statement into `out`; returns the records ended.
long format_write(std::string& out, std::string_view fmt, std::span<const Item> items, Unit* u, bool& open) {
  const Format& f = parse_format(fmt);
  Writer w(out, u);
  Controller c(f);
  transfer(f, c, w, items);
  c.finish(w);
  const long recs = w.finish();
  open = w.ends_open();
  return recs;
}

// Supplies the records of one read statement.

class Reader {
 public:
  explicit Reader(RecordSource& src) : src_(src) {
    if (!src_.next(rec_)) src_.end();
  }
  void literal(std::string_view s) { col_ += s.size(); }
  void position(Op op, int n) { col_ = move_column(col_, op, n); }
  void slash() {
    if (!src_.next(rec_)) src_.end();
    col_ = 0;
  }
  void scale(int k) { mode_.scale = k; }
  void sign(Op) {}
  void blank(Op op) { mode_.blank_zero = op == Op::BlankZero; }
  void no_advance() {}

  // The next w columns, blank-padded past the end of the record.
  std::string_view field(std::size_t w) {
    std::size_t b = col_;
    col_ += w;
    if (b + w <= rec_.size()) return rec_.substr(b, w);
    pad_.assign(b < rec_.size() ? rec_.substr(b) : std::string_view());
    pad_.resize(w, ' ');
    return pad_;
  }
  std::string_view rest() {
    std::string_view r = col_ < rec_.size() ? rec_.substr(col_) : std::string_view();
    col_ = rec_.size();
    return r;
  }

  // k character elements from element i, each under an A edit of its own
  // length: the next k x len columns, blank past the end of the record.
  void chars(const Item& it, std::size_t i, std::size_t k) {
    const std::size_t w = k * it.len;
    char* p = static_cast<char*>(it.ptr) + i * it.len;
    const std::size_t b = col_;
    col_ += w;
    const std::size_t have = b < rec_.size() ? (rec_.size() - b < w ? rec_.size() - b : w) : 0;
    if (have) std::memcpy(p, rec_.data() + b, have);
    std::memset(p + have, ' ', w - have);
  }

  void item(const Format& f, const Edit& ed, const Item& it, std::size_t i) {
    switch (it.type) {
      case Type::Char: {
        if (ed.op != Op::A && ed.op != Op::G) mismatch(f, it, src_.u);
        const std::size_t len = char_target_len(it);
        if (!ed.has_w && len == 0) {  // A into an empty std::string: the rest of the record
          set_chars(it, i, rest());
          break;
        }
        // Columns [from, to) of the record; those past its end are blanks.
        const std::size_t w = ed.has_w ? static_cast<std::size_t>(ed.w) : len;
        const std::size_t to = col_ + w;
        const std::size_t from = len != 0 && w > len ? to - len : col_;  // rightmost characters
        col_ = to;
        const std::size_t end = to < rec_.size() ? to : rec_.size();
        set_chars_padded(it, i, from < end ? rec_.substr(from, end - from) : std::string_view(), to - from);
        break;
      }
      case Type::Logical4: {
        if (ed.op != Op::L && ed.op != Op::G) mismatch(f, it, src_.u);
        std::string_view fl = field(static_cast<std::size_t>(ed.w));
        auto v = read_logical(fl);
        if (!v) src_.bad("bad logical field '" + std::string(fl) + "'");
        set_logical(it, i, *v);
        break;
      }
      case Type::Real4: case Type::Real8: {
        if (ed.op == Op::I || ed.op == Op::L || ed.op == Op::A) mismatch(f, it, src_.u);
        std::string_view fl = field(static_cast<std::size_t>(ed.w));
        auto v = read_real(fl, ed.d, mode_.scale, mode_.blank_zero, it.type == Type::Real4);
        if (!v) src_.bad("bad real field '" + std::string(fl) + "'");
        set_real(it, i, *v);
        break;
      }
      default: {
        if (ed.op != Op::I && ed.op != Op::G) mismatch(f, it, src_.u);
        std::string_view fl = field(static_cast<std::size_t>(ed.w));
        auto v = read_int(fl, mode_.blank_zero);
        if (!v || !set_int(it, i, *v)) src_.bad("bad integer field '" + std::string(fl) + "'");
      }
    }
  }

 private:
  RecordSource& src_;
  std::string_view rec_;
  std::size_t col_ = 0;
  EditMode mode_;
  std::string pad_;
};

void format_read(RecordSource& src, std::string_view fmt, std::span<const Item> items) {
  const Format& f = parse_format(fmt);
  Reader r(src);
  Controller c(f);
  transfer(f, c, r, items);
  c.finish(r);
}

void unit_write(Unit& u, std::string_view fmt, std::span<const Item> items) {
  std::string& out = u.begin_write();
  const std::size_t mark = out.size();
  bool open = false;
  long recs;
  try {
    recs = format_write(out, fmt, items, &u, open);
  } catch (...) {
    out.resize(mark);
    throw;
  }
  u.record += recs;
  u.record_open = open;
  u.end_write();
}

}  // namespace
}  // namespace detail

using detail::Unit;

void fwrite_items(int unit, std::string_view fmt, std::span<const Item> items) {
  Unit& u = detail::get_unit(unit, "write to");
  if (u.form != Form::Formatted) u.fail_file("formatted write to an unformatted file");
  detail::unit_write(u, fmt, items);
}

void fread_items(int unit, std::string_view fmt, std::span<const Item> items) {
  Unit& u = detail::get_unit(unit, "read from");
  if (u.form != Form::Formatted) u.fail_file("formatted read from an unformatted file");
  detail::RecordSource src;
  src.u = &u;
  detail::format_read(src, fmt, items);
}

std::string iwrite_items(std::string_view fmt, std::span<const Item> items) {
  std::string out;
  bool open = false;
  detail::format_write(out, fmt, items, nullptr, open);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

long iwrite_append_items(std::string& out, std::string_view fmt, std::span<const Item> items) {
  const std::size_t mark = out.size();
  bool open = false;
  long recs;
  try {
    recs = detail::format_write(out, fmt, items, nullptr, open);
  } catch (...) {
    out.resize(mark);
    throw;
  }
  if (open) {
    out.push_back('\n');
    ++recs;
  }
  return recs;
}

std::string iwrite_fixed_items(std::size_t len, std::string_view fmt, std::span<const Item> items) {
  std::string s = iwrite_items(fmt, items);
  s = s.substr(0, s.find('\n'));
  s.resize(len, ' ');
  return s;
}

void iread_items(std::string_view record, std::string_view fmt, std::span<const Item> items) {
  detail::RecordSource src;
  src.internal = record;
  detail::format_read(src, fmt, items);
}

std::string read_record(int unit) {
  Unit& u = detail::get_unit(unit, "read from");
  std::string_view rec;
  if (!u.next_record(rec)) u.fail_end("reading");
  return std::string(rec);
}

void write_record(int unit, std::string_view text) {
  Unit& u = detail::get_unit(unit, "write to");
  if (u.form != Form::Formatted) u.fail_file("formatted write to an unformatted file");
  std::string& out = u.begin_write();
  out.append(text).push_back('\n');
  ++u.record;
  u.record_open = false;
  u.end_write();
}

void write_records(int unit, std::string_view text, long records) {
  if (records == 0) return;
  Unit& u = detail::get_unit(unit, "write to");
  if (u.form != Form::Formatted) u.fail_file("formatted write to an unformatted file");
  u.begin_write().append(text);
  u.record += records;
  u.record_open = false;
  u.end_write();
}

std::string with_width(std::string_view fmt, int width) { return detail::substitute_width(fmt, width); }

}  // namespace fio
