// Gruv3Dx, Gruv3Dw, Gruv3DL: the 32-bit builds of the 3D solver. The work
// arrays are checked against the build's in-core limit (GRUV_ITOTMB) instead
// of the machine's memory; user material plug-ins are not available. The
// analysis is Gruv3Di's.
#include <memory>

#include "runtime/platform/platform.h"
#include "solver/core/runctl/fatal.h"
#include "solver/build32/dpsma32.h"
#include "solver/core/procedure/pass_table.h"
#include "solver/core/runctl/run_loop.h"

int main() {
  return solver::runctl::run_solver_program([] {
    auto s = std::make_unique<solver::runctl::Gruv3D>();
    s->eq.ITOTMB = GRUV_ITOTMB;
    s->PLUGINS = false;
    const solver::runctl::Analysis analysis = solver::procedure::program_analysis();
    solver::runctl::MAIN__(*s, analysis, [](solver::runctl::Gruv3D& g) { solver::build32::DPSMA(g); });
  });
}
