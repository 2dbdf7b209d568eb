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

}  // namespace prep
