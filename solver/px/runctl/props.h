// The words of the PX solver's material and section tables, by name,
// numbered from 1 as the tables describe them (rows of 50, blocks.h):
//
//   PMAT, PMB, PMR   11 words a row: the plane-law row (solver/core/plane_law/
//                    props.h, props::E to props::TSTR, props::K0 of a
//                    continuum row, props::HISTORY of a beam row); a joint
//                    set's PMAT row holds the joint words (props::joint)
//   BARSET           10 words a row: bar positions and areas in pairs
//                    (2k - 1, 2k); the axisymmetric beams' switches
//                    (props::barset)
//
//   props::word(row, props::joint::TJ)   the joint thickness of a row
#pragma once

#include "solver/core/plane_law/props.h"

namespace solver::px::props {

using namespace plane_law::props;

// A PMB row of the elastic beam (the link springs of release code 3).
namespace beam {
inline constexpr int SPRB = 5;     // axial, transverse and rotational springs, words 5 to 7
}  // namespace beam

// The PMAT row of a joint set (its CURMAT words).
namespace joint {
inline constexpr int JTYPE = 1;    // joint kind (truncated); 2.0 and 3.0 keep averaged values
inline constexpr int KN = 2;       // normal and shear stiffness
inline constexpr int KS = 3;
inline constexpr int TJ = 4;       // joint thickness
inline constexpr int C = 6;        // cohesion
inline constexpr int PHI = 7;      // friction angle, radians
}  // namespace joint

// A BARSET row of the axisymmetric beams.
namespace barset {
inline constexpr int MERIDIONAL = 9;  // non-zero integer part: the meridional bars are on
inline constexpr int NHOOP = 10;      // hoop stations (integer part)
}  // namespace barset

}  // namespace solver::px::props
