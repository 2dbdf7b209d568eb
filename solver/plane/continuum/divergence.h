// The divergence operator of a 2D element and its volumetric coupling
// matrix QM = sum b b^T w, in element order (x of nodes 1..NNODE, then y).
#pragma once

#include "solver/plane/continuum/element.h"

namespace solver::plane::continuum {

// DIVB[16 p + i], p = 0..NINT-1: the divergence row of point p, so that
// div u = b . u at the point. x part dN/dx, plus N/r when ISTYP is 3, plus
// 2 N/r when ISTYP is 4; y part dN/dy. At a point on the axis (r = 0) the
// hoop term takes du/dx for u/x (dN/dx for N/r), its limit there.
void CALTT(float* DIVB, const float* DNDX, const float* HSHP, const float* XBAR, int NNODE, int ISTYP, int NINT);

// QM (16 x 16, zeroed first) integrated over the element's INTR x INTS
// points (TWOD into g), accumulated in single precision in the order point,
// column, row; QSF = QSS = QM and QFS = QM^T, all 256 words.
void ECTTX(int ISTYP, float* QSF, float* QFS, float* QSS, float* QM, const PlaneElement& el, PlaneGeometry& g);

}  // namespace solver::plane::continuum
