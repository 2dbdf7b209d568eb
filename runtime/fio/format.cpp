/*
 * Turns FORMAT text into a flat array of edits that the Controller steps through by index, and
 * keeps each result for the life of the program. parse_format looks in a small per-thread list,
 * then in a shared map under a lock, and runs a Parser only when both miss. Nested groups become
 * begin and end edits holding each other's index, so no tree is built. substitute_width works on
 * the raw text, so it has to run before parsing.
 */
#include "runtime/fio/format.h"

#include <array>
#include <cctype>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "runtime/fio/fio.h"

namespace fio::detail {
namespace {

// Single-use recursive descent parser: list and item call each other for nested groups, and run
// moves the finished Format out. Errors leave by exception, so a partly built Format never reaches
// the caller.
class Parser {
 public:
  explicit Parser(std::string_view src) : s_(src) { f_.source = std::string(src); }

  Format run() {
    skip();
    if (!eat('(')) fail("a FORMAT text starts with '('");
    int last_top_group = -1;
    list(0, last_top_group);
    skip();
    if (p_ != s_.size()) fail("characters after the closing ')'");
    f_.edits.push_back(Edit{Op::End});
    // After the last edit, control returns to the last top-level group, or to the start if there
    // is none. (I3,2(F8.2)) gives I3, begin, F8.2, end, End at indexes 0 to 4, so reversion is 1.
    f_.reversion = last_top_group < 0 ? 0 : last_top_group;
    // Only edits from the reversion point count. In (I3,(1X)) the repeated part has no data edit,
    // and Controller::next would circle through it forever if has_data were true.
    for (std::size_t i = f_.reversion; i < f_.edits.size(); ++i)
      if (is_data(f_.edits[i].op)) f_.has_data = true;
    return std::move(f_);
  }

