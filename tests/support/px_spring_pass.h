// A stand-in truss pass for the PX load-step tests: every truss with data is
// a linear spring of stiffness k = E A / ALEN0 along its axis, with its
// state in the TRUSST words the printers read (word 2 status 1, word 3 the
// stress and word 4 the strain, compression positive). It follows the
// pass contract of the element loop: record from the record unit, state
// from the old unit when IPASS is 1, state to the new unit, matrix (when
// IREF is 0) and out-of-balance force through ASMBL. A removed or inactive
// truss (KACT 1, 3) carries no stress and adds nothing; an added one starts
// without increment in its first iteration.
#pragma once

#include <functional>

#include "solver/px/runctl/run.h"

namespace gruv::testing {

struct SpringPassOptions {
  // The assembled matrix is this multiple of the spring's stiffness (the
  // forces stay exact), so iterations converge step by step.
  double matrix_factor = 1.0;
  // Called for every call of the pass, before the element is computed.
  std::function<void(const solver::px::GruvPX&, const solver::px::ElementCall&)> observe;
};

solver::px::ElementPasses::Pass px_spring_pass(SpringPassOptions options = {});

}  // namespace gruv::testing
