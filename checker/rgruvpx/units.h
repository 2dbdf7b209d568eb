// Unit map of the PX input checker RgruvPX: every unit the program opens,
// by the file it serves. A number that serves several files in turn is
// named once per file, with the others noted.
#pragma once

#include "common/units/units.h"

namespace checkerpx {

// Copies and output of the run.
inline constexpr int U_TT33 = 3;      // TT33.TMP, second copy of the comment-free main file
inline constexpr int U_MAIN = 4;      // MANUAL.DAT and TFNAME.TMP at start, then the header and main files
inline constexpr int U_DECK_IN = 5;   // TT55.TMP, the comment-free main file; TEMPPOST.TMP at the end
inline constexpr int U_DECK = units::MESSAGES;  // MESSAGE.TMP, the checked deck
inline constexpr int U_TT77 = 7;      // TT77.TMP
inline constexpr int U_MESH = 103, U_TMESH = 104;  // mesh file and TEMPMESH.TMP
inline constexpr int U_POST = 105, U_TPOST = 106;  // post file and TEMPPOST.TMP
inline constexpr int U_KEYDIM = 77;   // KEYDIM.TMP (also T77.TMP of FILEPATH, units::T77)
inline constexpr int U_PROGRAM = 78;  // PROGRAM.DAT at start, PLOTI.DAT at the end
inline constexpr int U_PLOTI = 78;
inline constexpr int U_STATUS = units::STATUS;  // RGRUV.DAT
inline constexpr int U_POS = 347;     // ..\DefaultXY.Pos while it is written
inline constexpr int U_UNITDAT = 345; // UNIT.DAT of the fixed data folder
// Scratch files of the truss group, the generation and the activity group.
inline constexpr int U_TT702 = units::TT702;  // TT702.TMP, generated nodes
inline constexpr int U_TT704 = units::TT704;  // TT704.TMP, the completed truss section
inline constexpr int U_TT706 = units::TT706;  // TT706.TMP, the modified truss group
inline constexpr int U_TT708 = units::TT708;  // TT708.TMP, activity records of added trusses

}  // namespace checkerpx