 private:
  [[noreturn]] void fail(const std::string& why) {
    throw FormatError("bad FORMAT " + std::string(s_) + ": " + why + " (at column " +
                          std::to_string(p_ + 1) + ")",
                      0, "", 0);
  }
  void skip() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t')) ++p_;
  }
  // Only the text is upper-cased, so c must be passed in upper case.
  bool eat(char c) {
    skip();
    if (p_ < s_.size() && std::toupper(static_cast<unsigned char>(s_[p_])) == c) {
      ++p_;
      return true;
    }
    return false;
  }
  char peek() {
    skip();
    return p_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[p_]))) : '\0';
  }
  bool digit() {
    skip();
    return p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]));
  }
  // digit() skips blanks before each character, so "1 2" reads as 12. The limit keeps the result,
  // and its negation for a scale factor, within a 32-bit int.
  int number() {
    skip();
    if (!digit()) fail("a number is expected");
    long v = 0;
    while (digit()) {
      v = v * 10 + (s_[p_++] - '0');
      if (v > 1000000000L) fail("number too large");
    }
    return static_cast<int>(v);
  }
  // Reads characters without skip(), so blanks inside the string are kept. A doubled quote stands
  // for one: 'it''s' stores it's with len 4. The edit holds an offset, not a pointer, because text
  // may reallocate as it grows.
  void literal(char q) {
    Edit ed{Op::Lit};
    ed.lit = static_cast<int>(f_.text.size());
    for (;;) {
      if (p_ >= s_.size()) fail("unterminated character string");
      char c = s_[p_++];
      if (c == q) {
        if (p_ < s_.size() && s_[p_] == q) {
          f_.text.push_back(q);
          ++p_;
          continue;
        }
        break;
      }
      f_.text.push_back(c);
    }
    ed.len = static_cast<int>(f_.text.size()) - ed.lit;
    f_.edits.push_back(ed);
  }

  // A list of format items up to the matching ')'.
  void list(int depth, int& last_top_group) {
    // Keeps nesting below the 32 slots of Controller::stack_, which has no bounds check of its
    // own.
    if (depth >= 30) fail("groups nested too deeply");
    for (;;) {
      skip();
      if (p_ >= s_.size()) fail("missing ')'");
      if (eat(')')) return;
      // Commas are optional, which is what lets 1PE12.5 or // parse as two items.
      if (eat(',')) continue;
      item(depth, last_top_group);
    }
  }

  void item(int depth, int& last_top_group) {
    char c = peek();
    bool neg = false;
    if (c == '-' || c == '+') {
      neg = c == '-';
      ++p_;
      if (!digit()) fail("a number is expected after the sign");
    }
    bool has_rep = digit();
    int rep = has_rep ? number() : 1;
    if (neg) rep = -rep;
    c = peek();
    if (c == '\0') fail("missing ')'");
    if (neg && c != 'P') fail("a signed number is a scale factor and needs P");
    if (c == '\'' || c == '"') {
      // peek() has already skipped blanks, so p_ is on the character itself and can be stepped
      // over directly.
      ++p_;
      if (has_rep) fail("a character string takes no repeat count");
      literal(c);
      return;
    }
    if (c == '(') {
      ++p_;
      if (has_rep && rep <= 0) fail("a group repeat count must be positive");
      const int begin = static_cast<int>(f_.edits.size());
      Edit b{Op::GroupBegin};
      b.rep = rep;
      f_.edits.push_back(b);
      int dummy = -1;
      list(depth + 1, dummy);
      Edit e{Op::GroupEnd};
      e.match = begin;
      // The begin edit is reached by index, since the nested list may have reallocated the vector.
      // At run time the end edit jumps to match + 1, past the begin edit, so the repeat count
      // isn't loaded again.
      f_.edits[begin].match = static_cast<int>(f_.edits.size());
      f_.edits.push_back(e);
      // Inner groups report into dummy, so only a top-level group can become the reversion point.
      if (depth == 0) last_top_group = begin;
      return;
    }
    ++p_;
    Edit ed{};
    switch (c) {
      case '/': ed.op = Op::Slash; ed.rep = rep; break;
      case ':': ed.op = Op::Colon; break;
      case '\\': case '$': ed.op = Op::NoAdvance; break;
      case 'P': if (!has_rep) fail("P needs a scale factor"); ed.op = Op::Scale; ed.w = rep; break;
      case 'X': ed.op = Op::X; ed.w = has_rep ? rep : 1; break;
      // The count gives the text length, so quotes, commas and parentheses within it are plain
      // characters: 3Ha,) stores "a,)".
      case 'H': {
        if (!has_rep || rep <= 0) fail("H needs a count");
        ed.op = Op::Lit;
        ed.lit = static_cast<int>(f_.text.size());
        if (p_ + static_cast<std::size_t>(rep) > s_.size()) fail("H text runs past the end");
        f_.text.append(s_.substr(p_, rep));
        p_ += rep;
        ed.len = rep;
        break;
      }
      case 'T':
        if (eat('L')) ed.op = Op::TL;
        else if (eat('R')) ed.op = Op::TR;
        else ed.op = Op::T;
        ed.w = number();
        break;
      case 'S':
        if (eat('P')) ed.op = Op::SignPlus;
        else if (eat('S')) ed.op = Op::SignSuppress;
        else ed.op = Op::SignDefault;
        break;
      case 'B':
        if (eat('N')) ed.op = Op::BlankNull;
        else if (eat('Z')) ed.op = Op::BlankZero;
        else fail("unknown edit descriptor B");
        break;
      case 'I': ed.op = Op::I; width(ed, true); if (eat('.')) { ed.d = number(); ed.has_d = true; } break;
      case 'L': ed.op = Op::L; width(ed, true); break;
      case 'A': ed.op = Op::A; width(ed, false); break;
      case 'F': ed.op = Op::F; real(ed, false); break;
      case 'D': ed.op = Op::D; real(ed, false); break;
      case 'G': ed.op = Op::G; real(ed, true); break;
      case 'E':
        if (eat('S')) ed.op = Op::ES;
        else if (eat('N')) ed.op = Op::EN;
        else ed.op = Op::E;
        real(ed, true);
        break;
      default: fail(std::string("unknown edit descriptor ") + c);
    }
    if (is_data(ed.op)) {
      if (rep <= 0) fail("a repeat count must be positive");
      ed.rep = rep;
    } else if (has_rep && ed.op != Op::Slash && ed.op != Op::Scale && ed.op != Op::X && ed.op != Op::Lit) {
      fail("this edit descriptor takes no repeat count");
    }
    f_.edits.push_back(ed);
    // kP may be followed directly by a data edit descriptor: 1PE12.5
  }

  // Zero is accepted only for I, where it means minimal width. A without a width leaves has_w
  // false, and the transfer then goes by the item's length.
  void width(Edit& ed, bool required) {
    if (digit()) {
      ed.w = number();
      ed.has_w = true;
      if (ed.w == 0 && ed.op != Op::I) fail("zero width");
    } else if (required) {
      fail("a width is required");
    }
  }
  // With exp false, as for F and D, a following E is left in place and starts the next item.
  void real(Edit& ed, bool exp) {
    if (!digit()) fail("a width is required");
    ed.w = number();
    ed.has_w = true;
    if (ed.w == 0 && ed.op != Op::F) fail("zero width");
    if (!eat('.')) {
      if (ed.op == Op::G) return;  // Gw for integers, logicals, characters
      fail("a '.d' is required");
    }
    ed.d = number();
    if (exp && peek() == 'E') {
      ++p_;
      ed.e = number();
      if (ed.e == 0) fail("zero exponent width");
    }
  }

  std::string_view s_;
  std::size_t p_ = 0;
  Format f_;
};

}  // namespace

