// FORMAT texts: parsing into a flat edit program (cached by text) and the
// format controller that hands out one data edit descriptor at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fio::detail {

enum class Op : std::uint8_t {
  // data edit descriptors
  I, F, E, ES, EN, D, G, L, A,
  // control and character string edits
  Lit, X, T, TL, TR, Slash, Colon, Scale, SignDefault, SignPlus, SignSuppress,
  BlankNull, BlankZero, NoAdvance, GroupBegin, GroupEnd, End
};

inline bool is_data(Op op) { return op <= Op::A; }

struct Edit {
  Op op;
  bool has_w = false;  // A without width, I0/F0.d are "minimal width"
  bool has_d = false;  // Iw.m given
  int rep = 1;         // repeat count (data edits, groups, slashes)
  int w = 0;           // width; X/T/TL/TR count; P scale factor
  int d = 0;           // digits after the point; Iw.m minimum digits
  int e = 0;           // exponent digits (Ew.dEe), 0 = default
  int lit = 0;         // literal: offset into Format::text
  int len = 0;         // literal: length
  int match = 0;       // group begin <-> end index
};

struct Format {
  std::vector<Edit> edits;  // ends with Op::End
  std::string text;         // literal characters
  int reversion = 0;        // where reversion restarts
  bool has_data = false;
  std::string source;       // the FORMAT text as given (for messages)
};

// Parse (or fetch from the cache) a FORMAT text. Throws FormatError.
const Format& parse_format(std::string_view fmt);

// Replace each run-time width '^' in a FORMAT text by `width`.
std::string substitute_width(std::string_view fmt, int width);

// Walks the edit program. `Sink` receives control edits:
//   void literal(std::string_view), void position(Op, int n),
//   void slash(), void scale(int), void sign(Op), void blank(Op),
//   void no_advance()
// next() returns the next data edit for an item, performing reversion
// (a new record through sink.slash()) at the end of the format;
// finish() performs the control edits up to the next data edit, a colon or
// the end of the format, once the items are exhausted.
class Controller {
 public:
  explicit Controller(const Format& f) : f_(f) {}

  template <class Sink>
  const Edit& next(Sink& sink) {
    if (rep_left_ > 0) {
      --rep_left_;
      return f_.edits[pc_ - 1];
    }
    for (;;) {
      const Edit& ed = f_.edits[pc_];
      if (is_data(ed.op)) {
        ++pc_;
        rep_left_ = ed.rep - 1;
        return ed;
      }
      if (ed.op == Op::End) {
        if (!f_.has_data) throw_no_data();
        sink.slash();
        depth_ = 0;
        pc_ = f_.reversion;
        continue;
      }
      control(ed, sink);
    }
  }

  // Repeats of the data edit last handed out that are still to come
  // (5 after the first of 6A1), and taking k of them at once.
  int repeats_left() const { return rep_left_; }
  void take(int k) { rep_left_ -= k; }

  template <class Sink>
  void finish(Sink& sink) {
    if (rep_left_ > 0) return;
    for (;;) {
      const Edit& ed = f_.edits[pc_];
      if (is_data(ed.op) || ed.op == Op::End || ed.op == Op::Colon) return;
      control(ed, sink);
    }
  }

 private:
  template <class Sink>
  void control(const Edit& ed, Sink& sink) {
    switch (ed.op) {
      case Op::Lit: sink.literal(std::string_view(f_.text).substr(ed.lit, ed.len)); break;
      case Op::X: case Op::T: case Op::TL: case Op::TR: sink.position(ed.op, ed.w); break;
      case Op::Slash: for (int i = 0; i < ed.rep; ++i) sink.slash(); break;
      case Op::Scale: sink.scale(ed.w); break;
      case Op::SignDefault: case Op::SignPlus: case Op::SignSuppress: sink.sign(ed.op); break;
      case Op::BlankNull: case Op::BlankZero: sink.blank(ed.op); break;
      case Op::NoAdvance: sink.no_advance(); break;
      case Op::GroupBegin:
        stack_[depth_++] = ed.rep;
        break;
      case Op::GroupEnd:
        if (--stack_[depth_ - 1] > 0) {
          pc_ = ed.match + 1;
          return;
        }
        --depth_;
        break;
      default: break;
    }
    ++pc_;
  }
  [[noreturn]] void throw_no_data() const;

  const Format& f_;
  int pc_ = 0;
  int rep_left_ = 0;
  int depth_ = 0;
  int stack_[32] = {};
};

}  // namespace fio::detail
