/*
 * Adapts the core elimination routines to the fixed leading dimensions of the 2D elements and
 * words their zero-pivot error.
 */
#include "solver/plane/continuum/condensation.h"

#include <stdexcept>
#include <string>

#include "runtime/fio/fio.h"

namespace solver::plane::continuum {

void EXSTATCO(double* S, int N, int NC) { solver::continuum::STATCO(S, N, NC, 16); }

void INVER(float* A, double* b, int n) {
  // Columns lie 5 words apart, so a larger system would not fit the array.
  if (n > 5) throw std::invalid_argument("INVER: more than five unknowns");
  solver::continuum::gauss_solve(A, 5, b, n);
}

ElementError pivot_error(std::int32_t NEL, const char* what) {
  return ElementError(NEL, std::string(" ZERO PIVOT IN ") + what + fio::iwrite("(' OF ELEMENT = ',I5)", NEL));
}

}  // namespace solver::plane::continuum
