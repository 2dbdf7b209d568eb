// Card groups of the 2D input checker, in the order the main program runs
// them. Each reads its cards from the units the run flow has open (unit 5 the
// comment-free main file, 104 the comment-free mesh file, 3 the second copy up
// to card 4.1), writes its records to the checked card deck on unit 6 and
// stops through handoff::input_error on a rejected card.
#pragma once

#include "checker/rgruv2d/state.h"

namespace checker2d {

// Cards 1.0 to 3.3.2-2 and 4.1, each read from unit 3 and then unit 5.
void run_control_cards(State& s);
// Group 4 after card 4.1: the node limit, 4.2, the node cards of the mesh
// file, the boundary-code records and the node pairs.
void node_cards(State& s);
// Group 5: the continuum elements with the material sets; the parameter
// cards of one set's model (after its card 5.3.2.4).
void continuum_element_cards(State& s);
void material_model_cards(State& s, int modelno);
// Group 6: the beams.
void beam_cards(State& s);
// Group 7: the trusses.
void truss_cards(State& s);
// The generation of group 7 after the truss records: the mesh block, the
// spring trusses, the embedded and tied trusses when EMBFLG is set, then
// TT702.TMP and TT704.TMP. True when the truss rows went to TT704.TMP (the
// pass rewrites the user's files); false when the caller writes them to the
// deck.
bool truss_generation(State& s);
// Group 8: the element activity cards (the last card group of a pass).
void activity_cards(State& s);
// Groups 9.1 to 9.5 after the last pass: loads and load histories.
void load_cards(State& s);
// Group 9.6: the transmitting boundary.
void transmitting_boundary_cards(State& s);
// Group 10: the output lists.
void output_list_cards(State& s);
// The default XY-plot post file ..\DefaultXY.Pos and DefaultXY.Tmp, after
// the output lists (sets IDEFXY).
void DEFAULT_XYPLOT(State& s);
// Group 11: the PLOT-2D requests of the post file (sets IPLT2D).
void plot2d_request_cards(State& s);
// Group 12: the PLOT-XY requests, or the default ones (sets IPLTXY).
void plotxy_request_cards(State& s);

}  // namespace checker2d
