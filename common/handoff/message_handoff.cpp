// Message hand-off to the front end, the checkers' end status and the
// input-error block.
#include <algorithm>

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

void DODIALOG2(int iunit, int n) {
  const int mode = run_mode();
  // The buffer holds eight lines; a larger request is cut to the last eight.
  n = std::clamp(n, 0, kLines);
  std::string lines[kLines];
  for (auto& l : lines) l.assign(60, ' ');
  if (n > 0) {
    fio::backspace(iunit, n);
    for (int i = 0; i < n; ++i) fio::fread(iunit, "(A60)", lines[i]);
  }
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

namespace {
constexpr std::string_view kBanner = "************* ERROR IN THE USER INPUT **************";
}  // namespace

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
