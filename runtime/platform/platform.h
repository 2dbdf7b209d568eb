// Platform layer: program stop and exit status, the fatal path
// (run_program), wall clock, memory status, beep, console prompt and pause,
// plug-in loading and atomic replacement of user files; with the fixed
// folders and file-name mapping of runtime/platform/paths.h.
//
// Layering inside the runtime: paths.h is below the I/O runtime (fio maps
// every file name through it and includes nothing else of the platform);
// the rest of the platform is above fio (run_program closes the units and
// writes the status file through it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/paths.h"

namespace platform {

// ---------------------------------------------------------------- stop
// Thrown to end the program with a stop code (Fortran STOP n). code 0 with
// plain = true is a plain STOP ("Stop - Program terminated.", exit 0).
class Stop : public std::exception {
 public:
  explicit Stop(int code, bool plain = false) : code_(code), plain_(plain) {}
  int code() const { return code_; }
  bool plain() const { return plain_; }
  const char* what() const noexcept override { return "program stop"; }
 private:
  int code_;
  bool plain_;
};
[[noreturn]] void stop(int code);   // STOP code
[[noreturn]] void stop_plain();     // STOP

// Exit status for a stop code: the code where it lies in 1..255, else 255
// for a non-zero code; 0 only for a normal end or a plain stop.
int exit_status_for(int code);

// Run a program's main body. `status_file` is the name of the program's
// status file as the program writes it (e.g. "C:\\GRUV\\KV\\KVDATA\\RGRUV.DAT");
// it may be empty for programs without one. Handles, in order:
// - normal return: close all units, exit status 0;
// - platform::Stop: close all units, show the stop on the console
//   ("STOP n" for a coded stop, "Stop - Program terminated." for a plain
//   one), exit status exit_status_for(code);
// - fio::IoError and any other exception (the runtime's fatal path): close all
//   units, print a message naming the file, unit and record to stderr, write
//   1 to the status file, exit status 1.
// Before the body runs, 1 is written to the status file, so that an end no
// handler sees (a crash, a kill) cannot leave the 0 of an earlier run; the
// program writes its own status at its end. A GRUV_ISA that is refused
// (runtime/platform/isa.h) ends the program on the fatal path before the
// body runs.
// Returns the exit status (main returns it).
// On the fatal path the message is handed to the hand-over set by
// set_fatal_handoff (after the units are closed, before the status is
// written), so that the front end reads it as it reads a program's own
// refusals.
int run_program(std::string_view status_file, const std::function<void()>& body);

using FatalHandOff = void (*)(const std::string& message);
void set_fatal_handoff(FatalHandOff handoff);

// The command-line options every program answers before it starts its run:
// --help (or -h) prints `usage`, --version (or -V) prints the program's
// name and the suite's version, both on standard output; the result is the
// exit status (0). Without either option the result is empty and the
// program runs. Nothing is read or written in the job or data folders.
std::optional<int> answer_options(int argc, char** argv, std::string_view program, std::string_view usage);
inline constexpr std::string_view kSuiteVersion = "1.0";

// Open an existing input file the program cannot run without (status OLD,
// formatted). When it cannot be opened, the runtime's FileError is thrown
// with `expected` added, so the user learns what the program looked for.
void open_input(int unit, std::string_view file, std::string_view expected);

// ---------------------------------------------------------------- clock, memory, beep
struct ClockTime {
  int hour, minute, second, hundredths;
};
ClockTime wall_clock();

struct MemoryStatus {
  std::uint32_t memory_load;  // percent of physical memory in use
  std::uint64_t total_phys, avail_phys;
  std::uint64_t total_page_file, avail_page_file;
  std::uint64_t total_virtual, avail_virtual;
  std::uint64_t avail_extended_virtual;
};
// Fills `out` from the operating system; returns false on failure (error code
// in *error when given).
bool memory_status(MemoryStatus& out, int* error = nullptr);

void beep(int frequency_hz, int duration_ms);  // silent on this platform

// ---------------------------------------------------------------- console
// Prompt without a line end (format "(A\)") is written through fio; the pause
// waits for a line on standard input and returns at end of input.
void pause_console();

// ---------------------------------------------------------------- plug-ins
// Load a shared library by absolute path: the program's own folder, or the
// plug-in folder $GRUV_ROOT/PLUGINS when present; never the job folder.
// Throws PluginError with a clear message when the library or the entry point
// is missing.
class PluginError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
struct Plugin {
  void* handle = nullptr;
  void* entry = nullptr;
  std::filesystem::path path;
};
// `library` is the base name without extension ("Usrmat18i"); `symbol` the
// entry point ("USRMAT18I").
Plugin load_plugin(std::string_view library, std::string_view symbol);
std::filesystem::path program_dir();  // folder of the running executable

// ---------------------------------------------------------------- user files
// Replace `target` (a host path) with `content` atomically: the set of one
// file of replace_files_together. A symbolic link is followed (its target is
// replaced, the link kept); the file's permissions are kept; a
// write-protected file or one that is not a regular file is refused
// (std::system_error naming it) and left as it is.
void replace_file_atomically(const std::filesystem::path& target, std::string_view content);
// The refusals of replace_file_atomically, checked without writing anything.
void check_replaceable(const std::filesystem::path& target);

// Replace several files together, all or none: every file is checked
// first; each new text is written beside its file (".NAME.gruv-new") under
// the journal REPLACE.JNL of the current (job) folder, which says "PREPARE";
// once all are written and flushed the journal says "COMMIT" and the new
// texts are renamed over their files, and the journal is removed. A process
// killed on the way leaves the journal; recover_replacements, which
// run_program calls before every program's body, completes a committed set
// and removes the new texts of one that was not, so the next run finds the
// set all as it was or all replaced and nothing left beside the files.
struct Replacement {
  std::filesystem::path target;
  std::string content;
};
void replace_files_together(const std::vector<Replacement>& files);
void recover_replacements();

}  // namespace platform
