// Message hand-off to the front end, the checkers' end status and the
// input-error block.
#include <algorithm>
#include <vector>

#include "common/handoff/handoff.h"
#include "common/units/units.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace handoff {

namespace {
constexpr int kHandoffUnit = units::HANDOFF;
constexpr int kLines = 8;
constexpr const char* kManual = "C:\\GRUV\\KV\\KVDATA\\MANUAL.DAT";

std::string& status_name() {
  static std::string name = "C:\\GRUV\\KV\\KVDATA\\RGRUV.DAT";
  return name;
}
}  // namespace

void set_status_file(std::string_view name) { status_name() = std::string(name); }
const std::string& status_file() { return status_name(); }

int run_mode() {
  int mode = 0;
  fio::open(kHandoffUnit, kManual, fio::Status::Old);
  fio::lread(kHandoffUnit, mode);
  fio::close(kHandoffUnit);
  return mode;
}

std::vector<std::string> fit_lines(const std::vector<std::string>& lines, std::size_t limit) {
  constexpr std::size_t kWidth = 60;
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string rest = line;
    rest.erase(rest.find_last_not_of(' ') + 1);
    if (rest.size() <= kWidth) {
      out.push_back(line.size() <= kWidth ? line : rest);
      continue;
    }
    const std::size_t lead = rest.find_first_not_of(' ');
    std::size_t from_col = lead;  // a break must leave a word on the line
    while (rest.size() > kWidth) {
      std::size_t cut = rest.rfind(' ', kWidth);
      // A word wider than a line of its own fills this line and goes on in
      // the next.
      const std::size_t word = cut == std::string::npos ? 0 : rest.find_first_not_of(' ', cut);
      const std::size_t word_end = word == std::string::npos ? rest.size() : rest.find(' ', word);
      const std::size_t word_size = (word_end == std::string::npos ? rest.size() : word_end) - word;
      if (cut == std::string::npos || cut <= from_col || word_size >= kWidth) cut = kWidth;
      std::string piece = rest.substr(0, cut);
      piece.erase(piece.find_last_not_of(' ') + 1);
      out.push_back(piece);
      const std::size_t next = rest.find_first_not_of(' ', cut);
      rest = " " + (next == std::string::npos ? std::string() : rest.substr(next));
      from_col = 1;
    }
    if (rest.find_first_not_of(' ') != std::string::npos) out.push_back(rest);
  }
  if (out.size() > limit) out.resize(limit);
  return out;
}

std::vector<std::string> message_records(std::string_view message) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = message.find('\n', start);
    out.push_back(std::string(" ").append(message.substr(start, nl == std::string_view::npos ? nl : nl - start)));
    if (nl == std::string_view::npos) return out;
    start = nl + 1;
  }
}

void hand_over(const std::vector<std::string>& message, int mode) {
  const std::vector<std::string> fitted = fit_lines(message, kLines);
  std::vector<std::string> lines(kLines, std::string(60, ' '));
  for (std::size_t i = 0; i < fitted.size(); ++i) lines[i] = fitted[i] + std::string(60 - fitted[i].size(), ' ');
  const int n = static_cast<int>(fitted.size());
  if (mode == 0) {
    try {
      fio::open(kHandoffUnit, "MESSAGE.INP", fio::Status::Replace);
      fio::lwrite(kHandoffUnit, n);
      for (const auto& l : lines) fio::fwrite(kHandoffUnit, "(A60)", l);
      fio::close(kHandoffUnit);
    } catch (const fio::IoError&) {
      // MESSAGE.INP cannot be written: the message goes to the console, so
      // the user's error is not lost behind the file error.
      for (int i = 0; i < n; ++i) fio::fwrite(fio::CONSOLE, "(A60)", lines[i]);
      throw;
    }
    return;
  }
  for (const auto& l : lines) fio::fwrite(fio::CONSOLE, "(A60)", l);
  // Only a user at the console (mode 1) is waited for; the front end's
  // other modes must not hang on the pause.
  if (mode == 1) {
    fio::fwrite(fio::CONSOLE, "(A\\)", " Press Enter to continue ");
    platform::pause_console();
  }
}

void DODIALOG2(int iunit, int n) {
  const int mode = run_mode();
  // The buffer holds eight lines; a larger request is cut to the last eight.
  n = std::clamp(n, 0, kLines);
  std::vector<std::string> message;
  if (n > 0) {
    fio::backspace(iunit, n);
    for (int i = 0; i < n; ++i) message.push_back(fio::read_record(iunit));
  }
  hand_over(message, mode);
}

namespace {
constexpr std::string_view kBanner = "************* ERROR IN THE USER INPUT **************";

// The runtime's fatal path of the programs that hand over through
// DODIALOG2: the input-error banner and the message, in the run mode of
// MANUAL.DAT (MESSAGE.INP when it cannot be read: the front end's mode).
void hand_over_fatal(const std::string& message) {
  int mode = 0;
  try {
    mode = run_mode();
  } catch (const fio::IoError&) {
    fio::close(kHandoffUnit);
  }
  std::vector<std::string> lines{" " + std::string(kBanner)};
  for (std::string& l : message_records(message)) lines.push_back(std::move(l));
  hand_over(lines, mode == 1 ? 2 : mode);  // the program has ended: no pause
}
}  // namespace

int run_program(std::string_view status_file, const std::function<void()>& body) {
  platform::set_fatal_handoff(&hand_over_fatal);
  return platform::run_program(status_file, body);
}

void write_status(int unit, std::string_view file, int value) {
  fio::open(unit, file, fio::Status::Unknown);
  fio::lwrite(unit, value);
  fio::close(unit);
}

void END_PROG(int istu, int icode) {
  fio::open(istu, status_file(), fio::Status::Replace);
  fio::lwrite(istu, icode);
  fio::close(istu);
}

void input_error_block(std::string_view banner, const std::string* location,
                       std::initializer_list<std::string> details, int code) {
  fio::lwrite(units::MESSAGES, std::string(banner));
  int n = 1;
  if (location != nullptr) {
    fio::lwrite(units::MESSAGES, *location);
    ++n;
  }
  for (const auto& d : details) {
    fio::write_record(units::MESSAGES, d);
    ++n;
  }
  DODIALOG2(units::MESSAGES, n);
  END_PROG(units::STATUS, 1);
  platform::stop(code);
}

void input_error(std::string_view card_id, std::initializer_list<std::string> details, int code) {
  std::string id(card_id);
  id.erase(id.find_last_not_of(' ') + 1);
  const std::string location = " ERROR IN CARD GROUP " + id + " ";
  input_error_block(kBanner, &location, details, code);
}

void input_error_noloc(std::initializer_list<std::string> details, int code) {
  input_error_block(kBanner, nullptr, details, code);
}

}  // namespace handoff
