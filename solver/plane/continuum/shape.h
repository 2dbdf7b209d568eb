// Shape functions and point geometry of the 2D continuum elements:
// quadrilaterals of 4 to 8 nodes (corners plus any of the four mid-side
// nodes) and triangles of 3 to 6 nodes, with the two incompatible modes of a
// four-node quadrilateral.
//
// Natural coordinates: a quadrilateral has r, s in [-1, 1] with corners 1-4
// at (1, 1), (-1, 1), (-1, -1), (1, -1) and mid-side nodes 5-8 on the sides
// 1-2, 2-3, 3-4, 4-1; a triangle has the area coordinates r, s, 1 - r - s
// with corners 1-3 at (1, 0), (0, 1), (0, 0) and mid-side nodes 4-6 on the
// sides 1-2, 2-3, 3-1. MIDF holds the four mid-side flags (1 the node
// exists); MIDF(4) = -1 marks a triangle, whose flags 1-3 are its nodes 4-6.
// Functions are held corners first, then the existing mid-side nodes in
// ascending order without gaps (NNODE of them), then the NBUB modes.
//
// Per-point arrays (0-based point p, function k): DNDX[16 p + 2 k + d] the
// derivative by x (d 0) and y (d 1); HSHP[8 p + k] the value; DETJ, XBAR,
// YBAR, WIP one word per point. Shape values, strains and weights are
// single precision; local derivatives, the Jacobian and the derivative sums
// double. The routines read only their arguments.
#pragma once

#include <cstdint>

#include "solver/core/continuum/geometry.h"

namespace solver::plane::continuum {

using solver::continuum::ElementError;
using solver::continuum::ZeroJacobian;

inline constexpr int MAXPT = 16;  // points of the per-point arrays

// The per-point arrays of one element.
struct PlaneGeometry {
  float DNDX[2 * 8 * MAXPT];
  float HSHP[8 * MAXPT];
  float DETJ[MAXPT];
  float XBAR[MAXPT];
  float YBAR[MAXPT];
  float WIP[MAXPT];
};

inline bool is_triangle(const int* MIDF) { return MIDF[3] == -1; }
// 3 + flags 1-3 for a triangle, 4 + the four flags for a quadrilateral.
int node_count(const int* MIDF);

// Values H(k) and local derivatives P[2 k + i] (i 0 by r, 1 by s) of the
// functions at (r, s): SHAPE for both shapes (NBUB 2 on a four-node
// quadrilateral adds the modes 1 - r^2 and 1 - s^2 in positions 5 and 6;
// triangles ignore it), QUAD_SF for a quadrilateral without modes,
// TRIANGLE_SF for a triangle.
void SHAPE(float r, float s, float* H, double* P, int NNODE, const int* MIDF, int NBUB);
void QUAD_SF(float r, float s, float* H, double* P, const int* MIDF, int NNODE);
void TRIANGLE_SF(float r, float s, float* H, double* P, const int* MIDF, int NNODE);

// The per-point arrays at the INTR x INTS Gauss points of a quadrilateral
// (r outer, s inner) or the first INTR x INTS points of the four-point
// triangle rule, into points IPT0 + 1 onwards; NNODE out. The weight is the
// rule's weight times DETJ, times XBAR when ISTYP is 3, times XBAR^2 / 2
// when it is 4 (XBAR, YBAR interpolated by the nodal functions only).
// Returns the number of points. A stored |DETJ| of 1.0E-8 or less throws
// ZeroJacobian with "---- ERROR ZERO JACOBIAN FOR ELEMENT = " and NEL (I5);
// a negative determinant is used as it is, its weight negative. The element
// reader refuses a continuum element or thin layer whose determinant is
// negative at an integration point, or takes both signs over the points and
// corners (nodes clockwise or the element folded: check_plane_element), so
// the element passes meet none. A triangle with more than four
// points or more than MAXPT points in all is a caller error
// (std::invalid_argument).
int TWOD(const float* XL, const float* YL, const int* MIDF, int INTR, int INTS, std::int32_t NEL, float* DNDX,
         float* HSHP, float* DETJ, float* XBAR, float* YBAR, int& NNODE, float* WIP, int ISTYP, int IPT0, int NBUB);
int TWOD(const float* XL, const float* YL, const int* MIDF, int INTR, int INTS, std::int32_t NEL, PlaneGeometry& g,
         int& NNODE, int ISTYP, int IPT0, int NBUB);

// True when TWOD at the INTR x INTS points would find every |DETJ| above
// 1.0E-8 (a joint whose faces coincide has no area).
bool jacobian_defined(const float* XL, const float* YL, const int* MIDF, int INTR, int INTS);

// The same at the corners (4, or 3 for a triangle, whatever INTR and INTS
// are) into points IPT0 + 1 onwards, with the corner weights 1.0 (quad) or
// 0.1666667 (triangle). A corner with |DETJ| of 1.0E-25 or less is
// evaluated at (0, 0) instead (the centre of a quadrilateral collapsed
// there), weight kept; when that fails too, ZeroJacobian as in TWOD.
// Returns the number of corners.
int TWODN(const float* XL, const float* YL, const int* MIDF, int INTR, int INTS, std::int32_t NEL, float* DNDX,
          float* HSHP, float* DETJ, float* XBAR, float* YBAR, int& NNODE, float* WIP, int ISTYP, int IPT0, int NBUB);
int TWODN(const float* XL, const float* YL, const int* MIDF, int INTR, int INTS, std::int32_t NEL, PlaneGeometry& g,
          int& NNODE, int ISTYP, int IPT0, int NBUB);

}  // namespace solver::plane::continuum
