// Dashpots of transmitting faces: on every face that an element record lists
// (words 142 to 144) a normal dashpot rho Vp and two tangential ones rho Vs
// per unit area, lumped to the face nodes, in element order and global axes;
// on base faces the properties of the medium below, with the base input
// matrix when |IBASE| is 2; for pore-fluid elements the boundary terms of
// the fluid freedoms. Matrices are 60 x 60 REAL by columns.
#pragma once

#include <cstdint>

#include "solver/core/continuum/pass_context.h"

namespace solver::continuum {

// Face frame rows e1, e2, e3 (T[i][c]: component c of axis i).
struct FaceFrame3 {
  float T[3][3];
};

// Face frame and face coordinates x', y' (8 slots, 9.99E30 where absent)
// of a face with corners X, Y, Z; shape 1 quadrilateral, 2 triangle. With
// IQUAD 1 the mid-side slots take their corners' midpoints.
void TBCTRANS(int shape, const float* X, const float* Y, const float* Z, FaceFrame3& f, float* xp, float* yp,
              int IQUAD);
// Face shape functions N(8) and det J at (xi, eta); m the face-slot count
// (4 or 8 quadrilateral, 3 or 6 triangle given as 4 or 8 with shape 2).
void TBSHAPE(float xi, float eta, float* N, float& detJ, const float* xp, const float* yp, int shape, int m);
// Lumped face matrices (leading dimension 24): the dashpot matrix C and the
// two normal area matrices A1, A2. m the face-slot count (4 or 8).
void TBMATX(int shape, const float* xp, const float* yp, float rho, float Vs, float Vp, float* C, float* A1,
            float* A2, int m);
// C := Tb' C Tb with Tb block-diagonal of m frame blocks (leading dimension 24).
void SDTRANS(float* C, const FaceFrame3& f, int m);
// E(IX(i), IX(j)) += F(i, j) for IX entries > 0 (F leading dimension 24,
// E leading dimension 60, IX 1-based).
void TBSASMBL(const float* F, const int* IX, float* E, int m);

// The element driver: BIN base input matrix, C dashpots, Csf and Cfs the
// skeleton-fluid blocks, Cff the fluid block; DCEN the centre material
// matrix of the element's stiffness pass, rho its density; nbase counts the
// base faces found. A density of 0 or less or a zero P-wave speed gives
// zero dashpots and fluid terms on the element's own faces.
void ELTBS(float* BIN, float* C, float* Csf, float* Cfs, float* Cff, const float* PROPS, const float* DCEN, float rho,
           int& nbase, const StepWords& st, const CurrentElement& ce);

}  // namespace solver::continuum
