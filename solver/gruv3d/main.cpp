// Gruv3Di: the 3D solver (64-bit build, work arrays sized against the
// machine's memory).
#include <memory>

#include "runtime/platform/platform.h"
#include "solver/core/procedure/continuum_passes.h"
#include "solver/core/procedure/solve.h"
#include "solver/core/runctl/partition.h"
#include "solver/core/runctl/run_loop.h"

int main() {
  return platform::run_program("C:\\GRUV\\KV\\KVDATA\\GRUVMS.DAT", [] {
    auto s = std::make_unique<solver::runctl::Gruv3D>();
    // The solid element passes are installed; a deck holding an element kind
    // without its pass is refused before the first cycle, naming the element.
    const solver::runctl::Analysis analysis = solver::procedure::analysis(solver::procedure::continuum_passes());
    solver::runctl::MAIN__(*s, analysis, [](solver::runctl::Gruv3D& g) { solver::runctl::DPSMA(g); });
  });
}
