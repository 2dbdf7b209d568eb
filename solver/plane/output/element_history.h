// Element time-history records of THSTR.DAT (unit 13) of the 2D solver: the
// continuum and interface record CSTRSP; trusses write the shared TSTRSP
// (solver/core/output/element_history.h), beams the beam pass's BSTRSP.
#pragma once

#include <cstdint>
#include <span>

#include "solver/core/output/element_history.h"

namespace solver::plane {

inline constexpr int THSTR = output::THSTR;

// CSTRSP(IEL, KS, KF, unit, state, inactive): the record of a continuum or
// interface element from its first state slice (words 1-based; words past
// the slice read 0).
void CSTRSP(std::int32_t IEL, std::int32_t KS, std::int32_t KF, int unit, std::span<const float> state,
            std::int32_t inactive);

}  // namespace solver::plane
