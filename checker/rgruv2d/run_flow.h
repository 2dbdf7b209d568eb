// Run flow of the 2D input checker Rgruv2D: the start of the run, the passes
// over the card groups of the main file, the hand-off files KEYDIM.TMP and
// PLOTI.DAT and the end status.
#pragma once

#include <string>
#include <vector>

#include "checker/rgruv2d/state.h"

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
// The hand-off files and the end status.
void finish_run(State& s);

// Hand-off files.
void write_keydim(const State& s);  // KEYDIM.TMP, 7 list-directed records
void write_ploti(const State& s);   // PLOTI.DAT, one "(20(I5,1X))" record

// Deck records of integers "(20(I5,1X))" on unit 6. Values that would not
// fit five columns are written in eleven, so that none turns into asterisks
// (the pre-processor reads the record list-directed).
void write_int_record(const std::vector<int>& values);
// A title record "(132A1)": the 132-column line up to its used length
// (cards::DBLANK, at most 80 columns); a blank line as one blank.
void write_title(const std::string& line132);

}  // namespace checker2d
