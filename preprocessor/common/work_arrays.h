// Data the pre-processor's main program and driver own and the shared
// routines read: the dimension block PRECNT and the allocatable work arrays.
#pragma once

#include <cstdint>
#include <vector>

namespace prep {

// Pre-processor dimension block PRECNT (one per program run).
struct Precnt {
  int idmal = 0;                          // 0: COMPBW releases the main work arrays
  std::int64_t mtotl = 10'000'000'000LL;  // table limit in words (200,000,000 in 32-bit builds)
  int midside = 0;                        // mid-side node switch (card 2.1 value 4)
  int parent = 0;                         // 1 when a truss names a parent element
  int nodfree = 0;                        // nodes taking part in the renumbering (set by SETUP)
  int stage = 16;                         // checkpoint stage of the bandwidth step: 16, or 9 (PX)
  bool px_setup = false;                  // PX layout: SETUP's console lines without the blank line after
                                          // NSUR, and OPTNUM leaves the label files alone
};
Precnt& precnt();

// Checkpoint number stage.hh of the bandwidth step (hh = hundredths), as the
// same float the control card's pass limit reads for that text.
inline float checkpoint(int hundredths) {
  return static_cast<float>(precnt().stage * 100 + hundredths) / 100.0f;
}

// The allocatable work arrays of the pre-processor (module ALLOCATABLE_A):
// the main program sizes them from the KEYDIM.TMP counts; COMPBW releases
// them for its own tables when IDMAL is 0 and the main program allocates
// them again before the driver's second pass.
struct AllocatableA {
  std::vector<std::int8_t> bcode;   // node boundary-code bytes, 7 per node
  std::vector<std::int32_t> work;   // main integer work array
  std::vector<std::int32_t> eltab;  // element table, 13 words per element
};
AllocatableA& allocatable_a();

// A work array grown to at least N entries, the new ones FILL (the arrays
// grow to the highest number a deck uses).
template <class T>
void grow(std::vector<T>& v, std::size_t n, T fill) {
  if (v.size() < n) v.resize(n, fill);
}

}  // namespace prep
