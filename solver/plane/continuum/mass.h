// Mass blocks and flow matrix of the 2D two-phase elements: EM = rho M,
// EMF = rhof M with EMFT its transpose, EMW = (rhof / n) M, and the flow
// matrix EH of the fluid freedoms, M the scalar matrix integral N_a N_b dV.
// Matrices are 16 x 16 REAL by columns in element order (x of nodes
// 1..NNODE, then y); HSHP and WIP are the point arrays of TWOD. The four
// mass blocks and EH are zeroed first (NDOF = 2 NNODE columns), so a block
// a call does not form is 0.
#pragma once

#include <cstdint>

namespace solver::plane::continuum {

// The mass blocks: M consistent (ICONS not 0) or lumped (ICONS 0: V / c on
// the diagonal, c the entries of NODES(1..NNODE) above 0). Unless KF is 1
// or IANAL is 2: EMW (0 where n is 0), and EMF, EMFT for both forms.
void EPEMASS(float* EM, float* EMF, float* EMFT, float* EMW, const float* HSHP, const float* WIP, int ICONS, float rho,
             float rhof, float n, int NNODE, int NDOF, int NINT, int KF, int IANAL, const std::int32_t* NODES);
// The same, but EMF and EMFT only when ICONS is 1 (the lumped and other
// consistent forms keep the coupling blocks 0).
void MASSM(float* EM, float* EMF, float* EMFT, float* EMW, const float* HSHP, const float* WIP, int ICONS, float rho,
           float rhof, float n, int NNODE, int NDOF, int NINT, int KF, int IANAL, const std::int32_t* NODES);

// Flow matrix with the coefficients A1 (x block), A2 (y block) and A3 (the
// blocks between them, when not 0): consistent (ICONS not 0) or row-sum
// lumped (ICONS 0). NEL is not used.
void EPELH(int ICONS, float* EH, const float* HSHP, const float* WIP, int NINT, float A1, float A2, float A3,
           std::int32_t NEL, int NNODE);
// The consistent flow matrix.
void TPELH(float* EH, const float* HSHP, const float* WIP, int NINT, float A1, float A2, float A3, int NDOF,
           int NNODE);

}  // namespace solver::plane::continuum
