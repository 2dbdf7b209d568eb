// The step services of the load-step loop and the element loop: the nodal
// load vector of a step (SLOAD), the history-channel factors (MCHX) and the
// activity change of an element (ADFLG). The load and channel blocks are
// read with the input (read_load_block, read_channel_block: the reads of
// SLOAD and RMCH in the run's first pass), so these work on the tables.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "solver/px/continuum/load_history.h"

namespace solver::px {

// RHS(1..NEQ) = the external load of step KSTEP: for each load record
// (LOADI(3, NLOAD): NODE, IDOF, LHNO; LOADV: CINT) with an equation, CINT
// times its history at the step, linear between the two step points that
// hold it, summed in double precision. The closing pass (`closing`) past
// the last step point takes the last point; any other step outside the
// points throws LoadHistoryNotCovering.
void SLOAD(std::int32_t NEQ, std::int32_t NLOAD, std::int32_t KSTEP, std::int32_t NUMNP,
           std::span<const std::int32_t> ID, std::span<const std::int32_t> LOADI, std::span<const float> LOADV,
           const LoadHistories& table, double* RHS, bool closing);

// The two factors of channel MCH (CURVE(3, JMAX, MXMCH), NPTCH points) at
// `step`: 1.0 and 1.0 for MCH 0; linear between the channel's points, a
// factor below 1.0E-6 in magnitude exactly 0. A step outside the channel's
// points ends the run with "0*** Error J exceeds JMAX for History Numch
// MCH (...)" (status 1).
void MCHX(std::int32_t MCH, std::int32_t JMAX, std::span<const std::int32_t> NPTCH, std::span<const float> CURVE,
          std::int32_t step, std::array<float, 2>& FAC);

// The activity change of element NEL between steps KSTEP - 1 and KSTEP (an
// element is active in step s when NAC <= s < NDAC): 0 unchanged (always 0
// when IACTIV is 0), 1 removed (IEXCAV becomes 1), 2 added, 3 inactive.
std::int32_t ADFLG(std::int32_t IACTIV, std::int32_t NEL, std::int32_t KSTEP, std::span<const std::int32_t> NAC,
                   std::span<const std::int32_t> NDAC, std::int32_t& IEXCAV);

}  // namespace solver::px
