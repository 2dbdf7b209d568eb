// Small vector utilities of the 2D element routines: copies between the two
// precisions, the move of a 16-word block between a buffer and a column of
// a state array, the new direction of a line element after its ends moved,
// and the shape functions of an element edge.
//
// All counts of 0 or less make a copy do nothing. Arrays are 0-based in
// memory; the comments count from 1.
#pragma once

#include <cstdint>

namespace solver::plane {

// D(i) = S(i), i = 1..N.
void VCOPY(double* D, const double* S, int N);
// D(i) = S(i) rounded to single precision, i = 1..N.
void VVCOPY(float* D, const double* S, int N);
// D(i) = S(i) for N words of four bytes (integers or REAL alike).
template <class W>
  requires(sizeof(W) == 4)
void BCOPY(W* D, const W* S, int N) {
  for (int i = 0; i < N; ++i) D[i] = S[i];
}

// What the last RWDPC call was given: the leading dimension, the column
// offset and the word M of its caller.
struct RwdpcRecord {
  int LD = 0;
  int K = 0;
  int M = 0;
};

// IFLAG 1: ARR(i, K + 5) = BUF(i); IFLAG 2: BUF(i) = ARR(i, K + 5), i = 1 to
// 16 (ARR by columns of LD words, LD at least 16); any other IFLAG: nothing.
// LD, K and M go to `last` in every call. The continuum and thin-layer
// stiffness passes keep the centre material matrix in the state record after
// the corner records this way (K = NPTREC).
void RWDPC(int IFLAG, float* BUF, float* ARR, int LD, int K, int M, RwdpcRecord& last);

// New direction cosines C, SN and length L of a line element from node I at
// (X_I, Y_I), its old direction (C0, SN0) and length L, and the end
// displacements D (words 1, 2 node I, words 4, 5 node J): the displaced ends
// in single precision, their difference and length in double, the results
// rounded. Returns false, with L = 0 and C, SN unchanged, when the displaced
// ends coincide; the caller refuses the element.
bool NEWANG(float& C, float& SN, float X_I, float Y_I, float C0, float SN0, float& L, const float* D);

// Shape functions SF(1..3) of an edge at the natural coordinate XI: NEDGE 3
// (end, end, mid-side) or 2 (the ends; SF(3) = 0); their derivatives by XI
// go to DSF(1..3). JG = J g with J = sum DSF(j) X(j) over the edge's nodes
// (X the local node positions along the edge) and the radius factor g: 1
// when ISTYP is below 3, else r = sum SF(j) R(j) (R the node radii), and r^2
// / 2 when ISTYP is 4, the spherical weight of the element integration.
// Returns g.
float SHAPEFUN(float XI, float* SF, float& JG, const float* X, const float* R, int NEDGE, int ISTYP, float* DSF);

}  // namespace solver::plane
