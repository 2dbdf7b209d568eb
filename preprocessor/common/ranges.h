// Sorting of the output lists and the range lists of the solution group.
#pragma once

#include <array>
#include <cstdint>

namespace prep {

inline constexpr int MAX_RANGES = 100;

// Ascending order in place; the work array ends holding the same values.
// Among equal values the one met last comes first, as the selection of the
// smallest value with "<=" gives. Any value is sorted, however large.
void SORTI(std::int32_t* ia, std::int32_t* iw, int n);
void SORTR(float* ra, float* rw, int n);

// Range tables: column i (entry i+1) holds a pair or a triple.
using PairTable = std::array<std::array<float, 2>, MAX_RANGES>;
using TripleTable = std::array<std::array<float, 3>, MAX_RANGES>;

// Read the count and the entries from unit 5; a count above 100 is an input
// error (stop 100).
void RRANGE(int& n, PairTable& r);
void RKRANG(int& n, TripleTable& r);
// Write the count "(I5)" and the entries to unit 6.
void WRANGE(int n, const PairTable& r);
void WKRANG(int n, const TripleTable& r);

}  // namespace prep
