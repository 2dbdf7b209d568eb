// The record sections of the mesh file, read where their card group stands:
// nodes after card 4.1, continuum elements after the material sets, beams
// at the end of group 6, trusses at the end of group 7. Every record is
// checked against the tables the pre-processor and the solver fill from it:
// numbers 1 to 99,990 (any positive number for product codes 7 and 8), each
// number once, element nodes among the nodes read.
#pragma once

#include "checker/rgruvpx/state.h"

namespace checkerpx {

// The mesh file's count of SECTION ("NUMNP", "NCONT", ...) must be the
// count of its card CARD_ID: the records are read by the card's count.
void check_mesh_count(const char* card_id, const char* name, int card_count, int mesh_count);

void continuum_records(State& s);
void beam_records(State& s);
// The truss records into the truss table (written to the deck after the
// generation step).
void truss_records(State& s);
// The truss records as the deck holds them.
void write_truss_records(const State& s);

}  // namespace checkerpx
