// Unit map of the 2D input checker Rgruv2D: every unit the program opens,
// by the file it serves. A number that serves several files in turn is
// named once per file, with the others noted.
#pragma once

#include "common/units/units.h"

namespace checker2d {

// Copies and output of the run.
inline constexpr int U_TT33 = 3;      // TT33.TMP, second copy of the comment-free main file
inline constexpr int U_MAIN = 4;      // MANUAL.DAT and TFNAME.TMP at start, then the header and main files
inline constexpr int U_DECK_IN = 5;   // TT55.TMP, the comment-free main file; TEMPPOST.TMP at the end
inline constexpr int U_DECK = units::MESSAGES;  // MESSAGE.TMP, the checked deck
inline constexpr int U_TT77 = 7;      // TT77.TMP
inline constexpr int U_MESH = 103, U_TMESH = 104;  // mesh file and TEMPMESH.TMP
inline constexpr int U_POST = 105, U_TPOST = 106;  // post file and TEMPPOST.TMP
inline constexpr int U_KEYDIM = 77;   // KEYDIM.TMP (also T77.TMP of FILEPATH, units::T77)
inline constexpr int U_PLOTI = 78;    // PLOTI.DAT
inline constexpr int U_STATUS = units::STATUS;  // RGRUV.DAT (also NewBcode.Tmp, U_NEWBC_COPY)
// Card groups.
inline constexpr int U_NEWBC = 87;       // ..\NewBcode.dat
inline constexpr int U_NEWBC_COPY = 88;  // NewBcode.Tmp, its comment-free copy
inline constexpr int U_UNIT = 345;   // UNIT.DAT of the fixed data folder
inline constexpr int U_POS = 347;    // ..\DefaultXY.Pos while it is written
inline constexpr int U_TT702 = units::TT702;  // TT702.TMP, the generated nodes
inline constexpr int U_TT704 = units::TT704;  // TT704.TMP, the truss table
inline constexpr int U_TT706 = units::TT706;  // TT706.TMP, the truss cards in card form
inline constexpr int U_TT708 = units::TT708;  // TT708.TMP, activity of generated segments

}  // namespace checker2d
