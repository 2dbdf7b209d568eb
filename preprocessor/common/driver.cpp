/*
 * Opens the units of pass 1, ends that pass and runs the write phase, with the family's own work
 * passed in as callbacks. The numbered checkpoints mark the fixed order of the steps. write_phase
 * finishes through end_run, so its caller needs no separate call to it.
 */
#include "preprocessor/common/driver.h"

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/units.h"
#include "runtime/fio/fio.h"

namespace prep {

using mepro_units::U_CHANGES;
using mepro_units::U_ELTYPE;
using mepro_units::U_HIST_ACC;
using mepro_units::U_HIST_CNF;
using mepro_units::U_HIST_DIS;
using mepro_units::U_HIST_VEL;
using mepro_units::U_MIDNODE;
using mepro_units::U_SS;

void open_driver_units(std::string_view solver_file) {
  fio::open(U_ELTYPE, "ELTYPE.DAT", fio::Status::Unknown);
  fio::open(U_DECK, "MESSAGE.TMP", fio::Status::Old);
  fio::open(U_SOLVER, solver_file, fio::Status::Unknown);
  fio::open(U_INDEX, "INDEX.DAT", fio::Status::Unknown);
  fio::open(U_BW, "BW.TMP", fio::Status::Unknown, fio::Form::Unformatted, fio::Access::Direct, 800);
}

void open_scratch_units(int ss_recl) {
  fio::open(U_MATERIAL, "", fio::Status::Scratch);
  fio::open(U_SS, "SS.TMP", fio::Status::Unknown, fio::Form::Unformatted, fio::Access::Direct, ss_recl);
  for (int u : {U_HIST_DIS, U_HIST_CNF, U_HIST_VEL, U_HIST_ACC}) fio::open(u, "", fio::Status::Scratch);
  fio::open(U_CHANGES, "", fio::Status::Scratch);
}

void reset_side_file(const char* name) {
  // U_MIDNODE serves whatever name is given and is closed again at once, so several files can be
  // reset in turn.
  fio::open(U_MIDNODE, name, fio::Status::Unknown);
  fio::lwrite(U_MIDNODE, 0);
  fio::close(U_MIDNODE);
}

void end_pass_one(bool quad, const std::function<void()>& index, const std::function<void()>& renumber,
                  int& renumber_flag) {
  WDEBUG(15.0f, 1);
  if (quad) fio::open(U_TAPE91, "TAPE91.TMP", fio::Status::Unknown);
  index();
  WDEBUG(16.0f, 1);
  renumber();
  // TAPE91.TMP stays open across both callbacks and is closed only after the second.
  if (quad) fio::close(U_TAPE91);
  // Cleared after renumber() has been called, so the switch acts on later users of the flag.
  if (predbg().renumber == 1) renumber_flag = 0;
  fio::rewind(U_DECK);
  WDEBUG(17.0f, 1);
}

void write_phase(const WritePhase& t) {
  WDEBUG(26.0f, 1);
  WDEBUG(27.0f, 1);
  // mesh(0) has to end the run itself: if it returned, the steps below would write the full set of
  // files.
  if (t.mesh_only) t.mesh(0);  // ends here
  WDEBUG(28.0f, 1);
  if (t.joints) t.move_joint_nodes();
  WDEBUG(29.0f, 1);
  t.mesh(1);
  t.solver_input();
  t.plot_file();
  WDEBUG(49.0f, 1);
  t.plot_requests();
  WDEBUG(50.0f, 1);
  end_run();
}

void end_run() {
  close_debug();
  fio::lwrite(fio::CONSOLE, "END OF MEPRO");
  END_PROG(U_STATUS, 0);
}

}  // namespace prep
