// The beam pass of the PX element loop: BELPC on the run's blocks. The
// returned pass keeps one BeamContext for the run (the beam routines'
// static values), chooses the formulation at the run's first element pass,
// hands the element its channel factors (PXCHAN), the step (PXITER), the
// tables and the load-step loop's MCHX, TEMPGET and GET_FR_XY, and ends
// the run on a zero pivot of a condensation.
#pragma once

#include "solver/px/runctl/run.h"

namespace solver::px {

ElementPasses::Pass beam_element_pass();

}  // namespace solver::px
