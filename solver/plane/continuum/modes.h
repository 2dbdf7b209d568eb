// The incompatible modes of a four-node quadrilateral (NBUB 2): their strain
// columns with the element's constant-strain part removed, and the words an
// element keeps between passes so that the modes are condensed, recovered
// and brought to their own equilibrium with the point tangents of the
// system that was solved.
//
// Mode freedoms in condensation order: the x amplitudes of the functions 1 -
// r^2 and 1 - s^2, then the y amplitudes. A mode column is a strain (xx, yy,
// zz, engineering xy) per unit amplitude, rows as the element routine's B
// (ISTYP 3: the hoop row N / r; ISTYP 4: (radial, tangential, tangential, 0)
// and the y freedoms none). Each column loses its mean over the
// integration points (weights WIP, the radius included in axisymmetry), so
// that a constant stress does no work on the modes and a constant strain
// field is met exactly (the patch test), also on a distorted or
// axisymmetric element.
//
// Mode words (MODE_WORDS REAL words from record NPTREC + 6 of the element's
// state): words 1-32 H = Kaa^-1 Kau (4 x 8, by rows), 33-64 P = Kua Kaa^-1
// (8 x 4, by rows), 65-80 Kaa^-1 (4 x 4, by rows), 81-84 h = Kaa^-1 Fa, with
// K the element matrix of the last pass that formed its point tangents and
// Fa = sum G^T sigma w the modes' internal forces of the last residual. The
// increments of a pass are then alpha = -(h + H u) for the nodal increments
// u; the residual takes the condensed internal force, R += P Fa.
#pragma once

#include "solver/plane/continuum/shape.h"

namespace solver::plane::continuum {

inline constexpr int MODE_WORDS = 84;

// State records that hold the mode words (after the DMATC record).
inline int mode_records(int NSTRES) { return NSTRES > 0 ? (MODE_WORDS + NSTRES - 1) / NSTRES : 0; }
// The element's mode words.
inline float* mode_words(float* state, int NPTREC, int NSTRES) {
  return state + static_cast<std::size_t>(NPTREC + 5) * static_cast<std::size_t>(NSTRES);
}

// The strain rows (xx, yy, zz, xy) of one function's x and y freedoms from
// its derivatives dx, dy and hoop term h (0 in plane analyses): spherical
// analyses (ISTYP 4) have the radial freedom alone.
inline void function_rows(double dx, double dy, double h, int ISTYP, double* u, double* v) {
  if (ISTYP == 4) {
    u[0] = dx, u[1] = h, u[2] = h, u[3] = 0;
    v[0] = v[1] = v[2] = v[3] = 0;
  } else {
    u[0] = dx, u[1] = 0, u[2] = h, u[3] = dy;
    v[0] = 0, v[1] = dy, v[2] = 0, v[3] = dx;
  }
}

// The mode columns of one point before the mean is removed: G[m][i], mode
// freedom m, strain row i (functions NNODE + 1 and NNODE + 2 of DNDX, HSHP).
void mode_columns(const float* DNDX, const float* HSHP, float XBAR, int NNODE, int ISTYP, double G[4][4]);

// The mean of the mode columns over the first np points of g.
struct ModeMean {
  double g[4][4] = {};
};
ModeMean mode_mean(const PlaneGeometry& g, int np, int NNODE, int ISTYP);

// The mode words from the element matrix in condensation order (KR, 12 x
// 12, leading dimension 16; h is set to 0). Throws std::domain_error on a
// zero pivot of Kaa.
void keep_mode_matrices(const double* KR, float* words);

// alpha = -(h + H u) for the eight nodal increments u (condensation order).
void mode_increments(const float* words, const float* u, double* alpha);

// The modes' internal forces Fa of the residual: R(i) += (P Fa)(i) over the
// eight nodal freedoms (x of the four nodes, then y, R's element order) and
// h = Kaa^-1 Fa kept in the words.
void condense_mode_forces(const double* Fa, float* words, float* R);

}  // namespace solver::plane::continuum
