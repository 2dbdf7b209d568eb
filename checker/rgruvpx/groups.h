// Card groups of the PX input checker, in the order the main program runs
// them. Each reads its cards from the units the run flow has open (unit 5 the
// comment-free main file, 104 the comment-free mesh file, 3 the second copy up
// to card 4.1), writes its records to the checked card deck on unit 6 and
// stops through an error block on a rejected card.
#pragma once

#include "checker/rgruvpx/state.h"

namespace checkerpx {

// Card 1.1, the title line, groups 3.1 and 3.2 and card 4.1, each read from
// unit 3 and then unit 5.
void run_control_cards(State& s);
// The node limit and the node records of the mesh file.
void node_records(State& s);
// Group 5: continuum elements, material sets, the continuum records of the
// mesh file, surface tractions.
void continuum_cards(State& s);
// Group 6: beams, beam materials and sections, the beam records.
void beam_cards(State& s);
// Group 7: trusses, truss materials (and TT706.TMP), the truss records.
void truss_cards(State& s);
// Group 8: element activity (the last group of a pass).
void activity_cards(State& s);
// Group 9: the NFDL record and the change histories.
void change_history_cards(State& s);
// Group 10: concentrated loads, load coefficients and the output lists.
void load_cards(State& s);
// The default XY-plot post file ..\DefaultXY.Pos and its comment-free copy
// DefaultXY.Tmp (product code 1 with time-history output lists only).
void DEFAULT_XYPLOT(State& s);
// Group 11 of the post file: the PLOT-2D requests.
void plot2d_cards(State& s);
// Group 12 of the post file: the PLOT-XY requests, or the default ones.
void plotxy_cards(State& s);

}  // namespace checkerpx
