// Unit map of the PX input checker RgruvPX: every unit the program opens,
// by the file it serves. A number that serves several files in turn is
// named once per file, with the others noted. The units of the run that
// every checker opens are the shared ones of common/units/units.h.
#pragma once

#include "common/units/units.h"

namespace checkerpx {

using namespace units::checker;

inline constexpr int U_PROGRAM = 78;  // PROGRAM.DAT at start (U_PLOTI at the end)

}  // namespace checkerpx
