// Run flow of the 3D input checker Rgruv3D: the start of the run, the passes
// over card groups 1 to 8, groups 9 to 12 after the last pass, the hand-off
// files KEYDIM.TMP and PLOTI.DAT and the end status.
#pragma once

#include <string>
#include <vector>

#include "checker/rgruv3d/state.h"
#include "common/cards/checker_run.h"

namespace checker3d {

// The whole run (the body of the program; ends by returning or by a stop).
void run_checker();

// Start of the run: status 1 until the normal end, checkpoint trace, console
// lines, run mode and the header-file name.
void start_run(State& s);
// One pass: the pass files, the header file, the comment-free copies and
// card groups 1 to 8 (end_of_pass in rewrite.h then decides what follows).
void run_pass(State& s);
// Groups 9 to 12 after the last pass, the hand-off files and the end status.
void finish_run(State& s);

// Hand-off files.
void write_keydim(const State& s);  // KEYDIM.TMP, 7 list-directed records
void write_ploti(const State& s);   // PLOTI.DAT, one "(20(I5,1X))" record

// Deck records of integers "(20(I5,1X))" and title records "(132A1)" on
// unit 6 (common/cards/checker_run.h).
using cards::write_int_record;
using cards::write_title;

}  // namespace checker3d
