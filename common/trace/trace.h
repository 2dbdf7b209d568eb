// Checkpoint trace and debug listing, one module for every checker,
// pre-processor and the tunnel section generator. A program names its
// control file and listing and how it reads the control card (`Program`);
// the trace state is one block per program run (`predbg()`).
//
// The control file (DEBUG\xxx.dat in the fixed data folder) holds the trace
// level and the pass limit, and in the pre-processors a third value (the
// renumbering switch). A level of 1 lists whole stages, 2 also the steps
// inside a stage; checkpoints above the pass limit are not listed and the
// listing is closed right after the checkpoint equal to it.
#pragma once

#include <string_view>

#include "common/units/units.h"
#include "runtime/fio/fio.h"

namespace trace {

// Debug control block PREDBG (one per program run).
struct PreDbg {
  int level = 0;         // trace level; 0 = tracing off (|signed level| in the pre-processors)
  int signed_level = 0;  // as read; negative = console echo where the program has it
  int unit = units::TRACE_LISTING;  // unit of the listing
  float pass_limit = 0;  // checkpoints above it are not listed
  int renumber = 0;      // third control value (pre-processors: keep the user's node numbers)
  bool open = false;     // the listing is connected (closed at the pass limit)
  bool echo = false;     // every checkpoint is echoed to the console
};
PreDbg& predbg();

// The card check a program reads its control card with (the pre-processors'
// CKNVAR): reads the next card of `unit`, checks NMIN <= count <= NMAX and
// fills values[0..count-1], or takes the program's own input-error path.
using CardCheck = void (*)(int unit, std::string_view card_id, int nmin, int nmax, float* values);

// How one program traces.
struct Program {
  std::string_view control;  // control file, e.g. "C:\\GRUV\\KV\\KVDATA\\DEBUG\\Rgruv_3D.dat"
  std::string_view listing;  // listing in the job folder, e.g. "Rgruv_3D.deb"
  // Null: the control card is read list-directed as level and pass limit and
  // the control file stays open for the rest of the run (checkers). Set: the
  // card "1.0" is checked for 2 or 3 values, the level is its magnitude, a
  // negative level echoes every checkpoint to the console, and the control
  // file is closed after the read (pre-processors).
  CardCheck card_check = nullptr;
  fio::Status listing_status = fio::Status::Replace;
};

// Read the program's control card (when the file exists) and open the listing.
void OPEN_DEBUG_FILE(const Program& p);
// The checkers' form: OPEN_DEBUG_FILE(Program{control, listing}).
void OPEN_DEBUG_FILE(std::string_view control, std::string_view listing);
// Checkpoint PASS of KIND 1 (whole stages) or 2 (steps inside a stage).
void WDEBUG(float pass, int kind);
// Normal end of the trace: "Pass  End " and close, when the level is at
// least 1 and the listing is still open.
void close_debug();
// The listing is open (a program's own lines go into it only then).
bool listing_open();

}  // namespace trace
