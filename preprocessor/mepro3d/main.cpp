// Mepro3Di: the 3D pre-processor. Any fatal end leaves status 1 in MEPRO.DAT.
#include "common/handoff/handoff.h"
#include "preprocessor/mepro3d/mepro.h"
#include "runtime/platform/platform.h"

namespace {
// The place of the status file is described here and set in main, so a change to one needs the
// other.
constexpr const char* kUsage =
    "Usage: Mepro3Di [--help | --version]\n"
    "Turns the checked input of a 3D analysis into the solver input. Run it in\n"
    "the job folder after Rgruv3D: it reads KEYDIM.TMP and MESSAGE.TMP there and\n"
    "the set-up file Mepro/Mepro_3D.dat of the fixed data folder\n"
    "$GRUV_ROOT/KV/KVDATA (GRUV_ROOT defaults to $HOME/gruv).\n"
    "Writes GV3DIP.DAT (the solver input) and its side files, and the status\n"
    "MEPRO.DAT in the data folder: 0 on success, 1 otherwise.\n";
}  // namespace

// An option that is answered returns its exit code before run_program is reached, so no analysis
// input is processed for it.
int main(int argc, char** argv) {
  if (auto answered = platform::answer_options(argc, argv, "Mepro3Di", kUsage)) return *answered;
  return handoff::run_program("C:\\GRUV\\KV\\KVDATA\\MEPRO.DAT", [] { prep3d::run_mepro3d(); });
}
