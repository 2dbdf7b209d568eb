// The elastica of a pin-ended strut and the post-buckling yield point of a
// truss set (LPOST).
//
// ELASTICA holds three tables of 131 rows, row r at the end rotation
// alpha = (r - 1) x 0.017547 rad: S the axial shortening per length, P the
// axial load in units of E I / Lb^2 and D the mid-length bending term
// M Lb / (E I). With k = sin(alpha / 2) and the complete elliptic integrals
// K(k), E(k): S = 2 (1 - E/K), P = 4 K^2, D = 4 k K. The rows of the element
// definition that it states (1, 2, 3, 11, 51, 101, 130, 131) are kept as
// stated; the rows between follow the relations, scaled by the ratio of the
// stated to the computed value interpolated linearly between stated rows
// (the stated D lie 0.33 to 0.54 per cent below 4 k K), so every column
// rises strictly with r.
#pragma once

namespace solver::structural {

inline constexpr int ELASTICA_ROWS = 131;

struct ElasticaTables {
  double S[ELASTICA_ROWS];
  double P[ELASTICA_ROWS];
  double D[ELASTICA_ROWS];
};

const ElasticaTables& ELASTICA();

// Post-buckling yield point of a truss: the extreme fibre of the buckled
// strut yields when the axial plus the bending stress reaches SIGYC. A, TLEN
// and E must be non-zero.
void LPOST(float E, float SIGYC, float AI, float YMAX, float A, float TLEN, float& SIGPB, float& EPSPB);

}  // namespace solver::structural
