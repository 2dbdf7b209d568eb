// The active-column profile the element readers build from the equation
// words of every element record: the column heights, the half bandwidth and
// then the diagonal addresses MAXA and the profile length NAD. Equation
// numbers enter by their absolute value (held equations take profile space);
// 0 is no equation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "solver/core/runctl/blocks.h"

namespace solver::input {

// The element reader's bandwidth lines: (/, " EDATA:        ", /,
// " MBAND        =", I13) on the console and, with tracing on, the
// (/, " EDATA:     ", /, " MBAND     =", I13, /) block through DEB_GL.
void report_bandwidth(runctl::TIMDBG& d, std::int32_t mband);

struct Profile {
  std::vector<std::int64_t> colht;  // 1-based: column heights of equations 1..NEQ
  std::int32_t mband = 0;           // largest equation difference within one element

  // Heights 0 and h(1) = 1 for `neq` equations.
  explicit Profile(std::int32_t neq) : colht(static_cast<std::size_t>(std::max(neq, 0)) + 1, 0) {
    if (neq >= 1) colht[1] = 1;
  }
  // One element's equation words.
  void widen(const std::int32_t* words, int n) {
    std::int64_t lo = 0, hi = 0;
    for (int i = 0; i < n; ++i) {
      const std::int64_t a = std::llabs(words[i]);
      if (a == 0) continue;
      lo = lo == 0 ? a : std::min(lo, a);
      hi = std::max(hi, a);
    }
    if (hi == 0) return;
    mband = std::max<std::int32_t>(mband, static_cast<std::int32_t>(hi - lo));
    for (int i = 0; i < n; ++i) {
      const std::int64_t a = std::llabs(words[i]);
      if (a != 0) colht[static_cast<std::size_t>(a)] = std::max(colht[static_cast<std::size_t>(a)], a - lo);
    }
  }
  // MAXA(1) = 1, MAXA(k) = MAXA(k - 1) + h(k) + 1; NAD = MAXA(NEQ) (1 for
  // fewer than two equations).
  void diagonal_addresses(std::int32_t neq, std::vector<std::int64_t>& maxa, std::int64_t& nad) const {
    maxa.assign(static_cast<std::size_t>(std::max(neq, 0)), 0);
    if (neq >= 1) {
      maxa[0] = 1;
      for (int k = 2; k <= neq; ++k)
        maxa[static_cast<std::size_t>(k - 1)] = maxa[static_cast<std::size_t>(k - 2)] + colht[static_cast<std::size_t>(k)] + 1;
    }
    nad = neq >= 2 ? maxa[static_cast<std::size_t>(neq - 1)] : 1;
  }
};

}  // namespace solver::input
