// MeproPXi: the PX pre-processor. Any fatal end leaves status 1 in MEPRO.DAT.
#include "common/handoff/handoff.h"
#include "preprocessor/mepropx/mepro.h"
#include "runtime/platform/platform.h"

namespace {
// Runs the PX pre-processor as a console program: command-line options are handled first, then the
// whole run is handed as a callback to handoff::run_program together with the path of the status
// file.
constexpr const char* kUsage =
    "Usage: MeproPXi [--help | --version]\n"
    "Turns the checked input of a PX analysis into the PX solver input. Run it\n"
    "in the job folder after RgruvPX: it reads KEYDIM.TMP and MESSAGE.TMP there\n"
    "and the set-up file Mepro/Mepro_PX.dat and PROGRAM.DAT of the fixed data\n"
    "folder $GRUV_ROOT/KV/KVDATA (GRUV_ROOT defaults to $HOME/gruv).\n"
    "Writes GVPXIP.DAT (the solver input) with ELTYPE.DAT, ELSUR.DAT, ACDAC.DAT,\n"
    "TimeList.Dat, LCNF.dat, INDEX.DAT, MidNode.dat and PLTXYI.DAT, and the\n"
    "status MEPRO.DAT in the data folder: 0 on success, 1 otherwise.\n";
}  // namespace

int main(int argc, char** argv) {
  // An answered option supplies the exit code and ends the program here, before run_program is
  // entered.
  if (auto answered = platform::answer_options(argc, argv, "MeproPXi", kUsage)) return *answered;
  return handoff::run_program("C:\\GRUV\\KV\\KVDATA\\MEPRO.DAT", [] { preppx::run_mepropx(); });
}
