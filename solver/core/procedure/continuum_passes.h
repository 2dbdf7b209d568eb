// The continuum element passes of the analysis procedure: the solid element
// passes of the coupled formulation (stiffness and residual, mass, ELVOL)
// behind SOLVE's pass table, with the step words, the current element and
// the work area filled from the driver's state.
#pragma once

#include "solver/core/continuum/pass_context.h"
#include "solver/core/procedure/solve.h"

namespace solver::procedure {

// The step words of the current iteration (storage mode NSYM of the call's
// global system, cycle, time, constants, tractions, histories, material step).
void fill_step_words(continuum::StepWords& st, const ElementCall& c);
// The current element: record, node coordinates, shape code, activity,
// body accelerations and the mass words of its material set.
void fill_current_element(continuum::CurrentElement& ce, const ElementCall& c);

// The table with the solid, joint and shell element passes installed (joints
// and thin layers share the solids' stiffness pass, shells the stiffness and
// mass passes; beams and trusses come from the structural table): TPKSTIF and
// the TP mass pass (TPMASS, or DBTPMASS for IMASDB 2) in skyline storage
// (NSYM 0, 1), EPKSTIF and EPMASS in diagonal storage (NSYM 2, central
// differences), ELVOL and the eigen pass's mode pass (KSTIFMODE and
// LMASSMODE). With temperature loads the passes get TEMPGET through the step
// words.
ElementPasses continuum_passes();

}  // namespace solver::procedure
