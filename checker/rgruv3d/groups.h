// Card groups of the 3D input checker, in the order the main program runs
// them. Each reads its cards from the units the run flow has open (unit 5 the
// comment-free main file, 104 the comment-free mesh file, 3 the second copy up
// to card 4.1), writes its records to the checked card deck on unit 6 and
// stops through checker::input_error on a rejected card.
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

// Unit labels from UNIT.DAT.
void READ_UNIT(State& s);

}  // namespace checker3d
