// End of a PX solver run, the message hand-off and the progress files:
// PROGRAMEND, CLOSE_FILES, WRITE_LABEL, CNTER, and the fatal path every PX
// routine ends through. ERRORLIST and the trace routines are the 3D
// solver's (solver/core/runctl), used as they are.
#pragma once

#include <string>
#include <string_view>

#include "solver/core/runctl/trace.h"
#include "solver/px/runctl/blocks.h"

namespace solver::px {

inline constexpr int LABEL_UNIT = 678;    // Gruv_PX.dat, then TITLE.DAT and GRUVTIME.DAT
inline constexpr int PROGRAM_UNIT = 78;   // PROGRAM.DAT
inline constexpr int LISTING_UNIT = 878;  // Gruv_PX.deb
inline constexpr int INPUT_UNIT = 5;      // GVPXIP.DAT
inline constexpr int STIFF_UNIT = 8;      // STIFF.TMP, out of core only

// Closes units 1 to 7, 9 to 12, 15, 40 and 66 (result files, GVPXIP.DAT, the
// element scratch files). STIFF.TMP, the time histories, the trace listing
// and ERROR.TMP stay open until the program ends.
void CLOSE_FILES();

// The end of every run: with a non-zero code the first ten lines of
// ERROR.TMP go to MESSAGE.INP (ERRORLIST); the files are closed, the code
// is written to GRUVMS.DAT, and a non-zero code stops the program with
// " PROGRAM IS TERMINATED DUE TO ERROR " (platform::Stop 1).
void PROGRAMEND(int status_unit, int error_unit, int code);

// Mode 1: TITLE.DAT (the two lines and MASP) and the console lines with
// MASP + 2000; mode 2: GRUVTIME.DAT (elapsed minutes, step, percent); any
// other mode does nothing.
void WRITE_LABEL(const GruvPX& s, int unit, int mode);

// Centres the non-blank span of a 49-character text in place; an all-blank
// text stays as it is.
void CNTER(std::string& text);

// The fatal path: the lines of `text` (separated by '\n') to the console and
// to ERROR.TMP, then PROGRAMEND(991, 992, 1).
[[noreturn]] void fatal(std::string_view text);
// While set on the calling thread (an element pass on the element loop's
// threads), fatal throws runctl::DeferredFatal with its text instead; the
// loop hands the lowest element's on to fatal in element order.
void defer_fatal(bool on);
// defer_fatal(true) for the life of the scope.
struct DeferredFatalScope {
  DeferredFatalScope() { defer_fatal(true); }
  ~DeferredFatalScope() { defer_fatal(false); }
  DeferredFatalScope(const DeferredFatalScope&) = delete;
  DeferredFatalScope& operator=(const DeferredFatalScope&) = delete;
};

// One trace step (ELTIME updated, `text` and ELTIME written list-directed
// into the trace line, DEB_GL(1)) is the solvers' shared one.
using runctl::trace_step;

}  // namespace solver::px
