// Mid-side node generation (IQUAD 1) and the thickness of thin continuum
// elements in the PX pre-processor.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "preprocessor/mepropx/state.h"

namespace preppx {

// Pass 1, one continuum element: the node of each edge, found or made, into
// slots M5 to M8 (M5 to M7 for a triangle; M8 stays 0). `search` is 0 for
// the deck's first element record, 1 for every later one.
void QQUAD(State& s, int nel, int search);
void QTRIANGLE(State& s, int nel, int search);
// The node n of edge a-b: the node of the first edge equal to (a, b) or
// (b, a) when `search` is 1, else a new node NUMNP + NMID.
void UPDATE_NODE(State& s, int a, int b, std::int32_t& n, int search);
// Codes and flag of generated node n: each code is 1 when that code of both
// end nodes is not 0, else 0; the flag is 1.
void UPDATE_ID(int a, int b, int n, std::span<std::array<std::int8_t, 5>> code, std::span<std::int8_t> nodflg);

// Pass 1, checkpoint 8.0: MidNode.dat with the generated nodes at the
// midpoints of their edges and the mid-side nodes of every continuum element.
void write_midnode_file(State& s);
// Pass 2, checkpoint 18.01: the generated nodes' codes and coordinates from
// MidNode.dat, a node on an edge with a corner moved for a thin element at
// the middle of the moved edge; the file stays open for
// read_midnode_elements.
void read_midnode_nodes(State& s);
// Pass 2, checkpoint 18.04: M5 to M8 of every continuum element from
// MidNode.dat; the file is closed.
void read_midnode_elements(State& s);

// The factor s = T / d of a thin element, d the distance of the midpoint of
// C-D from the line through A and B, given to C and D where theirs is still
// 0. Writes nothing and returns the fault when A-B has no length or d is 0.
enum class ThinFault { none, zero_base, zero_distance };
ThinFault COMTHIC(int a, int b, int c, int d, std::span<const float> x, std::span<const float> y, float t,
                  std::span<float> factor);
// Pass 2, a continuum element record with a negative DEN: when its set's
// signed model-5 value is positive, a thin element: partners and factors of
// its two moving corners. Refuses a code without a side 1 to 4, an empty
// corner slot, a geometry COMTHIC cannot divide by and a node that another
// thin element moves towards a different partner.
void thin_element(State& s, int nel);
// Checkpoint 16.0: every node with a partner R moved to R + (node - R) x factor.
void move_thin_nodes(State& s);

}  // namespace preppx
