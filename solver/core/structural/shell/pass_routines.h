// The shell routines as the continuum element passes call them: SELSDK and
// SELMASS fed from the step words and the current element.
#pragma once

#include "solver/core/continuum/pass_context.h"

namespace solver::shell {

// The entries for StepWords::shell.
continuum::ShellRoutines pass_routines();

// SELSDK for the current element of a pass (arguments as
// continuum::ShellRoutines::element).
void element_pass(int NSYM, int IFORM, const float* UI, const double* UIDB, float* state, const float* PROPS,
                  double* ESTIFF, double* RE, int IUPD, int NGPS, int NEXTRA, int IACT, int NSTRES, float* EKS,
                  float* RELS, const continuum::StepWords& st, const continuum::CurrentElement& ce);

// SELMASS, option 0, for the current element.
void mass_pass(const float* PROPS, float* EMASS, double* EMASSD, const continuum::CurrentElement& ce);

}  // namespace solver::shell
