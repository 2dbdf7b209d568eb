// Unit map of the 2D pre-processor Mepro2Di: every unit the program opens,
// by the file it serves. The units of the shared routines are prep's
// (preprocessor/common/units.h); a number that serves several files in turn
// is named once per file.
#pragma once

#include "common/units/units.h"
#include "preprocessor/common/units.h"

namespace prep2d {

inline constexpr int U_SETUP = 7;        // Mepro\Mepro_2D.dat, then KEYDIM.TMP
inline constexpr int U_DECK = prep::U_DECK;      // MESSAGE.TMP, read in both passes
inline constexpr int U_SOLVER = prep::U_SOLVER;  // GV2DIP.DAT
inline constexpr int U_PLOT = prep::U_PLOT;      // ..\Plot2d.dat
inline constexpr int U_ELSUR = 8;        // ELSUR.DAT
inline constexpr int U_ACDAC = 8;        // ACDAC.DAT
inline constexpr int U_TIMELIST = 8;     // TimeList.Dat
inline constexpr int U_MESH = 8;         // MeshFile.Mes and PlotMesh.Mes
inline constexpr int U_STRENGTH = prep::U_STRENGTH;  // ..\STRENGTH
inline constexpr int U_ELTYPE = 37;      // ELTYPE.DAT
inline constexpr int U_MATERIAL = prep::U_MATERIAL;  // material scratch file
inline constexpr int U_SS = 67;          // SS.TMP, direct access, 16-byte records
inline constexpr int U_CHANGES = 69;     // scratch: node code changes of card group 4.4
inline constexpr int U_PLTXYI = 70;      // PLTXYI.DAT
inline constexpr int U_MIDNODE = 91;     // MidNode.dat (and the "0" record of NewBcode.Tmp)
inline constexpr int U_NEWBCODE = 92;    // NewBcode.Tmp in pass 2
inline constexpr int U_PLT3DI = 95;      // PLT3DI.DAT (prep::U_UNIT, UNIT.DAT, before it)
// Scratch files of the load histories: displacement, force, velocity and
// base-acceleration blocks.
inline constexpr int U_HIST_DIS = 666, U_HIST_CNF = 667, U_HIST_VEL = 668, U_HIST_ACC = 669;

}  // namespace prep2d
