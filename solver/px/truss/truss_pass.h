// The PX truss pass TELPC: for one truss of the element loop, its record
// from the element-record file, its state from the old-state file (made from
// the record in the run's first pass), the work of truss_element, the
// assembly through ASMBL and the state to the new-state file (or the words
// and the assembly log the element loop holds, ElementCall::held).
#pragma once

#include "solver/px/runctl/run.h"
#include "solver/px/truss/truss_element.h"

namespace solver::px {

// One truss: KREAD = c.IPASS, the activity mode c.KACT, the channel factors
// of c.chan (null: PXCHAN), ITER and IREF of PXITER, NMAGE and NRELIT of
// PXSTEP, the temperature strains of PXTEMP (NTEMP not 0 and the truss's ITEMAT not 0),
// the body-force factors of its depth values. A truss whose end nodes have
// come together ends the run: " TRUSS ELEMENT n HAS ZERO LENGTH".
void TELPC(GruvPX& s, ElementCall& c, TrussWork& w);

// The truss routine of the element-pass table, with its own work arrays
// (one set per work area of the element loop). lanes (not null): set to the
// pass's set-up of the loop's work areas (ElementPasses::lanes).
ElementPasses::Pass truss_pass(ElementPasses::Lanes* lanes = nullptr);

}  // namespace solver::px
