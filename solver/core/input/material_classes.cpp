/*
 * Sorts material classes by number and routes a set's PROPS column to the checks of its model.
 * READMP asks about the class before it reads the model records, then calls unusable_set and
 * check_advanced_set on the filled column. unusable_set only returns a text, which the caller must
 * report.
 */
#include "solver/core/input/material_classes.h"

#include "solver/core/advanced/property_checks.h"
#include "solver/core/material/material.h"
#include "solver/core/material/set_checks.h"
#include "solver/core/sand/sand_model.h"

namespace solver::input {

bool solver_material_class(int c) { return (c >= 1 && c <= 7) || (c >= 11 && c <= 18) || c == 21; }

// Class 13 is the shell section, which the shell pass integrates itself.
bool material_class_available(int c) { return material::material_class_built(c) || c == 13; }

void complete_sand_set(float* column, std::int32_t matno, std::int32_t nstres, std::int32_t min_words) {
  // Completion comes first, so the check sees the column as SAND_SAVEMATERIAL leaves it.
  sand::SAND_SAVEMATERIAL(column);
  sand::SAND_CHECKMATERIAL(column, matno, nstres, min_words);
}

const char* unusable_set(const float* column) {
  const int cls = material::material_class(column);
  if (cls == 1 && !material::elastic_moduli_valid(column)) return "THE BULK AND SHEAR MODULI MUST BE POSITIVE";
  // A class with no registered check yields null here, and the set is accepted.
  if (const material::SetRefusal check = material::set_refusal_check(cls)) return check(column);
  return nullptr;
}

void check_advanced_set(const float* column, std::int32_t matno, std::int32_t nstres) {
  const int cls = material::material_class(column);
  if (cls == 5) advanced::check_class5_set(column, matno, nstres);
  if (cls == 6) advanced::check_class6_set(column, matno, nstres);
}

}  // namespace solver::input
