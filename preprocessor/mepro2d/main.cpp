// Mepro2Di: the 2D pre-processor. Any fatal end leaves status 1 in MEPRO.DAT.
#include "common/handoff/handoff.h"
#include "preprocessor/mepro2d/mepro.h"
#include "runtime/platform/platform.h"

namespace {
// Entry point of the 2D pre-processor: command-line options are dealt with first, and only a run
// that they do not settle reaches the two-pass driver, inside a wrapper that is given the path of
// the status file.
constexpr const char* kUsage =
    "Usage: Mepro2Di [--help | --version]\n"
    "Turns the checked input of a 2D analysis into the solver input. Run it in\n"
    "the job folder after Rgruv2D: it reads KEYDIM.TMP and MESSAGE.TMP there and\n"
    "the set-up file Mepro/Mepro_2D.dat of the fixed data folder\n"
    "$GRUV_ROOT/KV/KVDATA (GRUV_ROOT defaults to $HOME/gruv).\n"
    "Writes GV2DIP.DAT (the solver input) and its side files, and the status\n"
    "MEPRO.DAT in the data folder: 0 on success, 1 on an error, 2 after a\n"
    "mesh-only run.\n";
}  // namespace

int main(int argc, char** argv) {
  // An answered option returns here with its own exit code, before run_program is entered.
  if (auto answered = platform::answer_options(argc, argv, "Mepro2Di", kUsage)) return *answered;
  return handoff::run_program("C:\\GRUV\\KV\\KVDATA\\MEPRO.DAT", [] { prep2d::run_mepro2d(); });
}
