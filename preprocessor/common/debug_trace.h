// Debug control card and checkpoint trace of the pre-processors.
//
// The control file DEBUG\Mepro_xx.dat in the fixed data folder holds one card
// "1.0" with 2 or 3 values: the trace level (negative: echo every checkpoint
// to the console), the pass limit and the renumbering switch.
#pragma once

#include <string_view>

namespace prep {

// The three pre-processor families; they differ in file names, a few texts
// and checkpoint numbers.
enum class Family { TwoD, ThreeD, PX };

// Debug control block PREDBG of the pre-processors (one per program run).
struct PreDbg {
  int level = 0;         // |signed level|; 0 = tracing off
  int signed_level = 0;  // negative = console echo
  int unit = 888;        // unit of the listing
  float pass_limit = 0;  // checkpoints above it are not listed
  int renumber = 0;      // 1: the driver keeps the user's node numbers
  bool open = false;     // the listing is connected (closed at the pass limit)
};
PreDbg& predbg();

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

// Read the family's control card (when the file exists) and open the listing.
void OPEN_DEBUG_FILE(Family f);
// Checkpoint PASS of KIND 1 (whole stages) or 2 (steps inside a stage).
void WDEBUG(float pass, int kind);
// The driver's normal end of the trace: "Pass  End " and close, when the
// level is at least 1 and the listing is still open.
void close_debug();
// A line of the driver's own into the listing (written only while it is open).
bool listing_open();

}  // namespace prep
