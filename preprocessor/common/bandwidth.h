// Node renumbering for a smaller largest node-number difference within an
// element (the solver's bandwidth): the node graph step COMPBW, the shared
// node-graph builder that fulfils the SETUP contract, and the search OPTNUM.
//
// Conventions: node and element numbers are 1-based; every per-node or
// per-element array is a span whose element [n-1] belongs to number n.
// ELNODE holds NWIDTH places per element, column-major (element e at
// [(e-1)*NWIDTH, e*NWIDTH)). BW.TMP is unit 10, direct access, records of
// 200 four-byte integers (800 bytes): record n holds the neighbours of node
// n, then zeros.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace prep {

inline constexpr int MAX_NEIGHBOURS = 200;  // words of one BW.TMP record

// The family's SETUP: builds the neighbour lists into BW.TMP and NBRCNT,
// returns MAXDIF, NSUR and NSOL, marks nodes without neighbours in NODEXC
// and sets precnt().nodfree.
using SetupFn = std::function<void(int ncont, int numnp, int numel, std::span<const std::int32_t> elnode,
                                   std::span<std::int32_t> nbrcnt, int& maxdif, int& nsur, int& nsol,
                                   int nwidth, int nbeam, std::span<std::int8_t> nodexc,
                                   std::span<const std::int16_t> elcode)>;

// The SETUP contract of the 2D and PX pre-processors, for a family to plug
// into COMPBW: neighbours are the nodes sharing an element with positive
// ELCODE (8 places of a continuum element, NWIDTH places of a truss when the
// parent-element switch is set, 2 places otherwise), each entered once in
// the order the elements introduce it; with precnt().px_setup a node in two
// places of one element is its own neighbour. More than 200 neighbours of a node,
// or a node number outside 1..NUMNP, is an input error (stop 100).
void build_node_graph(int ncont, int numnp, int numel, std::span<const std::int32_t> elnode,
                      std::span<std::int32_t> nbrcnt, int& maxdif, int& nsur, int& nsol, int nwidth,
                      int nbeam, std::span<std::int8_t> nodexc, std::span<const std::int16_t> elcode);

// Node graph and renumbering search of the 2D and PX pre-processors. Needs
// INDEX.DAT on unit 9, TAPE91.TMP on unit 91 with the mid-side node switch,
// BW.TMP on unit 10. IRENUM = 1 when NEWNUM holds a better numbering.
void COMPBW(std::span<std::int32_t> newnum, int ncont, int numnp, int numel, int& irenum, int nbeam,
            std::span<std::int8_t> nodexc, std::span<const std::int16_t> elcode, const SetupFn& setup);

// Breadth-first renumbering search from every taking-part node (NODEXC >= 0)
// in ascending order; a try is abandoned as soon as a difference reaches the
// best figure, so only a strictly better numbering replaces the kept one.
// Writes the figures before and after (plus one) to the console and the
// label files. NBRTAB (NSUR x NUMNP, column-major) is filled when NSOL is 0;
// NQUEUE and NTRYNUM are the work arrays of the interface (NUMNP words); the
// search keeps its own, one set per thread, and leaves them untouched.
void OPTNUM(int numnp, std::span<const std::int32_t> nbrcnt, std::span<std::int32_t> nbrtab, int maxdif,
            std::span<std::int32_t> newnum, std::span<std::int32_t> nqueue, std::span<std::int32_t> ntrynum,
            int nsur, int nsol, int& irenum, std::span<const std::int8_t> nodexc);

}  // namespace prep
