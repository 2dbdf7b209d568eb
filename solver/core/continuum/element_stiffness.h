// Point stiffness of a solid element and the static condensation of its
// incompatible modes.
//
// Element matrices are 60 x 60, column-major, leading dimension 60, freedoms
// in direction blocks (x of every function, then y, then z). With the three
// incompatible modes of an 8-slot hexahedron the leading 33 x 33 block is
// used (11 functions per direction) and the condensed 24 x 24 block is
// returned.
#pragma once

#include <cstdint>

namespace solver::continuum {

inline constexpr int LDE = 60;  // leading dimension of element matrices

// Incompatible-mode order -> condensation order (24 nodal freedoms, then the
// 9 modes), 1-based.
extern const int IPERM[33];

// ESTIFF += WDETJ B^T D B for one point: DNXYZ the point's derivative block,
// D the 6 x 6 material matrix by columns, NNODE + NINC functions. NSYM 0
// forms the diagonal direction blocks' upper triangles and the upper
// off-diagonal blocks and mirrors them; NSYM 1 or 2 forms every entry (D may
// be unsymmetric).
void ELSTF(const float* DNXYZ, const float* D, float WDETJ, int NNODE, double* ESTIFF, int NSYM, int NINC);

// ELSTF for a sum over points: with NSYM 0 only the upper triangle is
// added; mirror_upper copies it into the lower triangle once the sum is
// complete, which gives the same matrix as ELSTF point by point.
void ELSTF_UPPER(const float* DNXYZ, const float* D, float WDETJ, int NNODE, double* ESTIFF, int NSYM, int NINC);
void mirror_upper(double* ESTIFF, int ndof);

// Condensation step. NINC 0: EKS = ESTIFF rounded (the leading NDOF x NDOF
// block; NDOF 60 copies all 3600 words). NINC 3:
// WORK(IPERM(i), IPERM(j)) = ESTIFF(i, j), i, j <= 33; mode 1 condenses the
// 9 modes (STATCO) and returns the 24 x 24 block in EKS and ESTIFF; mode 0
// keeps the mode rows of WORK in CSAVE (9 x 33, leading dimension 9).
// Throws std::domain_error on a zero pivot.
void SCELSTF(float* EKS, double* ESTIFF, double* WORK, double* CSAVE, int NINC, int mode, const int* iperm,
             int NDOF = 60);

// Eliminates the last NC unknowns of the N x N matrix A (leading dimension
// LD, 60 for the solid elements) in place: for k = N .. N-NC+1, A(i,j) -=
// A(i,k) A(k,j) / A(k,k) for i, j < k. Throws std::domain_error on a zero
// pivot.
void STATCO(double* A, int N, int NC, int LD = LDE);

// Solves A x = B (A N x N of type T, leading dimension LD) by elimination
// without pivoting, the factors in T's precision; B is overwritten by x.
// Throws std::domain_error on a zero pivot. Instances for float and double.
template <class T>
void gauss_solve(T* A, int LD, double* B, int N);

// gauss_solve on a double matrix of leading dimension N.
void INVER(double* A, double* B, int N);
// INV = A^-1 of the N x N matrix A (N at most 9), both by columns, a
// column at a time through INVER; A is left as it is. Throws
// std::domain_error on a zero pivot.
void inverse(const double* A, int N, double* INV);

// The centre material matrix DCEN (36 words) in the element state: the
// first min(NSTRES, 36) words from word 1 of slot NGPS + 9, the rest from
// word 1 of slot NGPS + 10. FLAG 1 writes, 2 reads.
void RWDPC(int FLAG, float* DCEN, float* state, int NSTRES, int NGPS, int NEXTRA);

// The mode block of an element with incompatible modes, kept after its
// state slots from pass to pass: the operators of the stiffness that went
// into the last system formed, A = Kaa^-1 Kau (9 x 24), C = Kua Kaa^-1
// (24 x 9) and Kaa^-1 (9 x 9), all by columns, then h = Kaa^-1 fa, fa the
// modes' internal forces of the element's current stresses (9 words).
// Rows and columns in condensation order (24 nodal freedoms, 9 modes).
inline constexpr int MODE_A = 0, MODE_C = 216, MODE_KINV = 432, MODE_H = 513, MODE_WORDS = 522;

// A, C and Kaa^-1 of the mode block from the 33 x 33 matrix ESTIFF
// (direction blocks of 11 functions, both triangles). Throws
// std::domain_error on a zero pivot of Kaa.
void mode_operators(const double* ESTIFF, float* block);

}  // namespace solver::continuum
