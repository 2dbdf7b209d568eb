// The sub-step count of the PX material-point drivers (MATPC) and joint
// laws: the nearest integer (halves away from zero) of RATIO, the largest
// strain increment over DSRNMAX, at least 1 and at most MAXCYCL (at least 1
// whatever MAXCYCL holds). The cap is applied before the ratio is rounded,
// so a ratio past the integer range (a tiny DSRNMAX) takes MAXCYCL and a
// NaN one sub-step.
#pragma once

#include <cmath>
#include <cstdint>

namespace solver::px {

inline std::int32_t substep_count(float ratio, std::int32_t MAXCYCL) {
  const std::int32_t cap = MAXCYCL > 1 ? MAXCYCL : 1;
  if (ratio >= static_cast<float>(cap)) return cap;
  return ratio >= 1.0f ? static_cast<std::int32_t>(std::lround(ratio)) : 1;
}

}  // namespace solver::px
