// The storage plan: the slices of the three work arrays, the in-core or
// out-of-core choice for the band matrix, and the dimension check. Starts
// and needs are 64-bit word counts; the need of an array is the first index
// after its last slice, and a model may use at most size - 1 words of an
// array.
#pragma once

#include <cstdint>

#include "solver/px/runctl/blocks.h"

namespace solver::px {

// I1..I9 and R1..R4 from the control counts (D1 = 1); the needs so far.
void first_partition(GruvPX& s);
// In core exactly when (MBAND + 1) NEQ + 1 words fit DDIM: NSOL 0, second
// TITLE.DAT line "  IN-CORE SOLUTION ", MASP 1001; otherwise NSOL 1,
// "  OUT-OF-CORE SOLUTION ", MASP 1201.
void choose_storage(GruvPX& s);
// D2 and R5..R8 with the three needs.
void second_partition(GruvPX& s);
// True when every need fits its array.
bool needs_fit(const PXPART& p);
// The dimension report of a refused run: the heading to the console (and
// the trace listing when it is open), the two blocks also to ERROR.TMP.
void dimension_report(const PXPART& p, const PXTRCE& d);

}  // namespace solver::px
