// Unit map of the 3D input checker Rgruv3D: every unit the program opens,
// by the file it serves. A number that serves several files in turn is
// named once per file, with the others noted. The units of the run that
// every checker opens are the shared ones of common/units/units.h.
#pragma once

#include "common/units/units.h"

namespace checker3d {

using namespace units::checker;

// Card groups.
inline constexpr int U_NEWBC = 87;    // ..\NewBcode.dat (node changes of card group 4)
inline constexpr int U_NEWBC_COPY = 88;  // NewBcode.Tmp (U_STATUS at the end of the run)
inline constexpr int U_MESH_FILE = 65;   // the user's mesh file, read for the transmitting boundary
inline constexpr int U_TP66 = 66;        // TP66, deleted after use (units::HANDOFF in DODIALOG2)
inline constexpr int U_SPRING = 505;     // ..\Spring.inp
inline constexpr int U_TT506 = 506;      // TT506.TMP, its comment-free copy
inline constexpr int U_ACC_TIME = 501, U_ACC_HISTORY = 502;  // base-acceleration files

}  // namespace checker3d
