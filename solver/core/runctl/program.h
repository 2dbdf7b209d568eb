// The parts of a solver program's main routine that the 3D and 2D solvers
// share (the PX solver the removal of earlier results): the start-up settings, the run-2 Rayleigh rescaling and the normal
// end.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "solver/core/runctl/blocks.h"
#include "solver/core/runctl/family.h"

namespace solver::runctl {

// The result files of an earlier run, removed before a solver reads
// anything, so a run that stops on an error before its first result leaves
// none of them behind to pass for its own (names as the solver opens them).
void remove_earlier_results(std::initializer_list<const char*> names);

// The thread setting GRUV_THREADS, which every solver reads at its start,
// before any input: the lines of its refusal when it is set but is no
// positive whole number of threads (empty when it is unset or sound).
std::string thread_setting_refusal();

// Calibration.dat (CALR, CALN; 0.2 and 25 without it) and
// PStressDirection.dat (IPSDIR; 0 without it or outside 0 to 3).
void read_tuning_files(float& calr, std::int32_t& caln, std::int32_t& ipsdir);

// ERROR.TMP on the message unit, the family's debug control file (a missing
// one ends the program with status 1) with its normalisation, the listing
// when tracing to it; ELTIME and the ring counter start at 0.
void open_run_files(TIMDBG& d, const SolverFamily& f);

// Run 2 of a damping pre-run: the Rayleigh pairs of run 1 per unit damping
// ratio (ADAMP, BDAMP from AD, BD; the stage pair from ADNEW, BDNEW).
void rescale_rayleigh(DAMPNG& dp, STAGEC& sg);

// Before the analysis: a material class of the solver's list whose routine
// is not built (" Material Model No = " ... " is not available"), and a
// program without its analysis procedure (the solver input was read to its
// end record). Both end the run through the fatal path.
[[noreturn]] void material_class_missing(int cls);
[[noreturn]] void analysis_missing(const SolverFamily& f);

// The normal end: the total elapsed time (IBATCH -11), the beeps (IBATCH
// below 0), the listing closed, "Program is finished successfully" in
// ERROR.TMP and PROGRAMEND with `code`.
void program_end(TIMDBG& d, std::int32_t ibatch, int code);

}  // namespace solver::runctl
