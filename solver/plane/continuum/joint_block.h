// The joint work block JNTBLK of a 2D joint element and the frame of a thin
// layer: what a joint's or a layer's stiffness routine leaves for the joint
// law and for the residual routines of the same element (ElementWork holds
// one of each; the passes run an element's routines one after the other).
#pragma once

#include <cstdint>

namespace solver::plane::continuum {

// Joint forms: JFORM 0 the line interface J, 1 the end struts PJ (axial and
// transverse), 2 the axial end struts CJ.
inline constexpr int FORM_J = 0, FORM_PJ = 1, FORM_CJ = 2;

struct JointBlock {
  int JFORM = FORM_J;
  float T = 0;                  // joint thickness, PROPS word 34
  // Form PJ: the end weights W1, W2 (without t) and the strain rows, B1 the
  // transverse and B2 the axial rows (2 x 8 each by columns, row 1 end 1,
  // the strut of local nodes 2-3; row 2 end 2, the strut 1-4), B1 in words
  // 1-16 and B2 in 17-32; the end matrices D1, D2 (2 x 2 by columns, index
  // 1 transverse, 2 axial) and the end stress pairs (transverse, axial) of
  // both ends during the law.
  float W[2] = {};
  float B[32] = {};
  float D1[4] = {}, D2[4] = {};
  float Q[4] = {};
  // Sub-stepping limits of the joint law: PROPS words 3 and 4 (truncated).
  float DSRNMAX = 0;
  std::int32_t NSCMAX = 0;
};

// The frame of a thin layer (TCTRANS): ROT = (c, s, L, -s, c) of the side
// whose direction is the local x axis, the nodes' local coordinates and the
// lists between element order and node-pair order (IPO(a) = 2a - 1, IPO(n
// + a) = 2a; IPM their inverse; 1-based).
struct LayerFrame {
  float ROT[5] = {};
  float XLOC[8] = {}, YLOC[8] = {};
  int IPO[16] = {}, IPM[16] = {};
};

}  // namespace solver::plane::continuum
