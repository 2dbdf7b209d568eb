// Rgruv3D: the 3D input checker. Any fatal end leaves status 1 in RGRUV.DAT.
#include "checker/rgruv3d/run_flow.h"
#include "common/cards/checker_run.h"
#include "runtime/platform/platform.h"

namespace {
// Passed whole to answer_options. Adjacent literals join into one string, so each line needs its
// own \n, and the doubled backslash prints as one.
constexpr const char* kUsage =
    "Usage: Rgruv3D [--help | --version]\n"
    "Checks the input of a 3D analysis. Run it in the job folder, which holds\n"
    "TFNAME.TMP naming the header file (e.g. ..\\BLOCK.INP); the header names the\n"
    "mesh, main and post files. The fixed data folder is $GRUV_ROOT/KV/KVDATA\n"
    "(MANUAL.DAT gives the run mode; GRUV_ROOT defaults to $HOME/gruv).\n"
    "Writes MESSAGE.TMP and KEYDIM.TMP for Mepro3Di, PLOTI.DAT, and the status\n"
    "RGRUV.DAT in the data folder: 0 when the input is accepted, 1 otherwise\n"
    "(the error is in MESSAGE.TMP and, in run mode 0, MESSAGE.INP).\n";
}  // namespace

int main(int argc, char** argv) {
  // An answered option ends the program here with the status it yields, before the checker is
  // started.
  if (auto answered = platform::answer_options(argc, argv, "Rgruv3D", kUsage)) return *answered;
  // run_checker is handed over uncalled; run_checker_program decides the exit status.
  return cards::run_checker_program(checker3d::run_checker);
}
