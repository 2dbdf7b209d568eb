// The list routines of the boundary-line and boundary-plane search of the
// checkers' transmitting boundaries: the (element, side) pairs of one line
// or plane are collected (ELVIS) and appended, ordered, after the user's
// own entries (LCARD5). The 2D checker's elements have sides 1 to 4, the
// 3D checker's faces 1 to 6.
#pragma once

#include <cstdint>
#include <vector>

namespace cards {

// An (element, side) entry of a boundary list: continuum element number and
// its side (2D) or face (3D) number.
struct SidePair {
  int nel = 0, face = 0;
  bool operator==(const SidePair&) const = default;
};

// One side found on a line or plane: element, side number, the element's
// shape code (kind), and a fourth word (the number of its corner nodes).
struct SideRecord {
  int nel = 0, face = 0, kind = 0, count = 0;
};

// Appends (element, side) of every record in order whose shape code is at
// most MAX_KIND and, when FLAG is given, whose element was read (flag 1,
// indexed by element number).
void ELVIS(const std::vector<SideRecord>& recs, const std::vector<std::int8_t>* flag, int max_kind,
           std::vector<SidePair>& pairs);

// Keeps the first N0 entries of OUT and appends the pairs whose element
// number lies in 1..MAXEL and whose side lies in 1..NSIDES, ordered by
// element and side number (equal pairs keep their order). Returns the new
// count, N0 plus the pairs appended.
int LCARD5(std::vector<SidePair> pairs, int n0, std::vector<SidePair>& out, int maxel, int nsides);

}  // namespace cards
