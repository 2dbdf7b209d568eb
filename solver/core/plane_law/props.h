// The words of a material row of the plane law, by name: 11 REAL words,
// numbered 1 to 11 as the material tables describe them. The PX solver's
// continuum and beam tables (PMAT, PMB, PMR) and the 2D solver's beam sets
// (BLMAT, BRMAT) share the layout; words 1 to 10 are what fill_curmat copies
// into CURMAT, so c(props::E) and word(row, props::E) are the same word.
//
//   word(row, props::TSTR)    the initial tensile strength of a row (word 10)
//
// Word 11 depends on the table: the K0 coefficient of a continuum row, the
// load history (channel) of a beam row. The accessor is the one of the
// PROPS columns (solver/core/material/props.h).
#pragma once

#include "solver/core/material/props.h"

namespace solver::plane_law::props {

using solver::props::word;

inline constexpr int E = 1;        // Young's modulus (0 switches a point off)
inline constexpr int NU = 2;       // Poisson's ratio
inline constexpr int LAW = 3;      // -1 elastic, 0 constant, 0.5 parabolic, 1 linear meridian
inline constexpr int A = 4;        // constants A, B, C of the criterion
inline constexpr int B = 5;
inline constexpr int C = 6;
inline constexpr int SY = 6;       // a bar row's yield stress (the von Mises bar law)
inline constexpr int ECC = 7;      // e, the tensile to compressive radius
inline constexpr int STN = 8;      // cut-off STn and STs
inline constexpr int STS = 9;
inline constexpr int TSTR = 10;    // initial tensile strength
inline constexpr int K0 = 11;      // continuum rows: the K0 coefficient of the in-situ pass
inline constexpr int HISTORY = 11; // beam rows: the history (channel) that scales E

}  // namespace solver::plane_law::props
