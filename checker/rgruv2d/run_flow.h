// Run flow of the 2D input checker Rgruv2D: the start of the run, the passes
// over the card groups of the main file, the hand-off files KEYDIM.TMP and
// PLOTI.DAT and the end status.
#pragma once

#include <string>
#include <vector>

#include "checker/rgruv2d/state.h"
#include "common/cards/checker_run.h"

namespace checker2d {

// The whole run (the body of the program; ends by returning or by a stop).
void run_checker();

// Start of the run: checkpoint trace, console lines, run mode and the
// header-file name.
void start_run(State& s);
// Pass PASS (1 for the first): the pass files, the header file, the
// comment-free copies, the card groups of the main file and the pass
// decision. True when the run goes on to group 9; false when the user's
// files were rewritten and a new pass is to run.
bool run_pass(State& s, int pass);


// Deck records of integers "(20(I5,1X))" and title records "(132A1)" on
// unit 6 (common/cards/checker_run.h).
using cards::write_int_record;
using cards::write_title;

}  // namespace checker2d
