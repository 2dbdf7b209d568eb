// Run flow of the PX input checker RgruvPX: the start of the run, the
// checking pass over groups 1 to 8 and its repetition after a rewrite,
// groups 9 and 10, KEYDIM.TMP, the post groups, PLOTI.DAT and the end status.
#pragma once

#include "checker/rgruvpx/state.h"

namespace checkerpx {

// The whole run (the body of the program; ends by returning or by a stop).
void run_checker();

// Start of the run: stale hand-off files removed, checkpoint trace, console
// lines, product code, run mode and the header-file name.
void start_run(State& s);
// One checking pass: the pass files, the header file, the comment-free
// copies and groups 1 to 8.
void run_pass(State& s);
// After group 8: true when the pass goes on to group 9 (nothing generated).
bool end_of_pass(State& s);
// Groups 9 and 10, the switch to the post file with KEYDIM.TMP, groups 11
// and 12, PLOTI.DAT and the end status.
void finish_run(State& s);


}  // namespace checkerpx
