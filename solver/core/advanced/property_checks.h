// Checks of the PROPS words of a class-5 or class-6 material set, for the
// solver's material reader: the words the models take logarithms of, divide
// by or truncate into table bounds must lie in their ranges, so that no set
// can index past a table or produce an undefined stress.
#pragma once

#include <optional>

namespace solver::advanced {

// The first word of a set outside its range: `word` is the PROPS word
// (1-based), 0 for the state length NSTRES.
struct WordRefusal {
  int word;
  const char* name;
};

// PROPS is the set's column (word k at index k - 1); NSTRES the state words
// per integration point. Class 6 reads no WLIM word: the reader derives them.
std::optional<WordRefusal> class5_refusal(const float* PROPS, int NSTRES);
std::optional<WordRefusal> class6_refusal(const float* PROPS, int NSTRES);

// The reader's per-set check: on a refusal, ends the run through the solver's
// fatal path with a line naming the set and the word.
void check_class5_set(const float* PROPS, int MATNO, int NSTRES);
void check_class6_set(const float* PROPS, int MATNO, int NSTRES);

}  // namespace solver::advanced
