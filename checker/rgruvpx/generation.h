// Generation of spring and embedded trusses after the truss records are
// read: spring trusses get their free end node, embedded trusses their
// parent elements and, for the cutting types, their segments (TT702.TMP,
// TT704.TMP).
#pragma once

#include "checker/rgruvpx/state.h"

namespace checkerpx {

void generate_trusses(State& s);

}  // namespace checkerpx
