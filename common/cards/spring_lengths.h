// Spring lengths of the checkers' spring trusses, per truss material number
// 1 to 1000, from the optional file ..\Spring.inp.
#pragma once

#include <array>

namespace cards {

inline constexpr int MAX_SPRING_MATNO = 1000;
using SpringLengths = std::array<float, MAX_SPRING_MATNO + 1>;  // [1..1000]; [0] unused

// READSPRINGLENGTH: 1.0 each without the file; else card "1" gives every
// length, card "2" the count of cards "3", each a material number and its
// length (0 taken as 1.0). The file is read through its comment-free copy
// TT506.TMP (units 505 and 506), deleted afterwards. A material number
// outside 1 to 1000 is refused through the input-error block of card "3"
// with stop CODE.
void READSPRINGLENGTH(SpringLengths& length, int code);

}  // namespace cards
