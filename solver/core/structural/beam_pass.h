// The beam element pass (BELPC) and the beam mode pass (BEAMMODE).
#pragma once

#include "solver/core/structural/beam.h"
#include "solver/core/structural/element_pass.h"

namespace solver::structural {

// Work values of the beam passes, owned by the caller.
struct BeamWork {
  BEAMDT b{};
  BEAMDT alt{};
  BMSTAT s{};
  float T[9], TT[9], L = 0;
  float DUG[12], DUL[12], F[12], FL[12], G[12], R[12], MV[12], VEL[12], ACC[12], W1[12], W2[12], P[12];
  float K[144], KC[144], KG[144], W[144], BKW[144], BKC[96];
  int LORD[12], IPOS[12], NFIRST = 13;
};

void BELPC(const StepValues& sv, const ElementPassArgs& a, BeamWork& w);

// The mode pass (additions recorded in log when given).
void BEAMMODE(const StepValues& sv, float* GA, double* GDA, int NSYM, float* GM, double* GDM, int IACTC,
              const float* X, const float* Y, const float* Z, const std::int32_t* ELREC, int recl, int k,
              BeamWork& w, solver::continuum::AssemblyLog* log = nullptr);

}  // namespace solver::structural
