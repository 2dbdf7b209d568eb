// The checks the element reader makes of every truss and beam record, so
// that no pass divides by zero or indexes past a table on the user's data:
// an empty text for a sound element, else the element ("TRUSS 12", "BEAM
// 7") and, on the next line, the reason, for the reader's input-error path.
#pragma once

#include <cstdint>
#include <string>

#include "solver/plane/structural/records.h"

namespace solver::plane::structural {

// A truss row as read (words 1-3, 58-65, 72-79 and 90-105; before the
// derived words and the host shape values): nodes and host nodes among the
// NUMNP nodes, hosts continuum elements (element type 1 of IELTP, indexed by
// element number, among the first NCONT), a length, a prestrain other than
// -1, an area where the buckling strain divides by it.
std::string truss_refusal(const TRUSDT& t, int numnp, const float* X, const float* Y, int ncont,
                          const std::int32_t* ieltp);

// A beam row (105 words) against the run's beam tables and analysis type:
// length, stations, layers, bars, material and pattern numbers, the section
// mode and formulation, the hoop stations, the damping ratio and the words
// of every set the element's laws divide by.
std::string beam_refusal(const std::int32_t* row, const BeamTables& tab, int istyp, int numnp, const float* X,
                         const float* Y, float damp);

}  // namespace solver::plane::structural
