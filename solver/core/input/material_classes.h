// Which material classes the solver can compute: READMP refuses a set of
// any other class.
#pragma once

namespace solver::input {

// True for a MODEL_CLASS whose material routine is built.
bool material_class_available(int model_class);

// Completes the constants of a sand liquefaction set (class 21) in its PROPS
// column.
void complete_sand_set(float* column);

}  // namespace solver::input
