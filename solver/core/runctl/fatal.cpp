#include "solver/core/runctl/fatal.h"

#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace solver::runctl {

namespace {

std::vector<std::string_view> records(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

void write_all(int unit, const std::vector<std::string_view>& recs) {
  for (auto r : recs) fio::write_record(unit, r);
}

void ensure_message_file() {
  if (!fio::is_open(MESSAGE_UNIT)) fio::open(MESSAGE_UNIT, "ERROR.TMP", fio::Status::Unknown);
}

}  // namespace

void message_lines(std::string_view text, bool trace) {
  const auto recs = records(text);
  write_all(fio::CONSOLE, recs);
  if (trace && fio::is_open(TRACE_UNIT)) write_all(TRACE_UNIT, recs);
  ensure_message_file();
  write_all(MESSAGE_UNIT, recs);
  fio::flush(MESSAGE_UNIT);
}

void notice_lines(std::string_view text) {
  const auto recs = records(text);
  write_all(fio::CONSOLE, recs);
  if (fio::is_open(TRACE_UNIT)) write_all(TRACE_UNIT, recs);
}

void CLOSE_FILES() {
  static constexpr int units[] = {3,  4,  10, 11, 5,  66,  7,   8,   13,  14,  21,  210, 22,  23,
                                  230, 31, 32, 33, 34, 41, 42, 88, 221, 222, 330, 331, 332};
  for (int u : units) fio::close(u);
}

void PROGRAMEND(int status_unit, int message_unit, int code) {
  if (code != 0) {
    fio::close(message_unit);
    std::vector<std::string> lines;
    if (fio::exists("ERROR.TMP")) {
      fio::open(message_unit, "ERROR.TMP", fio::Status::Old);
      try {
        for (int i = 0; i < 10; ++i) {
          std::string line(60, ' ');
          fio::fread(message_unit, "(A60)", line);
          lines.push_back(std::move(line));
        }
      } catch (const fio::EndOfFile&) {
      }
      fio::close(message_unit);
    }
    fio::open(message_unit, "MESSAGE.INP", fio::Status::Unknown);
    fio::lwrite(message_unit, static_cast<int>(lines.size()));
    for (const auto& l : lines) fio::fwrite(message_unit, "(A60)", l);
    fio::close(message_unit);
  }
  CLOSE_FILES();
  fio::open(status_unit, "C:\\GRUV\\KV\\KVDATA\\GRUVMS.DAT", fio::Status::Unknown);
  fio::lwrite(status_unit, code);
  fio::close(status_unit);
  if (code != 0) {
    fio::write_record(fio::CONSOLE, " PROGRAM IS TERMINATED DUE TO ERROR ");
    platform::stop(1);
  }
}

void fatal(std::string_view text, bool trace) {
  message_lines(text, trace);
  PROGRAMEND(STATUS_UNIT, MESSAGE_UNIT, 1);
  platform::stop(1);  // not reached: PROGRAMEND stops for a non-zero code
}

}  // namespace solver::runctl
