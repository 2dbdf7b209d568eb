// The beam and truss records of the 2D element reader and their helpers:
// NEWCD (length and direction of a line element), FIND_NCOORD (host shape
// values at an embedded truss end) and TRUSS_NDAT (equation words of an
// embedded or slipping truss).
#pragma once

#include <array>
#include <cstdint>

#include "solver/core/input/skyline_profile.h"
#include "solver/plane/runctl/blocks.h"

namespace solver::plane::input {

// Length and direction cosine and sine from node i to node j (1-based in X,
// Y), and the coordinates of node i.
void NEWCD(const float* X, const float* Y, int i, int j, float& len, float& c, float& s, float& xi, float& yi);

// Shape values of the host element (8 node slots: corners 1-4, node 4 0 for a
// triangle, mid-side nodes of sides 1-4 in slots 5-8, 0 where absent) at
// (px, py), by host slot (0 for an empty slot). Ten Newton steps on the
// natural coordinates; |det J| <= 1.0E-8 ends the run (" ERROR, ZERO
// JACOBIAN FOR ELEMENT = "); so does a point not reached in the ten steps or
// outside the host.
void FIND_NCOORD(const float* X, const float* Y, int host, const std::int32_t nodes[8], float px, float py,
                 float sf[8]);

// Equation words 4-39 of the truss record in `rec` from the node codes.
void TRUSS_NDAT(Gruv2D& s, std::int32_t* rec);

// The beams and trusses of EDATA: records to F3.TMP, element types, damping
// ratios and the profile (a truss's hosts must be active continuum elements,
// whose type codes EDATA has set).
void read_beams(Gruv2D& s, solver::input::Profile& prof);
void read_trusses(Gruv2D& s, solver::input::Profile& prof);

}  // namespace solver::plane::input
