// Gruv2Dx, Gruv2Dw, Gruv2DL: the 32-bit builds of the 2D solver. The work
// arrays are checked against the build's in-core limit (GRUV_ITOTMB) instead
// of the machine's memory; the element reader prints its bandwidth line of
// these builds. The analysis is Gruv2Di's.
#include <memory>

#include "runtime/platform/platform.h"
#include "solver/core/runctl/fatal.h"
#include "solver/build32/plane_dpsma32.h"
#include "solver/plane/material/plane_material.h"
#include "solver/plane/material/plane_user_models.h"
#include "solver/plane/procedure/pass_table.h"
#include "solver/plane/runctl/run_loop.h"

int main() {
  return solver::runctl::run_solver_program([] {
    using namespace solver::plane;
    auto s = std::make_unique<Gruv2D>();
    s->eq.ITOTMB = GRUV_ITOTMB;
    s->BUILD32 = true;
    const Analysis analysis = program_analysis();
    const input::MaterialEntry material{material::plane_class_built, material::plane_set_refusal,
                                        material::bind_user_class_bit32};
    MAIN__(*s, analysis, material,
           Partition{[](Gruv2D& g) { solver::build32::check_static_slices(g); },
                     [](Gruv2D& g) { solver::build32::DPSMA(g); }});
  });
}
