// The element passes the PX programs install: the continuum pass CELPC and
// the beam pass BELPC on the run's blocks. Joints and trusses have no
// routine yet, so a model with them is refused before the first step.
#pragma once

#include "solver/px/run.h"

namespace solver::px {

// CELPC for |ITYPE| = 1, with its per-run work: the run's control words and
// tables are taken in the first pass of a run, the iteration words, the
// element's channel factors and the assembly target at every element.
ElementPasses::Pass continuum_pass();

// The passes of GruvPXx, GruvPXL and GruvPXw.
ElementPasses element_passes();

}  // namespace solver::px
