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

// The stage switch at the start of cycle NCL (NSWCL 1 or more). A switch to
// the diagonal scheme from another (NSYM0, the storage switch at the start
// of the run) takes two cycles: in cycle NSWCL the time-integration words
// (DT, THETA, BETA, GAMMA, the Rayleigh pair and ratio, the mode count; the
// re-formation count KREF = 30000 and CNSTS), in cycle NSWCL + 1 the full
// switch; any other switch is full in cycle NSWCL: also the analysis code,
// NSYM, the re-formation interval (the input interval IRFORG too, since
// CK_KRANGE restores that in every later cycle), the viscosity pair, and
// NSWCL = 0. Returns what was switched.
enum class StageStep { none, time, full };
struct StageWords {
  runctl::STEPCT& st;
  runctl::STAGEC& sg;
  runctl::DAMPNG& damp;
  runctl::EIGPAR& eig;
  runctl::INTCON& intcon;
  std::int32_t& IANAL;
  std::int32_t& NSYM;
};
StageStep stage_switch(const StageWords& w, std::int32_t NSYM0, std::int32_t NCL, std::int32_t& KREF);

}  // namespace solver::procedure
