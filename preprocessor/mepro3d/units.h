// Unit map of the 3D pre-processor Mepro3Di: every unit the program opens,
// by the file it serves. The units of the shared routines are prep's
// (preprocessor/common/units.h); a number that serves several files in turn
// is named once per file.
#pragma once

#include "common/units/units.h"
#include "preprocessor/common/units.h"

namespace prep3d {

inline constexpr int U_SETUP = 4;        // Mepro\Mepro_3D.dat, then KEYDIM.TMP

// The driver units every pre-processor shares (the solver input is GV3DIP.DAT,
// SS.TMP has 12-byte records).
using namespace prep::mepro_units;

}  // namespace prep3d
