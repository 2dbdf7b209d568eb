// Gruv3Di: the 3D solver (64-bit build, work arrays sized against the
// machine's memory).
#include <memory>

#include "runtime/platform/platform.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/procedure/pass_table.h"
#include "solver/core/runctl/partition.h"
#include "solver/core/runctl/run_loop.h"

int main() {
  return solver::runctl::run_solver_program([] {
    auto s = std::make_unique<solver::runctl::Gruv3D>();
    const solver::runctl::Analysis analysis = solver::procedure::program_analysis();
    solver::runctl::MAIN__(*s, analysis, [](solver::runctl::Gruv3D& g) { solver::runctl::DPSMA(g); });
  });
}
