// Load-history files LDIS.dat, LCNF.dat, LVEL.dat, LACC.dat and LIVL.dat:
// the load records of the checked deck regrouped by load history, in the
// card syntax of the user's input, with the user's node numbers.
#pragma once

#include <span>

#include "preprocessor/common/debug_trace.h"

namespace prep {

inline constexpr int MAX_LOAD_HISTORY = 100;

// n records: triples holds NODE, IDOF, LHNO per record (3 * n values), values
// one real per record. A history number above 100 is an input error (stop
// 100); records with a number below 1 belong to no history and are left out.
void LOAD_DIS(int n, std::span<const int> triples, std::span<const float> values);
// Concentrated forces; the PX family writes the card numbers of its own deck.
void LOAD_CNF(int n, std::span<const int> triples, std::span<const float> values,
              Family family = Family::TwoD);
void LOAD_VEL(int n, std::span<const int> triples, std::span<const float> values);
void LOAD_ACC(int n, std::span<const int> triples, std::span<const float> values);
// Initial velocities: pairs holds NODE, IDOF per record (2 * n values).
void LOAD_IVL(int n, std::span<const int> pairs, std::span<const float> values);

}  // namespace prep
