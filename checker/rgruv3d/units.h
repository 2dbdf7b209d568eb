// Unit map of the 3D input checker Rgruv3D: every unit the program opens,
// by the file it serves. A number that serves several files in turn is
// named once per file, with the others noted.
#pragma once

#include "common/units/units.h"

namespace checker3d {

// Copies and output of the run.
inline constexpr int U_TT33 = 3;      // TT33.TMP, second copy of the comment-free main file
inline constexpr int U_MAIN = 4;      // MANUAL.DAT and TFNAME.TMP at start, then the header and main files
inline constexpr int U_DECK_IN = 5;   // TT55.TMP, the comment-free main file; TEMPPOST.TMP at the end
inline constexpr int U_DECK = units::MESSAGES;  // MESSAGE.TMP, the checked deck
inline constexpr int U_TT77 = 7;      // TT77.TMP
inline constexpr int U_MESH = 103, U_TMESH = 104;  // mesh file and TEMPMESH.TMP
inline constexpr int U_POST = 105, U_TPOST = 106;  // post file and TEMPPOST.TMP
inline constexpr int U_KEYDIM = 77;   // KEYDIM.TMP (T77.TMP of FILEPATH before it, units::T77)
inline constexpr int U_PLOTI = 78;    // PLOTI.DAT
inline constexpr int U_STATUS = units::STATUS;  // RGRUV.DAT
// Card groups.
inline constexpr int U_NEWBC = 87;    // ..\NewBcode.dat (node changes of card group 4)
inline constexpr int U_NEWBC_COPY = 88;  // NewBcode.Tmp (U_STATUS at the end of the run)
inline constexpr int U_MESH_FILE = 65;   // the user's mesh file, read for the transmitting boundary
inline constexpr int U_TP66 = 66;        // TP66, deleted after use (units::HANDOFF in DODIALOG2)
inline constexpr int U_SPRING = 505;     // ..\Spring.inp
inline constexpr int U_TT506 = 506;      // TT506.TMP, its comment-free copy
inline constexpr int U_ACC_TIME = 501, U_ACC_HISTORY = 502;  // base-acceleration files
inline constexpr int U_UNIT = 345;    // UNIT.DAT of the fixed data folder
inline constexpr int U_POS = 347;     // ..\DefaultXY.Pos while it is written
inline constexpr int U_TT702 = units::TT702, U_TT704 = units::TT704;
inline constexpr int U_TT706 = units::TT706, U_TT708 = units::TT708;

}  // namespace checker3d
