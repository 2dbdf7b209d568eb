// What every reader of a solver input works with: the file as its messages
// name it, the unit it is read on and the node-code table in which the
// boundary-data blocks look equations up. The 3D and 2D readers share the
// input-error path and the index and marker checks through it.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>

namespace fio {
class IoError;
}

namespace solver::input {

// The input-error path: message lines to the console and ERROR.TMP, end of
// the run with status 1.
[[noreturn]] void input_error(std::string_view text);
// An index read from `what` (a record description) of `file` checked
// against lo..hi.
void check_index_in(std::string_view file, long long value, long long lo, long long hi, std::string_view name,
                    std::string_view what);
// A marker line of `file`: its text must begin with `marker` (leading blanks
// ignored).
void check_marker_in(std::string_view file, std::string_view line, std::string_view marker, std::string_view where);

// A count of records or values that follow in `file` (open on `unit`):
// every value takes at least two bytes (the value and its separator), so a
// count the file cannot hold is damaged and sizes nothing; negative counts
// are refused too.
void check_count_in_file(std::string_view file, int unit, long long value, std::string_view name,
                         std::string_view what);

// A read of `file` that failed (the runtime's end of file or a value that
// cannot be read): the input-error block naming the file and its line.
// Other failures are passed on.
[[noreturn]] void read_failed_in(std::string_view file, const fio::IoError& e);
// The readers of a run, `body`: a read of `file` on `unit` that fails ends
// the run through read_failed_in, as every other refusal of the file does.
void read_guarded_in(std::string_view file, int unit, const std::function<void()>& body);

// A REAL of a solver input that stands for a whole number (an element, a
// side, a history number, a code), truncated. A value past the integer range,
// or one that is not finite, stays outside every range of a check instead of
// overflowing the conversion.
inline long long whole_number(float v) {
  if (std::fabs(v) < 1.0e18f) return static_cast<long long>(v);
  return v < 0 ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
}

// A REAL of `file` that stands for a whole number (whole_number of it)
// checked against lo..hi; the message shows a value past the integer
// range as the REAL it is.
void check_whole_in(std::string_view file, float value, long long lo, long long hi, std::string_view name,
                    std::string_view what);

// Load history `kh` (a REAL) of surface-traction row `row` of `file` (0 or
// less: a constant traction): one of the `histories` of the force block,
// whose table the element routines then read; a run without that table
// refuses it as such.
void check_traction_history(std::string_view file, int row, float kh, long long histories);

// The most steps a run of any family takes: the checkers refuse a step
// count that the card's REAL does not hold exactly (2**24), and a count past
// it would leave the step loop's counters no margin.
constexpr long long MAX_STEPS = 16777216;

// A damping ratio (a fraction of the critical damping) of `file`: 0 to 1.
void check_ratio_in(std::string_view file, float value, std::string_view name, std::string_view what);

// A node code of a solver input: 0 free (an equation), 1 held.
void check_node_code_in(std::string_view file, long long code, int node, int direction, std::string_view what);

struct InputContext {
  std::string_view file;                 // "GV3DIP.DAT", "GV2DIP.DAT"
  int unit = 5;
  int ncodes = 0;                        // code columns of a node: 12 (3D), 7 (2D)
  std::int32_t numnp = 0;
  const std::int32_t* nodcod = nullptr;  // code column c of node n at (c - 1) * numnp + n - 1
  // The directions (bit k - 1 for direction k) that a node has only where
  // its code gives them an equation (fluid, rotations, slips): a force or a
  // prescribed displacement on such a direction without an equation would
  // be lost, and is refused. The skeleton directions are not among them (a
  // load on a held one goes to the support).
  std::uint32_t lost_if_held = 0;

  std::int32_t code(int node, int col) const {
    return nodcod[static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(numnp) + static_cast<std::size_t>(node - 1)];
  }
  void check(long long value, long long lo, long long hi, std::string_view name, std::string_view what) const {
    check_index_in(file, value, lo, hi, name, what);
  }
  void count(long long value, std::string_view name, std::string_view what) const {
    check_count_in_file(file, unit, value, name, what);
  }
  void marker(std::string_view line, std::string_view text, std::string_view where) const {
    check_marker_in(file, line, text, where);
  }
};

}  // namespace solver::input
