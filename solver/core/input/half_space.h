// The half-space node of the node readers (IELHPS below 0): the messages
// when no node lies at the depth or the node has no X equation, and the
// three trace lines.
#pragma once

#include <cstdint>

#include "solver/core/runctl/blocks.h"

namespace solver::input {

// (" HALF SPACE IS NOT FOUND AT DEPTH EYB = ", E12.5): ends the run.
[[noreturn]] void half_space_not_found(float eyb);

// The trace lines " IELHPS  = ", " ELH_NOD = ", " ELH_EQN = "; a node
// without an X equation (eqn 0) ends the run (" HALF SPACE EQUATION NO. IS
// NOT FOUND AT NODE = ", I5).
void half_space_equation(runctl::TIMDBG& d, std::int32_t ielhps, int node, int eqn);

}  // namespace solver::input
