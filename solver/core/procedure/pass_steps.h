// Steps of one pass (equilibrium iteration) that the analysis procedures of
// both families take alike on the global system: the guarded diagonals, the
// transmitting-boundary (viscous) terms, the factorisation and the solution
// of the increment.
#pragma once

#include <cstdint>
#include <span>

#include "solver/core/procedure/loads.h"
#include "solver/core/runctl/blocks.h"

namespace solver::procedure {

// The stored words of the matrix by NSYM: NAD, 2 NAD (upper and lower
// profile) or NEQ (the diagonal).
std::int64_t matrix_words(const GlobalSystem& g);
// The matrix words set to 0 (a re-formation).
void zero_matrix(const GlobalSystem& g);
// Diagonals of magnitude 1.0E-30 or less become 1, the load of their
// equation 0 when `zero_load` (an equation without stiffness is held). A
// diagonal in that range that is not 0 is a stiffness that has left the
// range of REAL (a modulus or a size so small that its products underflow):
// held, its equation would take its load as a displacement in every later
// pass, so the run ends naming the equation.
void guard_diagonals(const GlobalSystem& g, bool zero_load);

// The transmitting-boundary records: equation (below 1: none) and dashpot
// coefficient of each.
struct Dashpots {
  std::span<const std::int32_t> EQ;
  std::span<const float> C;
};
// NSYM 0, 1: the diagonals of a re-formed matrix get C x INTCON word 4
// (GAMMA / (BETA THETA DT)).
void dashpot_diagonals(const GlobalSystem& g, const Dashpots& d, const runctl::INTCON& ic);
// The dashpot loads of the pass: NSYM 0, 1 C w4 (w5 V + w6 A) with INTCON
// words 4 to 6; NSYM 2 the explicit scheme's -C d / (2 DT) with the previous
// increment d, and C / (2 DT) on the diagonal when the matrix is re-formed.
struct MotionState {
  const float *V = nullptr, *A = nullptr, *D = nullptr;
  const double *VDB = nullptr, *ADB = nullptr, *DDB = nullptr;
};
void dashpot_loads(const GlobalSystem& g, const Dashpots& d, const runctl::INTCON& ic, float DT, const MotionState& m,
                   bool reformed);
// MATTRI / DBMATTRI of the stored matrix (NSYM 0, 1).
void factorise(const GlobalSystem& g);

// The increment of the pass: UI (UIDB) solved from RLV with the factorised
// matrix; from the second pass of a cycle times RELAXF when that is not 1;
// with `average` (ITMAX 1234) the mean of the new solution and the one
// before it, UIPRV (UIPRVDB) keeping that. A word that is not finite ends
// the run naming cycle NCL, pass ITER and the equation.
struct Increment {
  float *UI = nullptr, *UIPRV = nullptr;
  double *UIDB = nullptr, *UIPRVDB = nullptr;
};
void solve_increment(const GlobalSystem& g, const Increment& v, bool average, float RELAXF, std::int32_t ITER,
                     std::int32_t NCL);

// The motion after the update: U, V and A of the NEQ equations (the pair of
// IOPTDB's precision). A word that is not finite (a velocity of constants
// past the range of REAL, a displacement that has grown past it) ends the
// run naming the node and its freedom in `codes`, cycle NCL and pass ITER.
struct UpdateVectors;
void check_finite_motion(const UpdateVectors& v, std::int32_t IOPTDB, std::int32_t NEQ, const CodeTable& codes,
                         std::int32_t NCL, std::int32_t ITER);

}  // namespace solver::procedure
