// What a beam record must hold for the beam routines to run on it, checked
// once the material block is read: the station count, the fibre slots, the
// section rule of point mode, the material and bar rows, the hoop stations
// of the axisymmetric bars, a length, a shear stiffness for the internal
// freedoms, and the material words the section laws divide by. And the
// history channels the formulation takes from word 11 of material rows,
// which are checked against the channel block with the others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/px/runctl/records.h"

namespace solver::px {

struct BeamLimits {
  std::int32_t NBLT = 0, NMAGE = 0, NBTYPE = 0;
  std::int32_t NBODY = 0, NRBAR = 0, NBARSET = 0;  // rows read of PMB, PMR, BARSET
  const float* PMB = nullptr;                      // (11, 50) by columns
  const float* PMR = nullptr;
  const float* BARSET = nullptr;  // (10, 50)
};

// The first refusal: `read` is the beam's read (1 to 5) that holds the
// value, `problem` what is wrong; read 0: the record is accepted.
struct BeamRefusal {
  int read = 0;
  std::string problem;
};
BeamRefusal check_beam_record(const BEAMRC& b, const BeamLimits& lim);

// The material rows whose word 11 the formulation of NBLT takes as a
// history channel for this beam: the PMB rows of its layer zones (NBLT 1
// and 2) and the PMR row of its bars (planar bars, NBLT not 0 or 2).
struct ChannelRow {
  bool bars = false;  // a PMR row, else PMB
  std::int32_t row = 0;
};
std::vector<ChannelRow> channel_rows(const BEAMRC& b, std::int32_t NBLT);

}  // namespace solver::px
