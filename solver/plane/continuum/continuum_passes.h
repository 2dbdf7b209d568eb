// The 2D continuum, joint and thin-layer elements in the element-pass table
// of the analysis procedure: the TP and EP stiffness passes, the mass passes,
// the eigen-run passes and ELVOL of the first pass, each filling the step
// words and the current element from the procedure's call.
#pragma once

#include "solver/plane/procedure/passes.h"

namespace solver::plane::continuum {

struct StepWords;
struct CurrentElement;

// Installs EPKSTIF, TPKSTIF (also as the joint passes of KS 1 to 4),
// EPMASS, TPMASS, DBTPMASS, KSTIFMODE, LMASSMODE and ELVOL in the table. A failure of an element routine (ElementError, a
// material failure) ends the run through runctl::fatal with its lines.
void add_continuum_passes(ElementPasses& t);

// The step words and the current element of a call (the passes' own use
// and the tests').
void fill_step_words(StepWords& st, const ElementCall& c);
void fill_current_element(CurrentElement& ce, const ElementCall& c);

}  // namespace solver::plane::continuum
