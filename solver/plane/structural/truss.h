// The element vectors, matrices and laws of the 2D trusses (plain, embedded
// and slip forms; records.h gives the position layouts). Element arrays are
// 36 x 36 by columns (leading dimension LDT) whatever NTDOF is, vectors 36
// words.
//
// The axial law counts compression positive in all three forms: the
// embedded and slip forms take the strain increment -B . dU and the force
// -L0 P B, as the plain form does, so prestress, temperature and the two
// sides of the law act the same way in every form.
#pragma once

#include "solver/core/structural/element_pass.h"
#include "solver/plane/structural/records.h"

namespace solver::plane::structural {

using solver::structural::StepValues;

// Copy `words` words of an ELREC row into the record (the rest keeps its
// words).
void load_truss(const std::int32_t* row, int words, TRUSDT& t);

// Weight of host slot j (0-based) at end e (0 I, 1 J): the host's shape
// value, or 1 at the first slot for an end that is a node of its own.
inline float end_weight(const TRUSDT& t, int e, int j) {
  if ((e == 0 ? t.NELPI : t.NELPJ) == 0) return j == 0 ? 1.0f : 0.0f;
  return e == 0 ? t.SFI[j] : t.SFJ[j];
}

// B(36) and NS(4) of the 32- and 36-position forms from DCOS and TLEN: B . u
// is the elongation per unit length, NS . u the mean axial slip of the two
// ends.
void TRUSS_BMATRIX(const TRUSDT& t, float* B, float* NS);
// K(i, j) = A L0 Et B(i) B(j) over the n x n block, plus ABOND kt NS NS^T on
// the slip block when ISLIP is non-zero.
void TRUSS_STIF(const TRUSDT& t, const float* B, float Et, const float* NS, float kt, float* K, int n);
// F(i) = -L0 P B(i), then F(32 + k) -= ABOND tau NS(k) for a slip truss.
void TRUSS_RLV(const TRUSDT& t, const float* B, float P, const float* NS, float tau, float* F, int n);
// Body-force and base-acceleration loads of the ends added to F(1..n) (the
// plain form at positions 1-4, the others by host slot and slip position).
void TRUSS_GRAVITY(const TRUSDT& t, const StepValues& sv, float* F, int n);
// Lumped masses (factor q, a sixth of the bar mass): all 36 words set.
void TRUSS_MASSML(const TRUSDT& t, float* Mv, float q);
// Adds the consistent mass q [2 1; 1 2] per direction of the end motions to
// M (36 x 36), positions 33-36 included.
void TRUSS_MASSMC(const TRUSDT& t, float* M, float q);

// The axial law on the record words 62-75, 86 (the strut length the state's
// reference length when ITROPT is 2 or more, else L0).
void MODLT(const TRUSDT& t, TRSTAT& s, double de, double& Et);
// The bond law of type ISLIP.
void MODLT_SLIP(TRUSDT& t, TRSTAT& s, float ds);

// Mean stress p, equivalent stress q, deviatoric shape factor g and Lode
// angle theta of (sigma_x, sigma_y, tau_xy, sigma_z) for eccentricity e.
void INVRS(const float* sig, float& p, float& q, float& g, float& theta, float e);

}  // namespace solver::plane::structural
