// Rgruv2D: the 2D input checker. Any fatal end leaves status 1 in RGRUV.DAT.
#include <cstdio>
#include <cstring>

#include "checker/rgruv2d/run_flow.h"
#include "common/cards/checker_run.h"

namespace {

constexpr const char* kUsage =
    "Usage: Rgruv2D\n"
    "The 2D input checker. Run it without arguments in the job folder: it takes\n"
    "the header file named in TFNAME.TMP (or asked for on the console in run\n"
    "mode 1 of MANUAL.DAT), checks the mesh, main and post files it names and\n"
    "writes MESSAGE.TMP, KEYDIM.TMP and PLOTI.DAT; the end status goes to\n"
    "RGRUV.DAT (0 checked, 1 refused, with the message in MESSAGE.INP).\n"
    "  --help     this text\n"
    "  --version  the program's version\n";

}  // namespace

int main(int argc, char** argv) {
  // The options touch no file of the job or of the data folder.
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("Rgruv2D 2D input checker, input versions up to 6.6\n", stdout);
    return 0;
  }
  return cards::run_checker_program(checker2d::run_checker);
}
