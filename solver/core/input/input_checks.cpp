/*
 * Turns a bad value, count, marker line or failed read of a solver input into a message that ends
 * the run. A check returns silently when its value passes; otherwise it builds the text and hands
 * it to input_error, which does not return. The range checks lean on check_index_in and on
 * whole_number, which truncates a REAL. Reads run inside read_guarded_in, which catches the
 * runtime's read errors for the one unit it guards.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/input/input_context.h"
#include "solver/core/input/reader.h"
#include "solver/core/runctl/fatal.h"

namespace solver::input {

void input_error(std::string_view text) { runctl::fatal(text, false); }

void check_index_in(std::string_view file, long long value, long long lo, long long hi, std::string_view name,
                    std::string_view what) {
  if (value >= lo && value <= hi) return;
  std::string t = " ";
  t += file;
  t += ": ";
  t += name;
  t += " = " + std::to_string(value) + " IS OUTSIDE " + std::to_string(lo) + " TO " + std::to_string(hi);
  t += "\n IN ";
  t += what;
  input_error(t);
}

void check_node_code_in(std::string_view file, long long code, int node, int direction, std::string_view what) {
  if (code == 0 || code == 1) return;
  std::string t(1, ' ');
  t.append(file).append(": NODE ").append(std::to_string(node)).append(", DIRECTION ").append(std::to_string(direction));
  t.append(": CODE = ").append(std::to_string(code)).append("\n MUST BE 0 (FREE) OR 1 (HELD)\n IN ").append(what);
  input_error(t);
}

void check_ratio_in(std::string_view file, float value, std::string_view name, std::string_view what) {
  // Written as the accepted range, so a NaN, which fails both comparisons, is refused.
  if (value >= 0.0f && value <= 1.0f) return;
  std::string t(1, ' ');
  t.append(file).append(": ").append(name).append(" = ").append(fio::iwrite("(ES12.5)", value).substr(1));
  t.append(" MUST LIE IN 0 TO 1\n IN ").append(what);
  input_error(t);
}

void check_count_in_file(std::string_view file, int unit, long long value, std::string_view name,
                         std::string_view what) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(fio::file_name(unit), ec);
  // Half the file size in bytes bounds the count: a file of 100 bytes allows at most 50 values.
  // When the size cannot be had, only the integer limit applies.
  const long long most = ec ? 2147483647LL : std::min<long long>(2147483647LL, static_cast<long long>(bytes / 2));
  // Runs first so that a negative count gets the range message; the comparison with the file size
  // below then only has to look at the upper end.
  check_index_in(file, value, 0, 2147483647LL, name, what);
  if (value <= most) return;
  std::string t(1, ' ');
  t.append(file).append(": ").append(name).append(" = ").append(std::to_string(value)).append("\n IN ");
  t.append(what).append("\n IS MORE THAN THE FILE HOLDS");
  input_error(t);
}

void read_failed_in(std::string_view file, const fio::IoError& e) {
  std::string t = " ";
  t.append(file).append(", LINE ").append(std::to_string(e.record())).append(":\n ");
  if (dynamic_cast<const fio::EndOfFile*>(&e) != nullptr) {
    t += "THE FILE ENDS BEFORE THIS RECORD IS COMPLETE";
  } else if (dynamic_cast<const fio::DataError*>(&e) != nullptr) {
    // The runtime's reason without its unit and record, which the first
    // line names.
    std::string why = e.what();
    if (const auto at = why.find(" reading unit"); at != std::string::npos) why.erase(at);
    t += "A VALUE CANNOT BE READ:\n " + why;
  } else {
    // Rethrows the exception being handled, keeping its type, so this function must be called from
    // inside a catch block, as read_guarded_in does.
    throw;
  }
  input_error(t);
}

void read_guarded_in(std::string_view file, int unit, const std::function<void()>& body) {
  try {
    body();
  } catch (const fio::IoError& e) {
    // An error on another unit would be reported under the wrong file name, so it passes on
    // unchanged.
    if (e.unit() != unit) throw;
    read_failed_in(file, e);
  }
}

namespace {

// The number a REAL stands for, or the REAL itself past the integer range.
std::string whole_text(float v) {
  const long long n = whole_number(v);
  // 12.7 gives "12", while 2.0e10 falls through to the REAL form "2.00000E+10" with its leading
  // blanks cut.
  if (std::fabs(v) < 1.0e9f) return std::to_string(n);
  return fio::iwrite("(ES12.5)", v).substr(fio::iwrite("(ES12.5)", v).find_first_not_of(' '));
}

}  // namespace

void check_whole_in(std::string_view file, float value, long long lo, long long hi, std::string_view name,
                    std::string_view what) {
  // The range applies to the truncated value: with hi = 3, 3.9 passes as 3, and with lo = 0, -0.5
  // passes as 0.
  const long long n = whole_number(value);
  if (n >= lo && n <= hi) return;
  std::string t = " ";
  t.append(file).append(": ").append(name).append(" = ").append(whole_text(value));
  t += " IS OUTSIDE " + std::to_string(lo) + " TO " + std::to_string(hi) + "\n IN ";
  t += what;
  input_error(t);
}

void check_traction_history(std::string_view file, int row, float kh, long long histories) {
  const long long n = whole_number(kh);
  if (n < 1 || n <= histories) return;
  const std::string what = "SURFACE-TRACTION ROW " + std::to_string(row);
  if (histories < 1)
    input_error(" " + std::string(file) + ": " + what + " NAMES LOAD HISTORY " + whole_text(kh) +
                ",\n BUT THE RUN HAS NO LOAD-HISTORY TABLE");
  // Reached only with n above a table of at least one history, so this call always refuses: kh = 5
  // with 3 histories reports 5 IS OUTSIDE 0 TO 3.
  check_whole_in(file, kh, 0, histories, "LOAD HISTORY NUMBER", what);
}

void check_marker_in(std::string_view file, std::string_view line, std::string_view marker, std::string_view where) {
  const auto first = line.find_first_not_of(' ');
  // The npos test must come first, since substr would throw on an empty or all-blank line; such a
  // line counts as a missing marker.
  if (first != std::string_view::npos && line.substr(first).starts_with(marker)) return;
  std::string t = " ";
  t += file;
  t += " IS OUT OF STEP: THE LINE ";
  t += marker;
  t += " IS MISSING\n ";
  t += where;
  input_error(t);
}

void check_index(long long value, long long lo, long long hi, std::string_view name, std::string_view what) {
  check_index_in("GV3DIP.DAT", value, lo, hi, name, what);
}

void check_marker(std::string_view line, std::string_view marker, std::string_view where) {
  check_marker_in("GV3DIP.DAT", line, marker, where);
}

}  // namespace solver::input
