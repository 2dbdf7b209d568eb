// The thin-layer element: a joint kind (KS 1 to 6) whose set has PROPS word
// 31 exactly 4.0, analysed as a solid in a frame tied to face KS of the
// element (local z normal to the face, x and y in it). Strains, stresses and
// material matrices live in that frame; only the finished stiffness and the
// residual vectors are turned into global axes.
//
// Orders: element order holds the x freedoms of slots 1..n, then y, then z;
// nodal order holds x, y, z of slot 1, then of slot 2, ... (n = NNODE).
// Index lists are 1-based. Matrices are 60 x 60 by columns.
//
// TFRAME (20 words): 1-3 e1 (local x), 4 the length of the edge it came
// from; 5-7 e2, 8 |e3 x e1|; 9-11 e3 (layer normal), 12 |e1 x u2|; 13-15 u2
// (face corner 3 to corner 2), 16 its length; 17-19 u1 (corner 3 to corner
// 1), 20 its length (untouched on triangular faces). The rotation T has the
// rows e1, e2, e3: local = T global.
#pragma once

#include <cstdint>

#include "solver/core/continuum/pass_context.h"

namespace solver::continuum {

// IXOM(a) = 3a-2, IXOM(n+a) = 3a-1, IXOM(2n+a) = 3a; IXMO its inverse.
void IX_OM_MO(int n, int* IXOM, int* IXMO);
// B(IX(i)) = A(i), i = 1..3n (TOMTRANS with IXOM, TMOTRANS with IXMO).
void TOMTRANS(const float* A, float* B, const int* IX, int n);
void TMOTRANS(const float* A, float* B, const int* IX, int n);
// B(IX(i), IX(j)) = A(i, j), i, j = 1..3n (leading dimension 60).
void TKOMTRANS(const double* A, double* B, const int* IX, int n);
void TKMOTRANS(const double* A, double* B, const int* IX, int n);
// Nodal-order vectors, per slot: B = T A (TGLTRANS), B = T^T A (TLGTRANS).
void TGLTRANS(const float* A, float* B, const float* TFRAME, int n);
void TLGTRANS(const float* A, float* B, const float* TFRAME, int n);
// Element-order vectors: global to local (TGOLO), local to global (TLOGO).
void TGOLO(const float* A, float* B, const int* IXOM, const int* IXMO, const float* TFRAME, int n);
void TLOGO(const float* A, float* B, const int* IXOM, const int* IXMO, const float* TFRAME, int n);
// Nodal-order matrix: Kg zeroed (3600 words), then Kg = Tb^T Kl Tb over the
// 3n active rows and columns (Tb block-diagonal with n blocks T).
void TKLGTRANS(const double* Kl, double* Kg, const float* TFRAME, int n);
// Element-order matrix K from local to global axes in place; W1 and W2 are
// two 3600-word scratch matrices. Words of K outside the 3n block become 0.
void TKLOGO(double* K, const int* IXOM, const int* IXMO, const float* TFRAME, int n, double* W1, double* W2);

// Local frame of face `face` (1 to 6) of a hexahedron or, for IELSHP 2, a
// wedge (faces 1-3 and the triangles 5, 6), and the local slot coordinates
// XL = e1 . P, YL = e2 . P, ZL = e3 . P (no origin is subtracted).
void TCTRANS(const float* X, const float* Y, const float* Z, float* TFRAME, int face, float* XL, float* YL,
             float* ZL, int n, int IELSHP);

// The element routine (the argument list of ELSDK; unused words kept).
// Writes the local-frame states of the slots, DCEN and DEPSC (local axes),
// ESTIFF and EKS (element order, global axes). Throws ZeroJacobian on a
// vanishing Jacobian.
void TELSDK(int NSYM, int IREFM, int NEQ, const float* UI, const double* UIDB, float* state, const float* PROPS,
            float* DCEN, float* EKS, float* DEPSC, float BKS, float DPW, int IUPD, int, int NGPS, int NEXTRA,
            int IACT, int NSTRES, double* ESTIFF, const StepWords& st, const CurrentElement& ce, ElementWork& w);

// Residual vectors of a thin layer (the argument lists of TPELRLV and
// EPELRLV): internal forces of the local stresses turned into global axes,
// then body and base-acceleration loads and the surface tractions. Rf is
// written only when KF is 0. TTPELRLV drops the base acceleration at
// |IBASE| 2; TEPELRLV keeps it and adds q to the normal stresses. In the
// release cycle w.RELS and w.RELF take the internal-force terms.
void TTPELRLV(const float* state, int IUPD, const float* rec10, int rec11, float* Rs, float* Rf, int NGPS, float Ib,
              float If, float rho, float rhof, int NSTRES, const StepWords& st, const CurrentElement& ce,
              ElementWork& w);
void TEPELRLV(const float* state, float q, float qf, int IUPD, const float* rec10, int rec11, float* Rs, float* Rf,
              int NGPS, float gamma, float gammaf, float rho, float rhof, int NSTRES, const StepWords& st,
              const CurrentElement& ce, ElementWork& w);

}  // namespace solver::continuum
