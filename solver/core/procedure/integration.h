// Time-integration constants (Newmark with the Wilson factor) and the step
// length of each cycle from the step-group table.
#pragma once

#include <cstdint>

#include "solver/core/runctl/blocks.h"

namespace solver::procedure {

// CNSTS(DT): both sets of INTCON from THETA, BETA, GAMMA, VISQ, VISL and DT.
// Words 1..15 as computed; 16..20 the inputs themselves.
void CNSTS(const runctl::STEPCT& st, float DT, runctl::INTCON& ic);

// COMDT(NCL, TIME, IGRP, ISTP, DT): the step of the coming cycle.
void COMDT(runctl::TSTEPT& t, std::int32_t NCL, float TIME, std::int32_t& IGRP, std::int32_t& ISTP, float& DT);
// FINDDT(IGRP, ISTP, DT): the within-group rule without moving ISTP on.
void FINDDT(runctl::TSTEPT& t, std::int32_t IGRP, std::int32_t& ISTP, float& DT);

// The running time advanced by one step of DT: summed in double precision
// (a single-precision sum of a million steps drifts by a per cent and stops
// advancing past DT x 2^24); the single-precision time word is its rounding.
inline float advance_time(double& TIMEDB, float DT) {
  TIMEDB += static_cast<double>(DT);
  return static_cast<float>(TIMEDB);
}

}  // namespace solver::procedure
