// The beam tables of a run from the beam data the control-record reader
// keeps (control record C9 and its material and bar-pattern records).
#pragma once

#include "solver/plane/runctl/blocks.h"
#include "solver/plane/structural/records.h"

namespace solver::plane::structural {

// The control values (C9 words 1-4: IBSMOD, IBFORM, IBMID, the selector),
// the 50 rows of each material table, the bar patterns (the pairs of a
// section, zeros past its count) and the integration rows.
BeamTables beam_tables(const solver::plane::BEAMDAT& b);

}  // namespace solver::plane::structural
