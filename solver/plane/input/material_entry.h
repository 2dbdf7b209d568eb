// What the material reader asks of the 2D material entry: which classes it
// computes, the check of a set's words, and the binding of a user class's
// plug-in. The program's main fills it with the entry it links; a null
// member answers "no class is built", "no refusal", "nothing to bind".
#pragma once

#include <cstdint>
#include <string>

namespace solver::plane::input {

struct MaterialEntry {
  // True when the entry has a routine for MODEL_CLASS cls.
  bool (*class_built)(int cls) = nullptr;
  // The lines that say why a full set (its PROPS column, words 1 to NPROPL
  // at column[0..]; set matno, NSTRES state words a point) cannot be used,
  // or an empty string; the reader puts the file and the set before them
  // and a blank before the first line.
  std::string (*set_refusal)(const float* column, std::int32_t matno, std::int32_t nstres) = nullptr;
  // Binds the library of user class cls (14 to 18) for the build; a missing
  // library or entry ends the run through the fatal path.
  void (*bind_user_class)(int cls) = nullptr;
};

}  // namespace solver::plane::input
