/*
 * Both functions end the run through runctl::fatal when the half-space node or its equation is
 * missing; half_space_equation traces its three values first, so the trace shows them even when
 * equation 0 then stops the run.
 */
#include "solver/core/input/half_space.h"

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"

namespace solver::input {

void half_space_not_found(float eyb) {
  runctl::fatal(fio::iwrite("(' HALF SPACE IS NOT FOUND AT DEPTH EYB = ',E12.5)", eyb), false);
}

void half_space_equation(runctl::TIMDBG& d, std::int32_t ielhps, int node, int eqn) {
  runctl::trace_put(d, 0, " IELHPS  = ", ielhps);
  runctl::DEB_GL(d, 1);
  runctl::trace_put(d, 0, " ELH_NOD = ", node);
  runctl::DEB_GL(d, 1);
  runctl::trace_put(d, 0, " ELH_EQN = ", eqn);
  runctl::DEB_GL(d, 1);
  if (eqn == 0) runctl::fatal(fio::iwrite("(' HALF SPACE EQUATION NO. IS NOT FOUND AT NODE = ',I5)", node), false);
}

}  // namespace solver::input
