// The dashpot matrix of a transmitting side of a 2D element: the side's
// rotation record, the lumped side matrix with its local dashpot and fluid
// blocks, their rotation into global axes and their addition into an
// element matrix. ELTBS of the continuum elements calls them for each side.
//
// Rotation record R (5 REAL words) of a side from P1 to P2 of length L:
// c = dx / L, s = dy / L, L, -s, c; the local axes are x' along P1 to P2
// and y' normal to it (global = R local with R = [[c, -s], [s, c]]).
// Side matrices are 2N x 2N (N = 2 or 3 side nodes: end, end, mid-side),
// leading dimension 6, by columns, in interleaved order (x' and y' of node 1,
// then of node 2, ...).
#pragma once

#include <cstdint>

namespace solver::plane {

// R and the local node positions E = (0, L, L/2) of the side with end
// points X(1..2), Y(1..2). Returns false, with R and E zero, when the end
// points coincide; the caller refuses the element.
bool SCTRANS(const float* X, const float* Y, float* R, float* E);

// The consistent side matrix M (3 x 3 by columns, leading dimension 3) of
// integrals N_i N_j g along the side, over the two-point Gauss rule, from
// the local node positions E and the node radii RAD (g the radius factor of
// SHAPEFUN). ENNMX of the surface tractions is this matrix.
void edge_matrix(const float* E, const float* RAD, float* M, int NEDGE, int ISTYP);

// The side matrix lumped by row sums m_i, then CB(2i-1, 2i-1) = A B m_i and
// CB(2i, 2i) = A C m_i (with density, shear- and compression-wave speeds:
// the tangential and normal dashpots), MN1(2i, 2i) = MN2(2i, 2i) = m_i;
// every other word of the three 6 x 6 matrices 0. NEDGE is the side's node
// count (3 when the element has the side's mid-side node). Returns A C.
float TBMATX(const float* E, const float* RAD, float A, float B, float C, float* CB, float* MN1, float* MN2,
             int NEDGE, int ISTYP);

// T = Rb T Rb^T in place (T 2N x 2N, leading dimension 6), Rb block-diagonal
// with N blocks R; the other words of the 6 x 6 array become 0.
void SDTRANS(float* T, const float* R, int N);

// P(IX(i), IX(k)) += E(i, k) for i, k = 1..NDOF with IX(i) > 0 and IX(k) >
// 0 (E leading dimension 6, P 16 x 16 by columns).
void TBSASMBL(const float* E, const std::int32_t* IX, float* P, int NDOF);

}  // namespace solver::plane
