// Unit map of the 2D pre-processor Mepro2Di: every unit the program opens,
// by the file it serves. The units of the shared routines are prep's
// (preprocessor/common/units.h); a number that serves several files in turn
// is named once per file.
#pragma once

#include "common/units/units.h"
#include "preprocessor/common/units.h"

namespace prep2d {

inline constexpr int U_SETUP = 7;        // Mepro\Mepro_2D.dat, then KEYDIM.TMP
inline constexpr int U_PLOT = prep::U_PLOT;      // ..\Plot2d.dat

// The driver units every pre-processor shares (the solver input is GV2DIP.DAT,
// SS.TMP has 16-byte records).
using namespace prep::mepro_units;

}  // namespace prep2d
