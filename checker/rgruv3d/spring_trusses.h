// Spring truss generation: a truss record with one negative end node number
// becomes a spring from its other end node to a generated fixed node, one
// spring length along the global axis that the negative number names
// (1 X, 2 Y, 3 Z). The lengths come from the optional file ..\Spring.inp.
#pragma once

#include <array>

#include "checker/rgruv3d/mesh_geometry.h"
#include "checker/rgruv3d/state.h"
#include "common/cards/spring_lengths.h"

namespace checker3d {

using cards::MAX_SPRING_MATNO;  // spring tables per material number 1..1000

// Spring lengths per material number (LENGTH[1..1000]) from ..\Spring.inp:
// 1.0 each without the file; else card "1" gives every length, card "2" the
// count of cards "3", each a material number and its length (0 taken as
// 1.0). The file is read through the comment-free copy TT506.TMP, which is
// deleted afterwards. A material number outside 1 to 1000 is refused.
void READSPRINGLENGTH(std::array<float, MAX_SPRING_MATNO + 1>& length);

// Generates the fixed node of the spring truss in row L (1-based) of the
// truss table, puts its number in place of the negative end and flags the
// truss material for the area scaling of card 7.4.2.
void SPRINGCOORDINATE(State& s, EmbGeo& g, int l);

// The spring scan of a pass over rows 1 to NTRUSS: iSpring and NSPRPASS,
// the spring lengths at the first spring truss, one node per spring truss.
void spring_generation(State& s, EmbGeo& g);

}  // namespace checker3d
