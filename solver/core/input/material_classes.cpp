#include "solver/core/input/material_classes.h"

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"

namespace solver::input {

bool material_class_available(int c) {
  // Class 21 needs the sand model's constants routine, which is not built.
  return (c >= 1 && c <= 7) || (c >= 11 && c <= 18);
}

void complete_sand_set(float*) {
  runctl::fatal(fio::iwrite("(' Material Model No = ',I5,' is not available')", 21), false);
}

}  // namespace solver::input
