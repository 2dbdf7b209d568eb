// Unit map of the tunnel section generator LumoPre: every unit the program
// opens, by the file it serves.
#pragma once

#include "common/units/units.h"

namespace tunnel {

inline constexpr int kBackUnit = 2;    // MESSAGE.TMP read back, open to the end of the run
inline constexpr int kDeckUnit = 3;    // the tunnel description deck
inline constexpr int kNameUnit = 4;    // MANUAL.DAT, then TFNAME.TMP (each closed at once)
inline constexpr int kTT55Unit = 5;    // TT55.TMP, the comment-free deck
inline constexpr int kMsgUnit = units::MESSAGES;  // MESSAGE.TMP while written; ERROR.TMP on the error path
inline constexpr int kHdrUnit = 10;    // ..\LUMO.INP (its temporary while written)
inline constexpr int kMesUnit = 12;    // ..\LUMO.Mes
inline constexpr int kManUnit = 13;    // ..\LUMO.Man
inline constexpr int kPosUnit = 14;    // ..\LUMO.Pos
inline constexpr int kBeamUnit = 33;   // BEAMSP.TMP, the lining section lines
inline constexpr int kStatusUnit = units::STATUS;  // LUMO.DAT

}  // namespace tunnel
