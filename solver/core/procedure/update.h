// State update after each solution, the vector copies around it and the
// convergence test.
#pragma once

#include <cstdint>
#include <span>

#include "solver/core/runctl/blocks.h"

namespace solver::procedure {

// The equation vectors of the update in both precisions (one pair is used).
struct UpdateVectors {
  float *UI = nullptr, *U = nullptr, *VELO = nullptr, *ACCE = nullptr, *UIOLD = nullptr;
  double *UIDB = nullptr, *UDB = nullptr, *VELODB = nullptr, *ACCEDB = nullptr, *UIOLDDB = nullptr;
};

// UPDISP: U += UI and the new velocities and accelerations of every equation
// (once per equation, however many nodes share it); central differences for
// NSYM 2, Newmark-Wilson words 10-15 of the REAL INTCON set otherwise; with
// IUPCRD 1 the node coordinates follow the increments. VELMON takes the
// velocity of the monitored equation (IELHPS < 0, ELH_EQN > 0).
// In a dynamic run with Wilson's theta other than 1 (wilson_step) the solved
// UI is the increment over theta DT: U and UI take the real step's increment
// w7 UI + w8 v + w9 a (INTCON words 7-9, v and a before the update).
// True when UPDISP converts the solution from the extended step: NSYM 0 or
// 1, a dynamic analysis, and INTCON words 7-9 other than 1, 0, 0.
bool wilson_step(const runctl::Gruv3D& s, std::int32_t NSYM);
void UPDISP(runctl::Gruv3D& s, const UpdateVectors& v, std::int32_t NSYM, float DT, std::int32_t IUPCRD, float& VELMON);

// EDPLV(S, D, SDB, DDB, IOPTDB, N) and UI_AVG(A, B, ADB, BDB, IOPTDB, N).
void EDPLV(const float* S, float* D, const double* SDB, double* DDB, std::int32_t IOPTDB, std::int32_t N);
void UI_AVG(float* A, const float* B, double* ADB, const double* BDB, std::int32_t IOPTDB, std::int32_t N);

// CONVCK: 1 when |UI| <= TOLER |U| (never with ITMAX <= 1, before the third
// iteration with ICNVOP -1, or for a zero U). `ratio` receives the ratio when
// it was formed (else -1: ITMAX <= 1, a zero U), for the trace and the
// notice of the caller; also in the untested iterations under ICNVOP -1.
std::int32_t CONVCK(runctl::TIMDBG& d, std::int32_t IOPTDB, std::int32_t NEQ, const float* UI, const double* UIDB,
                    const float* U, const double* UDB, std::int32_t ITER, std::int32_t ITMAX, float TOLER,
                    std::int32_t ICNVOP, double& ratio);

}  // namespace solver::procedure
