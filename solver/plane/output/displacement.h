// Displacement print (DISPLT.DAT) and node time histories (THDIS.DAT) of the
// 2D solver: six skeleton and six pore-fluid values a node (Ux, Uy, Vx, Vy,
// Ax, Ay), by the node values and records the 3D printers share
// (solver/core/output/displacement.h, two directions).
#pragma once

#include <cstdint>
#include <span>

#include "solver/core/output/displacement.h"

namespace solver::plane {

using output::BaseMotion;
using output::EmbeddedNodes;
using output::MotionVectors;

// The node view of the 3D printers (its 2D words in the comment there); a
// type of this family, so that DPRINT and DVAPR name the 2D printers.
struct NodePrint : output::NodePrint {};

inline constexpr int DISPLT = 8, THDIS = 14;
inline constexpr output::NodeFormat NODES_2D{2, "(I10,6E12.5)", "(10X,6E12.5)"};

// DPRINT: one DISPLT.DAT block at the given time, nodes 1 to NUMNP0
// (NodePrint::NUMNPU; the headings only when it is 0), formatted on
// `threads` threads (0: the suite's setting) and written in node order.
void DPRINT(const NodePrint& np, const MotionVectors& mv, float time, int unit, int threads = 0);
// DVAPR: the THDIS.DAT node records of one history step (the caller has
// written the time record); THND is the ascending history node list, a
// repeated entry written once; the records are formatted on the threads.
void DVAPR(const NodePrint& np, const MotionVectors& mv, int unit, std::span<const std::int32_t> THND);

}  // namespace solver::plane
