// Embedded truss generation: for trusses of an embedded material kind the
// continuum elements holding their ends (NELPI, NELPJ) are found, and a
// truss that crosses element faces is cut there (or into equal segments)
// with new nodes and new truss rows. The generated nodes and the whole truss
// table then go to the scratch files TT702.TMP and TT704.TMP, from which the
// user's mesh file is rewritten before the next pass.
#pragma once

#include "checker/rgruv3d/mesh_geometry.h"
#include "checker/rgruv3d/state.h"

namespace checker3d {

inline constexpr int MAX_CROSSINGS = 101;   // crossing points of one truss as found
inline constexpr int MAX_CUT_POINTS = 100;  // points after ordering (101 segments)
inline constexpr int MAX_EQUAL_SEGMENTS = 100;

// The generation of the truss group, after the truss records of card 7.5:
// the mesh geometry from the comment-free mesh file (unit 104), the spring
// trusses, the embedded trusses when the generation flag is set, then the
// scratch files. Sets NODEB_ADD, iSpring (and NSPRPASS), NTADD and the truss
// table. Returns true when the truss rows went to TT704.TMP (a node was
// generated or the generation flag is set); false when the caller writes
// them to the deck. The mesh unit is left rewound.
bool truss_generation(State& s);

// Rows 1 to NTRUSS by the kind of their material: 0 clears NELPI and NELPJ,
// 1 and -n locate the ends and cut, 2 attaches the ends, others keep the rows.
void embedded_generation(State& s, EmbGeo& g);

// Cuts row L (1-based) with end nodes I and J. MODE 1: only end J lies in an
// element; -1: only end I; 0: both, in no common one. NDIV 0 cuts at element
// faces, n >= 1 into n equal segments.
void CROSS_ELEMENT(State& s, EmbGeo& g, int i, int j, int l, int mode, int ndiv);

// TT702.TMP: nodes NUMNP + 1 to NUMNP + NODEB_ADD with their codes and coordinates.
void write_generated_nodes(const EmbGeo& g);
// TT704.TMP: every truss row 1 to NTRUSS + NTADD.
void write_truss_rows(const State& s);

}  // namespace checker3d
