/*
 * Carries a solver's messages to the console, the trace listing and ERROR.TMP, and ends the run
 * with a status code on disk. A fatal text passes through message_lines and then PROGRAMEND, which
 * condenses ERROR.TMP into MESSAGE.INP, closes the units, writes the code and stops. While a
 * thread holds an element's output, its console lines are collected and its fatal becomes an
 * exception, so the element loop can hand both on in order. The numbered scratch files are named
 * and opened here too.
 */
#include "solver/core/runctl/fatal.h"

#include <fstream>
#include <string>
#include <vector>

#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace solver::runctl {

namespace {

constexpr int kHandOffLines = 10;

// The views point into `text`, which must outlive them. Empty text still gives one empty record,
// and a trailing '\n' adds an empty last one: "A\nB\n" gives "A", "B" and "".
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

// The first lines of ERROR.TMP on `unit` (closed first), as many as make
// ten message lines once fitted to their 60 columns.
std::vector<std::string> first_error_lines(int unit) {
  // ERROR.TMP may still be connected to this unit for writing, so it is released before being
  // reopened for reading from the top.
  fio::close(unit);
  std::vector<std::string> lines;
  if (fio::exists("ERROR.TMP")) {
    fio::open(unit, "ERROR.TMP", fio::Status::Old);
    try {
      // A file with fewer than ten records ends the loop by EndOfFile, and the records read so far
      // are kept.
      for (int i = 0; i < kHandOffLines; ++i) lines.push_back(fio::read_record(unit));
    } catch (const fio::EndOfFile&) {
    }
    fio::close(unit);
  }
  return handoff::fit_lines(lines, kHandOffLines);
}

// Every line must already be at most 60 characters: the padding length is unsigned, so a longer
// one would wrap to a huge count. A 45-character line gets 15 trailing blanks, which leaves A60
// nothing to shift right.
void write_message_inp(int unit, const std::vector<std::string>& lines) {
  fio::open(unit, "MESSAGE.INP", fio::Status::Unknown);
  fio::lwrite(unit, static_cast<int>(lines.size()));
  // Each line in its 60 columns ("(A60)" puts a shorter text at the right).
  for (const auto& l : lines) fio::fwrite(unit, "(A60)", l + std::string(60 - l.size(), ' '));
  fio::close(unit);
}

// The runtime's fatal path of a solver (a file that cannot be opened, read
// or written): the message is added to ERROR.TMP, as the solver's own fatal
// messages are, and its lines, fitted, become MESSAGE.INP.
void hand_over_run_error(const std::string& message) {
  const std::vector<std::string> lines = handoff::message_records(message);
  {
    // Appending keeps earlier messages in ERROR.TMP, while MESSAGE.INP receives the lines of this
    // message alone, unlike ERRORLIST, which takes the first lines of the whole file.
    std::ofstream error_list(platform::map_path("ERROR.TMP"), std::ios::app);
    for (const auto& l : lines) error_list << l << '\n';
  }
  write_message_inp(MESSAGE_UNIT, handoff::fit_lines(lines, kHandOffLines));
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

void ERRORLIST(int unit, int mode) {
  const std::vector<std::string> lines = first_error_lines(unit);
  if (mode == 0) {
    write_message_inp(unit, lines);
    return;
  }
  fio::open(unit, "MESSAGE.INP", fio::Status::Unknown);
  for (const auto& l : lines) fio::fwrite(fio::CONSOLE, "(A60)", l + std::string(60 - l.size(), ' '));
  fio::close(unit);
}

int run_solver_program(const std::function<void()>& body) {
  // Set before the body runs, so that a file failure anywhere in it already reaches MESSAGE.INP.
  platform::set_fatal_handoff(&hand_over_run_error);
  return platform::run_program("C:\\GRUV\\KV\\KVDATA\\GRUVMS.DAT", body);
}

// The three formats zero-pad the number to three digits, so the name fills exactly nine characters
// for n from 0 to 999: 12 takes the second branch and gives "TP0", "12", ".TMP". Unit 77 is taken
// over for the duration of the call.
std::string FILNAM(int n) {
  fio::open(77, "T77.TMP", fio::Status::Unknown);
  if (n <= 9)
    fio::fwrite(77, "(A4,I1,A4)", "TP00", n, ".TMP");
  else if (n <= 99)
    fio::fwrite(77, "(A3,I2,A4)", "TP0", n, ".TMP");
  else
    fio::fwrite(77, "(A2,I3,A4)", "TP", n, ".TMP");
  fio::rewind(77);
  std::string name(9, ' ');
  fio::fread(77, "(A9)", name);
  fio::close(77);
  return name;
}

void FILNUM(int n) {
  const std::string name = FILNAM(n);
  fio::close(88);
  fio::open(88, name, fio::Status::Unknown, fio::Form::Unformatted);
}

void PROGRAMEND(int status_unit, int message_unit, int code) { PROGRAMEND(status_unit, message_unit, code, CLOSE_FILES); }

void PROGRAMEND(int status_unit, int message_unit, int code, void (*close_files)()) {
  // Runs before the status is written and the program stops, since nothing after the stop could
  // still fill MESSAGE.INP. With code 0 this routine returns to its caller.
  if (code != 0) ERRORLIST(message_unit, 0);
  close_files();
  fio::open(status_unit, "C:\\GRUV\\KV\\KVDATA\\GRUVMS.DAT", fio::Status::Unknown);
  fio::lwrite(status_unit, code);
  fio::close(status_unit);
  if (code != 0) {
    fio::write_record(fio::CONSOLE, " PROGRAM IS TERMINATED DUE TO ERROR ");
    platform::stop(1);
  }
}

namespace {
// One pointer per thread, so element threads collect separately. The hold is not owned: it must
// stay alive until the thread sets another or null.
thread_local ElementHold* held = nullptr;
}  // namespace

void hold_element_output(ElementHold* hold) { held = hold; }

void element_console_line(std::string text) {
  if (held != nullptr) held->console.push_back(std::move(text));
  else fio::write_record(fio::CONSOLE, text);
}

void fatal(std::string_view text, bool trace) {
  // Nothing is written yet on this path. Whoever passes the caught text back to fatal must do so
  // on a thread without a hold, or it is thrown again.
  if (held != nullptr) throw DeferredFatal{std::string(text), trace};
  message_lines(text, trace);
  PROGRAMEND(STATUS_UNIT, MESSAGE_UNIT, 1);
  platform::stop(1);  // not reached: PROGRAMEND stops for a non-zero code
}

}  // namespace solver::runctl
