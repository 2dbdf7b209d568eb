// RgruvPX: the PX input checker. Any fatal end leaves status 1 in RGRUV.DAT.
#include "checker/rgruvpx/run_flow.h"
#include "common/cards/checker_run.h"
#include "runtime/platform/platform.h"

namespace {
// Only printed text: no path or product code named here steers the check, so a change to those
// rules has to be repeated by hand.
constexpr const char* kUsage =
    "Usage: RgruvPX [--help | --version]\n"
    "Checks the input of a PX analysis. Run it in the job folder. PROGRAM.DAT in\n"
    "the fixed data folder $GRUV_ROOT/KV/KVDATA gives the product code: with 1,\n"
    "TFNAME.TMP in the job folder names the header file (e.g. ..\\FRAME.INP), or\n"
    "the console asks for it in run mode 1 of MANUAL.DAT; with 7 the header is\n"
    "..\\LUMO.INP, with 8 ..\\LUMOPLUS.INP. The header names the mesh, main and\n"
    "post files. Writes MESSAGE.TMP and KEYDIM.TMP for MeproPXi, PLOTI.DAT, and\n"
    "the status RGRUV.DAT in the data folder: 0 when the input is accepted, 1\n"
    "otherwise (the error is in MESSAGE.TMP and, in run mode 0, MESSAGE.INP).\n";
}  // namespace

int main(int argc, char** argv) {
  // A result that holds a value ends the program with that value as exit status, before the
  // checker starts; an empty one lets the run go on.
  if (auto answered = platform::answer_options(argc, argv, "RgruvPX", kUsage)) return *answered;
  // The run flow is passed uncalled, so the shared wrapper starts it.
  return cards::run_checker_program(checkerpx::run_checker);
}
