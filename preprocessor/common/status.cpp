/*
 * Ends a run on bad input: message lines on unit 6, their hand-off to the front end, then label
 * and status files, and last the stop.
 */
#include "preprocessor/common/status.h"

#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace prep {

void WRITE_LABEL(int iunit, int isel, int ival) {
  handoff::write_status(iunit, isel == 1 ? MEPRO_L1_DAT : MEPRO_L2_DAT, ival);
}

void END_PROG(int istu, int icode) {
  if (icode == 1) {
    WRITE_LABEL(U_LABEL, 1, 1);
    WRITE_LABEL(U_LABEL, 2, 1);
  }
  handoff::write_status(istu, MEPRO_DAT, icode);
}

void fail_input(int nlines, int code) {
  handoff::DODIALOG2(U_SOLVER, nlines);
  END_PROG(U_STATUS, 1);
  platform::stop(code);
}

void input_error(int code, std::initializer_list<std::string_view> lines, std::string_view banner) {
  fio::lwrite(U_SOLVER, banner.empty() ? BANNER : banner);
  for (std::string_view l : lines) fio::lwrite(U_SOLVER, l);
  // The banner counts too: two message lines hand over 3.
  fail_input(static_cast<int>(lines.size()) + 1, code);
}

}  // namespace prep
