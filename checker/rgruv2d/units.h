// Unit map of the 2D input checker Rgruv2D: every unit the program opens,
// by the file it serves. A number that serves several files in turn is
// named once per file, with the others noted. The units of the run that
// every checker opens are the shared ones of common/units/units.h.
#pragma once

#include "common/units/units.h"

namespace checker2d {

using namespace units::checker;

// Card groups.
inline constexpr int U_NEWBC = 87;       // ..\NewBcode.dat
inline constexpr int U_NEWBC_COPY = 88;  // NewBcode.Tmp, its comment-free copy (U_STATUS at the end of the run)

}  // namespace checker2d
