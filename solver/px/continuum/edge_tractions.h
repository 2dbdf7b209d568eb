// Surface tractions on the edges of PX continuum (and joint) elements: the
// consistent nodal forces of an edge load, scaled by the row's load history
// at the current step, subtracted from the element's force vector.
//
// A traction row (TRACT, 8 REAL words): 1 NEL, 2 KP the loaded side 1-4, 3
// KH the load history (0 or less: constant), 4 KD the kind of load 0-7, 5
// PN, 6 P1, 7 P2, 8 unused. The rows of an element stand together from the
// row its record names (ELBUF word 52); at most four are examined.
//
// Sides, as local nodes (first, second, mid-side):
//   quadrilateral 1: 2 1 5   2: 3 2 6   3: 4 3 7   4: 1 4 8
//   triangle      1: 2 1 4   2: 3 2 5   3: 1 3 6   (no side 4)
// The mid-side node takes part (NNE 3) only when the side's mid-side
// position holds a node (the element's MIDPOS), and it is then the local
// node of that position; otherwise the side has two nodes (NNE 2).
//
// Edge frame G(5): c, s (from the first to the second node), L, -s, c; the
// tangent t = (c, s), the normal n = (-s, c), outward for counter-clockwise
// elements. Local coordinates H: 0, L, L/2. Edge values are REAL; FE(6) and
// LF(6) hold a pair per edge node in edge order, (x, y) and (t, n).
#pragma once

#include <array>
#include <cstdint>

#include "solver/px/continuum/load_history.h"
#include "solver/px/runctl/records.h"

namespace solver::px {

// What ESTRS reads of the run.
struct TractionRows {
  const std::array<float, 8>* TRACT = nullptr;  // rows 1..NUMEST
  std::int32_t NUMEST = 0;
  LoadHistories histories;
  std::int32_t KSTEP = 0;  // the load step, the time of the histories
  bool closing = false;    // the closing pass NSTEP + 1: a history past its last point holds it
};

// R(1..16) = R - the traction forces of the element in `e` (KSHAPE 1
// quadrilateral, 2 triangle); NCTYPE 0 (axisymmetric) integrates over the
// radius, any other over the thickness THIC. A side the element lacks, or a KD outside 0-7,
// contributes nothing (the reader refuses both). A KH above 0 is taken at
// KSTEP: LoadHistoryNotCovering when the history does not cover it.
void ESTRS(const TractionRows& run, std::int32_t NCTYPE, const ELBUF& e, std::int32_t KSHAPE, double* R);

// The edge forces FE of one row on the edge XE, YE (edge order; XE(3),
// YE(3) are set to the middle of nodes 1 and 2), NNE 2 or 3.
void ESURTR(float* XE, float* YE, std::int32_t KH, std::int32_t KD, float PN, float P1, float P2, float* FE,
            float THIC, std::int32_t NNE, std::int32_t NCTYPE, const TractionRows& run);

// G(1..3) = (x2 - x1)/L, (y2 - y1)/L, L (two equal points: 0, 0, 0).
void SVECTOR(float* G, float x1, float y1, float x2, float y2);
// G(5) and H(3) of the edge; XE(3), YE(3) = the middle of nodes 1 and 2.
void LOCALCD(float* XE, float* YE, float* G, float* H);
// The two-node form: G(5) and H = (0, L); the coordinates are left alone.
void SCTRANS(const float* XE, const float* YE, float* G, float* H);
// M(i,j) = the integral of N_i N_j r ds over the edge (two-point Gauss); r
// is THIC in a plane analysis (PLANE), the radius otherwise.
void ENNMX(const float* H, float M[3][3], const float* XE, float THIC, std::int32_t NNE, bool PLANE);
// The edge functions N(3) at XI and the factor JR = r dS/dXI.
void SHAPEFUN(float XI, float* N, float& JR, const float* H, const float* XE, float THIC, std::int32_t NNE, bool PLANE);
// Q(i) = A + B XE(i) + C YE(i), i = 1..NNE (Q(3) 0 for NNE 2).
void NODALQ(const float* XE, const float* YE, float A, float B, float C, float* Q, std::int32_t NNE);
// F(i) = FAC sum_j M(i,j) Q(j), i, j = 1..NNE (F(3) 0 for NNE 2).
void FORCEMX(const float M[3][3], const float* Q, float* F, float FAC, std::int32_t NNE);
// The three (t, n) pairs of V turned into (x, y) pairs in place.
void FLGTRANS(float* V, const float* G);
// F(LIST(i)) += FE(i) for i = 1..N with LIST(i) not 0.
void ESTASMBL(const float* FE, const std::int32_t* LIST, double* F, std::int32_t N);

}  // namespace solver::px
