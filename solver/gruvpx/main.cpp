// GruvPXx, GruvPXL, GruvPXw: the PX solver; the builds differ only in the
// size of the double-precision work array (GRUVPX_DDIM). GruvPXt, a test
// build with a small one, lets the end-to-end tests reach the out-of-core
// storage with small models.
#include <memory>

#include "runtime/platform/platform.h"
#include "solver/core/runctl/fatal.h"
#include "solver/px/procedure/element_passes.h"
#include "solver/px/output/result_print.h"
#include "solver/px/runctl/run.h"
#include "solver/px/procedure/solve.h"

namespace {
constexpr const char* kUsage =
    "Usage: " GRUVPX_NAME " [--help | --version]\n"
    "The PX solver. Run it in the job folder after MeproPXi: it reads GVPXIP.DAT\n"
    "there and DEBUG/Gruv_PX.dat and PROGRAM.DAT of the fixed data folder\n"
    "$GRUV_ROOT/KV/KVDATA (GRUV_ROOT defaults to $HOME/gruv). Writes ERROR.TMP,\n"
    "MESSAGE.INP and the element scratch files in the job folder, the result\n"
    "files in its parent folder, TITLE.DAT and the status GRUVMS.DAT in the data\n"
    "folder: 0 on success, 1 otherwise.\n";
}  // namespace

int main(int argc, char** argv) {
  if (auto answered = platform::answer_options(argc, argv, GRUVPX_NAME, kUsage)) return *answered;
  return solver::runctl::run_solver_program([] {
    auto s = std::make_unique<solver::px::GruvPX>();
    solver::px::Sizes sizes;
    sizes.DDIM = GRUVPX_DDIM;
    solver::px::run(*s, sizes, solver::px::analysis(solver::px::result_printers()), solver::px::element_passes());
  });
}
