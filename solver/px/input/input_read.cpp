/*
 * Turns a refused value or a failed read into a message that names the input line and the record,
 * and ends the run with it. check_range and read_failed both report through input_error.
 */
#include "solver/px/input/input_read.h"

namespace solver::px {

void input_error(std::string_view where, std::string_view problem, long line) {
  if (line == 0) line = fio::record_number(INPUT_UNIT);
  std::string t = " GVPXIP.DAT, LINE " + std::to_string(line) + ", " + std::string(where) + ":\n ";
  t += problem;
  fatal(t);
}

void check_range(long long value, long long lo, long long hi, std::string_view name, std::string_view where,
                 long line) {
  if (value >= lo && value <= hi) return;
  input_error(where,
              std::string(name) + " = " + std::to_string(value) + " IS OUTSIDE " + std::to_string(lo) + " TO " +
                  std::to_string(hi),
              line);
}

namespace detail {

void read_failed(std::string_view where, const fio::IoError& e) {
  if (dynamic_cast<const fio::EndOfFile*>(&e) != nullptr)
    input_error(where, "THE FILE ENDS BEFORE THIS RECORD IS COMPLETE", e.record());
  if (dynamic_cast<const fio::DataError*>(&e) != nullptr)
    input_error(where, std::string("A VALUE CANNOT BE READ: ") + e.what(), e.record());
  // The bare throw passes on other I/O errors unchanged; it works because gvread calls this
  // function from inside its catch block.
  throw;
}

}  // namespace detail

}  // namespace solver::px
