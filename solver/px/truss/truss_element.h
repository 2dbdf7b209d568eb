// The PX truss element: its strain row, residual, stiffness and self-weight
// (TRUSS_BMATRIX, TRUSS_RLV, TRUSS_STIF, TRUSS_GRAVITY, VTCOPY) and the
// work of one truss in one pass (truss_element), which the pass TELPC
// (truss_pass.h) wraps with the files and the assembly.
//
// Freedoms: NUM = 4 (plain: x, y of node I, then of node J), 32 (embedded:
// 1-8 x and 9-16 y of the eight host nodes of end I, or slots 1 and 9 for
// node I itself; 17-32 the same for end J) or 36 (with slip: 33, 34 the slip
// of node I, 35, 36 that of node J). Slot k of an end belongs to host
// position k, the place of its shape-function value (gaps 0). Arrays have
// leading dimension 36, double precision.
//
// Signs: compression positive in the law (strain increment -(B . D)); the
// residual R = -L0 N B is the load the truss adds (N tension positive).
#pragma once

#include <cstdint>
#include <exception>
#include <span>

#include "solver/px/runctl/records.h"
#include "solver/px/truss/truss_law.h"

namespace solver::px {

inline constexpr int TRUSS_LD = 36;

// The freedom count of a record: 4, 32 (KEMBTR not 0) or 36 (KSLPTR not 0).
inline int truss_freedoms(const TRUSRC& t) { return t.KSLPTR != 0 ? 36 : t.KEMBTR != 0 ? 32 : 4; }

// B(36) and BS(4) of the embedded and slip forms from the direction cosines
// of words 56, 57, ALEN0 and the host values (both zeroed first).
void TRUSS_BMATRIX(const TRUSRC& t, double* B, double* BS);
// R(i) = -ALEN0 N B(i), i = 1..NUM; with slip R(32 + j) -= ABOND tau BS(j).
void TRUSS_RLV(const TRUSRC& t, const double* B, double N, const double* BS, double tau, double* R, int NUM);
// K(i,j) = A ALEN0 g B(i) B(j) over NUM x NUM; with slip K(32 + i, 32 + j)
// += ABOND ks BS(i) BS(j).
void TRUSS_STIF(const TRUSRC& t, const double* B, double g, const double* BS, double ks, double* K, int NUM);
// R += the self-weight of an embedded or slip truss: fA WL ALEN0 g / 2 at
// each end, spread over its host nodes by their values (slots 33-36 too).
void TRUSS_GRAVITY(const TRUSRC& t, double* R, int NUM, double fA, double gx, double gy);
// S(i) = R(i) in single precision.
void VTCOPY(float* S, const double* R, int NUM);

// What one pass hands a truss.
struct TrussRun {
  std::int32_t KACT = 0;    // activity change: 0 unchanged, 1 removed, 2 added, 3 absent
  std::int32_t ITER = 1;    // iteration of the step
  std::int32_t NRELIT = 1;  // release count
  std::int32_t IREF = 0;    // 0: the matrix is formed
  std::int32_t NMAGE = 0;
  float fE = 1.0f, fA = 1.0f, fEprev = 1.0f;  // CHFAC(1), CHFAC(2), CHFACO(1)
  float gx = 0.0f, gy = 0.0f;                  // body-force factors of the truss
  bool thermal = false;  // the truss takes temperature loads: the thermal strains below
  float epsT1 = 0.0f;    // of this step
  float epsT2 = 0.0f;    // of the step before
};

// The work arrays of a pass, reused from truss to truss.
struct TrussWork {
  double D[36], B[36], BS[4], R[36], K[36 * 36];
};

// The end nodes of a truss coincide: it has no direction.
struct TrussZeroLength : std::exception {
  std::int32_t nel;
  explicit TrussZeroLength(std::int32_t n) : nel(n) {}
  const char* what() const noexcept override { return "truss of zero length"; }
};

// One truss in one pass: the state updated from the displacement increment
// U (by equation number) at the node positions X, Y, and the residual w.R
// and matrix w.K of its NUM freedoms. Returns the assembly mode: 0 nothing
// (the truss is passed over or dropped), 1 matrix and residual, 3 the
// residual only (the matrix is kept, or a removed truss is released over
// NRELIT iterations from the residual of its first iteration). Writes the
// direction cosines to words 56 and 57 of `t`.
int truss_element(TRUSRC& t, TRUSST& s, const TrussRun& run, std::span<const float> U, std::span<const float> X,
                  std::span<const float> Y, TrussWork& w);

}  // namespace solver::px
