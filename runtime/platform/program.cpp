// Program stop, exit status and the fatal path of every program's main.
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "runtime/fio/fio.h"
#include "runtime/platform/isa.h"
#include "runtime/platform/platform.h"

namespace platform {

void stop(int code) { throw Stop(code); }
void stop_plain() { throw Stop(0, true); }

std::optional<int> answer_options(int argc, char** argv, std::string_view program, std::string_view usage) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fwrite(usage.data(), 1, usage.size(), stdout);
      if (!usage.empty() && usage.back() != '\n') std::fputc('\n', stdout);
      std::fflush(stdout);
      return 0;
    }
    if (a == "--version" || a == "-V") {
      std::printf("%.*s %.*s\n", static_cast<int>(program.size()), program.data(),
                  static_cast<int>(kSuiteVersion.size()), kSuiteVersion.data());
      std::fflush(stdout);
      return 0;
    }
  }
  return std::nullopt;
}

void open_input(int unit, std::string_view file, std::string_view expected) {
  try {
    fio::open(unit, file, fio::Status::Old);
  } catch (const fio::FileError& e) {
    throw fio::FileError(std::string(e.what()) + "; " + std::string(expected) + " (GRUV_ROOT = " +
                             gruv_root().string() + ", job folder " + std::filesystem::current_path().string() + ")",
                         e.unit(), e.file(), e.record());
  }
}

int exit_status_for(int code) {
  if (code >= 1 && code <= 255) return code;
  return code == 0 ? 0 : 255;
}

namespace {

// Units are flushed and closed at any end; a failure while closing must not
// hide the reason the program ended.
void close_units() {
  try {
    fio::close_all();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error while closing files: %s\n", e.what());
  }
}

void console_line(const std::string& text) {
  try {
    fio::write_record(fio::CONSOLE, text);
    fio::flush(fio::CONSOLE);
  } catch (const std::exception&) {
    std::fprintf(stdout, "%s\n", text.c_str());
  }
  std::fflush(stdout);
}

// Status 1 in the program's status file, so that a 0 left by an earlier run
// never reads as success.
constexpr int kStatusUnit = 88;
void write_failure_status(std::string_view status_file, bool report) {
  if (status_file.empty()) return;
  try {
    fio::open(kStatusUnit, status_file, fio::Status::Replace);
    fio::lwrite(kStatusUnit, 1);
    fio::close(kStatusUnit);
  } catch (const std::exception& e) {
    try {
      fio::close(kStatusUnit);
    } catch (const std::exception&) {
    }
    if (report)
      std::fprintf(stderr, "cannot write status file %.*s: %s\n", static_cast<int>(status_file.size()),
                   status_file.data(), e.what());
  }
}

// The runtime's message, completed with the unit, file and record where it
// does not name them itself.
std::string describe(const fio::IoError& e) {
  std::string msg = e.what();
  std::string file = e.file();
  file.erase(file.find_last_not_of(' ') + 1);
  std::string where;
  auto add = [&where](const std::string& part) { where += (where.empty() ? "" : ", ") + part; };
  if (msg.find("unit " + std::to_string(e.unit())) == std::string::npos) add("unit " + std::to_string(e.unit()));
  if (!file.empty() && msg.find(file) == std::string::npos) add("file " + file);
  if (e.record() > 0 && msg.find("record") == std::string::npos) add("record " + std::to_string(e.record()));
  return where.empty() ? msg : msg + " (" + where + ")";
}

}  // namespace

namespace {
FatalHandOff& fatal_handoff() {
  static FatalHandOff f = nullptr;
  return f;
}

// The program's own hand-over of the message; a failure there (the disk
// that stopped the run may refuse this file too) is reported, not thrown.
void hand_over_fatal(const std::string& message) {
  if (fatal_handoff() == nullptr) return;
  try {
    fatal_handoff()(message);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot hand the message over: %s\n", e.what());
  }
  close_units();
}
}  // namespace

void set_fatal_handoff(FatalHandOff handoff) { fatal_handoff() = handoff; }

int run_program(std::string_view status_file, const std::function<void()>& body) {
  // The failure status is written before the body runs and replaced by the
  // program's own status at its end, so an end that no handler sees (a
  // crash, a kill) never leaves the 0 of an earlier run either. A folder that
  // is missing here is reported by the program's own first open.
  write_failure_status(status_file, false);
  // A file-size limit makes a write fail with its message instead of
  // killing the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string message;
  try {
    isa_setting();  // a GRUV_ISA the kernels cannot honour ends the program before it starts
    recover_replacements();  // a set of user files a killed run left half replaced
    body();
    close_units();
    return 0;
  } catch (const Stop& s) {
    close_units();
    console_line(s.plain() ? std::string("Stop - Program terminated.") : "STOP " + std::to_string(s.code()));
    return exit_status_for(s.code());
  } catch (const fio::IoError& e) {
    message = describe(e);
  } catch (const std::bad_alloc&) {
    message = "out of memory";
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "unknown error";
  }
  close_units();
  std::fflush(stdout);
  std::fprintf(stderr, "Error: %s\n", message.c_str());
  std::fflush(stderr);
  hand_over_fatal(message);
  write_failure_status(status_file, true);
  return 1;
}

}  // namespace platform
