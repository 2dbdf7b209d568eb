#pragma once
// Thin joints: a joint element whose material set prescribes a thickness
// gets the nodes of its second face moved towards their partners on the
// first face so that the joint becomes exactly that thick (pass 2).
#include <array>
#include <vector>

#include "preprocessor/mepro3d/deck.h"

namespace prep3d {

// The eight IELCON words of joint kind KS (1..6) in face order: the first
// face, then the second, word k+4 opposite word k.
const std::array<int, 8>& joint_face_words(int ks);

// Scale factor TJOINT / h for the second-face nodes N5..N8 of a joint, h the
// distance of the second face's centroid from the plane of N2, N3, N4; a
// node that already has a factor keeps it. Double precision from XD, YD, ZD
// when IOPTDB is non-zero, else single precision. Returns false, setting
// nothing, when the first face is degenerate or h is zero.
bool COMTHIC(const std::array<int, 8>& n, const WorkArrays& w, int ioptdb, float tjoint,
             std::vector<float>& thwork);

// A joint card of group 5.4 (pass 2) whose set has a positive thickness:
// partners of its second-face nodes and their factors. A joint without a
// distance between its faces is an input error.
void thin_joint_of(Pass& p, int nel, float tjoint);

// Move every second-face node towards its partner by its factor, in node
// order (a partner moved before keeps its moved position).
void move_thin_joint_nodes(Pass& p);

}  // namespace prep3d
