// Transforms of the 2D thin-layer element between the layer's local axes
// and the global axes: nodal vectors and the stiffness matrix, with the
// reorderings between grouped and interleaved freedom order.
//
// N nodes (at most 8), 2 freedoms each: grouped order numbers all x
// components 1 to N and all y components N + 1 to 2N (the element order of
// the 2D routines); interleaved order numbers the two components of node k
// 2k - 1 and 2k. The in-list IXI maps grouped to interleaved positions
// (IXI(k) = 2k - 1, IXI(N + k) = 2k), the out-list IXO interleaved to
// grouped ones (IXO(2k - 1) = k, IXO(2k) = N + k); lists are 1-based and
// complete. R is the 5-word rotation record of boundary.h (global = R
// local). Matrices are 16 x 16 REAL*8 by columns.
#pragma once

namespace solver::plane {

// D(IX(k)) = S(k), k = 1..2N (TOMTRANS with IXI, TMOTRANS with IXO).
void TOMTRANS(const float* S, float* D, const int* IX, int N);
void TMOTRANS(const float* S, float* D, const int* IX, int N);
// D(IX(i), IX(k)) = S(i, k), i, k = 1..2N.
void TKOMTRANS(const double* S, double* D, const int* IX, int N);
void TKMOTRANS(const double* S, double* D, const int* IX, int N);
// Interleaved vectors, per node: global to local x' = c x + s y, y' = -s x
// + c y (TGLTRANS); local to global x = c x' - s y', y = s x' + c y'
// (TLGTRANS). S and D may be one array.
void TGLTRANS(const float* S, float* D, const float* R, int N);
void TLGTRANS(const float* S, float* D, const float* R, int N);
// D = 0, then D = Rb S Rb^T on the 2N x 2N part (interleaved, local to
// global).
void TKLGTRANS(const double* S, double* D, const float* R, int N);
// Grouped vectors: global V to local W (TGOLO), local V to global W (TLOGO).
void TGOLO(const float* V, float* W, const int* IXI, const int* IXO, const float* R, int N);
void TLOGO(const float* V, float* W, const int* IXI, const int* IXO, const float* R, int N);
// Grouped stiffness K from local to global axes in place; the words of K
// outside the 2N x 2N block become 0.
void TKLOGO(double* K, const int* IXI, const int* IXO, const float* R, int N);

}  // namespace solver::plane
