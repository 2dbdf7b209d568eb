// Gruv3Di: the 3D solver (64-bit build, work arrays sized against the
// machine's memory).
#include <memory>
#include <utility>

#include "runtime/platform/platform.h"
#include "solver/core/procedure/continuum_passes.h"
#include "solver/core/procedure/solve.h"
#include "solver/core/procedure/structural_passes.h"
#include "solver/core/runctl/partition.h"
#include "solver/core/runctl/run_loop.h"

int main() {
  return platform::run_program("C:\\GRUV\\KV\\KVDATA\\GRUVMS.DAT", [] {
    auto s = std::make_unique<solver::runctl::Gruv3D>();
    // The solid, shell, truss and beam element passes are installed; a deck holding
    // an element kind without its pass is refused before the first cycle,
    // naming the element.
    solver::procedure::ElementPasses passes = solver::procedure::continuum_passes();
    solver::procedure::add_structural_passes(passes);
    const solver::runctl::Analysis analysis = solver::procedure::analysis(std::move(passes));
    solver::runctl::MAIN__(*s, analysis, [](solver::runctl::Gruv3D& g) { solver::runctl::DPSMA(g); });
  });
}
