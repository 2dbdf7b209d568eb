// What the material reader asks of the material models: which classes have
// a routine (READMP refuses a set of any other class), the checks of a
// set's words and the completion of a sand set.
#pragma once

#include <cstdint>

namespace solver::input {

// True for a MODEL_CLASS of the solver's list (1 to 7, 11 to 18, 21).
bool solver_material_class(int model_class);
// True for a MODEL_CLASS whose material routine is built.
bool material_class_available(int model_class);

// Completes the constants of a sand liquefaction set (class 21) in its PROPS
// column and checks them (a set that cannot be used ends the run).
void complete_sand_set(float* column, std::int32_t matno, std::int32_t nstres, std::int32_t min_words);

// A full set's words that its model cannot use (classes 1, 2, 3, 4, 12): the
// message, or null.
const char* unusable_set(const float* column);

// The word checks of a class-5 or class-6 set (NSTRES state words per
// point): a refused set ends the run naming the set and the word.
void check_advanced_set(const float* column, std::int32_t matno, std::int32_t nstres);

}  // namespace solver::input
