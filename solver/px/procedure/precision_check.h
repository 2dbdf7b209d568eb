// The digits each factorisation of the band keeps (the estimate of
// solver/core/eqsolve/solution_digits.h, shared with the 3D and 2D
// solvers): the band's non-zero words kept before MATSOL factorises it (KKK
// other than 2), the load of each solution while the estimate is pending;
// after a solution with a load that is not zero the estimate, once per
// factorisation, and the warning of a solution that keeps fewer than two
// digits or whose factors hold a pivot at rounding level (the model may lack
// supports), to the console, Gruv_PX.deb and ERROR.TMP. The band is double
// precision, so only a matrix ill-conditioned at that precision warns. The
// run goes on; no result file changes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "solver/core/eqsolve/solution_digits.h"
#include "solver/px/band/band_solver.h"
#include "solver/px/runctl/run.h"

namespace solver::px {

// The freedom kinds of the five code columns of ID (solution_digits.h): the
// displacements 1, the slips 3; the rotation is left out, as in 3D and 2D.
inline constexpr std::array<std::uint8_t, 5> FREEDOMS_PX{1, 1, 0, 3, 3};

// The user's node and code column of equation `eq` (ID, with JNMAP when the
// joints added nodes); node 0 when no node holds it.
ErrorPlace locate_equation(const SolveSlices& z, std::int32_t eq);

class PrecisionCheck {
 public:
  // Before MATSOL(KKK, band, IEXT, RHS, ...). A copy that finds no memory
  // leaves the factorisation unchecked, with a notice (console and trace)
  // the first time.
  void before(const BandStore& band, std::int32_t KKK, const double* RHS);
  // After it, RHS holding the solution and `guarded` the equations MATSOL
  // held; a warning names load step KSTEP.
  void after(const BandStore& band, const std::int32_t* IEXT, const double* RHS,
             const std::vector<std::int32_t>& guarded, std::int32_t KSTEP, const SolveSlices& z);

 private:
  KeptMatrix<double> kept_;
  bool formed_ = false;       // MATSOL factorises in this call
  std::vector<double> load_;  // the load of this call
  std::vector<std::uint8_t> kinds_;
  std::int32_t pivot_ = 0;  // the equation of a pivot at rounding level of the factors (0: none)
  PrecisionWarnings warnings_;
  bool skipped_ = false;  // a copy did not fit (noticed once)
};

}  // namespace solver::px
