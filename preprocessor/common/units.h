// Unit map of the routines the pre-processors share (the units each
// pre-processor opens for them and the units they open themselves). A
// pre-processor's own units are in its map (preprocessor/mepro3d/units.h).
#pragma once

#include "common/units/units.h"

namespace prep {

// Units the shared routines use. The driver opens 5, 6, 9, 10, 33, 66 and 91;
// the routines open 7, 87, 88, 95, 505, 678, 804 and 888 themselves.
inline constexpr int U_DECK = 5;       // checked card deck MESSAGE.TMP
inline constexpr int U_SOLVER = units::MESSAGES;  // solver input file being written
inline constexpr int U_PLOT = 7;       // ..\Plot2d.dat
inline constexpr int U_INDEX = 9;      // INDEX.DAT
inline constexpr int U_BW = 10;        // BW.TMP, direct access, 800-byte records
inline constexpr int U_STRENGTH = 33;  // ..\STRENGTH
inline constexpr int U_MATERIAL = 66;  // material scratch file
inline constexpr int U_HISTORY = 87;   // load-history files
inline constexpr int U_STATUS = units::STATUS;  // MEPRO.DAT
inline constexpr int U_TAPE91 = 91;    // TAPE91.TMP (mid-side nodes)
inline constexpr int U_LABEL = 678;    // MEPRO_L1.DAT, MEPRO_L2.DAT
inline constexpr int U_UNIT = 95;      // UNIT.DAT of the fixed data folder (unit labels)
inline constexpr int U_TEMPLATE = 505; // PLTD1.TXT, PLTD2.TXT (plot frame templates)

// The units each pre-processor's driver opens on the same numbers (its unit
// map takes them with a using-directive): the side files of both passes,
// the scratch files of the 2D and 3D drivers.
namespace mepro_units {
inline constexpr int U_DECK = prep::U_DECK;          // MESSAGE.TMP, read in both passes
inline constexpr int U_SOLVER = prep::U_SOLVER;      // the solver input
inline constexpr int U_STRENGTH = prep::U_STRENGTH;  // ..\STRENGTH
inline constexpr int U_MATERIAL = prep::U_MATERIAL;  // material scratch file
inline constexpr int U_ELSUR = 8;        // ELSUR.DAT
inline constexpr int U_ACDAC = 8;        // ACDAC.DAT
inline constexpr int U_TIMELIST = 8;     // TimeList.Dat
inline constexpr int U_MESH = 8;         // MeshFile.Mes and PlotMesh.Mes
inline constexpr int U_ELTYPE = 37;      // ELTYPE.DAT
inline constexpr int U_SS = 67;          // SS.TMP, direct access (2D and 3D)
inline constexpr int U_CHANGES = 69;     // scratch: node code changes of card group 4.4 (2D and 3D)
inline constexpr int U_PLTXYI = 70;      // PLTXYI.DAT
inline constexpr int U_MIDNODE = 91;     // MidNode.dat (and the "0" record of NewBcode.Tmp)
inline constexpr int U_NEWBCODE = 92;    // NewBcode.Tmp in pass 2 (2D and 3D)
inline constexpr int U_PLT3DI = 95;      // PLT3DI.DAT (U_UNIT, UNIT.DAT, before it)
// Scratch files of the load histories of the 2D and 3D drivers:
// displacement, force, velocity and base-acceleration blocks.
inline constexpr int U_HIST_DIS = 666, U_HIST_CNF = 667, U_HIST_VEL = 668, U_HIST_ACC = 669;
}  // namespace mepro_units

}  // namespace prep
