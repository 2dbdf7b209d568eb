// Displacement print (DISPLT.DAT) and node time histories (THDIS.DAT) of
// the 3D solver, with the node-number translation of the printers. The
// node values and records serve the 2D printers too (two directions).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace solver::output {

class Records;

// Inverse of the GRUV_JNTE node list (list(user) = internal number): the
// user's number of each internal node, the first position that holds it;
// a node the list does not hold keeps its own number. Built once per run.
class NodeInverse {
 public:
  NodeInverse() = default;
  // Empty list (IRENUM 0): every number maps to itself.
  explicit NodeInverse(std::span<const std::int32_t> list);
  std::int32_t user(std::int32_t internal) const {
    if (internal < 1 || static_cast<std::size_t>(internal) > inv_.size()) return internal;
    return inv_[static_cast<std::size_t>(internal - 1)];
  }

 private:
  std::vector<std::int32_t> inv_;
};

// FNODE: NI and NJ to the user's numbering (first match of the list).
void FNODE(std::int32_t& NI, std::int32_t& NJ, const NodeInverse& inv);

// Motion of the nodes embedded in trusses, rebuilt each step by the truss
// pass: per entry the node and its displacement, velocity and acceleration
// triples (X, Y, Z).
struct EmbeddedNodes {
  std::vector<std::int32_t> node;
  std::vector<std::array<float, 9>> motion;  // UX UY UZ VX VY VZ AX AY AZ
};

// Base motion of the current step, per direction X, Y, Z (2D: X, Y).
struct BaseMotion {
  std::array<float, 3> UB{}, VB{}, AB{};
};

// What both printers read of the run. The 2D family's words of the same
// roles: NUMNPU = NUMNP0, IRENUM = IJNTE, IGRAV = IRESET (with NRAMP the zero
// rule of the ramp cycles), IPRNT = IPRSW, NDISB = IELHPS (|2|: relative
// motion).
struct NodePrint {
  std::int32_t NUMNP = 0, NUMNPU = 0;
  std::int32_t IRENUM = 0, NRAMP = 0, IGRAV = 0, NCL = 0, IPRNT = 0, NDISB = 0, IOPTDB = 0;
  std::span<const std::int32_t> NODCOD;     // NUMNP x 12 equation words by columns
  std::span<const std::int32_t> NODE_LIST;  // GRUV_JNTE list (NUMNP entries when IRENUM 1)
  BaseMotion base;
  const EmbeddedNodes* embedded = nullptr;  // null: no embedded nodes
};

// Solution vectors: the single ones are read with IOPTDB 0, the double
// ones (converted to single) otherwise.
struct MotionVectors {
  std::span<const float> U, V, A;
  std::span<const double> UD, VD, AD;
};

// The values of user node i in a family of `ndim` directions (3 or 2):
// a the skeleton U, V, A by direction (code columns 1 to ndim, with the base
// motion), f the pore-fluid ones (columns ndim + 1 to 2 ndim); 3 ndim words
// each.
void node_values(const NodePrint& np, const MotionVectors& mv, std::int32_t i, int ndim, float* a, float* f);
// The two lines of user node i: absolute motion, then the pore-fluid motion.
void node_lines(const NodePrint& np, const MotionVectors& mv, std::int32_t i, std::array<float, 9>& abs_line,
                std::array<float, 9>& fluid_line);

// The node records of a family: its direction count and the layouts of the
// skeleton and the pore-fluid record.
struct NodeFormat {
  int ndim;
  const char* values;
  const char* fluid;
};
inline constexpr NodeFormat NODES_3D{3, "(I10,9E12.5)", "(10X,9E12.5)"};
// The two records of user node i (its number i in the first field), written
// to unit or held in out for it.
void node_records(const NodePrint& np, const MotionVectors& mv, std::int32_t i, int unit, const NodeFormat& f);
void node_records(Records& out, const NodePrint& np, const MotionVectors& mv, std::int32_t i, int unit,
                  const NodeFormat& f);

// DPRINT: one DISPLT.DAT block at the given time. The node records are
// formatted on `threads` threads (0: solver::kernel_threads()) and written
// in node order, the file the same on any.
void DPRINT(const NodePrint& np, const MotionVectors& mv, float time, int unit, int threads = 0);
// DVAPR: the THDIS.DAT node records of one history step (the caller has
// written the time record). THND is the ascending history node list; a
// repeated entry is written once, an entry below its predecessor ends the
// matching (history_chain). Formatted on the threads as DPRINT's.
void DVAPR(const NodePrint& np, const MotionVectors& mv, int unit, std::span<const std::int32_t> THND,
           const NodeFormat& f = NODES_3D, int threads = 0);

// The entries of an ascending history list (THND, THEL) that the printers'
// walk over items 1 .. n meets, in order: a repeated entry is met once; an
// entry not above the one before it, or outside 1 .. n, ends the walk.
std::vector<std::int32_t> history_chain(std::span<const std::int32_t> list, std::int32_t n);

}  // namespace solver::output
