// The beam pass of the PX element loop: BELPC on the run's blocks. The
// returned pass keeps one BeamContext per work area (the beam routines'
// static values; area 0 for the calling thread), chooses the formulation at
// the run's first element pass, hands the element its channel factors
// (PXCHAN, or the element's own block on the loop's threads), the step
// (PXITER), the tables and the load-step loop's MCHX, TEMPGET and
// GET_FR_XY, and ends the run on a zero pivot of a condensation.
#pragma once

#include "solver/px/runctl/run.h"

namespace solver::px {

// lanes (not null): set to the pass's set-up of the element loop's work
// areas (ElementPasses::lanes).
ElementPasses::Pass beam_element_pass(ElementPasses::Lanes* lanes = nullptr);

}  // namespace solver::px
