// Nodal forces of one surface-traction record on one edge of a 2D element.
// An edge has 2 nodes, or 3 when the element has the side's mid-side node
// (NEDGE); X(1..3), Y(1..3) are its first, second and mid-side node. The
// forces are interleaved (x, y) pairs of the first, second and mid-side
// node. Single precision throughout.
#pragma once

#include "solver/plane/continuum/element.h"

namespace solver::plane::continuum {

// Adds the forces of the element's surface-traction records into its
// skeleton vector EV (x of node n at word n, y at word NNODE + n): every
// record from ITRAC1 (1-based, 0 none) to NUMEST that names the element,
// each on its side KP, with 3 edge nodes where the element has the side's
// mid-side node. Nothing for KS -1 or NUMEST 0. Throws ElementError when a
// loaded side has no length, or when KP is not a side of the element
// (outside 1 to 4, or side 4 of a triangle).
void ESTRS(float* EV, const float* TRAC, int NUMEST, int ITRAC1, const PlaneElement& el, const PlaneStep& st);

// Forces F(1..6) (zeroed first) of a record with load history KH (0 or
// less: constant), type KD (0 to 7; any other: none) and values A0, A1, A2;
// the load history factor at TNEW scales all of them. The mid-side node is
// put at the middle of the straight edge (X(3), Y(3) overwritten). Returns
// false, with F zero, when the edge has no length; the caller refuses the
// element.
bool ESURTR(float* X, float* Y, int KH, int KD, float A0, float A1, float A2, float* F, int NEDGE, int ISTYP,
            float TNEW, const HistoryFactor& history);

// The edge's rotation record R (c, s, L, -s, c) and local positions S (0, L,
// L/2) from its first two nodes; X(3), Y(3) become their midpoint. Returns
// false when the two nodes coincide.
bool LOCALCD(float* X, float* Y, float* R, float* S);
// Q(i) = A(1) + A(2) X(i) + A(3) Y(i) at the NEDGE nodes (Q zeroed first).
void NODALQ(const float* X, const float* Y, const float* A, float* Q, int NEDGE);
// The edge matrix M(i, j) = integral N_i N_j (radius factor of ISTYP) by
// the two-point Gauss rule (3 x 3 by columns, zeroed first), from the local
// positions S and the node radii X.
void ENNMX(const float* S, float* M, const float* X, int NEDGE, int ISTYP);
// F(j) = FAC sum_i M(i, j) Q(i) at the NEDGE nodes (F zeroed first).
void FORCEMX(const float* M, const float* Q, float* F, float FAC, int NEDGE);
// Edge-local pairs (along the edge, along its left normal) of V to global
// (x, y) pairs in place: x = c e - s n, y = s e + c n.
void FLGTRANS(float* V, const float* R, int NEDGE);

}  // namespace solver::plane::continuum
