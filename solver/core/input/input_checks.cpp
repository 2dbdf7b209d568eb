#include <algorithm>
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

void check_count_in_file(std::string_view file, int unit, long long value, std::string_view name,
                         std::string_view what) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(fio::file_name(unit), ec);
  const long long most = ec ? 2147483647LL : std::min<long long>(2147483647LL, static_cast<long long>(bytes / 2));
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
    throw;
  }
  input_error(t);
}

void check_marker_in(std::string_view file, std::string_view line, std::string_view marker, std::string_view where) {
  const auto first = line.find_first_not_of(' ');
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
