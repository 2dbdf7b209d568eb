#pragma once
// The 3D pre-processor Mepro3Di: the main program body and the driver.
#include "common/records/keydim.h"
#include "preprocessor/mepro3d/mepro_state.h"

namespace prep3d {

// The whole program body run inside platform::run_program: set-up file,
// debug trace, KEYDIM.TMP, work arrays and the two passes of MEPRO.
void run_mepro3d();

// One pass over the checked deck (dimens().passno 0 or 1). IOPTDB, NUMNP,
// NUMEL, NCONT and NUMMP are replaced by the values the deck gives.
void MEPRO(WorkArrays& w, int& ioptdb, int& numnp, int& numel, int& ncont, int& nummp);

// Model dimensions of KEYDIM.TMP (the schema the checker writes it with).
using KeyDim = records::KeyDim3D;

// Size the work arrays for a pass: `full` gives every pass-dependent slice
// its size (S = 1), otherwise they are empty (S = 0).
void allocate_work(WorkArrays& w, const KeyDim& k, int numnp, bool full);

}  // namespace prep3d
