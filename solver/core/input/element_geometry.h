// Small geometry helpers of the element reader: body-force elevation
// factors, the natural position of an embedded truss end inside its parent,
// and the side and mid-side positions of quadrilateral sides.
#pragma once

#include <array>
#include <cstdint>

#include "solver/core/runctl/blocks.h"

namespace solver::input {

// Elevation factor of one gravity component at elevation y (EFAC: below y1,
// at y1, at y2, above y2, y1, y2).
float elevation_factor(const std::array<float, 6>& f, float y);
void GET_YFRX(const runctl::LOADBC& l, float y, float& fac);
void GET_YFRY(const runctl::LOADBC& l, float y, float& fac);
void GET_YFRZ(const runctl::LOADBC& l, float y, float& fac);

// Shape-function values (20, slot order) of the parent element with nodes
// `nodes` (20 slots, 0 empty) at the point (px, py, pz). `mid` selects 20
// node slots (else 8). Ten Newton steps on the natural coordinates; the end
// must converge and lie inside the parent, otherwise the run ends naming
// the parent.
void FIND_NCOORD(const float* X, const float* Y, const float* Z, int parent, const std::int32_t nodes[20],
                 float px, float py, float pz, bool mid, float sf[20]);

// ASKNX: position of side n's mid-side node after the four corners.
int ASKNX(const std::int32_t* flags, int n);
// BSKEW: corner positions, mid-side position and direction cosines of side n.
void BSKEW(int n, float x1, float y1, float x2, float y2, int& c1, int& c2, int& mid, const std::int32_t* flags,
           float& c, float& s);

}  // namespace solver::input
