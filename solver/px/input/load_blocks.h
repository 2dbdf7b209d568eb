// The load block, the history-channel block and the closing 0 of
// GVPXIP.DAT, read once right after the second partition: nothing else
// reads the file between the element input and these blocks, so every
// index they hold is checked before the first load step.
#pragma once

#include <cstdint>
#include <span>

#include "solver/px/runctl/blocks.h"

namespace solver::px {

struct LoadSlices {
  std::span<std::int32_t> LOADI;  // LOADI(3, NLOAD): NODE, IDOF, LHNO
  std::span<float> LOADV;         // CINT
  std::span<float> LHTAB;         // LHTAB(NUMLH + 1, NUMSP), rows 1..NUMLH
  std::span<float> LHSTEP;        // the NUMSP step abscissae
  std::span<std::int32_t> NPTCH;  // points of channel 1..MXMCH (0: not read)
  std::span<float> CURVE;         // CURVE(3, JMAX, MXMCH)
};

// Load records, step abscissae (rising, covering steps 1 to NSTEP) and the
// history values, when NLOAD > 0. A load on a rotation or slip direction
// without an equation in ID (the node's equation numbers, direction k at
// (k - 1) NUMNP + node - 1), or on an equation in no element's list (no
// stiffness: the solution holds it at 0), would be lost and is refused; a
// skeleton direction without an equation is a support, which takes it.
void read_load_block(GruvPX& s, const LoadSlices& l, std::span<const std::int32_t> ID);
// The NUMMCH channels (numbers 1..MXMCH, 2..JMAX points, abscissae rising
// from step 0 or below); then every channel a beam or an activity record
// names must be one of them.
void read_channel_block(GruvPX& s, const LoadSlices& l);
// The closing record 0.
void read_end_record();

}  // namespace solver::px
