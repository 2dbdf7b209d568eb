// The solver's fatal-error path, as the equation solvers use it.
//
// This is the seam that the solver's run control owns: it opens ERROR.TMP on
// unit 992 and the trace listing on unit 878 at start-up and provides the end
// routine. Until run control exists these routines open ERROR.TMP themselves
// when unit 992 is not connected.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace solver::runctl {

inline constexpr int STATUS_UNIT = 991;   // GRUVMS.DAT
inline constexpr int MESSAGE_UNIT = 992;  // ERROR.TMP, open for the whole run
inline constexpr int TRACE_UNIT = 878;    // Gruv_3D.deb, open only when tracing

// Write the records of `text` (separated by '\n') to the console, then to the
// trace listing when `trace` is set and unit 878 is open, then to ERROR.TMP.
void message_lines(std::string_view text, bool trace);
// Write the records of `text` to the console and to the trace listing when it
// is open (warnings that do not end the run).
void notice_lines(std::string_view text);

// Close the solver's files (not unit 606, the subspace solver's scratch file).
void CLOSE_FILES();

// The solver's end: with a non-zero code the first lines of ERROR.TMP,
// fitted to ten lines of 60 characters (handoff::fit_lines), go to
// MESSAGE.INP for the front end; then the files are closed, the code is
// written to GRUVMS.DAT in the fixed data folder, and with a non-zero code
// the program stops with " PROGRAM IS TERMINATED DUE TO ERROR "
// (platform::Stop, exit status 1).
void PROGRAMEND(int status_unit, int message_unit, int code);
// The same with the solver's own close routine (the PX solver closes other
// units).
void PROGRAMEND(int status_unit, int message_unit, int code, void (*close_files)());

// A solver program's run: platform::run_program with its status file
// GRUVMS.DAT, the runtime's fatal path (a file that cannot be opened, read
// or written) handed over as the solver's own fatal errors are: the message
// added to ERROR.TMP and its lines, fitted, in MESSAGE.INP.
int run_solver_program(const std::function<void()>& body);

// ERRORLIST(unit, mode): the first lines of ERROR.TMP, fitted to ten lines
// of 60 characters, with their count into MESSAGE.INP (mode 0), or onto
// the console (other modes; MESSAGE.INP is then only created when absent).
void ERRORLIST(int unit, int mode);

// Numbered scratch-file names TP005.TMP, TP012.TMP, TP123.TMP (formed
// through T77.TMP on unit 77). FILNUM opens the file on unit 88 as a binary
// file.
std::string FILNAM(int n);
void FILNUM(int n);

// message_lines, then PROGRAMEND(991, 992, 1). While the calling thread
// holds an element's output (below) it throws DeferredFatal instead.
[[noreturn]] void fatal(std::string_view text, bool trace);

// What an element routine run on the element loop's threads leaves for the
// loop to hand on in element order: its console lines, and the run's end
// when it calls fatal (DeferredFatal, which the loop's caller passes to
// fatal once the elements before it are done).
struct ElementHold {
  std::vector<std::string> console;
};
struct DeferredFatal {
  std::string text;
  bool trace = false;
};
// Sets the hold of the calling thread (null: none, lines go to the console).
void hold_element_output(ElementHold* hold);
// One console record of an element routine: written, or held while the
// calling thread holds an element's output.
void element_console_line(std::string text);

}  // namespace solver::runctl
