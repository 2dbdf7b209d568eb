// The element routine of the 2D continuum elements (KS below 1): strains at
// the centre, the integration points and the corners, the material calls
// with sub-stepping, the accumulated strains and bulk-modulus words of the
// state records, the plane-stress condition, the element stiffness and the
// condensation of the incompatible modes of a four-node quadrilateral.
//
// State records (NSTRES words each, record f at offset (f - 1) NSTRES):
// record 1 the centre, 2 to NPTREC the integration points (NPTREC 1: none
// of their own), NPTREC + 1 to NPTREC + 4 the corners (three for a
// triangle), NPTREC + 5 the centre material matrix DMATC (its first 16
// words) with incompatible modes or plane stress, then with incompatible
// modes the mode words (modes.h).
//
// Freedoms in element order (x of the functions, then y); with the modes
// (NBUB 2) the expanded order x1..x4, two mode x amplitudes, y1..y4, two
// mode y amplitudes. Element matrices are 16 x 16 by columns.
#pragma once

#include "solver/plane/continuum/modes.h"
#include "solver/plane/continuum/pass_context.h"

namespace solver::plane::continuum {

// Expanded freedom -> condensation order (eight nodal freedoms, then the
// four mode amplitudes), 1-based.
extern const int IPERM[12];

// Strain increment (xx, yy, zz, engineering xy) of one point from DUEL
// (NNODE + NBUB functions): DNDX, HSHP of the point and its radius r. With
// ISTYP above 2 the hoop strain sum N u / r (du/dx on the axis); with ISTYP
// 4 (radial, tangential, tangential, 0). Components of 1.0E-30 or less in
// magnitude become 0. With NBUB 2 and `mean` the mode columns lose their
// element mean (modes.h).
void ELSTN(const float* DNDX, const float* HSHP, float XBAR, const float* DUEL, float* strain, int NNODE, int ISTYP,
           int NBUB, const ModeMean* mean = nullptr);

// DESTIF += w B^T D B of one point (D REAL 4 x 4 by columns), in double
// precision. NSYM 0 forms the pairs a <= b and mirrors them; otherwise every
// pair (D may be unsymmetric). ISTYP 4 gives the y freedoms no stiffness.
// With NBUB 2 and `mean` the mode columns lose their element mean.
void ELSTF(const float* DNDX, const float* D, const float* HSHP, float XBAR, float WIP, int NNODE, double* DESTIF,
           int ISTYP, int NSYM, int NBUB, const ModeMean* mean = nullptr);

// NBUB 0: ESTIF = DESTIF rounded. Otherwise KR(IPERM(i), IPERM(j)) =
// DESTIF(i, j) over the 12 expanded freedoms; MODE 1 condenses the four
// modes (EXSTATCO) into the leading 8 x 8 block of DESTIF and ESTIF (the
// rest zeroed), MODE 0 keeps the mode rows KC(k, i) = KR(8 + k, i) (4 x 12,
// leading dimension 4). Throws std::domain_error on a zero pivot.
void SCELSTF(float* ESTIF, double* DESTIF, double* KR, double* KC, int NBUB, int MODE, const int* iperm);

// The element routine. Arguments in the order of the element routines'
// list: V, DV the global increments, state the element's first record,
// DMATC (in/out), ESTIF, DESTIF (16 x 16) and DEPSC (4) out, BKGR the grain
// modulus and DPWP the pore-pressure increment of the centre; NEQ, NLNR and
// argument 17 are not read. Rotations to and from skewed axes are made here
// unless ISKM is 1. Throws ElementError: a zero Jacobian, a zero pivot of
// the modes or of the plane-stress condition (D33), a material failure.
void ELSDK(int ISTYP, int NSYM, int IFORM, int NEQ, const float* V, const double* DV, float* state, const float* PROPS,
           float* DMATC, float* ESTIF, float* DEPSC, float BKGR, float DPWP, int IUPD, int NLNR, int NPTREC, int arg17,
           int IACT, int NSTRES, double* DESTIF, const StepWords& st, const CurrentElement& ce, ElementWork& w);

// NBUB of the element: 2 for a quadrilateral without mid-side nodes when
// INCMOD is set, else 0.
int mode_count(const PlaneElement& el, int INCMOD);

}  // namespace solver::plane::continuum
