// The checks of a run's data that the analysis procedures of both families
// make before the first cycle; every refusal names the block and record and
// ends the run through the fatal path (status 1).
#pragma once

#include <cstdint>
#include <string>

#include "solver/core/procedure/time_functions.h"
#include "solver/core/runctl/blocks.h"

namespace solver::procedure {

[[noreturn]] void refuse(const std::string& text);
// " IN THE <block> BLOCK, RECORD <record>".
std::string where_history(const char* block, int record);
// History number lh of a record of the block.
void check_history_ref(const HistoryView& h, const char* block, int record, int lh);
// The histories of a block: analytic ones whose type divides by a zero
// parameter, tabulated ones whose times do not increase strictly.
void check_histories(const HistoryView& h, const char* block);
// An element whose kind has no pass: the run is not made.
[[noreturn]] void refuse_missing_pass(std::int32_t nel, std::int32_t kind);
// The eigen solvers work on the skyline matrix: no eigen pass with NSYM 2.
void check_eigen_storage(std::int32_t NSYM);
// The words the integration constants and the loads divide by: DT (and the
// stage's), THETA and BETA with NSYM 0 or 1 (and the stage's with its NSYM),
// GAMMA with prescribed velocities in IANAL 3 or more.
void check_integration(const runctl::STEPCT& st, const runctl::STAGEC& sg, std::int32_t NSYM, std::int32_t IANAL,
                       bool velocities);
// The variable time-step table: type-2 groups with their list, step lengths
// above 0.
void check_step_table(const runctl::TSTEPT& t);

}  // namespace solver::procedure
