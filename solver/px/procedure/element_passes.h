// The element passes the PX programs install: the continuum pass CELPC (with
// the joint element JELEM for DEN < 0), the beam pass BELPC and the truss
// pass TELPC on the run's blocks.
#pragma once

#include "solver/px/runctl/run.h"

namespace solver::px {

// CELPC for |ITYPE| = 1, with its per-run work (one per work area of the
// element loop): the run's control words and tables are taken in the first
// pass of a run, the iteration words, the element's channel factors and the
// assembly target at every element. lanes (not null): set to the pass's
// set-up of the loop's work areas (ElementPasses::lanes).
ElementPasses::Pass continuum_pass(ElementPasses::Lanes* lanes = nullptr);

// The passes of GruvPXx, GruvPXL and GruvPXw, which also run on the element
// loop's threads.
ElementPasses element_passes();

}  // namespace solver::px
