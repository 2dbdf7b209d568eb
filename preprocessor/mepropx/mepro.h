// Entry points of the PX pre-processor MeproPXi.
#pragma once

#include "preprocessor/mepropx/state.h"

namespace preppx {

// The driver: pass 1 when the pass flag is 0 (up to the node renumbering,
// then the deck is rewound), pass 2 otherwise (every output, END_PROG 0).
void MEPRO(State& s);

// The main program: set-up file, product code, debug trace, KEYDIM.TMP,
// the two passes.
void run_mepropx();

}  // namespace preppx
