// Gruv2Di: the 2D solver (64-bit build, work arrays sized against the
// machine's memory).
#include <memory>

#include "runtime/platform/platform.h"
#include "solver/core/runctl/fatal.h"
#include "solver/plane/material/plane_material.h"
#include "solver/plane/material/plane_user_models.h"
#include "solver/plane/procedure/pass_table.h"
#include "solver/plane/runctl/partition.h"
#include "solver/plane/runctl/run_loop.h"

// The whole run is set up and carried out inside the lambda; what run_solver_program returns
// becomes the exit status.
int main() {
  return solver::runctl::run_solver_program([] {
    using namespace solver::plane;
    // The solver state lives on the heap and is released when the lambda returns or an exception
    // unwinds it.
    auto s = std::make_unique<Gruv2D>();
    const Analysis analysis = program_analysis();
    const input::MaterialEntry material{material::plane_class_built, material::plane_set_refusal,
                                        material::bind_user_class_bit64};
    MAIN__(*s, analysis, material, Partition{{}, [](Gruv2D& g) { DPSMA(g); }});
  });
}
