// Debug control card and checkpoint trace of the pre-processors.
//
// The control file DEBUG\Mepro_xx.dat in the fixed data folder holds one card
// "1.0" with 2 or 3 values: the trace level (negative: echo every checkpoint
// to the console), the pass limit and the renumbering switch. The trace
// itself is common/trace; its names are used here as prep's own.
#pragma once

#include <string_view>

#include "common/trace/trace.h"

namespace prep {

// The three pre-processor families; they differ in file names, a few texts
// and checkpoint numbers.
enum class Family { TwoD, ThreeD, PX };

// Debug control block PREDBG and the checkpoint routines (common/trace).
using trace::close_debug;
using trace::listing_open;
using trace::predbg;
using trace::PreDbg;
using trace::WDEBUG;

// Read the next card of IUNIT, count its items by the card column rule and
// accept it when NMIN <= count <= NMAX: VALUES[0..count-1] are then read
// again list-directed; later positions keep what the caller put there. A
// wrong count writes the value-count error block to the console, leaves
// status 1 in MEPRO.DAT and both label files, and stops with 300 (no
// hand-off to the front end).
void CKNVAR(int iunit, std::string_view card_id, int nmin, int nmax, float* values);

// Control file and listing names of a family.
std::string_view debug_control_file(Family f);
std::string_view debug_listing(Family f);
// The trace of a family's pre-processor: its files, the card check CKNVAR.
trace::Program trace_program(Family f);

// Read the family's control card (when the file exists) and open the listing
// (OPEN_DEBUG_FILE(trace_program(f))).
void OPEN_DEBUG_FILE(Family f);

}  // namespace prep
