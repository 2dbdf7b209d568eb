// The element passes the PX programs install: the continuum pass CELPC (with
// the joint element JELEM for DEN < 0), the beam pass BELPC and the truss
// pass TELPC on the run's blocks.
#pragma once

#include "solver/px/runctl/run.h"

namespace solver::px {

// CELPC for |ITYPE| = 1, with its per-run work: the run's control words and
// tables are taken in the first pass of a run, the iteration words, the
// element's channel factors and the assembly target at every element.
ElementPasses::Pass continuum_pass();

// The passes of GruvPXx, GruvPXL and GruvPXw.
ElementPasses element_passes();

}  // namespace solver::px
