#include "preprocessor/common/status.h"

#include "checker/common/cards.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace prep {

namespace {
void write_one(int unit, std::string_view file, int value) {
  fio::open(unit, file, fio::Status::Unknown);
  fio::lwrite(unit, value);
  fio::close(unit);
}
}  // namespace

void WRITE_LABEL(int iunit, int isel, int ival) {
  write_one(iunit, isel == 1 ? MEPRO_L1_DAT : MEPRO_L2_DAT, ival);
}

void END_PROG(int istu, int icode) {
  if (icode == 1) {
    WRITE_LABEL(U_LABEL, 1, 1);
    WRITE_LABEL(U_LABEL, 2, 1);
  }
  write_one(istu, MEPRO_DAT, icode);
}

void fail_input(int nlines, int code) {
  checker::DODIALOG2(U_SOLVER, nlines);
  END_PROG(U_STATUS, 1);
  platform::stop(code);
}

}  // namespace prep
