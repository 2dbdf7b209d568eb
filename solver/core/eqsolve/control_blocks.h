// Run-control data words read by the equation and eigen solvers.
//
// Run control owns one instance of each block per program run and fills them
// from the solver input; the solver routines receive them (or the arrays and
// counts inside them) as arguments and never keep global state.
#pragma once

#include <cstdint>
#include <vector>

namespace solver {

// Words of the run-control block that the equation solvers read.
struct RUNCTL {
  std::int32_t NEQ = 0;     // number of equations
  std::int32_t MBAND = 0;   // half bandwidth (largest equation difference in one element, plus 1)
  std::int32_t IOPTDB = 0;  // 0: REAL*4 global matrix and vectors, 1: REAL*8
  std::int32_t NSYM = 0;    // 0 symmetric profile, 1 non-symmetric (two profiles), 2 diagonal
};

// Skyline addresses of the global matrix.
// MAXA holds NEQ diagonal addresses: MAXA[j-1] is the 1-based word address of
// the diagonal of equation j (MAXA(1) = 1, MAXA(j) = MAXA(j-1) + h(j) + 1).
// NAD = MAXA(NEQ), the words of one profile (1 when there are no equations).
struct EQNDAT {
  std::int64_t NAD = 1;
  std::vector<std::int64_t> MAXA;
};

}  // namespace solver