void Controller::throw_no_data() const {
  throw FormatError("FORMAT " + f_.source + " has no data edit descriptor for the remaining items", 0,
                    "", 0);
}

const Format& parse_format(std::string_view fmt) {
  // Programs use a few hundred distinct FORMAT texts; each is parsed once
  // and kept to the end. Each thread first checks the few it used last
  // (loops write the same formats), without taking the cache's lock, so
  // printers formatting on several threads do not queue on it.
  constexpr std::size_t kRecent = 8;
  // The raw pointers stay valid because the map owns each Format through a unique_ptr and no entry
  // is erased; rehashing doesn't move the Format.
  thread_local std::array<const Format*, kRecent> recent{};
  thread_local std::size_t next = 0;
  for (const Format* f : recent)
    if (f && f->source == fmt) return *f;
  static std::mutex mu;
  static std::unordered_map<std::string, std::unique_ptr<Format>> cache;
  const Format* found = nullptr;
  {
    std::lock_guard<std::mutex> lock(mu);
    auto it = cache.find(std::string(fmt));
    if (it == cache.end()) {
      // Parsing happens under the lock, so two threads can't both parse the same new text. If it
      // throws, nothing has been stored and the lock is released.
      auto f = std::make_unique<Format>(Parser(fmt).run());
      it = cache.emplace(std::string(fmt), std::move(f)).first;
    }
    found = it->second.get();
  }
  // Overwrites the oldest of the eight slots in turn.
  recent[next] = found;
  next = (next + 1) % kRecent;
  return *found;
}

std::string substitute_width(std::string_view fmt, int width) {
  std::string out;
  out.reserve(fmt.size() + 8);
  char quote = 0;
  // A '^' inside quotes is kept: "(I^,'^')" with width 6 becomes "(I6,'^')". A doubled quote
  // closes and at once reopens the string, so it needs no special case.
  for (char c : fmt) {
    if (quote) {
      if (c == quote) quote = 0;
      out.push_back(c);
    } else if (c == '\'' || c == '"') {
      quote = c;
      out.push_back(c);
    } else if (c == '^') {
      out += std::to_string(width);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace fio::detail
