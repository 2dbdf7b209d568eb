// PLOT-2D requests of card group 11: the frames of ..\Plot2d.dat (unit 7)
// and the summary PLT3DI.DAT.
#pragma once

#include <span>

#include "preprocessor/mepropx/state.h"

namespace preppx {

// Keep the requested steps that lie within 0.999 d .. 1.0001 d of a multiple
// d = k NPRNT (d = NPRNT always tried, further multiples up to NSTEP), in
// request order, at the front of `steps`; n becomes the count kept. A single
// step 0 passes unchanged. Only the first steps.size() entries are looked at.
void CKSTEP(int& n, std::span<float> steps, int nprnt, int nstep);

// Read every request up to NPTYPE 0, write its frames, the closing frame and
// PLT3DI.DAT.
void WPLTFL(State& s);

}  // namespace preppx
