// Surface tractions of element faces: consistent nodal forces of pressures
// and tractions, uniform or linear over the face or in space, scaled by a
// load history.
//
// A traction record is eight REAL words: NEL, KP (face 1-6), KH (load
// history, 0 or less none), KD (load type), a0, a1, a2, a3. Records are
// sorted by element; an element's record run starts at the number in word
// 152 of its element record. Face slots 1-4 are the corners, 5-8 the
// mid-sides of the edges 1-2, 2-3, 3-4, 4-1 (a triangle: 1-2, 2-3, 3-1, slot
// 8 empty); an empty slot holds the marker 9.99E30. Single precision
// throughout except DBFLGTRANS.
#pragma once

#include <cstdint>

namespace solver::continuum {

inline constexpr float EMPTY_SLOT = 9.99E30f;

// Factor of a load history at a time (the analysis procedure's PLOAD).
struct HistoryFactor {
  float (*factor)(const void* ctx, int history, float time) = nullptr;
  const void* ctx = nullptr;
  float operator()(int history, float time) const { return factor ? factor(ctx, history, time) : 1.0f; }
};

// What ESTRS reads besides the element vector.
struct TractionInput {
  const float* records = nullptr;  // NUMEST records of 8 words
  int NUMEST = 0;
  const std::int32_t* ELREC = nullptr;  // current element record
  const float* XEL = nullptr;           // node coordinates by slot (20 words each)
  const float* YEL = nullptr;
  const float* ZEL = nullptr;
  int IELSHP = 1;  // 2 wedge, 3 tetrahedron, other hexahedron
  int IQUAD = 0;   // 1: mid-side nodes
  int NNE = 8;     // element node positions per direction block of the load vector
  float TNEW = 0;  // time of the history factors
  HistoryFactor history;
};

// Adds the nodal forces of the current element's traction records to RE
// (component c of node position p at p + (c-1) NNE, 1-based). A KS of -1
// takes none; a solid (positions 5-8 occupied) uses the face table of its
// shape, any other element one face (1, 2, 3, 4) or (1, 2, 3) treated as
// face 1. Every record of the element from its first record on is applied
// (another element's records between them passed over); a face the shape
// lacks or outside 1-6 ends the element (ElementError " NO FACE ..."); a
// first-record number outside 1..NUMEST finds none. The records are not
// changed.
void ESTRS(float* RE, const TractionInput& in);

// Nodal forces F (3 per slot, global x y z) of one record on one face.
void ESURTR(float* X, float* Y, float* Z, int KH, int KD, float a0, float a1, float a2, float a3, float* F,
            int flag4, int IQUAD, float TNEW, const HistoryFactor& history);

// Local system T (20 words) and in-plane coordinates of the face slots.
void LOCALCD(float* X, float* Y, float* Z, float* T, float* XL, float* YL, int flag4, int IQUAD);
// Face matrix M(i,j) = integral of Ni Nj dA (8 x 8, leading dimension 8).
void ENNMX(const float* XL, const float* YL, float* M, int flag4, int ns, int IQUAD);
// Shape functions and Jacobian determinant of the face at (xi, eta).
void SHAPEFUN(float xi, float eta, float* N, float& detJ, const float* XL, const float* YL, int flag4, int IQUAD);
// Q(i) = A(1) + A(2) X(i) + A(3) Y(i) + A(4) Z(i) at the used slots.
void NODALQ(const float* X, const float* Y, const float* Z, const float* A, float* Q, int flag4, int IQUAD);
// F = scale M V (F zeroed first, 8 words).
void FORCEMX(const float* M, const float* V, float* F, float scale, int ns);
// Mid-side values from the corner values.
void Q5678(float* V, int flag4, int IQUAD);
// Local to global: (f1, f2, f3) of each slot becomes f1 e1 + f2 e2 + f3 n.
void FLGTRANS(float* F, const float* T, int ns);
void DBFLGTRANS(double* F, const double* T, int m);
// G(IDX(i)) += V(i) for IDX(i) not 0 (1-based).
void ESTASMBL(const float* V, const std::int32_t* IDX, float* G, int m);

}  // namespace solver::continuum
