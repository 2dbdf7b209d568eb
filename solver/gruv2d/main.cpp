// Gruv2Di: the 2D solver (64-bit build, work arrays sized against the
// machine's memory).
#include <memory>

#include "runtime/platform/platform.h"
#include "solver/core/procedure/integration.h"
#include "solver/plane/runctl/partition.h"
#include "solver/plane/runctl/run_loop.h"

int main() {
  return platform::run_program("C:\\GRUV\\KV\\KVDATA\\GRUVMS.DAT", [] {
    using namespace solver::plane;
    auto s = std::make_unique<Gruv2D>();
    Analysis analysis;
    analysis.cnsts = [](Gruv2D& g, float dt) { solver::procedure::CNSTS(g.step, dt, g.intcon); };
    const input::MaterialEntry material{};
    MAIN__(*s, analysis, material, Partition{{}, [](Gruv2D& g) { DPSMA(g); }});
  });
}
