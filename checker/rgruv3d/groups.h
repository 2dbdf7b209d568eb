// Card groups of the 3D input checker, in the order the main program runs
// them. Each reads its cards from the units the run flow has open (unit 5 the
// comment-free main file, 104 the comment-free mesh file, 3 the second copy up
// to card 4.1), writes its records to the checked card deck on unit 6 and
// stops through handoff::input_error on a rejected card.
#pragma once

#include "checker/rgruv3d/state.h"

namespace checker3d {

// Cards 1.0 to 3.3.2-2 and 4.1, each read from unit 3 and then unit 5;
// then cards 4.2 to 4.5.x with the node cards and NewBcode.dat.
void run_control_cards(State& s);
void node_cards(State& s);

// Group 5 with the material sets, groups 6 and 7.
void continuum_element_cards(State& s);
void material_set_cards(State& s);  // called from group 5
void beam_cards(State& s);
void truss_cards(State& s);

// Group 8: element activity cards.
void activity_cards(State& s);

// Groups 9 and 10, after the last pass.
void load_cards(State& s);                  // 9.1 to 9.4
void base_acceleration_cards(State& s);     // 9.5 and the earthquake records
void transmitting_boundary_cards(State& s); // 9.6
void output_list_cards(State& s);           // 10.1 to 10.4.1
// After group 10, from unit 5 open on TEMPPOST.TMP: the default XY-plot post
// file (sets s.run.default_xy_written), then groups 11 and 12 of the post file.
// Group 12 switches unit 5 to DefaultXY.Tmp itself when the post file holds
// no PLOT-XY request and the default file was written, and writes the
// closing record.
void DEFAULT_XYPLOT(State& s);
void plot2d_request_cards(State& s);  // 11.1 to 11.8.4, sets s.run.plot2d_flag
void plotxy_request_cards(State& s);  // 12.1 to 12.13.6, sets s.run.plotxy_flag

// Load histories of groups 9.2, 9.3 and 9.5 (GROUP "9.2" ...) after their
// load records: card G.3.1 (LHFUN, NUMLH), then the NUMLH function cards
// G.3.5, or card G.3.2 and the tables. In group 9.5 card G.3.2 has a sixth
// value IACCF; 1 takes the lists from earthquake_list. Returns NPTLH of card
// G.3.2, 0 when the histories are function cards.
int load_histories(State& s, const char* group);
// List of history H (1..6) from its earthquake record file: the times
// (Acc_Time_H.dat) or the values (Acc_History_H.dat).
std::vector<float> earthquake_list(const State& s, bool times, int h, int nptlh);

// Unit labels from UNIT.DAT.
void READ_UNIT(State& s);

}  // namespace checker3d
